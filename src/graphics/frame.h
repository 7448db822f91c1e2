// Frame: the one 8-bit image record of the player (pages, sprites, tilesets).
// Frames are reference counted; an array of Frames is one allocation whose head
// (element 0) alone is referenced, cached and released.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

struct SpriteSet;
struct SpriteCacheEntry;

// refc of a Frame that is not reference counted.
constexpr int32_t FRAME_NOREFC = -1234;

struct Frame {
  int32_t w = 0;
  int32_t h = 0;
  int32_t pitch = 0;           // bytes from one row to the next in img and msk
  uint8_t* img = nullptr;      // pixels, rows top to bottom
  uint8_t* msk = nullptr;      // 0 = transparent; null: pixel value 0 is transparent
  int32_t refc = 0;
  int32_t arraylen = 1;        // elements in the array this Frame belongs to
  Frame* base = nullptr;       // for a view: the Frame whose pixels it shows
  SpriteCacheEntry* cacheentry = nullptr;
  bool cached = false;         // head of an array held by the sprite cache
  bool aelem = false;          // element 1 or later of an array
  bool view = false;
  int32_t offx = 0;
  int32_t offy = 0;
  SpriteSet* sprset = nullptr;
};

// Hooks for the sprite cache and sprite sets, which live in their own modules.
// frame_release hands a cached Frame that lost its last outside reference to
// parkhook (when null, the Frame is freed). frame_freemem hands a Frame's
// sprite set to freesprsethook (which must not free the frames themselves).
// describesprsethook gives the "spriteset:<...>" tail of frame_describe.
extern void (*frame_parkhook)(Frame* head);
extern void (*frame_freesprsethook)(SpriteSet* set);
extern std::string (*frame_describesprsethook)(const SpriteSet* set);

Frame* frame_addref(Frame* f);
// Drops one reference held through the variable and sets it to null (an
// array element, which cannot be freed alone, keeps both its count and the
// variable).
void frame_release(Frame*& f);

// The owner of one counted reference to a Frame (for an array, to its head).
// Copying adds a reference, destruction and reset() drop it, moving hands it
// over and leaves the source empty. Frames are passed to code that only uses
// them as plain Frame* through get().
class FrameRef {
 public:
  FrameRef() = default;
  FrameRef(std::nullptr_t) {}
  FrameRef(const FrameRef& other) : f_(frame_addref(other.f_)) {}
  FrameRef(FrameRef&& other) noexcept : f_(std::exchange(other.f_, nullptr)) {}
  // The new reference is taken before the old one goes, so assigning a
  // handle to itself or to another handle on the same Frame frees nothing.
  FrameRef& operator=(const FrameRef& other) {
    FrameRef copy(other);
    swap(copy);
    return *this;
  }
  FrameRef& operator=(FrameRef&& other) noexcept {
    FrameRef moved(std::move(other));
    swap(moved);
    return *this;
  }
  ~FrameRef() { frame_release(f_); }

  // Takes over the reference f already carries for its caller.
  static FrameRef adopt(Frame* f) {
    FrameRef r;
    r.f_ = f;
    return r;
  }
  // Adds a reference of its own to f.
  static FrameRef share(Frame* f) { return adopt(frame_addref(f)); }

  Frame* get() const { return f_; }
  Frame* operator->() const { return f_; }
  Frame& operator*() const { return *f_; }
  // Element i of the array the handle holds.
  Frame& operator[](int i) const { return f_[i]; }
  explicit operator bool() const { return f_ != nullptr; }
  void reset() { frame_release(f_); }
  // Gives the reference to the caller, who must hand it on or drop it.
  [[nodiscard]] Frame* release() { return std::exchange(f_, nullptr); }
  void swap(FrameRef& other) noexcept { std::swap(f_, other.f_); }

  friend bool operator==(const FrameRef& a, const FrameRef& b) { return a.f_ == b.f_; }
  friend bool operator==(const FrameRef& a, const Frame* b) { return a.f_ == b; }
  friend bool operator==(const FrameRef& a, std::nullptr_t) { return a.f_ == nullptr; }

 private:
  Frame* f_ = nullptr;
};

// An array of count Frames of w x h (refc 1 each), each with its own pixel
// buffer (zeroed when clear) and, with withmask, its own mask. Null on bad
// sizes or no memory.
FrameRef frame_create(int w, int h, int count = 1, bool clear = true, bool withmask = false);
// A view of a rectangle of the source sharing its pixels; holds a reference
// on the source's base.
FrameRef frame_subview(Frame* src, int x, int y, int w, int h);
// A new single Frame of the source's size with copied (or zeroed) pixels.
FrameRef frame_copy(const Frame* src, bool clear = false, bool addmask = false);
// Frees an array's memory unconditionally.
void frame_freemem(Frame* f);
std::string frame_describe(const Frame* f);
int frame_isvalid(const Frame* f);

// Draws src onto dest at x, y, clipped to the clip rectangle (which first
// becomes dest's whole area when dest is not the clip target). pal, when not
// null, maps each source byte (16 entries for 4-bit sprites). scale >= 1.
void frame_draw(const Frame* src, const uint8_t* pal, int x, int y, int scale, bool trans, Frame* dest);
// frame_draw onto a page's Frame.
void frame_blit(const Frame* src, const uint8_t* pal, int x, int y, int scale, bool trans, int page);
void frame_fill(Frame* f, int colour);
void frame_mirror(Frame* f);
void frame_flip(Frame* f);
FrameRef frame_rotateleft(const Frame* f);
FrameRef frame_rotateright(const Frame* f);
