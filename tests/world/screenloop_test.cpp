// The frame loop of modal screens: a screen ends, with the program, at the
// first key read after a window-close request or an end signal (through
// endprogram, its cleanups run, with the close request's exit code or 128 +
// the signal); the pages a screen draws on and what reaches the window; the
// fade counter; what is cleared as a screen ends.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "base/endprogram.h"
#include "graphics/draw.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "keyscript.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "screenprobes.h"
#include "testsupport.h"
#include "world/gamestate.h"
#include "world/screenloop.h"

namespace {

// Every reading a second later than the one before, so no frame waits.
int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }
void nosleep(int) {}

int steps = 0, draws = 0;
void reportframes() { std::fprintf(stderr, "ended after %d steps and %d pictures\n", steps, draws); }

void raiseint() { std::raise(SIGINT); }
void raiseterm() { std::raise(SIGTERM); }

// A screen that never ends by itself asks for the end in its second step;
// one still open a few frames later leaves with a code of its own.
[[noreturn]] void endonsecondstep(void (*askend)()) {
  setclocksource(fakeclock, nosleep);
  platform::catchendsignals();
  atendprogram(reportframes);
  ModalScreen screen;
  screen.step = [askend] {
    if (++steps == 2) askend();
    if (steps > 5) std::_Exit(98);
    return false;
  };
  screen.draw = [](int) { ++draws; };
  runscreen(screen);
  std::_Exit(97);
}

TEST(ScreenLoop, EndsOnACloseRequestAndOnASignal) {
  struct Case {
    const char* what;
    void (*askend)();
    int exitcode;
  };
  const Case cases[] = {
      {"window closed", requestclose, exitnormal},
      {"SIGINT", raiseint, exitsignalbase + SIGINT},
      {"SIGTERM", raiseterm, exitsignalbase + SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The frame that asked is drawn; the next one ends at its key read.
    EXPECT_EXIT(endonsecondstep(c.askend), ::testing::ExitedWithCode(c.exitcode), "ended after 2 steps and 2 pictures");
  }
}

// A screen stepped one frame at a time runs as runscreen runs it: the frame
// whose step ends the screen is neither drawn nor shown, and a flip swaps
// the draw and visible pages for every frame shown.
TEST(ScreenLoop, StepsOneFrameAtATime) {
  setclocksource(fakeclock, nosleep);
  int stepped = 0, drawn = 0, shown = 0;
  ModalScreen screen;
  screen.show = ScreenShow::flip;
  screen.step = [&] { return ++stepped == 3; };
  screen.draw = [&](int) { ++drawn; };
  screen.aftershow = [&] { ++shown; };
  const int draw = drawpage, visible = visiblepage;
  EXPECT_FALSE(runscreenframe(screen));
  EXPECT_EQ(drawpage, visible);
  EXPECT_EQ(visiblepage, draw);
  EXPECT_FALSE(runscreenframe(screen));
  EXPECT_TRUE(runscreenframe(screen));
  EXPECT_EQ(stepped, 3);
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(drawpage, draw);
  EXPECT_EQ(visiblepage, visible);
  setclocksource(nullptr, nullptr);
}

// ---- Pages, fades and leaving ----

constexpr int kScreenColour = 5;  // what is on screen when a screen opens
constexpr int kMarkColour = 9;    // what the screen draws
constexpr int kMarkX = 10, kMarkY = 10, kFarX = 200, kFarY = 150;

class ScreenPages : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int page = 0; page < kStandardPageCount; ++page)
      if (!pageframe(page)) made.push_back(newpage(kPageWidth, kPageHeight));
    drawpage = 1;
    visiblepage = 0;
    setclocksource(fakeclock, nosleep);
    sizegamestate();
    fillpage(visiblepage, kScreenColour);
    fillpage(drawpage, 0);
    pagesbefore = livepages();
  }
  void TearDown() override {
    EXPECT_EQ(livepages(), pagesbefore) << "the screen left pages behind";
    for (int page : made) releasepage(page);
    setclocksource(nullptr, nullptr);
    resetinputstate();
  }
  // A screen that marks its page and ends at its step number `frames` + 1,
  // so that it shows `frames` frames.
  static ModalScreen marking(ScreenShow show, int frames, int& stepped) {
    ModalScreen screen;
    screen.show = show;
    screen.step = [&stepped, frames] { return ++stepped > frames; };
    screen.draw = [](int page) { rectangle(kMarkX, kMarkY, 4, 4, kMarkColour, page); };
    return screen;
  }
  std::vector<int> made;
  int pagesbefore = 0;
};

// A screen that draws straight on the screen leaves its picture there; an
// overlay draws over the picture on screen and puts that back after every
// frame shown; one on a blank background blanks the screen after its first
// frame.
TEST_F(ScreenPages, ViewsOfTheScreen) {
  const struct {
    const char* what;
    ScreenShow show;
    bool blank;
    int underfirst, undersecond, markafter, farafter;
  } cases[] = {
      {"a view", ScreenShow::visibleview, false, kScreenColour, kScreenColour, kMarkColour, kScreenColour},
      {"an overlay", ScreenShow::overlay, false, kScreenColour, kScreenColour, kScreenColour, kScreenColour},
      {"an overlay on a blank page", ScreenShow::overlay, true, kScreenColour, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fillpage(visiblepage, kScreenColour);
    int stepped = 0;
    ModalScreen screen = marking(c.show, 2, stepped);
    screen.blankbackground = c.blank;
    PresentedFrames shown;
    runscreen(screen);
    ASSERT_EQ(shown.count(), 2);
    for (int n = 0; n < 2; ++n) EXPECT_EQ(pixel(shown.at(n), kMarkX, kMarkY), kMarkColour);
    EXPECT_EQ(pixel(shown.at(0), kFarX, kFarY), c.underfirst);
    EXPECT_EQ(pixel(shown.at(1), kFarX, kFarY), c.undersecond);
    EXPECT_EQ(readpixel(kMarkX, kMarkY, visiblepage), c.markafter);
    EXPECT_EQ(readpixel(kFarX, kFarY, visiblepage), c.farafter);
    EXPECT_EQ(visiblepage, 0);
  }
}

// A screen run inside an overlay's step swaps the pages once: the overlay's
// next frame is drawn on the page now on screen, over its own background,
// not over the inner screen's picture.
TEST_F(ScreenPages, AnOverlayFollowsThePageOnScreen) {
  int outersteps = 0;
  ModalScreen outer = marking(ScreenShow::overlay, 2, outersteps);
  outer.step = [&outersteps] {
    ++outersteps;
    if (outersteps == 2) {
      int innersteps = 0;
      ModalScreen inner;
      inner.show = ScreenShow::flip;
      inner.step = [&innersteps] { return ++innersteps > 1; };
      inner.draw = [](int page) { fillpage(page, 7); };
      runscreen(inner);
    }
    return outersteps > 2;
  };
  PresentedFrames shown;
  runscreen(outer);
  ASSERT_EQ(shown.count(), 3);
  EXPECT_EQ(pixel(shown.at(1), kFarX, kFarY), 7) << "the inner screen's frame";
  EXPECT_EQ(visiblepage, 1) << "the inner screen swapped the pages once";
  EXPECT_EQ(pixel(shown.at(2), kMarkX, kMarkY), kMarkColour);
  EXPECT_EQ(pixel(shown.at(2), kFarX, kFarY), kScreenColour);
  EXPECT_EQ(readpixel(kMarkX, kMarkY, visiblepage), kScreenColour) << "the background is put back on screen";
}

// A screen stepped from outside: its overlay background holds what was on
// screen as it opened, whatever the screen draws, until it is released.
TEST_F(ScreenPages, AnOverlayKeepsItsBackgroundWhileOpen) {
  int stepped = 0;
  ModalScreen screen = marking(ScreenShow::overlay, 3, stepped);
  {
    ScreenRun run(screen);
    ASSERT_GE(run.background(), 0);
    EXPECT_NE(run.background(), run.page());
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_FALSE(run.frame());
      EXPECT_EQ(readpixel(kMarkX, kMarkY, run.background()), kScreenColour);
    }
    EXPECT_TRUE(run.frame());
  }
  int flipped = 0;
  ModalScreen flip = marking(ScreenShow::flip, 1, flipped);
  ScreenRun run(flip);
  EXPECT_EQ(run.background(), -1);
  EXPECT_EQ(run.page(), drawpage);
}

// After each frame a flipping screen's new draw page gets its background
// page, or a fill, or keeps what it held.
TEST_F(ScreenPages, AFlipPreparesTheNextDrawPage) {
  const int backdrop = newpage(kPageWidth, kPageHeight);
  fillpage(backdrop, 6);
  const struct {
    const char* what;
    int background;
    std::optional<int> fill;
    int want;
  } cases[] = {
      {"background page", backdrop, std::nullopt, 6},
      {"background before the fill", backdrop, 8, 6},
      {"fill", -1, 8, 8},
      {"nothing", -1, std::nullopt, kScreenColour},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fillpage(visiblepage, kScreenColour);
    int stepped = 0;
    ModalScreen screen = marking(ScreenShow::flip, 1, stepped);
    screen.background = c.background;
    screen.fillcolour = c.fill;
    const int before = visiblepage;
    runscreen(screen);
    EXPECT_EQ(drawpage, before);
    EXPECT_EQ(readpixel(kFarX, kFarY, drawpage), c.want);
    EXPECT_EQ(readpixel(kMarkX, kMarkY, visiblepage), kMarkColour);
  }
  releasepage(backdrop);
}

// A fade counter of n fades the screen in after the n-th frame shown, reads
// the keys again then, and is 0 from there on; 0 never fades.
TEST_F(ScreenPages, TheFadeCounterFadesInOnce) {
  for (int start : {0, 1, 2, 3}) {
    SCOPED_TRACE(start);
    KeyScript keys({});
    fadedin = false;
    int counter = start, stepped = 0, fadedafter = 0;
    ModalScreen screen;
    screen.fadecounter = &counter;
    // Step n sees what the n - 1 frames shown before it did.
    screen.step = [&] {
      ++stepped;
      if (fadedin && fadedafter == 0) fadedafter = stepped - 1;
      return stepped > 4;
    };
    runscreen(screen);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(fadedafter, start);
    EXPECT_EQ(keys.refreshes(), 5 + (start > 0 ? 1 : 0));
  }
}

// As a screen ends, the keys are read again where it asks, then the use and
// cancel controls or controls 0..7 are cleared; the frame is not shown.
TEST_F(ScreenPages, LeavingClearsWhatTheScreenAsks) {
  const struct {
    ScreenExit exit;
    bool refresh;
    int firstcleared, lastcleared;
  } cases[] = {
      {ScreenExit::keepcontrols, false, -1, -1},
      {ScreenExit::clearusecancel, false, 4, 5},
      {ScreenExit::clearcontrols, true, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.exit));
    KeyScript keys({});
    ModalScreen screen;
    screen.exit = c.exit;
    screen.refreshonexit = c.refresh;
    screen.step = [] {
      std::fill(controls.begin(), controls.end(), 3);
      return true;
    };
    PresentedFrames shown;
    runscreen(screen);
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(keys.refreshes(), c.refresh ? 2 : 1);
    for (int i = 0; i < static_cast<int>(controls.size()); ++i)
      EXPECT_EQ(controls[static_cast<size_t>(i)], i >= c.firstcleared && i <= c.lastcleared ? 0 : 3) << i;
  }
}

}  // namespace
