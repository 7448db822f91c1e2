// Dissolve styles: which pixels vanish or move at a given step.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/utils.h"
#include "gfxtest.h"
#include "graphics/dissolve.h"
#include "platform/clock.h"

namespace {

// The mask as rows of '#' (opaque) and '.' (clear).
std::string maskrows(const FrameRef& f) {
  std::string s;
  for (int y = 0; y < f->h; ++y) {
    if (y) s += '|';
    for (int x = 0; x < f->w; ++x) s += f->msk[y * f->pitch + x] ? '#' : '.';
  }
  return s;
}

int opaque(const FrameRef& f) {
  int n = 0;
  for (int y = 0; y < f->h; ++y)
    for (int x = 0; x < f->w; ++x) n += f->msk[y * f->pitch + x] != 0;
  return n;
}

// A w x h picture with every pixel opaque and distinct (1..250).
FrameRef solid(int w, int h) {
  FrameRef f = frame_create(w, h, 1, true, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f->img[y * f->pitch + x] = static_cast<uint8_t>(1 + (y * w + x) % 250);
  return f;
}

struct Eroded {
  FrameRef f;
  Eroded(const FrameRef& src, int d, int t, int style) : f(frame_erode(src.get(), d, t, style)) {}
};

TEST(Dissolve, RandomPatternIsFixedAndGrows) {
  const FrameRef src = solid(20, 12);
  {
    Eroded start(src, 10, 0, 0);
    EXPECT_EQ(opaque(start.f), 240);
    Eroded end(src, 10, 10, 0);
    EXPECT_EQ(opaque(end.f), 0);
  }
  Eroded a(src, 10, 4, 0), b(src, 10, 4, 0), later(src, 10, 7, 0);
  EXPECT_EQ(maskrows(a.f), maskrows(b.f));
  EXPECT_GT(opaque(a.f), opaque(later.f));
  EXPECT_LT(opaque(a.f), 240);
  for (int i = 0; i < 240; ++i)
    if (!a.f->msk[i]) {
      EXPECT_EQ(later.f->msk[i], 0) << "pixel " << i << " came back";
    }
}

// The random dissolve leaves the shared generator seeded from the program's
// clock, so with a test clock what follows it can be replayed.
TEST(Dissolve, RandomPatternReseedsFromTheProgramClock) {
  setclocksource([] { return int64_t{424242}; }, nullptr);
  const FrameRef src = solid(8, 8);
  std::vector<double> runs[2];
  uint32_t seed = 1;
  for (auto& run : runs) {
    seedrandom(seed++);  // a different state before each dissolve
    Eroded e(src, 10, 4, 0);
    for (int i = 0; i < 3; ++i) run.push_back(randomunit());
  }
  setclocksource(nullptr, nullptr);
  EXPECT_EQ(runs[0], runs[1]);
  seedrandom(424242);
  EXPECT_EQ(randomunit(), runs[0][0]);
}

TEST(Dissolve, CheckerboardSweeps) {
  const FrameRef src = solid(4, 3);
  Eroded first(src, 10, 0, 1);
  EXPECT_EQ(maskrows(first.f), ".###|####|####");
  Eroded half(src, 10, 5, 1);
  EXPECT_EQ(maskrows(half.f), ".#.#|#.#.|.#.#");
  // Past half-way the odd squares go from the top-left: N = nearest(24 x 2 / 10) = 5 visits.
  Eroded more(src, 10, 7, 1);
  EXPECT_EQ(maskrows(more.f), "....|..#.|.#.#");
}

TEST(Dissolve, GeometricStylesAtChosenSteps) {
  const FrameRef src = solid(4, 4);
  struct Case {
    int style, d, t;
    const char* mask;
  } cases[] = {
      {2, 4, 1, "...#|..##|.###|####"},  // G = 2: a diagonal from the corner
      {2, 4, 4, "....|....|....|...."},
      {3, 4, 2, "....|....|####|####"},  // sunk by 2 rows
      {3, 4, 4, "....|....|....|...."},
      {4, 4, 4, "....|....|....|####"},  // squashed onto the bottom row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style) + " at " + std::to_string(c.t));
    Eroded e(src, c.d, c.t, c.style);
    ASSERT_NE(e.f, nullptr);
    EXPECT_EQ(maskrows(e.f), c.mask);
  }
  Eroded sunk(src, 4, 2, 3);  // rows 0 and 1 moved to 2 and 3
  EXPECT_EQ(sunk.f->img[2 * 4 + 1], src->img[0 * 4 + 1]);
  EXPECT_EQ(sunk.f->img[3 * 4 + 3], src->img[1 * 4 + 3]);
  Eroded squashed(src, 4, 4, 4);  // the top row lands last
  EXPECT_EQ(squashed.f->img[3 * 4 + 2], src->img[0 * 4 + 2]);
}

TEST(Dissolve, ShrinkingDrawsStreaksOfTheTwoEdgeRows) {
  const FrameRef src = solid(1, 30);
  Eroded e(src, 10, 10, 7);  // R = 29
  for (int y = 0; y < 30; ++y) {
    SCOPED_TRACE(y);
    if (y < 8) {
      EXPECT_EQ(e.f->msk[y], 0);
    } else {
      EXPECT_EQ(e.f->msk[y], 1);
      EXPECT_EQ(e.f->img[y], y >= 19 ? src->img[29] : src->img[28]);
    }
  }
}

TEST(Dissolve, MeltingAtTheEndLeavesOnlyTheBottomRow) {
  const FrameRef src = solid(6, 10);
  Eroded e(src, 8, 8, 5);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(e.f->msk[y * 6 + x], 0) << x << "," << y;
  EXPECT_GT(opaque(e.f), 0);
  Eroded start(src, 8, 0, 5);
  EXPECT_EQ(maskrows(start.f).substr(maskrows(start.f).size() - 6), "######");  // the base stays
}

TEST(Dissolve, DrippingLeavesRowsBelowTheLineAlone) {
  const FrameRef src = solid(8, 20);
  Eroded e(src, 10, 5, 6);  // R = nearest(19 x 0.5) = 10 (halves to even)
  for (int y = 11; y < 20; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(e.f->msk[y * 8 + x], src->img[y * 8 + x]);
      EXPECT_EQ(e.f->img[y * 8 + x], src->img[y * 8 + x]);
    }
  for (int y = 0; y <= 10; ++y)
    for (int x = 0; x < 8; ++x)
      if (e.f->msk[y * 8 + x]) {
        EXPECT_EQ((e.f->img[y * 8 + x] - 1) % 8, x) << "pixel from another column";
      }
}

TEST(Dissolve, OtherStylesAndTheEnd) {
  const FrameRef src = framefromrows({"1.2", "34."});
  Eroded copy(src, 5, 2, 8);
  EXPECT_EQ(framerows(copy.f), "1.2|34.");
  EXPECT_EQ(maskrows(copy.f), "#.#|##.");  // pixel value 0 becomes clear
  Eroded after(src, 5, 6, 3);
  EXPECT_EQ(framerows(after.f), "...|...");
  EXPECT_EQ(framerows(src), "1.2|34.");  // the source is never changed
}

TEST(Dissolve, RefusesWhatTheEffectsAreNotDefinedFor) {
  LogCapture log;
  const FrameRef row = solid(5, 1);
  const FrameRef src = solid(5, 5);
  EXPECT_EQ(frame_erode(row.get(), 10, 3, 7), nullptr);
  EXPECT_EQ(frame_erode(src.get(), 0, 0, 1), nullptr);
  EXPECT_EQ(frame_erode(src.get(), -3, 0, 0), nullptr);
  EXPECT_EQ(frame_erode(nullptr, 10, 1, 0), nullptr);
  EXPECT_TRUE(log.contains("frame_erode: cannot dissolve"));
}

}  // namespace
