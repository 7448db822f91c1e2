// The runner: instance limits, waits and resumption, the double-trigger
// rule, triggers, arguments and the map-loop requests after a tick.
#include <climits>

#include "builder_demo.h"
#include "builder_demobattle.h"
#include "builder_general.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "main/startup.h"
#include "platform/clock.h"
#include "scripts/commandids.h"
#include "scripts/scriptservices.h"
#include "scripttest.h"
#include "world/controls.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"
#include "world/worldhooks.h"

namespace {

using namespace sc;


class Runner : public ScriptTest {};

ScriptNode ginc(int id) { return inc(gvar(id), num(1)); }

TEST_F(Runner, AtMost128Instances) {
  usescripts({mainscript({ginc(0), call(1)})});
  runscript(1, 5);
  EXPECT_EQ(g(0), 128);
  EXPECT_EQ(currentscript, -1);
  EXPECT_TRUE(logged("Scripterr(6): failed to load indirect script 1 [id 1], interpreter overloaded")) << log();
}

TEST_F(Runner, LocalsEndAtHeapIndex2048) {
  // 256 locals each: eight instances fill the heap exactly, a ninth does not fit.
  usescripts({mainscript({ginc(0), call(1)}, 256)});
  runscript(1, 5);
  EXPECT_EQ(g(0), 8);
  EXPECT_TRUE(logged(", script heap overflow")) << log();
  EXPECT_EQ(scriptslots[8].frame, 2048);
}

TEST_F(Runner, WaitsCountTicks) {
  const struct {
    int ticks;   // wait argument
    int resume;  // the tick on which the script goes on (0: at once)
  } cases[] = {{0, 0}, {1, 1}, {3, 3}, {-5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    usescripts({mainscript({cmd(cmdWait, {num(c.ticks)}), ginc(0)})});
    globals[0] = 0;
    ASSERT_EQ(startscript(1, currentscript + 1, 0, "test", 0), 1);
    int tick = 0;
    for (; tick < 10 && g(0) == 0; ++tick) tickscripts();
    EXPECT_EQ(tick - 1, c.resume);
    EXPECT_EQ(currentscript, -1);
  }
}

TEST_F(Runner, WaitForAnyKeyGivesTheLastPress) {
  const struct {
    bool control, key;
    int want;
  } cases[] = {{true, true, scZ}, {true, false, scSpace}, {false, true, scZ}};
  for (const auto& c : cases) {
    usescripts({mainscript({setvar(gvar(0), cmd(cmdWaitForKey, {num(99)}))})});
    startscript(1, 0, 0, "test", 0);
    resetinputstate();
    std::fill(controls.begin(), controls.end(), 0);
    controlkeys[ccUse] = scSpace;
    tickscripts();
    ASSERT_EQ(currentscript, 0);
    if (c.control) controls[ccUse] = 3;
    if (c.key) keystate[scZ] = 7;
    tickscripts();
    EXPECT_EQ(currentscript, -1);
    EXPECT_EQ(g(0), c.want);
  }
  resetinputstate();
}

// The wait conditions by the waiting command's id, on one waiting instance.
TEST_F(Runner, WaitConditions) {
  usescripts({mainscript({cmd(cmdWait, {num(100)})})});
  startscript(1, 0, 0, "test", 0);
  tickscripts();
  RunningScript& s = topscript();
  ASSERT_EQ(s.state, stWait);
  const struct {
    const char* name;
    int id, waitarg;
    void (*setup)();
    bool over;
  } cases[] = {
      {"all still", 2, 0, [] {}, true},
      {"a hero stepping", 2, 0, [] { walkers[2].stepx = 4; }, false},
      {"an NPC moving while NPCs are suspended", 2, 0, [] { npcl[7].ygo = 2; gen[genSuspendBits] = 1; }, false},
      {"an NPC moving", 2, 0, [] { npcl[7].ygo = 2; }, true},
      {"the camera panning", 2, 0, [] { gen[genCameraMode] = 2; }, false},
      {"hero 1 still", 3, 1, [] { walkers[2].stepx = 4; }, true},
      {"hero 2 stepping", 3, 2, [] { walkers[2].stepx = 4; }, false},
      {"no hero 4", 3, 4, [] {}, true},
      {"NPC instance 7 moving", 4, -8, [] { npcl[7].xgo = 1; }, false},
      {"NPC definition 2 moving", 4, 2, [] { npcl[7].xgo = 1; npcl[7].id = 3; }, false},
      {"a reference to nothing", 4, 50, [] {}, true},
      {"control 4 pressed", 9, 4, [] { controls[4] = 2; }, true},
      {"control 4 held", 9, 4, [] { controls[4] = 1; }, false},
      {"after a door", 15, 0, [] {}, true},
      {"after a battle", 16, 0, [] {}, true},
      {"camera gliding", 42, 0, [] { gen[genCameraMode] = 3; }, false},
      {"no text box", 59, 0, [] {}, true},
      {"a text box", 59, 0, [] { textboxstate.showing = -1; }, false},
      {"a text box, advance suspended", 59, 0, [] { textboxstate.showing = -1; gen[genSuspendBits] = 1 << 7; }, true},
      {"game over", 73, 0, [] {}, false},
      {"load menu", 234, 0, [] {}, false},
      {"reset", 438, 0, [] {}, false},
      {"scan code pressed", 244, scQ, [] { keystate[scQ] = 6; }, true},
      {"scan code up", 244, scQ, [] {}, false},
      {"another id", 77, 0, [] {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sizegamestate();
    gen.fill(0);
    resetinputstate();
    textboxstate.showing = 0;
    c.setup();
    s.value = c.id;
    s.waitarg = c.waitarg;
    EXPECT_EQ(waitover(s), c.over);
  }
  EXPECT_TRUE(logged("Scripterr(7): waiting for nonexistant hero 4"));
  EXPECT_TRUE(logged("Scripterr(7): illegal wait substate 77"));
  resetinputstate();
}

TEST_F(Runner, TriggeredScriptsRunOncePerStackUnlessAllowed) {
  usescripts({mainscript({cmd(cmdWait, {num(5)})}), mainscript({cmd(cmdWait, {num(5)})}, 0, 0, 2)});
  const struct {
    int triggered, allowbit, want;
  } cases[] = {{-1, 0, 2}, {-1, 1, 1}, {0, 0, 1}};
  for (const auto& c : cases) {
    stopallscripts();
    gen[genBits] = c.allowbit << genbitrescriptwhilerunning;
    ASSERT_EQ(startscript(1, currentscript + 1, -1, "map", 0), 1);
    EXPECT_EQ(startscript(1, currentscript + 1, c.triggered, "map", 0), c.want);
    // Another script always starts, and a triggered one suspends the one below.
    EXPECT_EQ(startscript(2, currentscript + 1, -1, "map", 0), 1);
    EXPECT_LT(scriptslots[static_cast<size_t>(currentscript) - 1].state, 0);
  }
}

TEST_F(Runner, SuspendedScriptResumesWhereItWas) {
  usescripts({mainscript({cmd(cmdWait, {num(2)}), ginc(0)}), mainscript({ginc(1)}, 0, 0, 2)});
  startscript(1, 0, 0, "test", 0);
  tickscripts();  // script 1 waits, one of two ticks counted
  ASSERT_EQ(startscript(2, currentscript + 1, -1, "NPC", 0), 1);
  EXPECT_EQ(scriptslots[0].state, -stWait);
  tickscripts();  // script 2 runs and ends; script 1's wait counts its second tick
  EXPECT_EQ(g(1), 1);
  EXPECT_EQ(g(0), 0);
  tickscripts();  // and its third: it goes on
  EXPECT_EQ(g(0), 1);
  EXPECT_EQ(currentscript, -1);
}

TEST_F(Runner, ArgumentsStayInsideTheInstance) {
  ScriptDef given = mainscript({setvar(gvar(0), local(0)), setvar(gvar(1), local(1)), setvar(gvar(2), local(2))}, 3, 2);
  ScriptDef notgiven = given;
  notgiven.id = 2;
  notgiven.headerbytes = 4;  // no argument count: every local may be set
  usescripts({given, notgiven});
  ASSERT_EQ(startscript(1, 0, 0, "test", 0), 1);
  for (int n : {0, 1, 2, 3, -1}) storescriptarg(n, 10 + n);
  runticks(2);
  EXPECT_EQ(g(0), 10);
  EXPECT_EQ(g(1), 11);
  EXPECT_EQ(g(2), 0);
  ASSERT_EQ(startscript(2, 0, 0, "test", 0), 1);
  ASSERT_EQ(topscript().args, 999);
  scriptheap[3] = 77;  // the next instance's first local
  for (int n : {0, 1, 2, 3, 300}) storescriptarg(n, 20 + n);
  EXPECT_EQ(scriptheap[3], 77);
  runticks(2);
  EXPECT_EQ(g(2), 22) << log();
}

void triggertable(GameBuilder& game) {
  settriggerrecord(game, 1, 16384, 5, "five");
  settriggerrecord(game, 1, 16385, 0, "notthere");
}

TEST_F(Runner, TriggersDecodeThroughTheirTable) {
  usescripts({mainscript({ginc(0)}, 0, 0, 5)}, triggertable);
  EXPECT_EQ(startscript(16384, 0, -1, "map", 1), 1);
  EXPECT_EQ(topscript().id, 5);
  stopallscripts();
  EXPECT_EQ(startscript(0, 0, -1, "map", 1), 2);
  EXPECT_FALSE(logged("Scripterr"));
  EXPECT_EQ(startscript(16385, 0, -1, "map", 1), 2);
  EXPECT_TRUE(logged("Scripterr(6): Script notthere is used but has not been imported")) << log();
  // Kind 2 has no table: the trigger id itself is tried, and is no script.
  EXPECT_EQ(startscript(16390, 0, -1, "map", 2), 0);
  EXPECT_TRUE(logged("File not found loading record 6 from"));
  EXPECT_TRUE(logged("Scripterr(6): script id 16390 does not exist"));
  // A script id is used as it is when the kind is 0.
  EXPECT_EQ(startscript(5, 0, -1, "map", 0), 1);
}

TEST_F(Runner, InconsistentTopInstanceIsReported) {
  usescripts({mainscript({cmd(cmdWait, {num(3)})})});
  startscript(1, 0, 0, "test", 0);
  tickscripts();
  topscript().state = -stWait;
  tickscripts();
  EXPECT_TRUE(logged("Scripterr(7): illegally suspended script"));
  EXPECT_EQ(topscript().state, stWait);
  topscript().state = stNone;
  tickscripts();
  EXPECT_TRUE(logged("Scripterr(7): script 0 became stateless"));
}

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }

// The requests of one tick run in the order text box, door, battle, map
// preparation, NPC use: the after-battle script starts before the arrival
// script, so the arrival script (on top) runs first and the other resumes.
TEST_F(Runner, RequestsRunInOrderAfterTheTick) {
  // Its battles hold no enemies, so the script's battle ends at once.
  GameBuilder game = withemptyformations(demogame());
  using namespace sc;
  auto order = [](int digit) { return mainscript({setvar(gvar(5), add(mul(global(5), num(10)), num(digit)))}); };
  ScriptDef afterbattle = order(1), arrival = order(2);
  afterbattle.id = 11;
  arrival.id = 12;
  ScriptDef fight = mainscript({setvar(gvar(6), cmd(cmdFightFormation, {num(0)})),
                                setvar(gvar(7), cmd(cmdFightFormation, {num(5)})), cmd(cmdShowTextBox, {num(4)})},
                               0, 0, 13);
  addscripts(game, {afterbattle, arrival, fight});
  Bytes& map = game.lump(game.lumpname(".map"));
  putrecordword(map, 64, 0, gmapAfterBattleScript, 11);
  putrecordword(map, 64, 0, gmapAutorunScript, 12);
  startdemomap("runner_requests", fakeclock, &game);
  wireworldhooks();
  resetscripts();
  globals[5] = 0;
  postrequest(RequestKind::textbox, 2);
  postrequest(RequestKind::door, 1);
  postrequest(RequestKind::battle, 0);
  postrequest(RequestKind::mapsetup);
  postrequest(RequestKind::npcuse, 3);
  scripttick();
  for (RequestKind kind : {RequestKind::textbox, RequestKind::door, RequestKind::battle, RequestKind::mapsetup,
                           RequestKind::npcuse})
    EXPECT_EQ(pendingrequest(kind), std::nullopt) << static_cast<int>(kind);
  EXPECT_EQ(textboxstate.id, 2);
  // NPC 3 was used; with no text box of its own it is let go at once.
  EXPECT_EQ(activenpc, -1);
  EXPECT_EQ(fadeinpending, 3);
  EXPECT_EQ(currentscript, 1);
  scripttick();
  EXPECT_EQ(g(5), 21);
  // A script's battle: it waits, then gets the battle's result.
  ASSERT_EQ(startscript(13, 0, 0, "test", 0), 1);
  scripttick();
  EXPECT_EQ(pendingrequest(RequestKind::battle), std::nullopt);
  EXPECT_GE(gamerecord.battlecountdown, 40);
  EXPECT_LE(gamerecord.battlecountdown, 159);
  gamerecord.lastbattleresult = 1;
  runticks(5);
  EXPECT_EQ(g(6), 1);
  EXPECT_EQ(g(7), -1);  // no formation 5: no battle and no wait
  EXPECT_EQ(pendingrequest(RequestKind::textbox), std::nullopt);
  worldhooks = WorldHooks{};
  gamerecord = GameRecord{};  // no doors of the demo are left for the tests that follow
  stopdemomap();
}

// Every instance starts with its locals at 0, whatever an instance before it
// left in the same heap cells: the second call of script 2 and the arguments
// a call does not pass read 0.
TEST_F(Runner, ANewInstancesLocalsStartAtZero) {
  // Script 2 (two arguments, four locals) adds all its locals to global 20
  // as it starts, then leaves 7 in each.
  auto sumlocals = [] { return add(add(local(0), local(1)), add(local(2), local(3))); };
  ScriptDef callee = mainscript({setvar(gvar(20), add(global(20), sumlocals())), setvar(lvar(0), num(7)),
                                 setvar(lvar(1), num(7)), setvar(lvar(2), num(7)), setvar(lvar(3), num(7))},
                                4, 2, 2);
  const struct {
    const char* name;
    std::vector<ScriptNode> calls;
    int want;  // global 20: the arguments passed, nothing else
  } cases[] = {
      {"a second call", {call(2), call(2)}, 0},
      {"a call passing one of two arguments", {call(2, {num(1), num(2)}), call(2, {num(5)})}, 3 + 5},
      {"a call passing no arguments after one passing both", {call(2, {num(1), num(2)}), call(2)}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    usescripts({mainscript(c.calls), callee});
    globals[20] = 0;
    // What the heap held before the first instance counts for nothing either.
    std::fill(scriptheap.begin(), scriptheap.end(), 99);
    runscript(1);
    EXPECT_EQ(currentscript, -1);
    EXPECT_EQ(g(20), c.want);
  }
}

// An instance goes on in the same runner call only to have its wait tested:
// a wait met goes on at once (wait(1) lasts one tick), a suspended instance
// resumed in a wait has the wait tested again at once, and one resumed
// before it waited stops for the tick at its next wait.
TEST_F(Runner, AResumedInstanceTestsItsWaitAtOnceAndWaitsOneTickMore) {
  const struct {
    const char* name;
    int waitticks;    // script 1: wait(waitticks), then global 0 = 1
    bool firsttick;   // script 1 runs one tick on its own first
    bool triggered;   // then a game event starts script 2 above it
    int resumetick;   // the tick (from 1) on which global 0 is set
  } cases[] = {
      {"wait(1) alone", 1, true, false, 2},
      {"wait(2) alone", 2, true, false, 3},
      // Tick 1: script 1 waits. Tick 2: script 2 runs and ends, script 1's
      // wait is tested at once (2 -> 1). Tick 3: 1 -> 0, it goes on.
      {"resumed in its wait", 2, true, true, 3},
      // Tick 1: script 2 runs and ends; script 1 resumes before it ran, runs
      // into wait(1) and stops for the tick. Tick 2: the wait is over.
      {"resumed before it ran into wait(1)", 1, false, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    usescripts({mainscript({cmd(cmdWait, {num(c.waitticks)}), setvar(gvar(0), num(1))}),
                mainscript({ginc(1)}, 0, 0, 2)});
    globals[0] = globals[1] = 0;
    ASSERT_EQ(startscript(1, currentscript + 1, 0, "test", 0), 1);
    int tick = 0;
    if (c.firsttick) {
      tickscripts();
      ++tick;
      ASSERT_EQ(topscript().state, stWait);
    }
    if (c.triggered) {
      ASSERT_EQ(startscript(2, currentscript + 1, -1, "NPC", 0), 1);
    }
    while (tick < 10 && g(0) == 0) {
      tickscripts();
      ++tick;
    }
    EXPECT_EQ(tick, c.resumetick);
    EXPECT_EQ(currentscript, -1);
  }
}

}  // namespace
