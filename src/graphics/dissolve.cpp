/*
 * Produces one still of a vanishing sprite: frame_erode makes a masked copy of the source, and the
 * style picks one of eight private effects that blank or move pixels in that copy. An effect works
 * through a Canvas over the copy and gets the duration d, at least 1, and the elapsed time t, from
 * 0 to d. No picture is kept between calls, so each still starts from the unchanged source. Where
 * an effect moves pixels inside the single buffer, its loop order makes sure they are read before
 * they are overwritten.
 */
#include "graphics/dissolve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/debuglog.h"
#include "base/utils.h"
#include "graphics/frame.h"
#include "platform/clock.h"

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

// The fixed-seed linear congruential sequence of the random dissolve.
struct Lcg {
  uint32_t state = 1;
  // Unsigned wrap-around supplies the modulus 2^32, and the division keeps the result below 1, so
  // floor(draw() * 16) is at most 15.
  double draw() {
    state = state * 1664525u + 1013904223u;
    return state / 4294967296.0;
  }
};

struct Canvas {
  Frame* f;
  uint8_t* px(int x, int y) const { return f->img + y * f->pitch + x; }
  uint8_t* mk(int x, int y) const { return f->msk + y * f->pitch + x; }
  void clear(int x, int y) const { *mk(x, y) = 0; }
  void clearrow(int y) const { std::memset(mk(0, y), 0, static_cast<size_t>(f->w)); }
  // memmove, since both rows are the same one when a shift rounds to 0.
  void copyrow(int from, int to) const {
    std::memmove(px(0, to), px(0, from), static_cast<size_t>(f->w));
    std::memmove(mk(0, to), mk(0, from), static_cast<size_t>(f->w));
  }
  void copy(int x, int from, int to) const {
    *px(x, to) = *px(x, from);
    *mk(x, to) = *mk(x, from);
  }
};

void randomdissolve(const Canvas& c, double d, double t) {
  const int w = c.f->w, h = c.f->h;
  Lcg rng;
  // V and T lie below 2^30. Taking 0.5 from d lifts the limit above 2^30 at t = d, so the last
  // step clears every pixel; at t = 0 it clears none.
  const uint32_t R = static_cast<uint32_t>(std::nearbyint(t * 1073741824.0 / (d - 0.5)));
  // Rows read this table from an offset of 0 to 15, hence the spare entries. The fixed seed
  // repeats the same values in each call, so pixels already gone stay gone at later ticks.
  std::vector<uint32_t> T(static_cast<size_t>(w) + 16);
  for (uint32_t& v : T) v = static_cast<uint32_t>(std::floor(rng.draw() * 1073741824.0));
  for (int y = 0; y < h; ++y) {
    const uint32_t V = static_cast<uint32_t>(std::floor(rng.draw() * 1073741824.0));
    const int O = static_cast<int>(std::floor(rng.draw() * 16));
    for (int x = 0; x < w; ++x)
      if ((V ^ T[static_cast<size_t>(O + x)]) < R) c.clear(x, y);
  }
  // Other users of the shared generator get a clock-seeded sequence, seeded
  // from the program's clock as at start-up (so a test clock replays it).
  seedrandom(static_cast<uint32_t>(timermicros()));
}

void checkerboard(const Canvas& c, double d, double t) {
  const int w = c.f->w, h = c.f->h;
  const double area = 2.0 * w * h;
  // n counts pixels visited, not cleared, and each half of the duration scans the sprite once. For
  // 4 x 2 over 8 ticks, t = 4 gives n = 8, a full scan; t = 6 gives n = 4 in phase 1, the first
  // row.
  long long n = nearest(area * t / d);
  int phase = 0;
  if (t > d / 2) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x + y) % 2 == 0) c.clear(x, y);
    phase = 1;
    n = nearest(area * (t - d / 2) / d);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if ((x + y + phase) % 2 == 0) c.clear(x, y);
      if (--n <= 0) return;
    }
}

void diagonalwipe(const Canvas& c, double d, double t) {
  const int w = c.f->w, h = c.f->h;
  // Clears where x + y <= G. With w = 20 and t = d / 2, G is 20: row 0 goes completely, row 5 up
  // to x = 15.
  const int G = nearest(2 * t * w / d);
  for (int y = 0; y <= G && y < h; ++y)
    for (int x = 0; x <= std::min(G - y, w - 1); ++x) c.clear(x, y);
}

void sinking(const Canvas& c, double d, double t) {
  const int h = c.f->h;
  const int R = nearest(t * h / d);
  // Bottom up, because row y is filled from row y - R above it, which must still be unchanged.
  for (int y = h - 1; y >= 0; --y) {
    if (y < R) c.clearrow(y);
    else c.copyrow(y - R, y);
  }
}

void squashing(const Canvas& c, double d, double t) {
  const int h = c.f->h;
  for (int y = h - 1; y >= 0; --y) {
    // Row y moves part of the way to the bottom: with h = 20 at half time, row 0 lands on 10 and
    // row 10 on 15. Upper rows come later and overwrite lower ones.
    const int r = std::clamp(nearest(h * t / d + y * (1 - t / d)), 0, h - 1);
    if (r > y) {
      c.copyrow(y, r);
      c.clearrow(y);
    }
  }
}

void melting(const Canvas& c, double d, double t) {
  const int w = c.f->w, h = c.f->h;
  std::vector<int> K(static_cast<size_t>(h));
  // A fall rate in 1/256 row, near 256 early on and dropping towards 0 with time and with i.
  for (int i = 0; i < h; ++i) K[static_cast<size_t>(i)] = nearest(256 * std::exp(-std::exp(10 * t / d + 6.0 * i / h - 8)));
  std::vector<int> acc(static_cast<size_t>(w) + 2, 0);  // D[-1..w]
  const auto D = [&](int x) -> int& { return acc[static_cast<size_t>(x + 1)]; };
  const auto Kat = [&](int i) { return K[static_cast<size_t>(std::clamp(i, 0, h - 1))]; };
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      // D(x) is the height piled up in column x, in 1/256 row. It grows by at most 256 per row, so
      // r is never above y and no unread pixel is overwritten.
      const int r = std::max(h - 1 - D(x) / 256, 0);
      // The mask is saved and zeroed before the write, so a pixel that lands on itself (r = y)
      // keeps its mask.
      const uint8_t m = *c.mk(x, y);
      *c.mk(x, y) = 0;
      *c.px(x, r) = *c.px(x, y);
      *c.mk(x, r) = m;
      D(x) += m ? Kat(D(x) / 256) : Kat(y);
    }
    D(-1) = D(0);
    D(w) = D(w - 1);
    // Smooths every third column, starting one further along on each row; the two outer slots
    // stand in for neighbours at the edges.
    for (int x = y % 3; x < w; x += 3) D(x) = D(x - 1) / 4 + D(x) / 2 + D(x + 1) / 4;
  }
}

void dripping(const Canvas& c, double d, double t) {
  const int w = c.f->w, h = c.f->h;
  const int R = nearest((h - 1) * t / d);
  const int E = std::max(nearest(h / d), 1);
  for (int x = 0; x < w; ++x) {
    int L = nearest(randomunit() * (E + 5));
    int O = -2;
    while (O <= 9999 && randomunit() >= 0.3) ++O;
    // The drip is the L pixels ending at row R, raised by O when O is positive. With R = 20, L =
    // 4, O = 3, rows 14 to 17 take rows 17 to 20 and the rest down to row 20 is cleared. Sources
    // are never above their targets, so going down reads them intact.
    const int S = std::max(R - std::max(O, 0) - L + 1, 0);
    int s = std::max(R - L + 1, 0);
    for (int r = 0; r <= R; ++r) {
      if (r >= S && L != 0 && s < h) {
        c.copy(x, s, r);
        ++s;
        --L;
      } else {
        c.clear(x, r);
      }
    }
  }
}

void shrinking(const Canvas& c, double d, double t) {
  const int w = c.f->w, h = c.f->h;
  // frame_erode rejects frames under 2 rows, which keeps the clamp range valid and row R - 1
  // inside the frame.
  const int R = std::clamp(nearest((h - 2) * t / d + 1), 1, h - 1);
  for (int y = 0; y <= R - 2; ++y) c.clearrow(y);
  for (int x = 0; x < w; ++x) {
    const bool hasA = *c.mk(x, R) != 0, hasB = *c.mk(x, R - 1) != 0;
    const uint8_t A = *c.px(x, R), B = *c.px(x, R - 1);
    if (!hasA) continue;
    // Stretches the two saved colours upwards, up to 11 rows each: for R = 30, A fills rows 30 to
    // 20 and B rows 19 to 9.
    int row = R;
    for (; row >= std::max(R - 10, 0); --row) {
      *c.px(x, row) = A;
      *c.mk(x, row) = 1;
    }
    if (!hasB) continue;
    for (int stop = std::max(row - 10, 0); row >= stop && row >= 0; --row) {
      *c.px(x, row) = B;
      *c.mk(x, row) = 1;
    }
  }
}

}  // namespace

FrameRef frame_erode(const Frame* src, int duration, int elapsed, int style) {
  if (!src) return nullptr;
  if (duration < 1 || src->h < 2 || src->w < 1) {
    debug("frame_erode: cannot dissolve a " + std::to_string(src->w) + "x" + std::to_string(src->h) +
          " frame over " + std::to_string(duration) + " ticks");
    return nullptr;
  }
  // Strictly past the duration; elapsed = duration still runs the effect.
  if (elapsed > duration) return frame_copy(src, true, false);
  FrameRef f = frame_copy(src, false, true);
  if (!f || !f->img || !f->msk) return nullptr;
  const Canvas c{f.get()};
  const double d = duration, t = std::max(elapsed, 0);
  switch (style) {
    case 0: randomdissolve(c, d, t); break;
    case 1: checkerboard(c, d, t); break;
    case 2: diagonalwipe(c, d, t); break;
    case 3: sinking(c, d, t); break;
    case 4: squashing(c, d, t); break;
    case 5: melting(c, d, t); break;
    case 6: dripping(c, d, t); break;
    case 7: shrinking(c, d, t); break;
    default: break;
  }
  return f;
}
