// A modal screen ends, with the program, at the first key read after a
// window-close request or an end signal: through endprogram (its cleanups
// run) with the close request's exit code or 128 + the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "base/endprogram.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "platform/clock.h"
#include "platform/signals.h"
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
  screen.draw = [] { ++draws; };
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
  screen.draw = [&] { ++drawn; };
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

}  // namespace
