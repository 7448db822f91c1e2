// The general set's own commands run through the real runner: suspension
// flags, waits, timers, the clock, keys and joystick, globals, random
// seeding, the death script, starting a script by id and the key-press
// trigger.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/utils.h"
#include "builder_general.h"
#include "gamedata/general.h"
#include "graphics/backends/backend.h"
#include "graphics/input.h"
#include "platform/clock.h"
#include "scripts/commandids.h"
#include "scripts/scriptservices.h"
#include "scripttest.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/playstate.h"

namespace {

using namespace sc;

constexpr int kFirstArgGlobal = 1;  // the command's arguments come from globals 1, 2, ...

// Runs one command at a time through a real script, with globals carrying the arguments in and the
// result out.
class GeneralCommands : public ScriptTest {
 protected:
  // The clock sources, the joystick reader and the input state are global, so a test that replaced
  // them must not leave them to the next one.
  void TearDown() override {
    setclocksource(nullptr, nullptr);
    setlocaltimesource(nullptr);
    gfxfuncs.io_readjoysane = oldjoy_;
    resetinputstate();
    ScriptTest::TearDown();
  }
  // Script 1 hands command `id` globals 1..argc as arguments and keeps its
  // value in global 0; the game holds `more` scripts too.
  void usecommand(int id, int argc, std::vector<ScriptDef> more = {}) {
    std::vector<ScriptNode> args;
    for (int i = 0; i < argc; ++i) args.push_back(global(kFirstArgGlobal + i));
    // The command's script goes in front of the others, which are then given to the game along
    // with it.
    more.insert(more.begin(), mainscript({setvar(gvar(0), cmd(id, std::move(args)))}));
    usescripts(more);
  }
  // Runs script 1 to its end with these arguments; the command's value.
  int run(const std::vector<int>& args) {
    for (size_t i = 0; i < args.size(); ++i) globals[kFirstArgGlobal + i] = args[i];
    // A marker for the result: a command that gives 0 can be told from a script that never stored
    // anything.
    globals[0] = 12345;
    runscript(1);
    // With -1 no script is left running, so the command neither waited nor left a script behind.
    EXPECT_EQ(currentscript, -1);
    return g(0);
  }
  // Saved when the fixture is constructed, before a test body can put its own reader in place.
  int (*oldjoy_)(int, int32_t*, int32_t*, int32_t*) = gfxfuncs.io_readjoysane;
};

// ---- Suspension flags ----

TEST_F(GeneralCommands, EachSuspensionCommandSetsOrClearsItsBit) {
  const struct {
    int id, bit;
    bool set;
  } cases[] = {
      {cmdSuspendNpcs, 0, true}, {cmdResumeNpcs, 0, false}, {cmdSuspendPlayer, 1, true},
      {cmdResumePlayer, 1, false}, {cmdSuspendObstruction, 2, true}, {cmdResumeObstruction, 2, false},
      {cmdSuspendHeroWalls, 3, true}, {cmdResumeHeroWalls, 3, false}, {cmdSuspendNpcWalls, 4, true},
      {cmdResumeNpcWalls, 4, false}, {cmdSuspendCatapillar, 5, true}, {cmdSuspendCaterpillar, 5, true},
      {cmdResumeCatapillar, 5, false}, {cmdResumeCaterpillar, 5, false}, {cmdSuspendRandomEnemys, 6, true},
      {cmdSuspendRandomEnemies, 6, true}, {cmdSuspendBoxAdvance, 7, true}, {cmdResumeBoxAdvance, 7, false},
      {cmdSuspendOverlay, 8, true}, {cmdResumeOverlay, 8, false}, {cmdSuspendMapMusic, 9, true},
      {cmdResumeMapMusic, 9, false},
  };
  constexpr int kAllTen = 0x3FF;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    usecommand(c.id, 0);
    // Starting from the opposite state shows both that the bit changes and that the other nine do
    // not. Suspending the player turns 0 into 2, and resuming turns 0x3FF into 0x3FD.
    gen[genSuspendBits] = c.set ? 0 : kAllTen;
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(gen[genSuspendBits], c.set ? 1 << c.bit : kAllTen & ~(1 << c.bit));
  }
}

// The heroes stand five trail points apart. On resuming, the points between two heroes are laid
// evenly from one to the next, so that the trail matches where they stand.
TEST_F(GeneralCommands, ResumingTheCaterpillarLaysTheTrailAnew) {
  for (int id : {cmdResumeCatapillar, cmdResumeCaterpillar}) {
    SCOPED_TRACE(id);
    usecommand(id, 0);
    // Fills the trail with places no hero has, so a point that was not laid anew is easy to spot.
    for (int i = 0; i < trailsize; ++i) {
      trail[static_cast<size_t>(i)].x = 999;
      trail[static_cast<size_t>(i)].y = -999;
      trail[static_cast<size_t>(i)].dir = 3;
    }
    // The heroes stand at trail points 0, 5, 10 and 15.
    const int heroes[4][2] = {{100, 40}, {150, 40}, {150, 90}, {150, 90}};
    for (int m = 0; m < 4; ++m) {
      trail[static_cast<size_t>(m) * 5].x = heroes[m][0];
      trail[static_cast<size_t>(m) * 5].y = heroes[m][1];
    }
    trail[5].dir = 2;
    gen[genSuspendBits] = 1 << suspendcaterpillar;
    run({});
    EXPECT_EQ(gen[genSuspendBits], 0);
    for (int m = 0; m < 4; ++m) {
      EXPECT_EQ(trail[static_cast<size_t>(m) * 5].x, heroes[m][0]);
      EXPECT_EQ(trail[static_cast<size_t>(m) * 5].y, heroes[m][1]);
    }
    // From 100 to 150 across in five steps is 10 a point, giving 110, 120, 130 and 140; the next
    // stretch does the same downwards from 40 to 90. The last two heroes share a place, so the
    // points between them do too.
    for (int j = 1; j < 5; ++j) {
      EXPECT_EQ(trail[static_cast<size_t>(j)].x, 100 + 10 * j);
      EXPECT_EQ(trail[static_cast<size_t>(j)].y, 40);
      EXPECT_EQ(trail[static_cast<size_t>(j) + 5].x, 150);
      EXPECT_EQ(trail[static_cast<size_t>(j) + 5].y, 40 + 10 * j);
      EXPECT_EQ(trail[static_cast<size_t>(j) + 5].dir, 2) << "the first point's facing";
      EXPECT_EQ(trail[static_cast<size_t>(j) + 10].x, 150);
    }
  }
  // Suspending touches no trail point.
  usecommand(cmdSuspendCaterpillar, 0);
  trail[2].x = 7;
  run({});
  EXPECT_EQ(trail[2].x, 7);
}

// ---- Waits ----

TEST_F(GeneralCommands, WaitsStartOnlyForArgumentsInRange) {
  // The ranges show in pairs of rows on either side of a limit: hero 3 waits and 4 does not, NPC
  // reference -300 waits and -301 does not. The row that suspends the box advance has to stay
  // last, because the loop does not clear the suspend bits.
  const struct {
    const char* name;
    int id, argument;
    bool waits;
    void (*setup)();
  } cases[] = {
      {"wait(0)", cmdWait, 0, false, [] {}},
      {"wait(1)", cmdWait, 1, true, [] {}},
      {"wait(-3)", cmdWait, -3, false, [] {}},
      {"waitforhero(3)", cmdWaitForHero, 3, true, [] {}},
      {"waitforhero(4)", cmdWaitForHero, 4, false, [] {}},
      {"waitforhero(-1)", cmdWaitForHero, -1, false, [] {}},
      {"waitfornpc(99)", cmdWaitForNpc, 99, true, [] {}},
      {"waitfornpc(100)", cmdWaitForNpc, 100, false, [] {}},
      {"waitfornpc(-300)", cmdWaitForNpc, -300, true, [] {}},
      {"waitfornpc(-301)", cmdWaitForNpc, -301, false, [] {}},
      {"waitforkey(5)", cmdWaitForKey, 5, true, [] {}},
      {"waitforscancode(30)", cmdWaitForScanCode, 30, true, [] {}},
      {"waitforall", cmdWaitForAll, 0, true, [] {}},
      {"waitforcamera", cmdWaitForCamera, 0, true, [] {}},
      {"waitfortextbox", cmdWaitForTextBox, 0, true, [] { textboxstate.showing = -1; }},
      {"waitfortextbox, advance suspended", cmdWaitForTextBox, 0, false,
       [] {
         textboxstate.showing = -1;
         gen[genSuspendBits] = 1 << suspendboxadvance;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second statement tells whether the script got past the command: global 0 stays 0 while
    // it waits and becomes 1 when it does not.
    usescripts({mainscript({cmd(c.id, {num(c.argument)}), inc(gvar(0), num(1))})});
    globals[0] = 0;
    textboxstate.showing = 0;
    c.setup();
    ASSERT_EQ(startscript(1, currentscript + 1, 0, "test", 0), 1);
    tickscripts();
    if (c.waits) {
      ASSERT_EQ(currentscript, 0);
      // A waiting script records what it waits for: the command's id in value and its argument in
      // waitarg.
      EXPECT_EQ(topscript().state, stWait);
      EXPECT_EQ(topscript().value, c.id);
      EXPECT_EQ(topscript().waitarg, c.argument);
      EXPECT_EQ(g(0), 0);
      // Removes the waiting script, so that the next row starts in slot 0 again.
      stopallscripts();
    } else {
      EXPECT_EQ(currentscript, -1);
      // Without a wait the script runs on to its end within the same tick.
      EXPECT_EQ(g(0), 1);
    }
  }
  textboxstate.showing = 0;
}

// ---- Globals, the death script, the play time, noop ----

TEST_F(GeneralCommands, ReadAndWriteGlobals) {
  // Globals run from 0 to 4095, so both ends and the first number beyond each are tried.
  usecommand(cmdWriteGlobal, 2);
  EXPECT_EQ(run({4095, -77}), 0);
  EXPECT_EQ(g(4095), -77);
  EXPECT_EQ(run({3, 8}), 0);
  EXPECT_EQ(g(3), 8);
  EXPECT_FALSE(logged("Scripterr"));
  for (int id : {4096, -1}) {
    run({id, 5});
    EXPECT_TRUE(logged("Scripterr(5): writeglobal: Cannot write global " + std::to_string(id) + ". Out of range"))
        << log();
  }
  usecommand(cmdReadGlobal, 1);
  // Set before the call: run() overwrites just global 0 and the argument globals.
  globals[4095] = 31;
  EXPECT_EQ(run({4095}), 31);
  EXPECT_EQ(run({0}), 12345) << "global 0 holds what the test put there";
  EXPECT_EQ(run({4096}), 0);
  EXPECT_TRUE(logged("Scripterr(5): readglobal: Cannot read global 4096. Out of range")) << log();
  EXPECT_EQ(run({INT_MIN}), 0);
  EXPECT_TRUE(logged("readglobal: Cannot read global -2147483648. Out of range"));
}

TEST_F(GeneralCommands, DeathScriptIsAtLeastZero) {
  usecommand(cmdSetDeathScript, 1);
  const struct {
    int given, want;
  } cases[] = {{12, 12}, {0, 0}, {-5, 0}, {INT_MIN, 0}};
  for (const auto& c : cases) {
    // Any value other than the expected ones will do; it makes the stored 0 visible as a write.
    gen[genGameoverScript] = 99;
    EXPECT_EQ(run({c.given}), 0);
    EXPECT_EQ(gen[genGameoverScript], c.want);
  }
}

TEST_F(GeneralCommands, PlayTimeAndNoop) {
  const struct {
    int id, want;
  } cases[] = {{cmdPlayDays, 3}, {cmdPlayHours, 14}, {cmdPlayMinutes, 59}};
  for (const auto& c : cases) {
    usecommand(c.id, 0);
    gen[genDays] = 3;
    gen[genHours] = 14;
    gen[genMinutes] = 59;
    EXPECT_EQ(run({}), c.want) << c.id;
  }
  usecommand(cmdNoop, 0);
  EXPECT_EQ(run({}), 0);
  // The command gives 0 like many others, so its log message is what shows that it ran.
  EXPECT_TRUE(logged("Scripterr(1): encountered clean noop")) << log();
}

// ---- Timers ----

TEST_F(GeneralCommands, SetTimer) {
  // A timer that has run out keeps its speed s as -s - 1, so -19 stands for 18. The form also
  // covers the largest speed: INT_MAX becomes INT_MIN and back, with no overflow.
  const ScriptTimer runout{.count = -1, .speed = -19, .ticks = 4, .trigger = 7, .flags = 1, .st = 0, .pause = 0};
  const struct {
    const char* name;
    ScriptTimer before;
    std::vector<int> args;  // timer, count, speed, trigger, string, flags
    ScriptTimer after;
  } cases[] = {
      {"fresh timer", {}, {0, 30, -1, 5, -1, -1}, {.count = 30, .speed = 18, .trigger = 5}},
      {"run-out timer", runout, {3, -1, -1, -1, -1, -1}, {-1, 18, 4, 7, 1, 0, 0}},
      {"a speed and flags", {.count = 9, .speed = 4, .ticks = 3}, {1, -1, 7, -1, -1, 1}, {9, 7, 3, 0, 1, 0, 0}},
      {"speed -1 keeps a running speed", {.speed = 6}, {2, 0, -1, -1, -1, -1}, {.speed = 6}},
      {"a speed below -1 changes nothing", {}, {2, -1, -5, -1, -1, -1}, {}},
      {"a new count clears the ticks", {.count = 2, .speed = 5, .ticks = 4}, {2, 40, -1, -1, -1, -1},
       {.count = 40, .speed = 5}},
      {"the longest run-out speed", {.speed = INT_MIN}, {4, -1, -1, -1, -1, -1}, {.speed = INT_MAX}},
      {"trigger -2 ends the game", {}, {5, 1, 2, -2, -1, -1}, {.count = 1, .speed = 2, .trigger = -2}},
  };
  usecommand(cmdSetTimer, 6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t t = static_cast<size_t>(c.args[0]);
    // The state is put straight into the timer, so each row starts from its own and not from what
    // the row before left.
    scripttimers[t] = c.before;
    EXPECT_EQ(run(c.args), 0);
    const ScriptTimer& got = scripttimers[t];
    EXPECT_EQ(got.count, c.after.count);
    EXPECT_EQ(got.speed, c.after.speed);
    EXPECT_EQ(got.ticks, c.after.ticks);
    EXPECT_EQ(got.trigger, c.after.trigger);
    EXPECT_EQ(got.flags, c.after.flags);
    EXPECT_EQ(got.st, c.after.st);
  }
  EXPECT_FALSE(logged("Scripterr"));
}

TEST_F(GeneralCommands, SetTimerShowsItsCountInAPlotString) {
  // The timer keeps the string number plus one, leaving 0 for no string: string 4 is stored as 5.
  // The text is minutes and seconds, so a count of 75 reads 1: 15.
  usecommand(cmdSetTimer, 6);
  run({1, 75, 10, -1, 4, -1});
  EXPECT_EQ(scripttimers[1].st, 5);
  EXPECT_EQ(plotstrings[4].s, " 1: 15");
  // Another string shows the count the timer has now.
  run({1, -1, -1, -1, 31, -1});
  EXPECT_EQ(scripttimers[1].st, 32);
  EXPECT_EQ(plotstrings[31].s, " 1: 15");
  // These lie just outside what is accepted: strings end at 31, and -1 already means no change.
  for (int bad : {32, -2}) {
    // A bad number must not fall back to string 0, which this text would show.
    plotstrings[0].s = "keep";
    run({1, 3, -1, -1, bad, -1});
    EXPECT_EQ(scripttimers[1].st, 32) << bad;
    EXPECT_EQ(scripttimers[1].count, 3) << "the rest still applies";
    EXPECT_TRUE(logged("Scripterr(4): settimer: invalid string ID " + std::to_string(bad))) << log();
  }
  EXPECT_EQ(plotstrings[0].s, "keep");
}

TEST_F(GeneralCommands, TimersOutOfRangeAreLeftAlone) {
  usecommand(cmdSetTimer, 6);
  // Timers are numbered 0 to 15. Each argument here would leave a trace, speed 5 in a timer or
  // text in string 0, if the number were clamped or wrapped.
  for (int t : {16, -1}) run({t, 30, 5, 5, 0, 1});
  for (const ScriptTimer& t : scripttimers) EXPECT_EQ(t.speed, 0);
  EXPECT_EQ(plotstrings[0].s, "");
  EXPECT_FALSE(logged("Scripterr"));
}

TEST_F(GeneralCommands, StopAndReadTimer) {
  scripttimers[2] = {.count = 9, .speed = 5, .ticks = 2};
  usecommand(cmdStopTimer, 1);
  EXPECT_EQ(run({2}), 0);
  // Speed 0 is what stops a timer; its count stays and can still be read.
  EXPECT_EQ(scripttimers[2].speed, 0);
  EXPECT_EQ(scripttimers[2].count, 9);
  run({16});
  run({-1});
  usecommand(cmdReadTimer, 1);
  EXPECT_EQ(run({2}), 9);
  EXPECT_EQ(run({16}), 0);
  EXPECT_EQ(run({-1}), 0);
  EXPECT_FALSE(logged("Scripterr"));
}

// A timer's string number may come from a save: one that names no plot
// string is never written.
TEST_F(GeneralCommands, TimerTickingKeepsToThePlotStrings) {
  // The stored number is one above the string, so 33 would be string 32, the first past the end.
  // The count must fall all the same.
  for (int st : {33, 1000, -4}) {
    scripttimers[0] = {.count = 2, .speed = 1, .st = st};
    tickscripttimers(0);
    EXPECT_EQ(scripttimers[0].count, 1);
  }
  // The highest number that names a string, 32 for string 31. One tick at speed 1 takes the count
  // from 2 to 1, shown as 0: 01.
  scripttimers[0] = {.count = 2, .speed = 1, .st = 32};
  tickscripttimers(0);
  EXPECT_EQ(plotstrings[31].s, " 0: 01");
}

TEST_F(GeneralCommands, TimersAtTheEdgesOfTheirNumbers) {
  // The slowest timer, restored after it ran out, steps at once.
  scripttimers[0] = {.count = 0, .speed = INT_MAX, .ticks = INT_MAX};
  // With the count already at 0, this step makes it -1 and the speed changes to its run-out form,
  // -INT_MAX - 1 = INT_MIN.
  tickscripttimers(0);
  EXPECT_EQ(scripttimers[0].count, -1);
  EXPECT_EQ(scripttimers[0].speed, INT_MIN);
  rearmtimers();
  EXPECT_EQ(scripttimers[0].speed, INT_MAX);
  // The ticks are kept when the speed is restored, so the next tick is due at once and the timer
  // runs out a second time.
  EXPECT_EQ(scripttimers[0].ticks, INT_MAX);
  tickscripttimers(0);
  EXPECT_EQ(scripttimers[0].speed, INT_MIN);
  // The lowest count runs out as it is.
  scripttimers[1] = {.count = INT_MIN, .speed = 1};
  tickscripttimers(0);
  // Taking one from INT_MIN would overflow, so the count has to stay while the speed still changes
  // to its run-out form, 1 to -2.
  EXPECT_EQ(scripttimers[1].count, INT_MIN);
  EXPECT_EQ(scripttimers[1].speed, -2);
}

// A script waiting for a scan code below 0 is not let go by the window-close request.
TEST_F(GeneralCommands, WaitForScanCodeTakesOnlyScanCodes) {
  resetinputstate();
  // Both keys count as pressed throughout, so the different answers below come from waitarg alone.
  keystate[kCloseRequestKey] = 3;
  keystate[scQ] = 3;
  RunningScript s;
  s.value = 244;
  s.waitarg = -1;
  EXPECT_FALSE(waitover(s));
  s.waitarg = scQ;
  EXPECT_TRUE(waitover(s));
  // The first number above the scan codes, tried as the counterpart to -1 below them.
  s.waitarg = 128;
  EXPECT_FALSE(waitover(s));
}

// ---- Clock ----

int64_t fixedmicros = 0;
// Reads a variable so that a test can set the time between two runs of the same script.
int64_t fixedclock() { return fixedmicros; }

// Microseconds are rounded to the nearest millisecond and then kept to 32 bits. 3,000,000,000 ms
// is past INT_MAX and becomes 3,000,000,000 - 4,294,967,296 = -1,294,967,296, and exactly 2^32 ms
// becomes 0.
TEST_F(GeneralCommands, MillisecondsWrapIntoSigned32Bits) {
  setclocksource(fixedclock, nullptr);
  usecommand(cmdMilliseconds, 0);
  const struct {
    int64_t micros;
    int want;
  } cases[] = {
      {3'000'000'000'000, static_cast<int>(3'000'000'000LL - 4294967296LL)},
      {1'500'000, 1500},
      {1'234'400, 1234},
      {1'234'600, 1235},
      {2'147'483'647'400, INT_MAX},
      {2'147'483'647'600, INT_MIN},  // rounds up to 2^31, which wraps
      {4'294'967'296'000, 0},
  };
  for (const auto& c : cases) {
    fixedmicros = c.micros;
    EXPECT_EQ(run({}), c.want) << c.micros;
  }
}

// The six fields all differ, so a command that reads the wrong one fails.
LocalDateTime fixedlocal() { return {.year = 2024, .month = 3, .day = 7, .hour = 21, .minute = 5, .second = 9}; }

TEST_F(GeneralCommands, ClockCommandsReadTheLocalTime) {
  setlocaltimesource(fixedlocal);
  const struct {
    int id, want;
  } cases[] = {{cmdSystemHour, 21}, {cmdSystemMinute, 5}, {cmdSystemSecond, 9},
               {cmdSystemDay, 7},   {cmdSystemMonth, 3},   {cmdSystemYear, 2024}};
  for (const auto& c : cases) {
    usecommand(c.id, 0);
    EXPECT_EQ(run({}), c.want) << c.id;
  }
}

TEST_F(GeneralCommands, SeedRandomRepeatsItsSequence) {
  // Draws three numbers after seeding, so a sequence is compared and not a single number that
  // could agree by chance.
  usescripts({mainscript({cmd(cmdSeedRandom, {global(10)}), setvar(gvar(0), random(num(0), num(1000000))),
                          setvar(gvar(1), random(num(0), num(1000000))), setvar(gvar(2), random(num(0), num(1000000)))})});
  auto sequence = [this](int seed) {
    globals[10] = seed;
    runscript(1);
    return std::vector<int>{g(0), g(1), g(2)};
  };
  const std::vector<int> first = sequence(5);
  EXPECT_EQ(sequence(5), first);
  EXPECT_NE(sequence(6), first);
  // Seed 0 takes the clock: the same clock gives the same sequence.
  setclocksource(fixedclock, nullptr);
  fixedmicros = 987654321;
  const std::vector<int> fromclock = sequence(0);
  EXPECT_EQ(sequence(0), fromclock);
  // The clock's microseconds are themselves the seed, so giving that number outright leads to the
  // same sequence.
  EXPECT_EQ(sequence(987654321), fromclock);
}

// ---- Keys and joystick ----

struct FakeJoy {
  int readable = 1, buttons = 0, x = 0, y = 0;
  int asked = -1;  // the joystick last read
} fakejoy;

// Stands in for the backend's joystick reader. It notes which joystick was asked for before it can
// fail, and on failure it gives 0 and leaves the outputs untouched.
int fakereadjoy(int joy, int32_t* buttons, int32_t* x, int32_t* y) {
  fakejoy.asked = joy;
  if (!fakejoy.readable) return 0;
  *buttons = fakejoy.buttons;
  *x = fakejoy.x;
  *y = fakejoy.y;
  return 1;
}

TEST_F(GeneralCommands, KeyvalKeepsHeldAndPressedBits) {
  usecommand(cmdKeyVal, 1);
  resetinputstate();
  keystate[scA] = 7;
  keystate[scB] = 4;
  keystate[0] = 1;
  // Just the two lowest bits come through: 7 gives 3, and 4 gives 0.
  EXPECT_EQ(run({scA}), 3);
  EXPECT_EQ(run({scB}), 0);
  EXPECT_EQ(run({scC}), 0);
  EXPECT_EQ(run({0}), 1);
  EXPECT_FALSE(logged("Scripterr"));
  // Code 127 is given a pressed state to show that keyval refuses it anyway; the last code it
  // takes is 126.
  keystate[127] = 3;
  for (int bad : {127, -1, 128}) {
    EXPECT_EQ(run({bad}), 0);
    EXPECT_TRUE(logged("Scripterr(4): invalid scancode keyval(" + std::to_string(bad) + ")")) << log();
  }
}

// Codes below 128 are keys, with 0 never pressed. Codes 128 to 143 are joystick buttons 1 to 16,
// so 143 looks at bit 15, and 144 to 147 are left, right, up and down, which count from 50 away
// from the centre.
TEST_F(GeneralCommands, KeyIsPressed) {
  gfxfuncs.io_readjoysane = fakereadjoy;
  usecommand(cmdKeyIsPressed, 2);
  const struct {
    const char* name;
    int code, joystick;
    FakeJoy joy;
    int key;  // keystate of scan code 30
    int want;
  } cases[] = {
      {"a held key", scA, 0, {}, 1, 1},
      {"a released key", scA, 0, {}, 0, 0},
      {"code 0", 0, 0, {}, 1, 0},
      {"code 150", 150, 0, {.buttons = -1, .x = -100, .y = -100}, 0, 0},
      {"button 1", 128, 0, {.buttons = 1}, 0, 1},
      {"button 2 up", 129, 0, {.buttons = 1}, 0, 0},
      {"button 16", 143, 0, {.buttons = 1 << 15}, 0, 1},
      {"left", 144, 0, {.x = -50}, 0, 1},
      {"not far enough left", 144, 0, {.x = -49}, 0, 0},
      {"right", 145, 0, {.x = 50}, 0, 1},
      {"up", 146, 0, {.y = -50}, 0, 1},
      {"down", 147, 0, {.y = 50}, 0, 1},
      {"not down", 147, 0, {.y = 49}, 0, 0},
      {"unreadable", 128, 0, {.readable = 0, .buttons = 1}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetinputstate();
    keystate[scA] = c.key;
    fakejoy = c.joy;
    EXPECT_EQ(run({c.code, c.joystick}), c.want);
  }
  // The joystick number is clamped to 0-3.
  fakejoy = {.buttons = 1};
  run({128, 9});
  EXPECT_EQ(fakejoy.asked, 3);
  run({128, -2});
  EXPECT_EQ(fakejoy.asked, 0);
}

// The axis value is the position times the multiplier over 100, rounded down: -55 * 10 / 100 is
// -5.5 and gives -6, while 5.5 gives 5. Results too large for an int stop at its limits. An axis
// outside 0..1 and a joystick outside 0..3 go to the nearest valid number.
TEST_F(GeneralCommands, JoystickAxisAndButtons) {
  gfxfuncs.io_readjoysane = fakereadjoy;
  usecommand(cmdJoystickAxis, 3);
  const struct {
    std::vector<int> args;  // axis, multiplier, joystick
    FakeJoy joy;
    int want, asked;
  } axes[] = {
      {{0, 10, 0}, {.x = -55}, -6, 0},
      {{0, 10, 0}, {.x = 55}, 5, 0},
      {{1, 100, 2}, {.x = 7, .y = -30}, -30, 2},
      {{5, 100, 0}, {.x = 7, .y = 12}, 12, 0},
      {{-3, 100, 7}, {.x = 7, .y = 12}, 7, 3},
      {{0, INT_MAX, 0}, {.x = 1000}, INT_MAX, 0},
      {{0, INT_MAX, 0}, {.x = -1000}, INT_MIN, 0},
      {{0, 10, 0}, {.readable = 0, .x = 55}, 0, 0},
  };
  for (const auto& c : axes) {
    SCOPED_TRACE(c.args[0]);
    fakejoy = c.joy;
    EXPECT_EQ(run(c.args), c.want);
    EXPECT_EQ(fakejoy.asked, c.asked);
  }
  // Button numbers are clamped to 1..16, so 0 reads button 1 and 40 reads button 16.
  usecommand(cmdJoystickButton, 2);
  const struct {
    int button, joystick;
    FakeJoy joy;
    int want;
  } buttons[] = {
      {1, 0, {.buttons = 1}, 1},         {2, 0, {.buttons = 1}, 0},      {0, 0, {.buttons = 1}, 1},
      {16, 1, {.buttons = 1 << 15}, 1},  {40, 1, {.buttons = 1 << 15}, 1}, {1, 0, {.readable = 0, .buttons = 1}, 0},
  };
  for (const auto& c : buttons) {
    SCOPED_TRACE(c.button);
    fakejoy = c.joy;
    EXPECT_EQ(run({c.button, c.joystick}), c.want);
  }
}

TEST_F(GeneralCommands, JoystickWithoutABackendCannotBeRead) {
  // A backend may supply no joystick reader, so the commands must check the pointer before calling
  // it and then give 0.
  gfxfuncs.io_readjoysane = nullptr;
  usecommand(cmdJoystickAxis, 3);
  EXPECT_EQ(run({0, 10, 0}), 0);
  usecommand(cmdJoystickButton, 2);
  EXPECT_EQ(run({1, 0}), 0);
  usecommand(cmdKeyIsPressed, 2);
  EXPECT_EQ(run({128, 0}), 0);
}

// ---- Starting a script by id ----

TEST_F(GeneralCommands, RunScriptByIdPassesTheRestAsArguments) {
  // Script 2 keeps its three arguments and returns their sum.
  ScriptDef two = mainscript({setvar(gvar(20), local(0)), setvar(gvar(21), local(1)), setvar(gvar(22), local(2)),
                              return_(add(local(0), local(1)))},
                             3, 3, 2);
  // The first argument names the script and the others become its own, so 7 and 8 arrive as its
  // first two locals and it returns 7 + 8 = 15.
  usescripts({mainscript({setvar(gvar(0), cmd(cmdRunScriptById, {num(2), num(7), num(8)})), setvar(gvar(1), num(1))}), two});
  runscript(1);
  EXPECT_EQ(currentscript, -1);
  EXPECT_EQ(g(20), 7);
  EXPECT_EQ(g(21), 8);
  EXPECT_EQ(g(22), 0) << "an argument not given stays 0";
  EXPECT_EQ(g(0), 15) << "the started script's value";
  EXPECT_EQ(g(1), 1) << "the caller goes on";
  EXPECT_FALSE(logged("Scripterr"));
}

// Links trigger id 16384 to script 2, so that the script can be started by a number that is not
// its own id.
void triggers(GameBuilder& game) { settriggerrecord(game, 1, 16384, 2, "two"); }

TEST_F(GeneralCommands, RunScriptByIdTakesTriggersAndMoreArgumentsThanTheScriptHas) {
  // Script 2 has two locals but takes one argument. Given 4, 5 and 6, it gets the 4, and its
  // second local stays 0 instead of picking up the 5.
  ScriptDef two = mainscript({setvar(gvar(20), local(0)), setvar(gvar(21), local(1))}, 2, 1, 2);
  usescripts({mainscript({cmd(cmdRunScriptById, {num(16384), num(4), num(5), num(6)})}), two}, triggers);
  runscript(1);
  EXPECT_EQ(g(20), 4);
  EXPECT_EQ(g(21), 0) << "only the script's own arguments are set";
}

// A start that fails gives the caller -1 and a message, and the caller still runs to its end.
TEST_F(GeneralCommands, RunScriptByIdReportsAFailedStart) {
  usecommand(cmdRunScriptById, 1);
  for (int id : {0, 99}) {
    EXPECT_EQ(run({id}), -1) << id;
    EXPECT_TRUE(logged("Scripterr(6): run script by id failed loading " + std::to_string(id))) << log();
  }
  EXPECT_TRUE(logged("Failed to load indirect script 99"));
}

// ---- The key-press trigger ----

TEST_F(GeneralCommands, KeyTriggerStartsOnAnyPress) {
  usescripts({mainscript({cmd(cmdWait, {num(3)})}, 0, 0, 1), mainscript({cmd(cmdWaitForKey, {num(99)})}, 0, 0, 2)});
  const struct {
    const char* name;
    void (*setup)();
    bool starts;
  } cases[] = {
      {"nothing", [] {}, false},
      {"control use", [] { controls[ccUse] = 1; }, true},
      {"control cancel", [] { controls[ccCancel] = 2; }, true},
      {"control 6 is not looked at", [] { controls[6] = 1; }, false},
      {"a held key", [] { keystate[scZ] = 1; }, true},
      {"scan code 127", [] { keystate[127] = 1; }, true},
      {"scan code 0 is not looked at", [] { keystate[0] = 1; }, false},
      {"a click", [] { gamerecord.mouseused = -1; mousestate[3] = 1; }, true},
      {"a click, mouse not set up", [] { mousestate[3] = 1; }, false},
      {"a button held but no click", [] { gamerecord.mouseused = -1; mousestate[2] = 1; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stopallscripts();
    // The inputs are global and stay set, so each source is cleared before the row sets its own.
    resetinputstate();
    std::fill(controls.begin(), controls.end(), 0);
    std::fill(mousestate.begin(), mousestate.end(), 0);
    gamerecord.mouseused = 0;
    c.setup();
    checkkeytrigger(1);
    // A started script stands in slot 0, and with none started the index is -1.
    EXPECT_EQ(currentscript, c.starts ? 0 : -1);
  }
  gamerecord.mouseused = 0;
}

// While the top script waits for a key, a press belongs to that script and must not also start the
// trigger's script.
TEST_F(GeneralCommands, KeyTriggerLeavesAScriptWaitingForAKey) {
  usescripts({mainscript({cmd(cmdWait, {num(3)})}, 0, 0, 1), mainscript({cmd(cmdWaitForKey, {num(99)})}, 0, 0, 2),
              mainscript({cmd(cmdWait, {num(3)})}, 0, 0, 3)});
  resetinputstate();
  keystate[scZ] = 1;
  ASSERT_EQ(startscript(2, 0, 0, "test", 0), 1);
  tickscripts();
  // The script has to reach its wait first, since the trigger looks at what the top script is
  // waiting for.
  ASSERT_EQ(topscript().state, stWait);
  checkkeytrigger(1);
  EXPECT_EQ(currentscript, 0);
  // Any other wait lets it start, suspending the instance below.
  stopallscripts();
  ASSERT_EQ(startscript(3, 0, 0, "test", 0), 1);
  tickscripts();
  checkkeytrigger(1);
  EXPECT_EQ(currentscript, 1);
  // A negated state marks a script suspended under another one and keeps the state it was in.
  EXPECT_EQ(scriptslots[0].state, -stWait);
  // The same script on top is not started again.
  checkkeytrigger(1);
  // The key is still down, so without this rule each further check would stack another instance of
  // the script.
  EXPECT_EQ(currentscript, 1);
}

}  // namespace
