// Enemies in their slots: transforming an enemy and carrying its stats
// over, enemies spawned in battle (arriving dead, on a death, on a hit) and
// the budget that keeps enemies spawning themselves from branching without
// end.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "battle/deaths.h"
#include "battle/enemyai.h"
#include "battle/enemyslots.h"
#include "battlegamefixture.h"
#include "gamedata/general.h"

namespace {

using EnemySlots = BattleGameTest;

constexpr int kSpawnOnDeath = 79, kSpawnOnNonElementalDeath = 80, kSpawnWhenAlone = 81,
              kSpawnOnNonElementalHit = 82, kSpawnOnElement0Hit = 83, kSpawnCount = 91;
constexpr int kGoldWord = 56;

std::array<int, kEnemyWords>& words(Battle& b, int k) { return b.enemydata[static_cast<size_t>(k)]; }
int formationenemy(const Battle& b, int k) { return b.formationwords[static_cast<size_t>(4 * k)]; }

// The enemy ids + 1 the formation slots hold.
std::vector<int> formationenemies(const Battle& b) {
  std::vector<int> v;
  for (int k = 0; k < kEnemySlotCount; ++k) v.push_back(formationenemy(b, k));
  return v;
}

TEST(CarryStat, Rules) {
  const struct {
    int rule, current, oldmax, value, want;
  } cases[] = {
      {1, 50, 200, 120, 120}, {2, 50, 200, 120, 30}, {2, 50, 0, 120, 0}, {2, 1, 2, 3, 2}, {2, 1, 2, 5, 2},
      {3, 150, 200, 120, 120}, {3, 50, 200, 120, 50}, {0, 50, 200, 120, 50}, {7, 50, 200, 120, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("rule " + std::to_string(c.rule) + " " + std::to_string(c.current) + "/" + std::to_string(c.oldmax));
    BattleSlot s;
    s.stat[0][bstatAtk] = c.current;
    s.stat[1][bstatAtk] = c.oldmax;
    carrystat(s, bstatAtk, c.value, c.rule);
    EXPECT_EQ(s.stat[0][bstatAtk], c.want);
    EXPECT_EQ(s.stat[1][bstatAtk], c.value);
  }
}

// A transformed enemy keeps the centre of its picture across and its bottom
// edge: 34 pixels at 100, 60 into 80 pixels is 77, 14.
TEST_F(EnemySlots, ChangeFoeKeepsCentreAndBottom) {
  changeenemy(kWolfEnemy, [](auto& w) {
    w[55] = 2;
    w[62 + bstatSpeed] = 4;
  });
  setformation(kNobody, oneenemy(kSlimeEnemy, 100, 60));
  Battle& b = prepare(kNobody);
  BattleSlot& s = slot(kFirstEnemySlot);
  s.stat[0][bstatHP] = 3;  // of 6
  s.x = 110;               // stepped forward
  s.dissolve = 5;
  changefoe(b, 0, kWolfEnemy + 1, 2, 3);
  EXPECT_EQ(s.w, 80);
  EXPECT_EQ(s.h, 80);
  EXPECT_EQ(s.homex, 77);
  EXPECT_EQ(s.homey, 14);
  EXPECT_EQ(s.x, 87);
  EXPECT_EQ(s.y, 14);
  EXPECT_EQ(s.name, "Wolf");
  EXPECT_EQ(s.visible, 1);
  EXPECT_EQ(s.dissolve, 0);
  EXPECT_EQ(s.dissolvetime, 40);
  EXPECT_EQ(formationenemy(b, 0), kWolfEnemy + 1);
  EXPECT_EQ(enemyword(b, kFirstEnemySlot, 62), 8);
  EXPECT_EQ(s.stat[0][bstatHP], 4);  // round(8 / 6 x 3)
  EXPECT_EQ(s.stat[1][bstatHP], 8);
  EXPECT_EQ(s.stat[0][bstatSpeed], 4);  // at most the new value
  EXPECT_EQ(s.stat[1][bstatSpeed], 4);
}

TEST_F(EnemySlots, ChangeFoeRefusesAnEmptySlotAndUnknownEnemies) {
  BattleLog log("changefoe_refuses");
  Battle& b = prepare(kOneSlime);
  const std::array<int, kFormationWordCount> formation = b.formationwords;
  const std::array<int, kEnemyWords> slime = words(b, 0);
  const struct {
    int k, newenemy;
    const char* logged;
  } cases[] = {
      {3, kWolfEnemy + 1, "changefoe doesn't work on empty slot 3 2"},
      {0, 0, "changefoe: no enemy -1"},
      {0, kMothEnemy + 2, "changefoe: no enemy 3"},
      {8, kWolfEnemy + 1, "changefoe: no formation slot 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    log.take();
    changefoe(b, c.k, c.newenemy, 1, 1);
    EXPECT_NE(log.take().find(c.logged), std::string::npos);
    EXPECT_EQ(b.formationwords, formation);
    EXPECT_EQ(words(b, 0), slime);
    EXPECT_EQ(slot(kFirstEnemySlot).name, "Slime");
    EXPECT_EQ(slot(kFirstEnemySlot + 3).visible, 0);
  }
}

TEST_F(EnemySlots, FreeFormationSlots) {
  Battle& b = prepare(kThreeEnemies);
  EXPECT_EQ(freeformationslot(b), 3);
  b.formationwords[4] = 0;
  EXPECT_EQ(freeformationslot(b), 1);
  for (int k = 0; k < kEnemySlotCount; ++k) b.formationwords[static_cast<size_t>(4 * k)] = kSlimeEnemy + 1;
  EXPECT_EQ(freeformationslot(b), -1);
}

// A spawn takes the first free formation slot, at that slot's place.
TEST_F(EnemySlots, ASpawnLoadsIntoTheFirstFreeSlot) {
  Battle& b = prepare(kSlimeAndWolf);
  b.formationwords[4] = 0;  // the wolf's slot, freed as its death frees it
  slot(kFirstEnemySlot + 1).visible = 0;
  EXPECT_EQ(spawnenemy(b, kMothEnemy + 1), 1);
  const BattleSlot& s = slot(kFirstEnemySlot + 1);
  EXPECT_EQ(s.name, "Moth");
  EXPECT_EQ(s.visible, 1);
  EXPECT_EQ(s.x, 90);
  EXPECT_EQ(s.y, 100);
  EXPECT_EQ(s.w, 34);
  EXPECT_EQ(s.stat[0][bstatHP], 4);
  EXPECT_TRUE(s.sprite);
  EXPECT_EQ(formationenemy(b, 1), kMothEnemy + 1);
  EXPECT_EQ(spawnenemy(b, kMothEnemy + 1), 2);
  EXPECT_EQ(slot(kFirstEnemySlot + 2).x, 0);  // a slot the formation never used
}

// An enemy that arrives dead (no HP, or no boss left for one that needs
// one) is killed at once: its slot is freed and it never shows.
TEST_F(EnemySlots, EnemiesArrivingDead) {
  const struct {
    const char* what;
    int hp;
    std::vector<int> bits;
    bool bossalive;
    bool wantshown;
  } cases[] = {
      {"no HP", 0, {}, false, false},
      {"no boss", 4, {58}, false, false},
      {"a living boss", 4, {58}, true, true},
      {"a boss itself", 4, {56, 58}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    changeenemy(kMothEnemy, [&](auto& w) {
      w[62] = c.hp;
      w[74] = w[75] = w[76] = w[77] = w[78] = 0;
      for (int bit : c.bits) w[static_cast<size_t>(74 + bit / 16)] |= 1 << (bit % 16);
    });
    Battle& b = prepare(kOneSlime);
    slot(kFirstEnemySlot).isboss = c.bossalive ? -1 : 0;
    const int k = spawnenemy(b, kMothEnemy + 1);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(formationenemy(b, 1), c.wantshown ? kMothEnemy + 1 : 0);
    EXPECT_EQ(slot(kFirstEnemySlot + 1).visible, c.wantshown ? 1 : 0);
  }
}

TEST_F(EnemySlots, DeathSpawnsNonElementalFirstThenAnyDeath) {
  const struct {
    const char* what;
    int nonelemental, killingattack;
    std::vector<int> want;
  } cases[] = {
      {"a non-elemental kill", -1, kStrikeAttack,
       {kSlimeEnemy + 1, kWolfEnemy + 1, kWolfEnemy + 1, kMothEnemy + 1, kMothEnemy + 1, 0, 0, 0}},
      {"an elemental kill", 0, kFireAttack, {kSlimeEnemy + 1, kMothEnemy + 1, kMothEnemy + 1, 0, 0, 0, 0, 0}},
      {"no killing attack", -1, -1, {kSlimeEnemy + 1, kMothEnemy + 1, kMothEnemy + 1, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Battle& b = prepare(kOneSlime);
    words(b, 0)[kSpawnOnDeath] = kMothEnemy + 1;
    words(b, 0)[kSpawnOnNonElementalDeath] = kWolfEnemy + 1;
    words(b, 0)[kSpawnCount] = 2;
    b.status.nonelemental = c.nonelemental;
    deathspawn(b, kFirstEnemySlot, c.killingattack);
    EXPECT_EQ(formationenemies(b), c.want);
    EXPECT_EQ(words(b, 0)[kSpawnOnDeath], 0);
    EXPECT_EQ(words(b, 0)[kSpawnOnNonElementalDeath], c.nonelemental && c.killingattack >= 0 ? 0 : kWolfEnemy + 1);
  }
}

// The killed enemy's spawns come before its slot is freed, so they never
// take its slot; then the slot is free.
TEST_F(EnemySlots, EnemySpoilsSpawnsThenFreesTheSlot) {
  Battle& b = prepare(kOneSlime);
  words(b, 0)[kSpawnOnDeath] = kMothEnemy + 1;
  words(b, 0)[kSpawnCount] = 1;
  enemyspoils(b, kFirstEnemySlot, -1);
  EXPECT_EQ(formationenemies(b), (std::vector<int>{0, kMothEnemy + 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(EnemySlots, SpawnsWithoutARoomOrAnEnemy) {
  BattleLog log("spawns_without");
  Battle& b = prepare(kOneSlime);
  for (int k = 1; k < kEnemySlotCount; ++k) b.formationwords[static_cast<size_t>(4 * k)] = kSlimeEnemy + 1;
  const std::vector<int> full = formationenemies(b);
  words(b, 0)[kSpawnOnDeath] = kMothEnemy + 1;
  words(b, 0)[kSpawnCount] = 3;
  log.take();
  deathspawn(b, kFirstEnemySlot, -1);
  EXPECT_EQ(formationenemies(b), full);
  EXPECT_EQ(log.take(), "") << "a full formation spawns nothing and logs nothing";
  // An enemy past the game's last is not spawned, and that is logged.
  b.formationwords[4] = 0;
  words(b, 0)[kSpawnOnDeath] = kMothEnemy + 2;
  deathspawn(b, kFirstEnemySlot, -1);
  EXPECT_EQ(formationenemy(b, 1), 0);
  EXPECT_NE(log.take().find("spawn of enemy 3, past the last enemy"), std::string::npos);
}

// On a hit the first kind the attack has (non-elemental, then elements
// 0-7) whose spawn word is set spawns; the words stay.
TEST_F(EnemySlots, SpawnOnHitByTheAttacksFirstKind) {
  const struct {
    const char* what;
    AttackRecord attack;
    std::vector<std::pair<int, int>> spawnwords;  // word, enemy + 1
    int want;                                     // formation slot 1 afterwards
  } cases[] = {
      {"non-elemental", attackwith({}), {{kSpawnOnNonElementalHit, kWolfEnemy + 1}}, kWolfEnemy + 1},
      {"element 2", attackwith({}, {abitElement0 + 2}),
       {{kSpawnOnNonElementalHit, kWolfEnemy + 1}, {kSpawnOnElement0Hit + 2, kMothEnemy + 1}}, kMothEnemy + 1},
      {"element 2 without its word", attackwith({}, {abitElement0 + 2}),
       {{kSpawnOnNonElementalHit, kWolfEnemy + 1}}, 0},
      {"elements 0 and 3", attackwith({}, {abitElement0, abitElement0 + 3}),
       {{kSpawnOnElement0Hit, kWolfEnemy + 1}, {kSpawnOnElement0Hit + 3, kMothEnemy + 1}}, kWolfEnemy + 1},
      {"elements 0 and 3, only 3's word", attackwith({}, {abitElement0, abitElement0 + 3}),
       {{kSpawnOnElement0Hit + 3, kMothEnemy + 1}}, kMothEnemy + 1},
      {"the no-spawn flag", attackwith({}, {}, {abit2NoHitSpawn}), {{kSpawnOnNonElementalHit, kWolfEnemy + 1}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Battle& b = prepare(kOneSlime);
    for (auto [word, enemy] : c.spawnwords) words(b, 0)[static_cast<size_t>(word)] = enemy;
    words(b, 0)[kSpawnCount] = 1;
    const std::array<int, kEnemyWords> before = words(b, 0);
    spawnonhit(b, kFirstEnemySlot, c.attack);
    EXPECT_EQ(formationenemy(b, 1), c.want);
    EXPECT_EQ(formationenemy(b, 2), 0);
    EXPECT_EQ(words(b, 0), before);
  }
}

// An enemy that arrives dead and spawns copies of itself on its death
// would branch without end; one spawning event makes at most 64 loads, and
// the next event has its own.
TEST_F(EnemySlots, SelfSpawningDeadEnemiesStayWithinTheBudget) {
  changeenemy(kMothEnemy, [](auto& w) {
    w[62] = 0;
    w[kSpawnOnDeath] = kMothEnemy + 1;
    w[kSpawnCount] = 30000;
  });
  Battle& b = prepare(kOneSlime);
  EXPECT_EQ(spawnenemy(b, kMothEnemy + 1), 1);
  EXPECT_EQ(b.spawnsleft, 0);
  EXPECT_EQ(b.spawndepth, 0);
  EXPECT_EQ(formationenemies(b), (std::vector<int>{kSlimeEnemy + 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(spawnenemy(b, kWolfEnemy + 1), 1);
  EXPECT_EQ(slot(kFirstEnemySlot + 1).name, "Wolf");
  EXPECT_EQ(b.spawnsleft, 63);
}

// The Moth arrives dead and spawns copies of itself on its death, each
// paying 1 gold: the gold the spoils gain counts its loads.
void selfspawningmoth() {
  changeenemy(kMothEnemy, [](auto& w) {
    w[62] = 0;
    w[kGoldWord] = 1;
    w[kSpawnOnDeath] = kMothEnemy + 1;
    w[kSpawnCount] = 30000;
  });
}

// Two deaths in one death step, each calling such a Moth, share one budget.
TEST_F(EnemySlots, ADeathStepIsOneSpawningEvent) {
  selfspawningmoth();
  for (int enemy : {kSlimeEnemy, kWolfEnemy})
    changeenemy(enemy, [](auto& w) {
      w[kSpawnOnDeath] = kMothEnemy + 1;
      w[kSpawnCount] = 1;
    });
  Battle& b = prepare(kSlimeAndWolf);
  slot(kFirstEnemySlot).stat[0][bstatHP] = 0;
  slot(kFirstEnemySlot + 1).stat[0][bstatHP] = 0;
  deathstep(b, -1);
  EXPECT_EQ(b.spoils.gold, 5 + 8 + kSpawnBudget) << "the Slime, the Wolf and 64 Moths";
  EXPECT_EQ(b.spawnsleft, 0);
  EXPECT_EQ(b.spawndepth, 0);
  EXPECT_EQ(formationenemies(b), std::vector<int>(kEnemySlotCount, 0));
  EXPECT_EQ(b.status.outcome, 1);
}

// An enemy's turn is one event too, however many it calls when alone.
TEST_F(EnemySlots, AnEnemysTurnIsOneSpawningEvent) {
  selfspawningmoth();
  changeenemy(kSlimeEnemy, [](auto& w) {
    w[kSpawnWhenAlone] = kMothEnemy + 1;
    w[kSpawnCount] = 3;
  });
  Battle& b = prepare(kOneSlime);
  b.status.aienemy = kFirstEnemySlot;
  enemyai(b);
  EXPECT_EQ(b.spoils.gold, kSpawnBudget);
  EXPECT_EQ(b.spawndepth, 0);
  EXPECT_EQ(slot(kFirstEnemySlot).pendingattack, kBiteAttack + 1) << "and it chose its attack";
}

// Alone, an enemy calls its company as often as its count says, into the
// free formation slots while there are any.
TEST_F(EnemySlots, AloneAnEnemyCallsItsCountLimitedByTheFreeSlots) {
  const struct {
    int count;
    std::vector<int> want;
  } cases[] = {
      {3, {kSlimeEnemy + 1, kWolfEnemy + 1, kWolfEnemy + 1, kWolfEnemy + 1, 0, 0, 0, 0}},
      {12, {kSlimeEnemy + 1, kWolfEnemy + 1, kWolfEnemy + 1, kWolfEnemy + 1, kWolfEnemy + 1, kWolfEnemy + 1,
            kWolfEnemy + 1, kWolfEnemy + 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    changeenemy(kSlimeEnemy, [&c](auto& w) {
      w[kSpawnWhenAlone] = kWolfEnemy + 1;
      w[kSpawnCount] = c.count;
    });
    Battle& b = prepare(kOneSlime);
    b.status.aienemy = kFirstEnemySlot;
    enemyai(b);
    EXPECT_EQ(formationenemies(b), c.want);
    EXPECT_EQ(slot(kFirstEnemySlot + 1).name, "Wolf");
    EXPECT_EQ(slot(kFirstEnemySlot + 1).visible, 1);
  }
}

}  // namespace
