// 16-colour palettes and their cache, sprite sets with named animations, and
// animated sprites built on them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Frame;

struct SpritePalette {
  std::array<uint8_t, 16> colors{};  // master-palette index of pixel values 0..15
  int32_t refcount = 0;
};

// Fetches palette n of gameprefix + ".pal" through the cache, with one
// reference for the caller; n < 0 asks for the default palette of (type,
// record). Null when it cannot be loaded.
SpritePalette* spritepal_fetch(int n, int type, int record);
void spritepal_release(SpritePalette*& pal);
// Adds a reference to a palette already held; gives the palette back.
SpritePalette* spritepal_addref(SpritePalette* pal);

// The owner of one counted reference to a cached palette, as FrameRef is for
// frames: copying adds a reference, destruction and reset() drop it, moving
// hands it over. The cache must outlive its holders (spritepal_clearcache
// frees the palettes).
class PaletteRef {
 public:
  PaletteRef() = default;
  PaletteRef(std::nullptr_t) {}
  PaletteRef(const PaletteRef& other) : p_(spritepal_addref(other.p_)) {}
  PaletteRef(PaletteRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  PaletteRef& operator=(const PaletteRef& other) {
    PaletteRef copy(other);
    std::swap(p_, copy.p_);
    return *this;
  }
  PaletteRef& operator=(PaletteRef&& other) noexcept {
    PaletteRef moved(std::move(other));
    std::swap(p_, moved.p_);
    return *this;
  }
  ~PaletteRef() { spritepal_release(p_); }

  // Takes over the reference p already carries for its caller
  // (spritepal_fetch's).
  static PaletteRef adopt(SpritePalette* p) {
    PaletteRef r;
    r.p_ = p;
    return r;
  }
  // Fetches a palette as spritepal_fetch does.
  static PaletteRef fetch(int n, int type, int record) { return adopt(spritepal_fetch(n, type, record)); }

  SpritePalette* get() const { return p_; }
  SpritePalette* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() { spritepal_release(p_); }

  friend bool operator==(const PaletteRef& a, const PaletteRef& b) { return a.p_ == b.p_; }

 private:
  SpritePalette* p_ = nullptr;
};
// After the lump at path was rewritten: refills a cached palette n in place.
void spritepal_refresh(const std::string& path, int n);
void spritepal_clearcache();
// Entries of the palette cache (free ones included): 51 at start.
int spritepal_cachesize();

enum AnimOpType : int32_t { ANIM_WAIT = 0, ANIM_FRAME = 1, ANIM_SETOFFSET = 2, ANIM_MOVEOFFSET = 3 };

struct AnimOp {
  int32_t type = 0;
  int32_t a = 0;
  int32_t b = 0;
};

struct Animation {
  std::string name;
  std::vector<AnimOp> items;
};

// The frames of one sprite record and its animations; lives as long as its
// frame array, which owns it and which it points back at without a reference.
struct SpriteSet {
  std::vector<Animation> animations;
  int32_t numframes = 0;
  Frame* frames = nullptr;
};

// The set of a sprite record; the pointer carries one reference to the set's
// frames for the caller, which spriteset_release drops.
SpriteSet* spriteset_fetch(int type, int record);
void spriteset_release(SpriteSet*& set);
// Frees the set and its animations. A set still attached to its frame array
// is detached first; the array itself belongs to its holders and the cache.
void spriteset_free(SpriteSet* set);

struct AnimatedSprite {
  SpriteSet* set = nullptr;
  Frame* curframe = nullptr;
  SpritePalette* pal = nullptr;
  int32_t framenum = 0;
  const Animation* anim = nullptr;
  int32_t animstep = 0;
  int32_t animwait = 0;
  int32_t animloop = 0;  // repeats left; below 0 forever
  int32_t offx = 0;
  int32_t offy = 0;
};

constexpr int ANIMOPSPERTICK = 40;

std::unique_ptr<AnimatedSprite> animsprite_create(int type, int record, int palette);
void animsprite_free(std::unique_ptr<AnimatedSprite>& sprite);
void animsprite_play(AnimatedSprite& sprite, const std::string& name, int loops);
void animsprite_tick(AnimatedSprite& sprite);
void animsprite_draw(const AnimatedSprite& sprite, int x, int y, int scale, bool trans, int page);
