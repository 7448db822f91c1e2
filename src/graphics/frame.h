// Frame: the one 8-bit image record of the player (pages, sprites, tilesets).
// Frames are reference counted; an array of Frames is one allocation whose head
// (element 0) alone is referenced, cached and released.
#pragma once
#include <cstdint>
#include <string>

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

// An array of count Frames of w x h (refc 1 each), each with its own pixel
// buffer (zeroed when clear) and, with withmask, its own mask. Null on bad
// sizes or no memory.
Frame* frame_create(int w, int h, int count = 1, bool clear = true, bool withmask = false);
// A view of a rectangle of the source sharing its pixels; holds a reference
// on the source's base.
Frame* frame_subview(Frame* src, int x, int y, int w, int h);
// A new single Frame of the source's size with copied (or zeroed) pixels.
Frame* frame_copy(const Frame* src, bool clear = false, bool addmask = false);
Frame* frame_addref(Frame* f);
// Drops one reference held through the variable and sets it to null.
void frame_release(Frame*& f);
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
Frame* frame_rotateleft(const Frame* f);
Frame* frame_rotateright(const Frame* f);
