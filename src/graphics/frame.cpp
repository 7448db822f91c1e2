/*
 * Creates, shares, copies, transforms and draws 8-bit images whose lifetime rests on a count kept
 * in each record. New frames leave here inside a FrameRef; when a holder lets go, frame_release
 * decides whether the memory stays, goes to the cache's hook or is freed. Freeing ends in
 * freearray for frames that own their pixels and in dropview for views, which then give back their
 * count on the base. Drawing selects the clip target first, then passes the visible rectangle to
 * the blitters.
 */
#include "graphics/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "base/debuglog.h"
#include "graphics/backends/blit.h"
#include "graphics/draw.h"
#include "graphics/pages.h"

void (*frame_parkhook)(Frame* head) = nullptr;
void (*frame_freesprsethook)(SpriteSet* set) = nullptr;
std::string (*frame_describesprsethook)(const SpriteSet* set) = nullptr;

namespace {

uint8_t* allocbuffer(long size, bool clear) {
  // At least one byte, so every Frame has a pixel buffer.
  const long n = std::max(size, 1L);
  return clear ? new (std::nothrow) uint8_t[n]() : new (std::nothrow) uint8_t[n];
}

// Frees the pixel and mask buffers of every element and the block itself.
void freearray(Frame* head) {
  // The length comes from the head, so only element 0 may be passed. Buffers never allocated are
  // null, which delete[] accepts, so half-built frames can be cleaned up here too.
  const int n = head->arraylen;
  for (int i = 0; i < n; ++i) {
    forgetcliptarget(&head[i]);
    delete[] head[i].img;
    delete[] head[i].msk;
    head[i].img = head[i].msk = nullptr;
  }
  delete[] head;
}

// A view owns no buffers: it gives back the reference it took on its base
// (none on a Frame that is not reference counted) and frees its record.
void dropview(Frame* v) {
  forgetcliptarget(v);
  // This may free the base in turn. An uncounted base is skipped because frame_release would free
  // it outright.
  if (v->base && v->base->refc != FRAME_NOREFC) frame_release(v->base);
  delete[] v;
}

std::string hexaddr(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

}  // namespace

FrameRef frame_create(int w, int h, int count, bool clear, bool withmask) {
  // The area is computed in 64 bits: 50000 x 50000 = 2500000000 would overflow an int and is
  // refused here. A width or height of 0 is accepted.
  if (w < 0 || h < 0 || count < 1 ||
      static_cast<long long>(w) * h > std::numeric_limits<int32_t>::max()) {
    debug("frame_create: bad size " + std::to_string(w) + "x" + std::to_string(h) + "x" +
          std::to_string(count));
    return nullptr;
  }
  Frame* arr = new (std::nothrow) Frame[count];
  if (!arr) {
    debug("Could not create sprite frames, no memory");
    return nullptr;
  }
  const long size = static_cast<long>(w) * h;
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    Frame& f = arr[i];
    f.w = w;
    f.h = h;
    f.pitch = w;
    f.refc = 1;
    f.arraylen = count;
    f.aelem = i > 0;
    f.img = allocbuffer(size, clear);
    if (!f.img) ok = false;
    if (withmask) {
      f.msk = allocbuffer(size, clear);
      if (!f.msk) ok = false;
    }
  }
  if (!ok) {
    debug("Could not allocate sprite frames, no memory");
    freearray(arr);
    return nullptr;
  }
  return FrameRef::adopt(arr);
}

FrameRef frame_subview(Frame* src, int x, int y, int w, int h) {
  if (!src) return nullptr;
  Frame* v = new (std::nothrow) Frame[1];
  if (!v) {
    debug("Could not create sprite view, no memory");
    return nullptr;
  }
  // The part left of the source is cut off the width: x = -3, w = 8 becomes x = 0, w = 5.
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  w = std::clamp(w, 0, std::max(src->w - x, 0));
  h = std::clamp(h, 0, std::max(src->h - y, 0));
  // An empty result moves to the origin, so the offset below is 0 instead of lying past the
  // source's pixels.
  if (x >= src->w || y >= src->h || w == 0 || h == 0) {
    x = y = w = h = 0;
  }
  const long off = static_cast<long>(y) * src->pitch + x;
  v->w = w;
  v->h = h;
  v->pitch = src->pitch;
  v->img = src->img ? src->img + off : nullptr;
  v->msk = src->msk ? src->msk + off : nullptr;
  v->refc = 1;
  v->arraylen = 1;
  v->view = true;
  // A view of a view refers straight to the underlying Frame, so bases never chain. An uncounted
  // base takes no count and must outlive its views.
  v->base = src->view ? src->base : src;
  if (v->base->refc != FRAME_NOREFC) v->base->refc++;
  return FrameRef::adopt(v);
}

// The copy is packed (pitch equals w) whatever the source's pitch, and holds src alone, not the
// rest of its array.
FrameRef frame_copy(const Frame* src, bool clear, bool addmask) {
  if (!src) return nullptr;
  Frame* f = new (std::nothrow) Frame[1];
  if (!f) return nullptr;
  f->w = src->w;
  f->h = src->h;
  f->pitch = src->w;
  f->refc = 1;
  f->arraylen = 1;
  const long size = static_cast<long>(src->w) * src->h;
  bool ok = true;
  auto copyrows = [&](uint8_t* to, const uint8_t* from) {
    for (int y = 0; y < src->h; ++y)
      std::memcpy(to + static_cast<long>(y) * src->w, from + static_cast<long>(y) * src->pitch, src->w);
  };
  if (src->img) {
    f->img = allocbuffer(size, clear);
    if (!f->img) ok = false;
    else if (!clear) copyrows(f->img, src->img);
  }
  if (ok && (src->msk || addmask)) {
    f->msk = allocbuffer(size, true);
    if (!f->msk) ok = false;
    else if (!clear) {
      // Without a source mask the pixels become the mask: 0 stays transparent and other values are
      // opaque, as in an unmasked Frame.
      if (src->msk) copyrows(f->msk, src->msk);
      else if (f->img) std::memcpy(f->msk, f->img, size);
    }
  }
  if (!ok) {
    freearray(f);
    return nullptr;
  }
  return FrameRef::adopt(f);
}

Frame* frame_addref(Frame* f) {
  if (!f) return nullptr;
  // The marker value must not be counted up, or the Frame would no longer be recognised as
  // uncounted.
  if (f->refc == FRAME_NOREFC) {
    debug("tried to reference a non-refcounted sprite!");
    return f;
  }
  f->refc++;
  return f;
}

void frame_release(Frame*& var) {
  Frame* f = var;
  if (!f) return;
  if (f->refc != FRAME_NOREFC) {
    f->refc--;
    if (f->refc < 0) debug(frame_describe(f) + " has refcount " + std::to_string(f->refc));
  }
  // The cache's own reference is not a user: a cached head dropping from 2 to 1 gives 1 - 1 = 0
  // and is parked, while an uncached one at 1 still has a holder. An uncounted Frame is negative
  // here and falls through to be freed.
  if (f->refc - (f->cached ? 1 : 0) > 0) {
    var = nullptr;
    return;
  }
  if (f->aelem) {
    debug("arrayelem with refcount = " + std::to_string(f->refc));
    // Array elements keep a count of 1 for their whole life; restore it so
    // that freeing the array later does not report it.
    if (f->refc != FRAME_NOREFC) f->refc++;
    return;
  }
  if (f->view) {
    dropview(f);
  } else {
    // References on later elements do not keep the array alive. A count of 2, as when a view still
    // shows the element, is only logged, so such views must go before the head's last reference.
    for (int i = 1; i < f->arraylen; ++i)
      if (f[i].refc != 1) debug(frame_describe(&f[i]) + " array elem freed with bad refcount");
    if (f->cached && frame_parkhook)
      frame_parkhook(f);
    else
      frame_freemem(f);
  }
  var = nullptr;
}

void frame_freemem(Frame* f) {
  if (!f) return;
  if (f->aelem) {
    debug("can't free arrayelem!");
    return;
  }
  if (f->sprset && frame_freesprsethook) frame_freesprsethook(f->sprset);
  f->sprset = nullptr;
  if (f->view) {
    dropview(f);
    return;
  }
  freearray(f);
}

std::string frame_describe(const Frame* f) {
  if (!f) return "'(null)'";
  std::string s = "'(0x" + hexaddr(f) + ") " + std::to_string(f->arraylen) + "x" +
                  std::to_string(f->w) + "x" + std::to_string(f->h) + " img=0x" + hexaddr(f->img) +
                  " msk=0x" + hexaddr(f->msk) + " pitch=" + std::to_string(f->pitch) +
                  " cached=" + std::to_string(f->cached ? 1 : 0) +
                  " aelem=" + std::to_string(f->aelem ? 1 : 0) +
                  " view=" + std::to_string(f->view ? 1 : 0) + " base=0x" + hexaddr(f->base) +
                  " refc=" + std::to_string(f->refc) + "' ";
  if (f->sprset && frame_describesprsethook) s += frame_describesprsethook(f->sprset);
  return s;
}

int frame_isvalid(const Frame* f) {
  if (!f) return 0;
  const auto bad = [](const uint8_t* p) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return v == 0xBAADF00Du || v == 0xFEEEFEEEu;
  };
  // A counted Frame at 0 or below, or any count above 100000, is rejected. A null mask is allowed,
  // a null img is not.
  const bool invalid = (f->refc != FRAME_NOREFC && f->refc <= 0) || f->refc > 100000 ||
                       f->w < 0 || f->h < 0 || f->pitch < f->w || !f->img || bad(f->img) ||
                       bad(f->msk);
  if (invalid) {
    debug("Invalid sprite " + frame_describe(f));
    return 0;
  }
  return -1;
}

void frame_draw(const Frame* src, const uint8_t* pal, int x, int y, int scale, bool trans, Frame* dest) {
  if (!src || !dest || !src->img || !dest->img || scale < 1) return;
  // Must run before the clip edges are read below, since it may reset them for dest.
  usecliptarget(dest);
  // Edges are inclusive, hence the -1, and 64-bit because scale * w can exceed an int. With x =
  // -5, w = 20, scale 1 and clipl = 0, right is 14 and sx is 0. An empty source ends at x - 1, so
  // nothing is drawn.
  const long long right = static_cast<long long>(x) + static_cast<long long>(scale) * src->w - 1;
  const long long bottom = static_cast<long long>(y) + static_cast<long long>(scale) * src->h - 1;
  const int sx = std::max(clipl, x);
  const int sy = std::max(clipt, y);
  const int ex = static_cast<int>(std::min<long long>(clipr, right));
  const int ey = static_cast<int>(std::min<long long>(clipb, bottom));
  if (sx > ex || sy > ey) return;
  if (scale == 1) {
    // Skips the clipped rows and columns; in the example above, 0 - (-5) = 5 pixels into the row.
    const int offset = (sy - y) * src->pitch + (sx - x);
    blitclipped(*src, *dest, pal, offset, sx, sy, ex, ey, trans);
  } else {
    blitscaled(*src, *dest, pal, x, y, sx, sy, ex, ey, trans, scale);
  }
}

void frame_blit(const Frame* src, const uint8_t* pal, int x, int y, int scale, bool trans, int page) {
  if (!src) {
    debug("trying to draw null frame");
    return;
  }
  frame_draw(src, pal, x, y, scale, trans, pageframe(page));
}

void frame_fill(Frame* f, int colour) {
  if (!f || !f->img) return;
  const long size = static_cast<long>(f->w) * f->h;
  // Packed rows form one block. Otherwise each row is filled alone, so a view leaves the pixels
  // beside its rectangle untouched.
  if (f->pitch == f->w) {
    std::memset(f->img, colour, size);
    if (f->msk) std::memset(f->msk, 0, size);
    return;
  }
  for (int y = 0; y < f->h; ++y) {
    std::memset(f->img + static_cast<long>(y) * f->pitch, colour, f->w);
    if (f->msk) std::memset(f->msk + static_cast<long>(y) * f->pitch, 0, f->w);
  }
}

namespace {

// Flipping in place would change the picture for each holder, so two or more references block it.
// The cache's reference counts as well: a cached Frame with one user stands at 2 and is refused.
bool sharedforflip(Frame* f, const char* what) {
  if (f->refc != FRAME_NOREFC && f->refc >= 2) {
    debug(std::string(what) + frame_describe(f));
    return true;
  }
  return false;
}

void mirrorbuffer(uint8_t* buf, const Frame* f) {
  for (int y = 0; y < f->h; ++y) std::reverse(buf + static_cast<long>(y) * f->pitch, buf + static_cast<long>(y) * f->pitch + f->w);
}

// Swaps rows from both ends inwards: with h = 5, rows 0 and 4, then 1 and 3; the middle row stays.
void flipbuffer(uint8_t* buf, const Frame* f) {
  for (int y = 0; y < f->h / 2; ++y)
    std::swap_ranges(buf + static_cast<long>(y) * f->pitch, buf + static_cast<long>(y) * f->pitch + f->w,
                     buf + static_cast<long>(f->h - 1 - y) * f->pitch);
}

// Rotates by a quarter turn; left: (x, y) -> (y, w - 1 - x), else (h - 1 - y, x).
FrameRef rotate(const Frame* f, bool left) {
  if (!f) return nullptr;
  // Width and height trade places, and clearing is not needed because the loop writes each pixel
  // of the result.
  FrameRef r = frame_create(f->h, f->w, 1, false, f->msk != nullptr);
  if (!r) return nullptr;
  for (int y = 0; y < f->h; ++y)
    for (int x = 0; x < f->w; ++x) {
      // In a 3 x 2 source, pixel (0, 0) lands at (0, 2) when turned left and at (1, 0) when turned
      // right.
      const int nx = left ? y : f->h - 1 - y;
      const int ny = left ? f->w - 1 - x : x;
      const long from = static_cast<long>(y) * f->pitch + x;
      const long to = static_cast<long>(ny) * r->pitch + nx;
      r->img[to] = f->img[from];
      if (f->msk) r->msk[to] = f->msk[from];
    }
  return r;
}

}  // namespace

void frame_mirror(Frame* f) {
  if (!f || !f->img || sharedforflip(f, "illegal hflip on ")) return;
  mirrorbuffer(f->img, f);
  if (f->msk) mirrorbuffer(f->msk, f);
}

void frame_flip(Frame* f) {
  if (!f || !f->img || sharedforflip(f, "illegal vflip on ")) return;
  flipbuffer(f->img, f);
  if (f->msk) flipbuffer(f->msk, f);
}

FrameRef frame_rotateleft(const Frame* f) { return rotate(f, true); }
FrameRef frame_rotateright(const Frame* f) { return rotate(f, false); }
