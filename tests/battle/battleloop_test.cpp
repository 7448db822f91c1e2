// The battle loop, tick by tick on the battle test game: running away, the
// ready meters with poison, regen, stun and mute, the backdrop's animation,
// the debug and pause keys, the pictures' movement, attack starts and
// turns, the ways a battle ends and its exit; and runbattle, the battle
// behind the world's battle entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/battlehooks.h"
#include "battle/battleloop.h"
#include "battle/battlestack.h"
#include "battlegamefixture.h"
#include "builder_general.h"
#include "gamedata/general.h"
#include "graphics/fatalerror.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "keyscript.h"
#include "platform/clock.h"
#include "scripteddraws.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

// Cancel alone (Alt) and run alone (Tab); Esc is both.
constexpr int kCancelKey = scAlt, kRunKey = scTab;
constexpr int kPauseKey = scNumLock;

BattleSlot& slot(BattleRun& run, int i) { return run.battle().slots[static_cast<size_t>(i)]; }

// Ticks holding run while cancel is pressed every other tick, until the
// run counter reaches n or the party got away.
void countruns(BattleRun& run, int n) {
  auto counting = [&] { return run.battle().runcounter < n && run.battle().fleetimer == 0; };
  while (counting()) {
    run.tick({kRunKey, kCancelKey});
    if (counting()) run.tick({kRunKey});
  }
}

// Makes the status second's clock start now: a tick first, so that every
// tick after it lasts exactly the tick length.
void startstatussecond(BattleRun& run) {
  run.tick();
  run.battle().laststatussecond = timer();
}

TEST(BattleLoop, ACannotRunEnemyStopsTheCountAtFour) {
  BattleRun run(battlegame(), "loop_cannotrun", kOneSlime);
  Battle& b = run.battle();
  slot(run, kFirstEnemySlot).cannotrun = -1;
  countruns(run, 3);
  run.tick({kRunKey});
  run.tick({kRunKey, kCancelKey});
  EXPECT_EQ(b.runcounter, 0);
  EXPECT_EQ(b.captiontext, "CANNOT RUN!");
  // Shown on this tick and the nine after it.
  EXPECT_EQ(b.captiontimer, 9);
  run.ticks(9, {kRunKey});
  EXPECT_EQ(b.captiontimer, 0);
  EXPECT_EQ(b.fleetimer, 0);
  // Once it is gone the count goes on to an attempt.
  slot(run, kFirstEnemySlot).visible = 0;
  countruns(run, 5);
  EXPECT_EQ(slot(run, 0).flipped, 1);
}

TEST(BattleLoop, ReleasingRunTurnsTheHeroesBack) {
  BattleRun run(battlegame(), "loop_release", kOneSlime);
  Battle& b = run.battle();
  slot(run, kFirstEnemySlot).stat[0][bstatStun] = 0;  // it never takes a turn, so every draw is an escape's
  ScriptedDraws draws(std::vector<double>(20, 0.99));  // no escape
  countruns(run, 2);
  run.tick();
  EXPECT_EQ(b.runcounter, 0) << "below four, letting go of run starts again";
  countruns(run, 5);
  for (int q = 0; q < 2; ++q) {
    EXPECT_EQ(slot(run, q).flipped, 1);
    EXPECT_EQ(b.walktoggle[static_cast<size_t>(q)], 1);
    EXPECT_EQ(slot(run, q).ready, 0);
  }
  EXPECT_EQ(slot(run, 2).flipped, 0) << "the empty slot has no HP";
  run.tick({kRunKey});
  EXPECT_EQ(b.runcounter, 5);
  run.tick();
  EXPECT_EQ(b.runcounter, 0);
  for (int q = 0; q < 2; ++q) {
    EXPECT_EQ(slot(run, q).flipped, 0);
    EXPECT_EQ(b.walktoggle[static_cast<size_t>(q)], 0);
  }
  EXPECT_EQ(b.fleetimer, 0);
}

// Without enemy speed the total is 400: at count 5 an attempt succeeds for
// a draw below 5 / 400.
TEST(BattleLoop, AnEscapeAttempt) {
  const struct {
    double draw;
    bool escapes;
  } cases[] = {{0.0124, true}, {0.0126, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    BattleRun run(battlegame(), "loop_escape", kOneSlime);
    Battle& b = run.battle();
    slot(run, kFirstEnemySlot).stat[0][bstatSpeed] = 0;
    ScriptedDraws draws({c.draw});
    countruns(run, 5);
    EXPECT_EQ(draws.used(), 1);
    EXPECT_EQ(b.fleetimer, c.escapes ? 2 : 0);
    EXPECT_EQ(b.runcounter, c.escapes ? 2 : 5);
    if (!c.escapes) continue;
    EXPECT_EQ(b.readymeter[0], 30) << "emptied, then filled by the tick's meter step";
    EXPECT_EQ(slot(run, 0).ready, 0);
    const int x = slot(run, 0).x;
    int ticks = 0;
    while (run.tick() == BattleEnd::running) ++ticks;
    EXPECT_EQ(ticks, 8);
    EXPECT_EQ(run.tick(), BattleEnd::fled);
    EXPECT_EQ(slot(run, 0).x, x + 6 * ticks);
    EXPECT_EQ(slot(run, 0).flipped, 1);
    int dead = 0;
    EXPECT_EQ(run.finish(dead), 0);
    EXPECT_EQ(dead, 0);
  }
}

// The enemies' speeds count toward the total of an escape attempt.
TEST(BattleLoop, EnemySpeedMakesEscapingHarder) {
  BattleRun run(battlegame(), "loop_enemyspeed", kSlimeAndWolf);
  for (int k = 0; k < 2; ++k) {
    slot(run, kFirstEnemySlot + k).stat[0][bstatSpeed] = 100;
    slot(run, kFirstEnemySlot + k).stat[0][bstatStun] = 0;  // they take no turn, so every draw is an escape's
  }
  ScriptedDraws draws({0.0099, 0.01});  // 5 / 600 is 0.00833, 6 / 600 is 0.01
  countruns(run, 5);
  EXPECT_EQ(run.battle().fleetimer, 0);
  run.tick({kRunKey, kCancelKey});
  EXPECT_EQ(run.battle().fleetimer, 0);
  EXPECT_EQ(draws.used(), 2);
}

TEST(BattleLoop, DebugKeys) {
  BattleRun run(battlegame(), "loop_debugkeys", kOneSlime);
  Battle& b = run.battle();
  std::vector<int> views;
  for (int i = 0; i < 4; ++i) {
    run.tick({scF11});
    views.push_back(b.debugview);
    run.tick();
  }
  EXPECT_EQ(views, (std::vector<int>{1, 2, 0, 1}));
  run.tick({scF5});
  EXPECT_EQ(b.spoils.experience, 1000000);
  // General bit 101/8 switches them off.
  gen[genBits] = 1 << genbitdebugkeysoff;
  b.spoils.experience = 0;
  run.tick();
  run.tick({scF5, scF11, scF4});
  EXPECT_EQ(b.spoils.experience, 0);
  EXPECT_EQ(b.debugview, 1);
  EXPECT_EQ(run.tick(), BattleEnd::running);
  gen[genBits] = 0;
  EXPECT_EQ(run.tick({scF4}), BattleEnd::fled);
  int dead = 1;
  EXPECT_EQ(run.finish(dead), 0);
  EXPECT_EQ(dead, 1) << "the caller's flag is left as it was";
}

// The pause key waits for the next key press (read here from a script of
// key frames: the pause, two frames of nothing, then a key).
TEST(BattleLoop, PauseWaitsForAKey) {
  BattleRun run(battlegame(), "loop_pause", kOneSlime);
  run.tick();  // the first frame's fade-in reads the keys once more
  KeyScript keys({{kPauseKey}, {}, {}, {scA}});
  EXPECT_EQ(run.tick(), BattleEnd::running);
  EXPECT_EQ(keys.refreshes(), 4);
  EXPECT_FALSE(keys.overran());
}

TEST(BattleLoop, PoisonAndRegenClocks) {
  const struct {
    int reg, clock, speed, start, wantclock, wantdraws;
  } cases[] = {
      {bstatPoison, 0, 3, 0, 7, 0},     {bstatPoison, 0, 30, 100, 130, 0}, {bstatPoison, 0, 3, 1493, 0, 1},
      {bstatRegen, 1, 3, 1493, 0, 1},   {bstatRegen, 1, -5, 10, 17, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.reg) + " speed " + std::to_string(c.speed) + " from " + std::to_string(c.start));
    BattleRun run(battlegame(), "loop_poison", kOneSlime);
    Battle& b = run.battle();
    BattleSlot& hero = slot(run, 0);
    hero.stat[0][bstatSpeed] = c.speed;
    hero.stat[0][static_cast<size_t>(c.reg)] = 950;
    b.statusclock[0][static_cast<size_t>(c.clock)] = c.start;
    b.statusclock[0][static_cast<size_t>(1 - c.clock)] = 0;
    ScriptedDraws draws({0.5});
    run.tick();
    EXPECT_EQ(b.statusclock[0][static_cast<size_t>(c.clock)], c.wantclock);
    EXPECT_EQ(b.statusclock[0][static_cast<size_t>(1 - c.clock)], 0) << "the other clock stands";
    EXPECT_EQ(draws.used(), c.wantdraws) << "the varied amount";
  }
}

// A register cured above its maximum is as inactive as one at it.
TEST(BattleLoop, RegistersAtOrAboveTheirMaximumAreInactive) {
  BattleRun run(battlegame(), "loop_registers", kOneSlime);
  Battle& b = run.battle();
  BattleSlot& hero = slot(run, 0);
  hero.stat[0][bstatPoison] = 1200;
  hero.stat[0][bstatStun] = 1200;
  hero.stat[0][bstatMute] = 1200;
  b.statusclock[0] = {0, 0};
  b.readymeter[0] = 0;
  run.ticks(40);
  EXPECT_EQ(b.statusclock[0][0], 0);
  EXPECT_EQ(b.readymeter[0], 1000);
  EXPECT_EQ(hero.stat[0][bstatStun], 1200) << "seconds do not lower it";
  EXPECT_EQ(hero.stat[0][bstatMute], 1200);
}

// A stunned slot's meter stands; every second of battle gives back a point
// of stun and of mute. With ticks of 55 ms the twentieth tick from the
// noted time sees more than a second gone (1045 ms); the time of that tick
// is noted, so the next point comes 19 ticks later.
TEST(BattleLoop, StunHoldsTheMeterAndWearsOffBySeconds) {
  BattleRun run(battlegame(), "loop_stun", kOneSlime);
  Battle& b = run.battle();
  BattleSlot& hero = slot(run, 0);
  startstatussecond(run);
  hero.stat[0][bstatStun] = 998;
  hero.stat[0][bstatMute] = 990;
  hero.pendingdelay = 5;
  b.readymeter[0] = 100;
  run.ticks(19);
  EXPECT_EQ(hero.stat[0][bstatStun], 998);
  EXPECT_EQ(b.readymeter[0], 100);
  EXPECT_EQ(hero.pendingdelay, 5);
  run.tick();
  EXPECT_EQ(hero.stat[0][bstatStun], 999);
  EXPECT_EQ(hero.stat[0][bstatMute], 991);
  run.ticks(18);
  EXPECT_EQ(hero.stat[0][bstatStun], 999);
  run.tick();
  EXPECT_EQ(hero.stat[0][bstatStun], 1000);
  EXPECT_EQ(b.readymeter[0], 100) << "the meter was looked at first";
  run.tick();
  EXPECT_EQ(b.readymeter[0], 130);
  EXPECT_EQ(hero.pendingdelay, 4);
}

// A hero stunned while choosing loses the menu and the attack it was
// aiming; an enemy stunned while choosing loses its turn.
TEST(BattleLoop, AStunTakesTheChoiceAway) {
  BattleRun run(battlegame(), "loop_stunchoice", kOneSlime);
  Battle& b = run.battle();
  run.tick();
  b.laststatussecond = timer() - 2;  // the next tick sees a status second
  BattleSlot& hero = slot(run, 1);
  hero.stat[0][bstatStun] = 500;
  hero.ready = -1;
  hero.pendingattack = kFireAttack + 1;
  b.lmplevel[1] = 2;
  b.status.menuhero = 1;
  b.status.targetstate = 2;
  b.status.menustate = 1;
  slot(run, kFirstEnemySlot).stat[0][bstatStun] = 500;
  slot(run, kFirstEnemySlot).ready = -1;
  b.status.aienemy = kFirstEnemySlot;
  run.tick();
  EXPECT_EQ(hero.ready, 0);
  EXPECT_EQ(hero.pendingattack, 0);
  EXPECT_EQ(b.lmplevel[1], 0);
  EXPECT_NE(b.status.menuhero, 1);
  EXPECT_EQ(b.status.targetstate, 0);
  EXPECT_EQ(slot(run, kFirstEnemySlot).ready, 0);
  EXPECT_EQ(b.status.aienemy, -1);
}

// The meters stop while a living enemy waits and a menu is open, as the
// general bits ask.
TEST(BattleLoop, MenusStopTheMeters) {
  const struct {
    int bits, menustate;
    bool enemyalive, wantstopped;
  } cases[] = {
      {0, 1, true, false},          {1 << 0, 0, true, false}, {1 << 0, 1, true, true},
      {1 << 0, 2, false, false},    {1 << 13, 0, true, true}, {1 << 13, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " menu " + std::to_string(c.menustate));
    BattleRun run(battlegame(), "loop_menumeters", kOneSlime);
    Battle& b = run.battle();
    gen[genBits] = c.bits;
    if (!c.enemyalive) slot(run, kFirstEnemySlot).visible = 0;
    b.readymeter[1] = 0;
    b.status.menuhero = 0;
    b.status.menustate = c.menustate;
    run.tick();
    EXPECT_EQ(b.readymeter[1], c.wantstopped ? 0 : 30);
    gen[genBits] = 0;
  }
}

TEST(BattleLoop, PendingDelaysAndAttackStarts) {
  BattleRun run(battlegame(), "loop_attackstart", kOneSlime);
  Battle& b = run.battle();
  // The attack poll visits slot 1 on the first tick, 2 on the next; the
  // delays count down before it looks.
  BattleSlot& bo = slot(run, 1);
  bo.pendingattack = kHealAttack + 1;
  bo.pendingdelay = 1;
  BattleSlot& other = slot(run, 2);
  other.pendingattack = kBiteAttack + 1;
  other.pendingdelay = 2;
  run.tick();
  EXPECT_EQ(b.status.animattack, kHealAttack);
  EXPECT_EQ(b.status.acting, 1);
  EXPECT_EQ(b.status.animready, 0);
  EXPECT_EQ(bo.pendingattack, 0);
  EXPECT_EQ(other.pendingdelay, 1);
  // While an attack is shown nothing counts and nothing starts (here its
  // program stands while the party runs off).
  b.status.animready = -1;
  b.fleetimer = 5;
  run.tick();
  EXPECT_EQ(other.pendingdelay, 1);
  EXPECT_EQ(other.pendingattack, kBiteAttack + 1);
  EXPECT_EQ(b.status.animattack, kHealAttack);
  // Nor during the victory display.
  b.fleetimer = 0;
  b.status.animattack = -1;
  b.attackpoll = 1;
  other.pendingdelay = 0;
  b.victory.state = 1;
  run.tick();
  EXPECT_EQ(b.status.animattack, -1);
  EXPECT_EQ(other.pendingattack, kBiteAttack + 1);
}

// The polls take one slot a tick, each after the one before: heroes 0-3 and
// enemies 4-11; a ready hero with HP gets the main menu.
TEST(BattleLoop, PollsVisitOneSlotATick) {
  BattleRun run(battlegame(), "loop_polls", kOneSlime);
  Battle& b = run.battle();
  for (int q = 0; q < 4; ++q) slot(run, q).ready = 0;
  std::vector<int> heroes, enemies;
  for (int i = 0; i < 9; ++i) {
    run.tick();
    heroes.push_back(b.status.nextmenuhero);
    enemies.push_back(b.status.enemypoll);
  }
  EXPECT_EQ(heroes, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0, 1}));
  EXPECT_EQ(enemies, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 4}));
  const struct {
    int hp, ready;
    bool opens;
  } cases[] = {{100, -1, true}, {100, 0, false}, {0, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + " ready " + std::to_string(c.ready));
    slot(run, 2).stat[0][bstatHP] = c.hp;  // polled next
    slot(run, 2).ready = c.ready;
    b.status.maincursor = 5;
    b.status.menustate = 1;
    run.tick();
    EXPECT_EQ(b.status.nextmenuhero, 2);
    EXPECT_EQ(b.status.maincursor, c.opens ? 0 : 5);
    EXPECT_EQ(b.status.menustate, c.opens ? 0 : 1);
    b.status.nextmenuhero = 1;
    b.status.menuhero = -1;
    slot(run, 2).ready = 0;
  }
}

TEST(BattleLoop, PicturesMoveByTheirCounts) {
  BattleRun run(battlegame(), "loop_moves", kOneSlime);
  BattleSlot& g = slot(run, kFirstAttackGraphic);
  g.x = 100;
  g.movex = -5;
  g.stepx = 4;
  g.movey = 2;
  g.stepy = 3;
  g.movez = 1;
  g.stepz = 7;
  std::vector<int> xs;
  for (int i = 0; i < 7; ++i) {
    run.tick();
    xs.push_back(g.x);
  }
  EXPECT_EQ(xs, (std::vector<int>{96, 92, 88, 84, 80, 80, 80}));
  EXPECT_EQ(g.movex, 0);
  EXPECT_EQ(g.y, 6);
  EXPECT_EQ(g.z, 7);
}

// Attack graphics follow their frame pattern, one entry a tick; pattern 3
// is a random frame every tick.
TEST(BattleLoop, AttackGraphicFramePatterns) {
  const struct {
    int pattern;
    std::vector<int> want;
  } cases[] = {
      {0, {0, 1, 1, 2, 2, 0, 0, 1}},
      {1, {2, 1, 1, 0, 0, 2, 2, 1}},
      {2, {0, 1, 1, 2, 2, 1, 1, 0, 0, 0, 0, 1}},
      {3, {1, 2, 0, 1, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    BattleRun run(battlegame(), "loop_patterns", kOneSlime);
    BattleSlot& g = slot(run, kFirstAttackGraphic + 3);
    g.visible = 1;
    g.animpattern = c.pattern;
    ScriptedDraws draws({0.4, 0.7, 0.1, 0.4, 0.7, 0.1});
    std::vector<int> frames;
    for (size_t i = 0; i < c.want.size(); ++i) {
      run.tick();
      frames.push_back(g.frame);
    }
    EXPECT_EQ(frames, c.want);
    EXPECT_EQ(draws.used(), c.pattern == 3 ? 6 : 0);
  }
}

TEST(BattleLoop, DyingSlots) {
  BattleRun run(battlegame(), "loop_dying", kOneSlime);
  BattleSlot& e = slot(run, kFirstEnemySlot);
  e.dissolve = 3;
  e.fleeing = 1;
  BattleSlot& hero = slot(run, 1);
  hero.dissolve = 1;
  hero.visible = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(e.visible, 1);
    run.tick();
  }
  EXPECT_EQ(e.x, 40 - 30);
  EXPECT_EQ(e.flipped, 1);
  EXPECT_EQ(e.dissolve, 0);
  EXPECT_EQ(e.visible, 0);
  EXPECT_EQ(hero.frame, kDeadFrame);
  EXPECT_EQ(hero.dissolve, 1) << "a dead hero keeps it";
}

TEST(BattleLoop, HeroPoses) {
  BattleRun run(battlegame(), "loop_poses", kOneSlime);
  Battle& b = run.battle();
  BattleSlot& ana = slot(run, 0);
  BattleSlot& bo = slot(run, 1);
  // Walking: the frame alternates with flash.
  b.walktoggle[0] = 1;
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    run.tick();
    frames.push_back(ana.frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 0, 0}));
  b.walktoggle[0] = 0;
  // Low on HP: the hurt pose, except for the slot acting.
  ana.stat[0][bstatHP] = bo.stat[0][bstatHP] = 19;
  b.status.acting = 1;
  ana.frame = bo.frame = 0;
  run.tick();
  EXPECT_EQ(ana.frame, kHurtFrame);
  EXPECT_EQ(bo.frame, 0);
  // The victory display: living heroes switch between frames 0 and 2 on
  // the ticks where flash is 0, and take no hurt pose.
  b.status.acting = kFirstEnemySlot;
  ana.frame = 0;
  b.flash = 1;
  b.victory.state = 1;
  run.tick();
  EXPECT_EQ(ana.frame, 2);
}

TEST(BattleLoop, TheBackdropCycles) {
  const struct {
    int screens, version;
    std::vector<int> wantframes, wantcolours;
  } cases[] = {
      {3, 6, {0, 1, 1, 2, 2, 0}, {20, 21, 21, 22, 22, 20}},
      {0, 6, {0, 1, 1, 2, 2, 0}, {20, 20, 20, 20, 20, 20}},
      {3, 5, {0, 0, 0, 0, 0, 0}, {20, 20, 20, 20, 20, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screens) + " screens, version " + std::to_string(c.version));
    GameBuilder game = battlegame();
    for (int s = 0; s < 3; ++s) setbackdrop(game, s, [s](int, int) { return 20 + s; });
    FormationDef f;
    f.slots[0] = {kSlimeEnemy + 1, 40, 100};
    f.frames = 2;
    f.delay = 1;
    setformationrecord(game, kNobody, f);
    BattleRun run(game, "loop_backdrop", kNobody);
    gen[genNumBackdrops] = c.screens;
    gen[genVersion] = c.version;
    std::vector<int> frames, colours;
    for (size_t i = 0; i < c.wantframes.size(); ++i) {
      run.tick();
      frames.push_back(run.battle().status.backdropframe);
      colours.push_back(pageframe(2)->img[0]);
    }
    EXPECT_EQ(frames, c.wantframes);
    EXPECT_EQ(colours, c.wantcolours);
  }
}

TEST(BattleLoop, TheWaysABattleEnds) {
  {
    BattleRun run(battlegame(), "loop_won", kNobody);
    EXPECT_EQ(run.ticks(20), BattleEnd::won);
    int dead = 0;
    EXPECT_EQ(run.finish(dead), 1);
    EXPECT_EQ(dead, 0);
  }
  {
    BattleRun run(battlegame(), "loop_partydead", kOneSlime);
    run.battle().status.outcome = 2;
    EXPECT_EQ(run.tick(), BattleEnd::partydead);
    int dead = 0;
    EXPECT_EQ(run.finish(dead), 0);
    EXPECT_EQ(dead, 1);
  }
  {
    BattleRun run(battlegame(), "loop_timer", kOneSlime);
    static int calls = 0;
    calls = 0;
    battlehooks.tickbattletimers = [] { return ++calls == 3 ? -1 : 0; };
    EXPECT_EQ(run.ticks(20), BattleEnd::timer);
    EXPECT_EQ(calls, 3);
    battlehooks.tickbattletimers = nullptr;
    int dead = 1;
    EXPECT_EQ(run.finish(dead), 1);
    EXPECT_EQ(dead, 0);
  }
}

TEST(BattleTimerString, TheFirstRunningTimerWithFlagsAndAText) {
  sizegamestate();
  const struct {
    std::vector<ScriptTimer> timers;
    int want;
  } cases[] = {
      {{}, -1},
      {{{0, 5, 0, 0, 1, 3, 0}}, 2},
      {{{0, 5, 0, 0, 0, 3, 0}, {0, 5, 0, 0, 1, 4, 0}}, 3},
      {{{0, 0, 0, 0, 1, 3, 0}, {0, -6, 0, 0, 1, 5, 0}, {0, 5, 0, 0, 1, 0, 0}}, -1},
      {{{0, 5, 0, 0, 1, 32, 0}}, 31},
      {{{0, 5, 0, 0, 1, 33, 0}, {0, 5, 0, 0, 1, 2, 0}}, -1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    std::fill(scripttimers.begin(), scripttimers.end(), ScriptTimer{});
    std::copy(cases[i].timers.begin(), cases[i].timers.end(), scripttimers.begin());
    EXPECT_EQ(battletimerstring(), cases[i].want);
  }
  std::fill(scripttimers.begin(), scripttimers.end(), ScriptTimer{});
}

TEST(FinishBattle, GivesBackHpAndMpOnly) {
  BattleRun run(battlegame(), "finish_hpmp", kOneSlime);
  BattleSlot& ana = slot(run, 0);
  ana.stat[0][bstatHP] = 41;
  ana.stat[0][bstatMP] = 3;
  ana.stat[0][bstatAtk] = 99;
  ana.stat[1][bstatHP] = 500;
  slot(run, 2).stat[0][bstatHP] = 7;  // no hero there
  party[2].stats[0][statHP] = 0;
  int dead = 0;
  run.finish(dead);
  EXPECT_EQ(party[0].stats[0][statHP], 41);
  EXPECT_EQ(party[0].stats[0][statMP], 3);
  EXPECT_EQ(party[0].stats[0][bstatAtk], 30);
  EXPECT_EQ(party[0].stats[1][statHP], kBattleGameHeroHP);
  EXPECT_EQ(party[1].stats[0][statHP], kBattleGameHeroHP);
  EXPECT_EQ(party[2].stats[0][statHP], 0);
  EXPECT_FALSE(ana.sprite);
  EXPECT_EQ(pageframe(2)->img[0], uicolor(uiBackground));
}

// The exit pops the program stack down to the battle's mark; a stack found
// below its mark is reported.
TEST(FinishBattle, TheStackGoesBackToItsMark) {
  BattleLog log("finish_stack");
  int (*savedanswer)() = fatalerroranswer;
  fatalerroranswer = [] { return 0; };  // the player carries on
  {
    BattleRun run(battlegame(), "finish_stack", kOneSlime);
    const int mark = bstack_mark();
    for (int i = 0; i < 5; ++i) bstack_push16(i);
    int dead = 0;
    run.finish(dead);
    EXPECT_EQ(bstack_size(), mark);
    EXPECT_EQ(log.take().find("bstack underflow"), std::string::npos);
  }
  {
    BattleRun run(battlegame(), "finish_stackbelow", kOneSlime);
    for (int i = 0; i < 5; ++i) bstack_push16(i);
    bstack_setmark();
    for (int i = 0; i < 3; ++i) bstack_pop16();
    const int size = bstack_size(), mark = bstack_mark();
    int dead = 0;
    run.finish(dead);
    const std::string logged = log.take();
    EXPECT_NE(logged.find("fatal error:bstack underflow " + std::to_string(size) + " " + std::to_string(mark)),
              std::string::npos) << logged;
  }
  fatalerroranswer = savedanswer;
}

// Two battles from the same seed with the same keys are the same battle,
// tick for tick; another seed gives another.
TEST(BattleLoop, ReplaysExactlyFromItsSeed) {
  struct Tick {
    std::vector<int> values;
    bool operator==(const Tick&) const = default;
  };
  auto play = [](uint32_t seed) {
    BattleRun run(battlegame(), "loop_replay", kThreeEnemies, seed);
    slot(run, 0).stat[0][bstatPoison] = 700;
    slot(run, kFirstEnemySlot + 1).stat[0][bstatRegen] = 600;
    slot(run, kFirstAttackGraphic).visible = 1;
    slot(run, kFirstAttackGraphic).animpattern = 3;
    std::vector<Tick> ticks;
    for (int i = 0; i < 400 && run.tick(i % 2 ? std::vector<int>{kRunKey} : std::vector<int>{kRunKey, kCancelKey}) ==
                                   BattleEnd::running;
         ++i) {
      const Battle& b = run.battle();
      Tick t;
      for (int s = 0; s < kCombatantCount; ++s) {
        const BattleSlot& bs = b.slots[static_cast<size_t>(s)];
        t.values.insert(t.values.end(), {bs.x, bs.y, bs.stat[0][bstatHP], bs.frame, bs.ready,
                                         b.readymeter[static_cast<size_t>(s)], b.statusclock[static_cast<size_t>(s)][0],
                                         b.statusclock[static_cast<size_t>(s)][1]});
      }
      t.values.push_back(b.slots[kFirstAttackGraphic].frame);
      t.values.push_back(b.runcounter);
      ticks.push_back(t);
    }
    return ticks;
  };
  const std::vector<Tick> first = play(7), again = play(7), other = play(8);
  ASSERT_GT(first.size(), 10u);
  EXPECT_LT(first.size(), 400u) << "the party got away";
  EXPECT_TRUE(first == again);
  EXPECT_FALSE(first == other);
}

TEST(RunBattle, NotesTheFormationAndTheSongPlayingBeforeIt) {
  startworld(battlegame(), "runbattle_notes");
  int formation = kNobody, dead = 0;
  playingsong = 6;
  lastformation = -1;
  gamerecord.prebattlemusic = -1;
  runbattle(formation, dead, party);
  EXPECT_EQ(lastformation, kNobody);
  EXPECT_EQ(gamerecord.prebattlemusic, 6);
  stopworld();
}

// runbattle runs the battle to its end; left with keys that run away (the
// key script presses Esc once its frames are used up), the party flees.
TEST(RunBattle, RunsTheBattleToItsEnd) {
  startworld(battlegame(), "runbattle_end");
  addbattleheroes();
  KeyScript keys({});
  keys.thenpressevery({scEsc});
  int formation = kSlimeAndWolf, dead = 0;
  party[0].stats[0][statHP] = 77;
  EXPECT_EQ(runbattle(formation, dead, party), 0);
  EXPECT_EQ(dead, 0);
  EXPECT_EQ(party[0].stats[0][statHP], 77);
  EXPECT_EQ(bstack_size(), bstack_mark());
  formation = kNobody;
  EXPECT_EQ(runbattle(formation, dead, party), 1);
  stopworld();
}

}  // namespace
