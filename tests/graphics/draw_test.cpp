/*
 * Draws into small Frames and pages, then counts pixels of one colour or compares the rows as
 * text, where '.' stands for 0. The clip (clipl, clipt, clipr, clipb) is shared state that belongs
 * to one destination at a time and outlasts the call that set it, so the order of cliprect and
 * drawing calls decides what lands. A destination is given as a page number or a Frame pointer,
 * and pageframe leads from the first to the second.
 */
#include <gtest/gtest.h>

#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "gfxtest.h"

namespace {

// Steps rows by pitch but looks at only w pixels in each, so a view counts just its own area.
int countcolour(const Frame* f, int c) {
  int n = 0;
  for (int y = 0; y < f->h; ++y)
    for (int x = 0; x < f->w; ++x) n += f->img[y * f->pitch + x] == c;
  return n;
}

}  // namespace

TEST(Clip, RectangleLimitsAndClipTargetRule) {
  ScopedPages pages(3, kPageWidth, kPageHeight);
  cliprect(10, 10, 20, 20, 1);
  rectangle(0, 0, kPageWidth, kPageHeight, 5, 1);
  EXPECT_EQ(countcolour(pageframe(1), 5), 11 * 11);
  // Drawing elsewhere resets the clip to the new destination.
  cliprect(10, 10, 20, 20, 1);
  rectangle(0, 0, 1, 1, 3, 2);
  // Page 1 stopped being the clip target when page 2 was drawn on, so coming back to it opens the
  // clip to the whole page instead of the 11 x 11 box.
  rectangle(0, 0, kPageWidth, kPageHeight, 6, 1);
  EXPECT_EQ(countcolour(pageframe(1), 6), 320 * 200);
}

TEST(Clip, BoundsAreLimitedToTheTarget) {
  FrameRef f = frame_create(8, 4, 1, true, false);
  struct Case { int l, t, r, b, wl, wt, wr, wb; } cases[] = {
      {0, 0, 9999, 9999, 0, 0, 7, 3},
      {-5, -5, 3, 2, 0, 0, 3, 2},
      {8, 4, 9999, 9999, 8, 4, 7, 3},  // left bound of w: empty
  };
  for (const auto& c : cases) {
    cliprect(c.l, c.t, c.r, c.b, f.get());
    EXPECT_EQ(clipl, c.wl);
    EXPECT_EQ(clipt, c.wt);
    EXPECT_EQ(clipr, c.wr);
    EXPECT_EQ(clipb, c.wb);
  }
  // The last case's clip is still in force for f: left 8 is past right 7, so even a full-size
  // rectangle draws nothing. Another case added at the end would change this check.
  rectangle(0, 0, 8, 4, 1, f.get());
  EXPECT_EQ(countcolour(f.get(), 1), 0);
  // A 0 x 0 view leaves an empty clip: nothing is ever written through it.
  FrameRef empty = frame_subview(f.get(), 8, 0, 4, 4);
  cliprect(0, 0, 9999, 9999, empty.get());
  EXPECT_EQ(clipr, -1);
  cliprect(-5, -5, -5, -5, empty.get());
  EXPECT_EQ(clipr, -1);
  EXPECT_EQ(clipb, -1);
  rectangle(0, 0, 4, 4, 2, empty.get());
  putpixel(0, 0, 2, 0);
  EXPECT_EQ(countcolour(f.get(), 2), 0);
  shrinkclip(1, 1, 6, 2, f.get());
  EXPECT_EQ(clipl, 1);
  EXPECT_EQ(clipr, 6);
  // Shrinking intersects with the clip in force: right drops from 6 to 4, while asking for bottom
  // 9 leaves it at 2.
  shrinkclip(0, 0, 4, 9, f.get());
  EXPECT_EQ(clipr, 4);
  EXPECT_EQ(clipb, 2);
}

TEST(Draw, RectanglesWithNegativeAndHugeSizes) {
  FrameRef f = frame_create(12, 12, 1, true, false);
  // A negative size extends left and up and includes the start pixel: x 10 with width -5 covers 6
  // to 10. From -100, width 105 and height 103 leave 5 x 3 = 15 pixels on the Frame.
  struct Case { int x, y, w, h, count; int corner_x, corner_y; } cases[] = {
      {10, 10, -5, -5, 25, 6, 6},
      {-100, -100, 105, 103, 15, 0, 0},
      {5, 5, 2000000000, 2000000000, 49, 11, 11},
      {11, 11, -2000000000, -2000000000, 144, 0, 0},
      {3, 3, 0, 5, 0, 3, 3},
  };
  for (const auto& c : cases) {
    frame_fill(f.get(), 0);
    rectangle(c.x, c.y, c.w, c.h, 4, f.get());
    EXPECT_EQ(countcolour(f.get(), 4), c.count) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    if (c.count) {
      EXPECT_EQ(readpixel(f.get(), c.corner_x, c.corner_y), 4);
    }
  }
  f.reset();
  LogCapture log;
  rectangle(0, 0, 1, 1, 1, static_cast<Frame*>(nullptr));
  drawbox(0, 0, 1, 1, 1, static_cast<Frame*>(nullptr));
  EXPECT_TRUE(log.contains("rectangle null ptr"));
  EXPECT_TRUE(log.contains("drawbox null ptr"));
}

TEST(Draw, DrawboxLeavesOutCutSides) {
  ScopedPages pages(1, 8, 6);
  // A side outside the clip is missing, not moved to the clip edge: with left clip 2, the box from
  // x 0 to 3 keeps its right side and the parts of its top and bottom at 2 and 3.
  struct Case { int l, t, r, b, x, y, w, h; const char* want; } cases[] = {
      {0, 0, 9999, 9999, 1, 1, 4, 3, "........|.1111...|.1..1...|.1111...|........|........"},
      {2, 0, 9999, 9999, 0, 1, 4, 3, "........|..11....|...1....|..11....|........|........"},
      {0, 0, 5, 3, 3, 1, 6, 6, "........|...111..|...1....|...1....|........|........"},
      {0, 0, 9999, 9999, 2, 2, 3, 1, "........|........|..111...|........|........|........"},
  };
  for (const auto& c : cases) {
    frame_fill(pageframe(0), 0);
    cliprect(c.l, c.t, c.r, c.b, 0);
    drawbox(c.x, c.y, c.w, c.h, 1, 0);
    EXPECT_EQ(framerows(pageframe(0)), c.want) << c.x << "," << c.y;
  }
}

TEST(Draw, CheckerPatternFollowsClippedHeight) {
  FrameRef f = frame_create(4, 4, 1, true, false);
  // The parity of the height picks the first pixel, which keeps the bottom row at .1.1 for heights
  // 1, 3 and 4 alike.
  struct Case { int h; const char* want; } cases[] = {
      {3, ".1.1|1.1.|.1.1|...."},
      {4, "1.1.|.1.1|1.1.|.1.1"},
      {1, ".1.1|....|....|...."},
  };
  for (const auto& c : cases) {
    frame_fill(f.get(), 0);
    checkerrect(0, 0, 4, c.h, 1, f.get());
    EXPECT_EQ(framerows(f), c.want) << c.h;
  }
  frame_fill(f.get(), 0);
  checkerrect(0, -1, 4, 4, 1, f.get());  // clipped to 3 rows: starts at the second pixel
  EXPECT_EQ(framerows(f), ".1.1|1.1.|.1.1|....");
  checkerrect(0, 0, 4, 4, 1, static_cast<Frame*>(nullptr));
}

TEST(Draw, LinesInRuns) {
  ScopedPages pages(1, 12, 5);
  struct Case { int x1, y1, x2, y2; const char* want; } cases[] = {
      // runs of 2, 3, 4, 2
      {0, 0, 10, 3, "11..........|..111.......|.....1111...|.........11.|............"},
      {10, 3, 0, 0, "11..........|..111.......|.....1111...|.........11.|............"},
      {2, 0, 2, 2, "..1.........|..1.........|..1.........|............|............"},
      {3, 4, 0, 4, "............|............|............|............|1111........"},
      {0, 0, 3, 3, "1...........|.1..........|..1.........|...1........|............"},
      {4, 0, 3, 4, "....1.......|....1.......|...1........|...1........|...1........"},
  };
  for (const auto& c : cases) {
    frame_fill(pageframe(0), 0);
    drawline(c.x1, c.y1, c.x2, c.y2, 1, 0);
    EXPECT_EQ(framerows(pageframe(0)), c.want) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST(Draw, LineOutsideClipDrawsNothing) {
  LogCapture log;
  ScopedPages pages(1, kPageWidth, kPageHeight);
  // x 320 is one past the last column, and one end outside is enough to drop the whole line rather
  // than trim it.
  drawline(0, 0, 320, 10, 1, 0);
  EXPECT_TRUE(log.contains("drawline: outside clipping"));
  EXPECT_EQ(countcolour(pageframe(0), 1), 0);
}

TEST(Draw, PixelsAndOffscreenReads) {
  LogCapture log;
  ScopedPages pages(1, kPageWidth, kPageHeight);
  putpixel(5, 6, 9, 0);
  putpixel(-1, 0, 9, 0);
  putpixel(320, 0, 9, 0);
  EXPECT_EQ(readpixel(5, 6, 0), 9);
  EXPECT_EQ(countcolour(pageframe(0), 9), 1);
  EXPECT_EQ(readpixel(400, 10, 0), 0);
  EXPECT_TRUE(log.contains("attempt to readpixel off-screen 400,10 on page 0"));
  cliprect(0, 0, 4, 4, 0);
  putpixel(5, 6, 3, 0);  // outside the clip: page form skips it
  EXPECT_EQ(readpixel(pageframe(0), 5, 6), 9);
  putpixel(pageframe(0), 5, 6, 3);  // Frame form ignores the clip
  EXPECT_EQ(readpixel(pageframe(0), 5, 6), 3);
  EXPECT_EQ(readpixel(pageframe(0), -1, 0), 0);
}

TEST(Draw, FloodFillStaysInsideAreaAndClip) {
  ScopedPages pages(1, 7, 5);
  Frame* f = pageframe(0);
  const char* rows[] = {"..1....", "..1.11.", "111.1..", "....1..", "....1.."};
  auto load = [&] {
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) f->img[y * 7 + x] = rows[y][x] == '1' ? 1 : 0;
  };
  load();
  // The fill from the lower right runs along the top, down column 3 and under the wall into the
  // lower left; the corner area behind the wall keeps its zeros.
  floodfill(5, 4, 2, 0);
  EXPECT_EQ(framerows(f), "..12222|..12112|1112122|2222122|2222122");
  load();
  floodfill(0, 0, 1, 0);  // the corner area only
  EXPECT_EQ(framerows(f), "111....|111.11.|111.1..|....1..|....1..");
  floodfill(0, 0, 1, 0);  // same colour: nothing changes
  EXPECT_EQ(framerows(f), "111....|111.11.|111.1..|....1..|....1..");
  load();
  // The clip acts as a wall: column 3 is open but lies past right bound 2, so only 3 x 2 = 6
  // pixels change.
  cliprect(0, 3, 2, 4, 0);
  floodfill(0, 4, 3, 0);
  EXPECT_EQ(framerows(f), "..1....|..1.11.|111.1..|333.1..|333.1..");
}
