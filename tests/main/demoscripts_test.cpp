// The demo game's scripts run from their triggers through the tick loop:
// the new-game script by its trigger id, the start map's autorun script with
// its argument.
#include <gtest/gtest.h>

#include "base/commandline.h"
#include "builder_demo.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "main/startup.h"
#include "main/tickloop.h"
#include "scripts/scriptservices.h"
#include "world/gamestate.h"
#include "world/mapsetup.h"
#include "world/worldhooks.h"

namespace {

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }

TEST(DemoScripts, NewGameAndArrivalScriptsRun) {
  resetinputstate();
  startdemomap("demoscripts", fakeclock);
  wireworldhooks();
  errorsuppresslevel = 99;
  resetscripts();
  std::fill(globals.begin(), globals.end(), 0);
  ASSERT_EQ(gen[genNewGameScript], kDemoNewGameTrigger);
  EXPECT_EQ(startscript(gen[genNewGameScript], currentscript + 1, -1, "newgame", 1), 1);
  setupmap(0, 0);
  EXPECT_EQ(currentscript, 1);
  for (int i = 0; i < 4; ++i) playtick();
  EXPECT_EQ(currentscript, -1);
  EXPECT_EQ(globals[0], 1);
  EXPECT_EQ(globals[1], 1);
  EXPECT_EQ(globals[2], kDemoArrivalArg);
  worldhooks = WorldHooks{};
  resetscripts();
  stopdemomap();
}

// The new-game script shows the welcome line and the timer's seconds; when
// the timer runs out its script hides both.
TEST(DemoScripts, WelcomeLineCountsDownAndGoes) {
  resetinputstate();
  startdemomap("demowelcome", fakeclock);
  wireworldhooks();
  errorsuppresslevel = 99;
  resetscripts();
  ASSERT_EQ(startscript(gen[genNewGameScript], currentscript + 1, -1, "newgame", 1), 1);
  setupmap(0, 0);
  // The arrival script runs first; the new-game script goes on once it ends.
  for (int i = 0; i < 5 && plotstrings[kDemoWelcomeString].s.empty(); ++i) playtick();
  const PlotString& welcome = plotstrings[kDemoWelcomeString];
  const PlotString& seconds = plotstrings[kDemoTimerString];
  EXPECT_EQ(welcome.s, "Welcome to the meadow!");
  EXPECT_EQ(welcome.bits & 1, 1);
  EXPECT_EQ(seconds.bits & 1, 1);
  EXPECT_EQ(seconds.s, " 0: 05");
  constexpr int kTicksPerSecond = 18;
  const int runout = (kDemoWelcomeSeconds + 1) * kTicksPerSecond;
  for (int i = 1; i < runout - kTicksPerSecond; ++i) playtick();
  EXPECT_EQ(seconds.s, " 0: 00");
  EXPECT_EQ(welcome.bits & 1, 1);
  for (int i = 0; i < kTicksPerSecond + 2; ++i) playtick();
  EXPECT_EQ(welcome.bits & 1, 0);
  EXPECT_EQ(seconds.bits & 1, 0);
  worldhooks = WorldHooks{};
  resetscripts();
  stopdemomap();
}

}  // namespace
