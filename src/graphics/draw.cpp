/*
 * Draws pixels, boxes, lines and fills into 8-bit frames, limited by one clip rectangle shared
 * through globals. The page forms look up the page's frame, and the shapes then pass it to their
 * Frame form. Shapes first call usecliptarget, which keeps the clip if it already belongs to that
 * frame and otherwise opens it to the whole frame. They then cut or test their coordinates against
 * the clip before writing through raw pointers, so the clip bounds must stay inside the target. A
 * clip set for one frame is therefore lost once another is drawn on.
 */
#include "graphics/draw.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "base/debuglog.h"
#include "base/utils.h"
#include "graphics/frame.h"
#include "graphics/pages.h"

Frame* cliptarget = nullptr;
int clippage = 0;
// Right and bottom below left and top make the clip empty, so nothing passes insideclip before a
// target is set.
int clipl = 0, clipt = 0, clipr = -1, clipb = -1;

namespace {

bool insideclip(int x, int y) { return x >= clipl && x <= clipr && y >= clipt && y <= clipb; }

// A rectangle after negative sizes are normalised and it is cut to the clip.
struct ClipBox {
  int x, y, w, h;
  bool cutright = false, cutbottom = false, cutleft = false, cuttop = false;
};

// Returns false when nothing is left to draw, and then out's position and size are not set. The
// 64-bit parameters keep sums such as x + w from overflowing for extreme int arguments.
bool clipbox(long long x, long long y, long long w, long long h, ClipBox& out) {
  if (w < 0) {
    // x itself stays included as the right edge: x = 10, w = -3 becomes x = 8, w = 3, columns 8 to
    // 10.
    x = x + w + 1;
    w = -w;
  }
  if (h < 0) {
    y = y + h + 1;
    h = -h;
  }
  if (x + w - 1 > clipr) {
    w = clipr - x + 1;
    out.cutright = true;
  }
  if (y + h - 1 > clipb) {
    h = clipb - y + 1;
    out.cutbottom = true;
  }
  if (x < clipl) {
    // With clipl = 0, x = -5 and w = 10 become x = 0 and w = 5. The flag records that the real
    // left edge lies outside.
    w -= clipl - x;
    x = clipl;
    out.cutleft = true;
  }
  if (y < clipt) {
    h -= clipt - y;
    y = clipt;
    out.cuttop = true;
  }
  if (w <= 0 || h <= 0) return false;
  out.x = static_cast<int>(x);
  out.y = static_cast<int>(y);
  out.w = static_cast<int>(w);
  out.h = static_cast<int>(h);
  return true;
}

// Rows are pitch bytes apart, which may exceed the width. There is no bounds check here; callers
// clip or test first.
inline uint8_t* pixelat(Frame* f, int x, int y) { return f->img + static_cast<long>(y) * f->pitch + x; }

}  // namespace

void cliprect(int left, int top, int right, int bottom, Frame* f) {
  if (f) cliptarget = f;
  const int w = cliptarget ? cliptarget->w : 0;
  const int h = cliptarget ? cliptarget->h : 0;
  // left may equal w, one past the last column; since clipr stops at w - 1, that gives an empty
  // clip.
  clipl = clampint(left, 0, w);
  clipt = clampint(top, 0, h);
  // With an empty target a bound below 0 would clamp up to 0, one pixel past
  // the edge: the right and bottom bounds never pass the last column and row.
  clipr = std::min(clampint(right, 0, w - 1), w - 1);
  clipb = std::min(clampint(bottom, 0, h - 1), h - 1);
}

void cliprect(int left, int top, int right, int bottom, int page) {
  clippage = page;
  cliprect(left, top, right, bottom, pageframe(page));
}

void shrinkclip(int left, int top, int right, int bottom, Frame* f) {
  if (!f) return;
  // Must come first: if f is not yet the target, the bounds below would still be those of another
  // frame. For a wide enough frame, 10..100 shrunk by 20..200 gives 20..100.
  usecliptarget(f);
  clipl = clampint(std::max(clipl, left), 0, f->w);
  clipt = clampint(std::max(clipt, top), 0, f->h);
  clipr = std::min(clampint(std::min(clipr, right), 0, f->w - 1), f->w - 1);
  clipb = std::min(clampint(std::min(clipb, bottom), 0, f->h - 1), f->h - 1);
}

void usecliptarget(Frame* dest) {
  // 9999 is cut down to the last column and row by cliprect.
  if (dest && dest != cliptarget) cliprect(0, 0, 9999, 9999, dest);
}

// Without this the pointer would dangle, and a new frame allocated at the same address would pass
// for the current target and inherit the old bounds.
void forgetcliptarget(const Frame* f) {
  if (f && f == cliptarget) {
    cliptarget = nullptr;
    clipl = clipt = 0;
    clipr = clipb = -1;
  }
}

void putpixel(Frame* f, int x, int y, int colour) {
  if (!f || !f->img || x < 0 || y < 0 || x >= f->w || y >= f->h) return;
  *pixelat(f, x, y) = static_cast<uint8_t>(colour);
}

void putpixel(int x, int y, int colour, int page) {
  Frame* f = pageframe(page);
  if (!f) return;
  usecliptarget(f);
  if (insideclip(x, y)) *pixelat(f, x, y) = static_cast<uint8_t>(colour);
}

int readpixel(const Frame* f, int x, int y) {
  if (!f || !f->img || x < 0 || y < 0 || x >= f->w || y >= f->h) return 0;
  return f->img[static_cast<long>(y) * f->pitch + x];
}

int readpixel(int x, int y, int page) {
  Frame* f = pageframe(page);
  if (f) usecliptarget(f);
  // A missing page and a point outside the clip both end in the log line and the result 0.
  if (f && insideclip(x, y)) return *pixelat(f, x, y);
  debug("attempt to readpixel off-screen " + std::to_string(x) + "," + std::to_string(y) +
        " on page " + std::to_string(page));
  return 0;
}

void drawbox(int x, int y, int w, int h, int colour, Frame* f) {
  if (!f || !f->img) {
    debug("drawbox null ptr");
    return;
  }
  usecliptarget(f);
  ClipBox b;
  if (!clipbox(x, y, w, h, b)) return;
  const uint8_t c = static_cast<uint8_t>(colour);
  // An edge that was cut away is left out instead of being drawn along the clip border, so a box
  // half outside looks open on that side.
  if (!b.cuttop) std::memset(pixelat(f, b.x, b.y), c, b.w);
  for (int row = b.y; row < b.y + b.h; ++row) {
    if (!b.cutleft) *pixelat(f, b.x, row) = c;
    if (!b.cutright) *pixelat(f, b.x + b.w - 1, row) = c;
  }
  // A box one row high has its bottom edge on the top one, already drawn.
  if (b.h > 1 && !b.cutbottom) std::memset(pixelat(f, b.x, b.y + b.h - 1), c, b.w);
}

void drawbox(int x, int y, int w, int h, int colour, int page) {
  drawbox(x, y, w, h, colour, pageframe(page));
}

void rectangle(int x, int y, int w, int h, int colour, Frame* f) {
  if (!f || !f->img) {
    debug("rectangle null ptr");
    return;
  }
  usecliptarget(f);
  ClipBox b;
  if (!clipbox(x, y, w, h, b)) return;
  for (int row = b.y; row < b.y + b.h; ++row) std::memset(pixelat(f, b.x, row), colour, b.w);
}

void rectangle(int x, int y, int w, int h, int colour, int page) {
  rectangle(x, y, w, h, colour, pageframe(page));
}

void checkerrect(int x, int y, int w, int h, int colour, Frame* f) {
  if (!f || !f->img) return;
  usecliptarget(f);
  ClipBox b;
  if (!clipbox(x, y, w, h, b)) return;
  for (int i = 0; i < b.h; ++i) {
    // The pattern follows the rows still to fill, not absolute coordinates.
    uint8_t* row = pixelat(f, b.x, b.y + i);
    // With 4 rows left after clipping, rows 0 and 2 start at column 0 and rows 1 and 3 at column
    // 1; with 3 rows, row 0 starts at column 1. Columns count from the clipped left edge.
    for (int c = (b.h - i) % 2 == 0 ? 0 : 1; c < b.w; c += 2) row[c] = static_cast<uint8_t>(colour);
  }
}

void checkerrect(int x, int y, int w, int h, int colour, int page) {
  checkerrect(x, y, w, h, colour, pageframe(page));
}

void drawline(int x1, int y1, int x2, int y2, int colour, Frame* f) {
  if (!f || !f->img) return;
  usecliptarget(f);
  // The clip is a rectangle, so a line between two inside points stays inside and the loops below
  // need no test per pixel.
  if (!insideclip(x1, y1) || !insideclip(x2, y2)) {
    debug("drawline: outside clipping");
    return;
  }
  // Going downwards lets a row step always be +pitch; x may still run either way.
  if (y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  int dx = x2 - x1;
  const int dy = y2 - y1;
  const int xstep = dx >= 0 ? 1 : -1;
  dx = std::abs(dx);
  const uint8_t c = static_cast<uint8_t>(colour);
  const long pitch = f->pitch;
  uint8_t* p = pixelat(f, x1, y1);
  // Takes single points, straight lines and exact diagonals, so minor is above 0 for the division
  // below.
  if (dx == 0 || dy == 0 || dx == dy) {
    const long step = (dy ? pitch : 0) + (dx ? xstep : 0);
    for (int i = 0, n = std::max(dx, dy); i <= n; ++i, p += step) *p = c;
    return;
  }
  // Run-length slice line: runs of pixels along the major axis.
  const bool xmajor = dx > dy;
  const int major = xmajor ? dx : dy;
  const int minor = xmajor ? dy : dx;
  const long majorstep = xmajor ? xstep : pitch;
  const long minorstep = xmajor ? pitch : xstep;
  // For dx = 10, dy = 3, whole is 3, the first and last runs are 2 and error starts at -2. The
  // middle runs come out as 3 and 4, and 2 + 3 + 4 + 2 = 11 pixels, which is dx + 1.
  const int whole = major / minor;
  const int adjustup = (major % minor) * 2;
  const int adjustdown = minor * 2;
  int error = (major % minor) - minor * 2;
  int firstrun = whole / 2 + 1;
  const int lastrun = firstrun;
  // An even whole without remainder would give one pixel too many: 8 by 2 would draw 3 + 4 + 3 for
  // 9 pixels, so the first run gives one up.
  if (whole % 2 == 1)
    error += minor;
  else if (adjustup == 0)
    firstrun -= 1;
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i, p += majorstep) *p = c;
  };
  // Each run leaves p one past its last pixel; a minor step starts the next.
  run(firstrun);
  p += minorstep;
  for (int i = 0; i < minor - 1; ++i) {
    int len = whole;
    error += adjustup;
    if (error > 0) {
      error -= adjustdown;
      ++len;
    }
    run(len);
    p += minorstep;
  }
  run(lastrun);
}

void drawline(int x1, int y1, int x2, int y2, int colour, int page) {
  drawline(x1, y1, x2, y2, colour, pageframe(page));
}

void floodfill(int x, int y, int colour, Frame* f) {
  if (!f || !f->img) return;
  usecliptarget(f);
  if (!insideclip(x, y)) return;
  const uint8_t old = *pixelat(f, x, y);
  const uint8_t c = static_cast<uint8_t>(colour);
  // Needed for the loop to end: painting with the same colour would leave pixels matching old, and
  // they would be queued again forever.
  if (old == c) return;
  std::vector<std::pair<int, int>> queue{{x, y}};
  for (size_t head = 0; head < queue.size(); ++head) {
    // Copied by value, because emplace_back below may move the queue's storage.
    const auto [px, py] = queue[head];
    uint8_t* row = pixelat(f, 0, py);
    // A pixel can be queued several times before its turn; later copies stop here.
    if (row[px] != old) continue;
    row[px] = c;
    int left = px, right = px;
    while (left > clipl && row[left - 1] == old) row[--left] = c;
    while (right < clipr && row[right + 1] == old) row[++right] = c;
    // Looks above and below each pixel of the painted span, so the fill spreads through sides and
    // not through corners.
    for (int col = left; col <= right; ++col) {
      if (py - 1 >= clipt && *pixelat(f, col, py - 1) == old) queue.emplace_back(col, py - 1);
      if (py + 1 <= clipb && *pixelat(f, col, py + 1) == old) queue.emplace_back(col, py + 1);
    }
  }
}

void floodfill(int x, int y, int colour, int page) { floodfill(x, y, colour, pageframe(page)); }
