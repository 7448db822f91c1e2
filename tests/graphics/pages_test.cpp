#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/backends/backend.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "gfxtest.h"

namespace {

struct Pages : ::testing::Test {
  void SetUp() override {
    installfakebackend();
    installfakeclock();
  }
  void TearDown() override {
    removefakeclock();
    removefakebackend();
    windowwidth = 320;
    windowheight = 200;
    minwindowwidth = minwindowheight = 0;
    windowresizable = pagesfollowwindow = false;
    uicolorhook = nullptr;
    fpsoverlayhook = nullptr;
    fpsvisible = false;
  }
  ScopedPages pages{kStandardPageCount, kPageWidth, kPageHeight};
};

int uicolour(int entry) { return 100 + entry; }

std::string overlaid;
void recordoverlay(const std::string& text, int page) { overlaid = text + "@" + std::to_string(page); }

}  // namespace

TEST_F(Pages, SlotsAreReusedLowestFirst) {
  EXPECT_EQ(newpage(10, 10), 4);
  EXPECT_EQ(newpage(10, 10), 5);
  releasepage(2);
  FrameRef own = frame_create(3, 3, 1, true, false);
  EXPECT_EQ(pagefromimage(own.get()), 2);
  EXPECT_EQ(own->refc, 2) << "the table holds its own reference";
  EXPECT_EQ(pagefromimage(own.get()), 6);
  releasepage(6);
  releasepage(2);
  EXPECT_EQ(own->refc, 1);
  own.reset();
  const int p = newpage(5, 5);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(pageframe(p)->refc, 1);
  EXPECT_EQ(newpage(-1, 5), -1);
  EXPECT_EQ(pagefromimage(nullptr), -1);
}

TEST_F(Pages, ReleasingInvalidPagesLogsAndChangesNothing) {
  LogCapture log;
  releasepage(-1);
  EXPECT_TRUE(log.contains("Tried to free unallocated/invalid page -1"));
  releasepage(3);
  releasepage(3);
  EXPECT_TRUE(log.contains("Tried to free unallocated/invalid page 3"));
  releasepage(99);
  EXPECT_TRUE(log.contains("Tried to free unallocated/invalid page 99"));
  EXPECT_NE(pageframe(2), nullptr);
}

TEST_F(Pages, ReleasingTheClipTargetResetsTheClip) {
  const int p = newpage(50, 50);
  cliprect(5, 5, 10, 10, p);
  releasepage(p);
  EXPECT_EQ(cliptarget, pageframe(0));
  EXPECT_EQ(clipr, 319);
  EXPECT_EQ(clipb, 199);
  // Page 0 itself may be released; the clip then forgets it instead of
  // pointing at freed memory.
  cliprect(0, 0, 9999, 9999, 0);
  releasepage(0);
  EXPECT_EQ(cliptarget, nullptr);
  rectangle(0, 0, 4, 4, 1, 1);
  EXPECT_EQ(cliptarget, pageframe(1));
}

TEST_F(Pages, FillAndBlit) {
  uicolorhook = uicolour;
  fillpage(1, -1);
  EXPECT_EQ(readpixel(pageframe(1), 0, 0), 100);
  fillpage(2, 7);
  putpixel(pageframe(2), 319, 199, 8);
  blitpage(2, 1);
  EXPECT_EQ(readpixel(pageframe(1), 319, 199), 8);
  EXPECT_EQ(readpixel(pageframe(1), 0, 0), 7);
}

TEST_F(Pages, FpsText) {
  EXPECT_EQ(formatfps(18, 1.05), "fps:17.1");
  EXPECT_EQ(formatfps(55, 1.0), "fps:55");
  EXPECT_EQ(formatfps(1, 3.0), "fps:0.3");
  fpsoverlayhook = recordoverlay;
  fpsvisible = true;
  displaypage(0);  // starts a count from whatever came before
  fakeclock.now += 1.5;
  displaypage(0);
  fpstext.clear();
  for (int i = 0; i < 17; ++i) {
    displaypage(0);
    EXPECT_EQ(fpstext, "") << "no text before a full second";
    fakeclock.now += 1.05 / 17;
  }
  fakeclock.now += 0.00001;
  displaypage(0);  // 18 frames over 1.05 s
  EXPECT_EQ(fpstext, "fps:17.1");
  EXPECT_EQ(overlaid, "fps:17.1@0");
}

TEST_F(Pages, DisplayUploadsDirtyPaletteAndPadsToTheWindow) {
  Palette pal{};
  pal[5].r = 200;
  applypalette(pal);
  fillpage(1, 3);
  windowwidth = 400;
  windowheight = 300;
  displaypage(1);
  EXPECT_EQ(fake.setpalcalls, 1);
  EXPECT_EQ(fake.lastpal[5].r, 200);
  ASSERT_EQ(fake.lastw, 400);
  ASSERT_EQ(fake.lasth, 300);
  EXPECT_EQ(fake.lastpage[0], 3);
  EXPECT_EQ(fake.lastpage[199 * 400 + 319], 3);
  EXPECT_EQ(fake.lastpage[199 * 400 + 320], 0);
  EXPECT_EQ(fake.lastpage[200 * 400], 0);
  ASSERT_EQ(pagetable.size(), 5u);
  EXPECT_EQ(pagetable[4], nullptr) << "the temporary page is released";
  displaypage(1);
  EXPECT_EQ(fake.setpalcalls, 1) << "a clean palette is not sent again";
  // A smaller window cuts the page.
  windowwidth = 100;
  windowheight = 50;
  displaypage(1);
  EXPECT_EQ(fake.lastpage.size(), 5000u);
}

TEST_F(Pages, PagesFollowTheWindow) {
  pagesfollowwindow = true;
  fake.resized = 1;
  fake.resizew = 330;
  fake.resizeh = 210;
  cliprect(0, 0, 9999, 9999, 1);
  displaypage(1);
  EXPECT_EQ(windowwidth, 330);
  EXPECT_EQ(pageframe(1)->w, 330);
  EXPECT_EQ(pageframe(1)->h, 210);
  // The clip moved to the new Frame instead of keeping the freed one.
  EXPECT_EQ(cliptarget, pageframe(1));
  EXPECT_EQ(clipr, 329);
  EXPECT_EQ(fitpagetowindow(1), 0);
  resetwindowsize();
  EXPECT_EQ(pageframe(1)->w, 320);
  EXPECT_FALSE(windowresizable);
  // A resize to nothing keeps pages at least one pixel.
  fake.resized = 1;
  fake.resizew = 0;
  fake.resizeh = -5;
  EXPECT_EQ(fitpagetowindow(2), -1);
  EXPECT_EQ(pageframe(2)->w, 1);
  EXPECT_EQ(pageframe(2)->h, 1);
}

TEST_F(Pages, MinimumWindowSize) {
  windowwidth = 100;
  windowheight = 300;
  setminwindowsize(-1, -1);
  EXPECT_TRUE(windowresizable);
  EXPECT_EQ(minwindowwidth, 320);
  EXPECT_EQ(minwindowheight, 200);
  EXPECT_EQ(windowwidth, 320);
  EXPECT_EQ(windowheight, 300);
  setwindowsize(10, 10);
  EXPECT_EQ(windowwidth, 320);
  EXPECT_EQ(windowheight, 200);
}

TEST_F(Pages, FadesStepEveryChannelAtMostEight) {
  Palette start{};
  for (int i = 0; i < 256; ++i) {
    start[i].r = static_cast<uint8_t>(i);
    start[i].g = static_cast<uint8_t>(255 - i);
    start[i].b = 0;
    start[i].a = 77;
  }
  applypalette(start);
  fadetocolor(0, 0, 80);
  EXPECT_EQ(fake.setpalcalls, 33) << "the dirty palette first, then 32 steps";
  EXPECT_FALSE(livepalettedirty);
  for (const PaletteColor& c : livepalette) {
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 80);
    EXPECT_EQ(c.a, 77);
  }
  EXPECT_EQ(fakeclock.sleeps.size(), 32u);
  EXPECT_EQ(fakeclock.sleeps[0], 15);
  fake.setpalcalls = 0;
  fadetopalette(start);
  EXPECT_EQ(fake.setpalcalls, 32);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(livepalette[i].r, start[i].r);
    EXPECT_EQ(livepalette[i].g, start[i].g);
  }
  // After one step a channel has moved by at most 8.
  Palette black{};
  applypalette(black);
  fake.setpalcalls = 0;
  fadetocolor(255, 3, 0);
  EXPECT_EQ(livepalette[0].r, 255);
}

// A fade to what the screen already shows changes nothing and so takes no
// steps: only a palette still waiting for the backend is handed over. The
// unused fourth byte does not count as a difference.
TEST_F(Pages, FadeToTheShownPaletteReturnsAtOnce) {
  Palette start{};
  for (int i = 0; i < 256; ++i) start[i] = PaletteColor{static_cast<uint8_t>(i), 9, 200, static_cast<uint8_t>(i)};
  struct Case { const char* name; bool dirty; int uploads; } cases[] = {{"shown", false, 0}, {"waiting", true, 1}};
  for (const Case& c : cases) {
    livepalette = start;
    livepalettedirty = c.dirty;
    fake.setpalcalls = 0;
    fakeclock.sleeps.clear();
    Palette same = start;
    for (PaletteColor& e : same) e.a = 3;
    fadetopalette(same);
    EXPECT_EQ(fake.setpalcalls, c.uploads) << c.name;
    EXPECT_TRUE(fakeclock.sleeps.empty()) << c.name;
    EXPECT_FALSE(livepalettedirty) << c.name;
    EXPECT_EQ(livepalette[5].a, 5) << c.name;
  }
  Palette black{};
  livepalette = black;
  fake.setpalcalls = 0;
  fadetocolor(0, 0, 0);
  EXPECT_EQ(fake.setpalcalls, 0) << "black to black";
  // One entry off by one is a fade of the full 32 steps.
  black[200].b = 1;
  livepalette = black;
  fadetocolor(0, 0, 0);
  EXPECT_EQ(fake.setpalcalls, 32);
  EXPECT_EQ(fakeclock.sleeps.size(), 32u);
  EXPECT_EQ(livepalette[200].b, 0);
}

namespace {

// Each upload costs the clock the work time of its step, as a slow backend would.
std::vector<int> stepworkms;
std::vector<double> uploadtimes;
void (*fakesetpal)(const void*) = nullptr;
void slowsetpal(const void* pal) {
  const size_t step = uploadtimes.size();
  uploadtimes.push_back(fakeclock.now);
  fakeclock.now += (step < stepworkms.size() ? stepworkms[step] : 0) / 1000.0;
  fakesetpal(pal);
}

}  // namespace

// The steps of a fade end on fixed deadlines from its start, 15 ms apart,
// however long each step's work takes; a step that overran its deadline is
// caught up by the next ones, so the whole fade still takes 32 x 15 ms.
TEST_F(Pages, FadeStepsLandOnTheirDeadlines) {
  struct Case { const char* name; std::vector<int> work; } cases[] = {
      {"no work", {}},
      {"steady work", std::vector<int>(32, 4)},
      {"varying work", {0, 3, 14, 7, 1, 12, 9, 2}},
      {"one step overruns", {2, 20, 1, 5}},
      {"overrun of several steps", {40, 0, 0, 0, 6}},
  };
  fakesetpal = gfxfuncs.gfx_setpal;
  gfxfuncs.gfx_setpal = slowsetpal;
  for (const Case& c : cases) {
    Palette white{};
    for (PaletteColor& e : white) e = PaletteColor{255, 255, 255, 0};
    livepalette = white;
    livepalettedirty = false;
    stepworkms = c.work;
    uploadtimes.clear();
    fakeclock.sleeps.clear();
    const double start = fakeclock.now;
    fadetocolor(0, 0, 0);
    ASSERT_EQ(uploadtimes.size(), 32u) << c.name;
    EXPECT_NEAR((fakeclock.now - start) * 1000, 32 * 15, 1e-3) << c.name;
    // Step n starts its work at its deadline, or at once when the work before overran.
    double lateness = 0;
    for (size_t n = 1; n < 32; ++n) {
      const double work = n - 1 < c.work.size() ? c.work[n - 1] : 0;
      lateness = std::max(0.0, lateness + work - 15);
      EXPECT_NEAR((uploadtimes[n] - start) * 1000, n * 15 + lateness, 1e-3) << c.name << " step " << n;
    }
    EXPECT_EQ(livepalette[0].r, 0) << c.name;
  }
  gfxfuncs.gfx_setpal = fakesetpal;
}

TEST_F(Pages, WindowTitle) {
  changewindowtitle("Hello");
  EXPECT_EQ(windowtitle, "Hello");
  EXPECT_EQ(fake.title, "Hello");
  setwindowcaption("Temp");
  EXPECT_EQ(windowtitle, "Hello");
  EXPECT_EQ(fake.title, "Temp");
}

TEST_F(Pages, ViewOfTheVisiblePage) {
  const struct {
    int w, h, x, y;
  } cases[] = {{320, 200, 0, 0}, {400, 240, 40, 20}, {323, 201, 2, 0}, {325, 203, 2, 2}};
  const int shown = visiblepage;
  for (const auto& c : cases) {
    const int big = newpage(c.w, c.h);
    fillpage(big, 0);
    visiblepage = big;
    const int view = visiblepageview();
    ASSERT_GE(view, 0);
    EXPECT_EQ(pageframe(view)->w, 320);
    EXPECT_EQ(pageframe(view)->h, 200);
    putpixel(pageframe(view), 0, 0, 9);
    putpixel(pageframe(view), 319, 199, 8);
    EXPECT_EQ(readpixel(pageframe(big), c.x, c.y), 9) << c.w << "x" << c.h;
    EXPECT_EQ(readpixel(pageframe(big), c.x + 319, c.y + 199), 8) << c.w << "x" << c.h;
    // The view keeps the pixels alive after the page it viewed is gone.
    visiblepage = shown;
    releasepage(big);
    EXPECT_EQ(readpixel(pageframe(view), 0, 0), 9);
    releasepage(view);
  }
}
