// Script timers: counting, their plot strings, pausing, run-out triggers on
// the map and in battle, and re-arming after a random battle.
#include "scripts/scriptservices.h"
#include "scripttest.h"
#include "world/gamestate.h"
#include "world/playstate.h"

namespace {

using namespace sc;

class Timers : public ScriptTest {
 protected:
  // Ticks until timer t has run out; the tick it ran out on (from 1).
  int ranoutafter(int t, int limit = 1000, int mode = 0) {
    for (int tick = 1; tick <= limit; ++tick) {
      tickscripttimers(mode);
      if (scripttimers[static_cast<size_t>(t)].speed < 0) return tick;
    }
    return -1;
  }
};

TEST_F(Timers, RunOutAfterCountTimesSpeedTicks) {
  const struct {
    int count, speed, want;
  } cases[] = {{0, 18, 18}, {3, 18, 72}, {0, 1, 1}, {2, 5, 15}};
  for (const auto& c : cases) {
    scripttimers[0] = ScriptTimer{c.count, c.speed, 0, -1, 0, 0, 0};
    EXPECT_EQ(ranoutafter(0), c.want) << c.count << " x " << c.speed;
    EXPECT_EQ(scripttimers[0].speed, -c.speed - 1);
  }
}

TEST_F(Timers, StringShowsEachCount) {
  scripttimers[2] = ScriptTimer{3, 2, 0, -1, 0, 6, 0};
  std::vector<std::string> seen;
  for (int tick = 0; tick < 10; ++tick) {
    tickscripttimers(0);
    if (seen.empty() || seen.back() != plotstrings[5].s) seen.push_back(plotstrings[5].s);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{" 0: 03", " 0: 02", " 0: 01", " 0: 00"}));
  EXPECT_EQ(timertext(75), " 1: 15");
}

TEST_F(Timers, PausedAndStoppedTimersStay) {
  scripttimers[0] = ScriptTimer{3, 2, 1, -1, 0, 0, 1};
  scripttimers[1] = ScriptTimer{3, 0, 1, -1, 0, 0, 0};
  for (int i = 0; i < 10; ++i) tickscripttimers(0);
  EXPECT_EQ(scripttimers[0].count, 3);
  EXPECT_EQ(scripttimers[0].ticks, 1);
  EXPECT_EQ(scripttimers[1].count, 3);
}

TEST_F(Timers, RunOutStartsTheScriptWithTheTimersNumber) {
  usescripts({mainscript({setvar(gvar(0), local(0))}, 1, 1, 9)});
  scripttimers[4] = ScriptTimer{0, 1, 0, 9, 0, 0, 0};
  tickscripttimers(0);
  ASSERT_EQ(currentscript, 0);
  runticks(2);
  EXPECT_EQ(g(0), 4);
}

TEST_F(Timers, EndingTheGameStopsTheTick) {
  scripttimers[1] = ScriptTimer{0, 1, 0, -2, 0, 0, 0};
  scripttimers[2] = ScriptTimer{5, 1, 0, -1, 0, 0, 0};
  tickscripttimers(0);
  EXPECT_EQ(partydead, 1);
  EXPECT_EQ(quitrequest, 1);
  EXPECT_EQ(scripttimers[2].count, 5);  // not advanced in that tick
  partydead = quitrequest = 0;
}

TEST_F(Timers, InBattleTheFlaggedTimerEndsIt) {
  usescripts({mainscript({setvar(gvar(0), num(1))}, 1, 1, 9)});
  scripttimers[0] = ScriptTimer{1, 1, 0, 9, 1, 0, 0};
  EXPECT_EQ(tickbattletimers(), 0);
  EXPECT_EQ(tickbattletimers(), -1);
  EXPECT_EQ(tickbattletimers(), -1);
  EXPECT_EQ(currentscript, -1);  // no script in battle
  // After a random battle it steps at once and takes its trigger.
  rearmtimers();
  EXPECT_EQ(scripttimers[0].speed, 1);
  EXPECT_EQ(scripttimers[0].count, 0);
  tickscripttimers(0);
  EXPECT_EQ(currentscript, 0);
}

}  // namespace
