// Levels: the experience curve and its sums, experience gained with its
// level-ups, the stats, refills and spells of a level change, setting a
// total outright, and the count of living active heroes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/items.h"
#include "world/experience.h"
#include "world/gamestate.h"

namespace {

// The curve worked out on its own: 30, then round(x * 1.2 + 5) per level up
// to the cap.
int needby(int level) {
  double need = 30;
  for (int i = 0; i < level && need < 1000000; ++i) need = std::min(1000000.0, std::nearbyint(need * 1.2 + 5));
  return static_cast<int>(need);
}

TEST(Experience, ExperienceTable) {
  const std::pair<int, int> cases[] = {{0, 30},   {1, 41},        {2, 54},        {3, 70},      {4, 89},
                                       {5, 112},  {10, 315},      {53, 864219},   {54, 1000000}, {60, 1000000},
                                       {99, 1000000}, {-3, 30},  {INT_MAX, 1000000}};
  for (auto [level, want] : cases) EXPECT_EQ(expneeded(level), want) << level;
  for (int level = 0; level <= 60; ++level) EXPECT_EQ(expneeded(level), needby(level)) << level;
}

TEST(Experience, ExperienceOfTheLevelsBelow) {
  long long sum = 0;
  for (int level = 0; level <= 70; ++level) {
    EXPECT_EQ(experiencetolevel(level), sum) << level;
    sum += needby(level);
  }
  EXPECT_EQ(experiencetolevel(0), 0);
  EXPECT_EQ(experiencetolevel(-5), 0);
  EXPECT_EQ(experiencetolevel(INT_MAX), INT_MAX);  // the sum passes the int range
}

TEST(Experience, ExactExperienceOfAnyLevel) {
  long long sum = 0;
  for (int level = 0; level <= 70; ++level) {
    EXPECT_EQ(levelsexperience(level), sum) << level;
    sum += needby(level);
  }
  // From level 54 on every level needs the cap.
  EXPECT_EQ(levelsexperience(INT_MAX), levelsexperience(54) + (INT_MAX - 54LL) * 1000000);
  EXPECT_EQ(levelsexperience(INT_MIN), 0);
}

TEST(Experience, TotalOfAHero) {
  const struct {
    int level, gathered, want;
  } cases[] = {{3, 5, 30 + 41 + 54 + 5}, {0, 0, 0},          {-4, -7, -7},          {0, INT_MIN, INT_MIN},
               {3, INT_MAX, INT_MAX},    {INT_MAX, 0, INT_MAX}, {INT_MAX, INT_MIN, INT_MAX}, {INT_MIN, 9, 9}};
  for (const auto& c : cases) {
    PartySlot p;
    p.stats[0][statLevel] = c.level;
    p.exlev[0] = c.gathered;
    EXPECT_EQ(totalexperience(p), c.want) << c.level << " " << c.gathered;
  }
}

// A hero in party slot 0 of a built game: hero 0 grows HP 100 -> 1090 and
// every other stat s0 = 10 (k + 1) -> s99 = 100 (k + 1) over the levels; it
// learns spell 5 at level 0, spell 6 at level 2 and spell 7 at level 3;
// spell 8 is only taught.
class Levels : public ::testing::Test {
 protected:
  void SetUp() override {
    sizegamestate();
    def.name = "Ana";
    for (int k = 0; k < kHeroStatCount; ++k) {
      def.lev0[static_cast<size_t>(k)] = 10 * (k + 1);
      def.lev99[static_cast<size_t>(k)] = 100 * (k + 1);
    }
    def.lev0[0] = 100;
    def.lev99[0] = 1090;
    def.spells[0][0] = {5, 1};
    def.spells[0][1] = {6, 3};
    def.spells[2][4] = {7, 4};
    def.spells[1][0] = {8, 0};  // only taught
  }
  void TearDown() override { gen.fill(0); }
  // Opens the game with the general words given; item 1 adds 2 to HP and 1
  // to Atk, item 2 adds 3 to HP.
  void open(const std::vector<std::pair<int, int>>& genwords = {}) {
    GameBuilder game("levels");
    std::vector<int> g(500, 0);
    g[genMaxHero] = 0;
    g[genMaxItem] = 2;
    for (auto [w, v] : genwords) g[static_cast<size_t>(w)] = v;
    setgeneralwords(game, g);
    setherorecord(game, 0, def);
    game.lump(game.lumpname(".itm")).resize(3 * 200, 0);
    setitemword(game, 1, kItemStatBonusWord + 0, 2);
    setitemword(game, 1, kItemStatBonusWord + 2, 1);
    setitemword(game, 2, kItemStatBonusWord + 0, 3);
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    useasworkfolder(game, std::string("levels_") + t->name());
    gen.fill(0);
    loadgeneraldata();
  }
  // The hero at the level with the stats of that level, nothing learnt.
  PartySlot& hero(int level) {
    PartySlot& p = party[0];
    p = PartySlot{};
    p.hero = 1;
    p.name = "Ana";
    for (int k = 0; k < kStatCount; ++k)
      p.stats[0][static_cast<size_t>(k)] = p.stats[1][static_cast<size_t>(k)] =
          statatlevel(level, def.lev0[static_cast<size_t>(k)], def.lev99[static_cast<size_t>(k)]);
    p.stats[0][statLevel] = level;
    p.exlev = {0, expneeded(level)};
    return p;
  }
  int maxstat(int k, int level) const {
    return statatlevel(level, def.lev0[static_cast<size_t>(k)], def.lev99[static_cast<size_t>(k)]);
  }
  HeroDef def;
};

TEST_F(Levels, ExperienceGivenRaisesLevels) {
  const struct {
    int level, gathered, amount;
    int wantlevel, wantgathered, wantgained;
  } cases[] = {
      {0, 0, 29, 0, 29, 0},
      {0, 0, 30, 1, 0, 1},
      {0, 0, 30 + 41 + 10, 2, 10, 2},
      {0, 20, -50, 0, -30, 0},                                   // a loss takes no level away
      {98, 0, 5 * 1000000, 99, 4 * 1000000, 1},                  // five levels' worth: the rest is kept
      {99, 7, 1000, 99, 7, 0},                                   // at the top nothing is added
      {98, 999999, INT_MAX, 99, INT_MAX - 1, 1},                 // the sum does not wrap
      {0, -2000000000, -2000000000, 0, INT_MIN, 0},              // nor below
      {-3, 0, 4 * 30 + 41, 2, 0, 5},                             // the levels below 0 need 30 each
      {INT_MIN, 0, INT_MAX, INT_MIN + 71582788, 7, 71582788},   // a stored level far below climbs at once
  };
  for (const auto& c : cases) {
    PartySlot& p = hero(c.level);
    p.exlev[0] = c.gathered;
    p.stats[1][statLevel] = 5;
    addheroexp(p, c.amount);
    EXPECT_EQ(p.stats[0][statLevel], c.wantlevel) << c.level << " + " << c.amount;
    EXPECT_EQ(p.exlev[0], c.wantgathered) << c.level << " + " << c.amount;
    EXPECT_EQ(p.exlev[1], expneeded(c.wantlevel)) << c.level << " + " << c.amount;
    EXPECT_EQ(p.stats[1][statLevel], c.wantgained) << c.level << " + " << c.amount;
  }
}

TEST_F(Levels, AnEmptySlotOnlyLosesItsLevelsGained) {
  PartySlot p;
  p.stats[0][statLevel] = 4;
  p.stats[1][statLevel] = 2;
  p.exlev = {10, 89};
  addheroexp(p, 1000);
  EXPECT_EQ(p.stats[1][statLevel], 0);
  EXPECT_EQ(p.stats[0][statLevel], 4);
  EXPECT_EQ(p.exlev, (std::array<int, 2>{10, 89}));
}

TEST_F(Levels, ALevelUpRaisesTheMaximaRefillsAndTeaches) {
  open();
  PartySlot& p = hero(1);
  p.stats[0][statHP] = 7;
  p.stats[0][statMP] = 3;
  p.stats[0][5] = 1;
  p.lmp.fill(0);
  p.spelllists[0][0] = 5;  // learnt before
  p.learnmask[0] = 0x10;   // left from an earlier change
  addheroexp(p, 41 + 54);  // level 1 -> 3
  ASSERT_EQ(p.stats[1][statLevel], 2);
  CombatStats fighter{};
  fighter[0][statHP] = 7;
  fighter[0][2] = 99;
  levelupstats(p, &fighter, false);
  for (int k = 0; k < kStatCount; ++k) {
    EXPECT_EQ(p.stats[1][static_cast<size_t>(k)], maxstat(k, 3)) << k;
    EXPECT_EQ(p.stats[0][static_cast<size_t>(k)], maxstat(k, 3)) << k;
  }
  EXPECT_EQ(fighter[0][statHP], maxstat(0, 3));
  EXPECT_EQ(fighter[1][statHP], maxstat(0, 3));
  EXPECT_EQ(fighter[0][statMP], maxstat(1, 3));
  EXPECT_EQ(fighter[1][statMP], maxstat(1, 3));
  EXPECT_EQ(fighter[0][2], 99);  // only HP and MP reach the combatant
  EXPECT_EQ(p.lmp, levelmpcharges(3));
  EXPECT_EQ(p.spelllists[0][1], 6);  // learnt at level 2
  EXPECT_EQ(p.spelllists[2][4], 7);  // learnt at level 3
  EXPECT_EQ(p.spelllists[1][0], 0);  // only taught
  EXPECT_FALSE(spelljustlearnt(p, 0, 0));
  EXPECT_TRUE(spelljustlearnt(p, 0, 1));
  EXPECT_TRUE(spelljustlearnt(p, 2, 4));
  EXPECT_EQ(p.learnmask, (std::array<int, 6>{0x2, 0, 0, 0x10, 0, 0}));  // bits 1 and 2 x 24 + 4
}

TEST_F(Levels, NoLevelsGainedOnlyClearsTheLearntSpells) {
  open();
  PartySlot& p = hero(2);
  p.stats[0][statHP] = 7;
  p.learnmask[3] = 0x8;
  const PartySlot before = [&] {
    PartySlot b = p;
    b.learnmask.fill(0);
    return b;
  }();
  CombatStats fighter{};
  levelupstats(p, &fighter, false);
  EXPECT_EQ(p, before);
  EXPECT_EQ(fighter, CombatStats{});
}

TEST_F(Levels, TheGamesSettingsShapeALevelUp) {
  // Level 90 to 95 wearing items 1 and 2 (HP + 5, Atk + 1 between them).
  const int hp95 = maxstat(0, 95), atk95 = maxstat(2, 95), mp95 = maxstat(1, 95);
  ASSERT_GT(hp95, 999);
  const int hpbit = 1 << genbitnohprefill, mpbit = 1 << genbitnomprefill, growbit = 1 << genbitdebugswitch;
  const std::array<int, 8> nocharges{};
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> genwords;
    int maxhp, hp, mp, maxatk;
    std::array<int, 8> lmp;
  } cases[] = {
      {"plain", {}, hp95, hp95, mp95, atk95, levelmpcharges(95)},
      {"capped", {{genStatCap0 + 0, 999}, {genStatCap0 + 2, 200}}, 999, 999, mp95, 200, levelmpcharges(95)},
      {"no HP refill", {{genBits, hpbit}}, hp95, 7, mp95, atk95, levelmpcharges(95)},
      {"no MP refill", {{genBits, mpbit}}, hp95, hp95, 3, atk95, nocharges},
      {"equipment grows", {{genBits, growbit}}, hp95 + 5 * 5, hp95 + 5 * 5, mp95, atk95 + 5, levelmpcharges(95)},
  };
  for (const auto& c : cases) {
    open(c.genwords);
    PartySlot& p = hero(90);
    p.eqstuff = {2, 0, 3, 0, 0};
    p.stats[0][statHP] = 7;
    p.stats[0][statMP] = 3;
    p.lmp.fill(0);
    p.stats[0][statLevel] = 95;
    p.stats[1][statLevel] = 5;
    levelupstats(p, nullptr, false);
    EXPECT_EQ(p.stats[1][statHP], c.maxhp) << c.what;
    EXPECT_EQ(p.stats[0][statHP], c.hp) << c.what;
    EXPECT_EQ(p.stats[0][statMP], c.mp) << c.what;
    EXPECT_EQ(p.stats[1][2], c.maxatk) << c.what;
    EXPECT_EQ(p.stats[0][2], c.maxatk) << c.what;
    EXPECT_EQ(p.lmp, c.lmp) << c.what;
  }
}

TEST_F(Levels, AnEmptySlotTakesNoStats) {
  open();
  PartySlot p;
  p.stats[0][statLevel] = 3;
  p.stats[1][statLevel] = 2;
  p.learnmask[0] = 1;
  PartySlot want = p;
  want.learnmask.fill(0);
  CombatStats fighter{};
  levelupstats(p, &fighter, false);
  EXPECT_EQ(p, want);
  EXPECT_EQ(fighter, CombatStats{});
}

TEST_F(Levels, SpellsOfTheLevel) {
  open();
  PartySlot& p = hero(0);
  learnlevelspells(p, false);
  EXPECT_EQ(p.spelllists[0][0], 5);  // learn value 1: level 0
  EXPECT_TRUE(spelljustlearnt(p, 0, 0));
  p.stats[0][statLevel] = 3;
  p.spelllists[2][4] = 9;  // another spell holds the entry
  learnlevelspells(p, false);
  EXPECT_EQ(p.spelllists[0][1], 6);
  EXPECT_EQ(p.spelllists[2][4], 9);
  EXPECT_FALSE(spelljustlearnt(p, 0, 0));  // only what this change taught
  EXPECT_TRUE(spelljustlearnt(p, 0, 1));
  EXPECT_FALSE(spelljustlearnt(p, 2, 4));
  p.stats[0][statLevel] = 1;
  learnlevelspells(p, false);
  EXPECT_EQ(p.spelllists[0][1], 6);  // kept without forgetting
  learnlevelspells(p, true);
  EXPECT_EQ(p.spelllists[0][1], 0);  // forgotten below its level
  EXPECT_EQ(p.spelllists[0][0], 5);
  EXPECT_EQ(p.spelllists[2][4], 9);  // not the definition's spell
  EXPECT_FALSE(spelljustlearnt(p, 4, 0));
  EXPECT_FALSE(spelljustlearnt(p, 0, 24));
}

TEST_F(Levels, SettingTheTotalExperience) {
  open();
  // Level 3 took 30 + 41 + 54 = 125: 200 leaves 75, a level past 70.
  PartySlot& p = hero(3);
  p.exlev[0] = 50;
  settotalexp(p, 200, false);
  EXPECT_EQ(p.stats[0][statLevel], 4);
  EXPECT_EQ(p.exlev, (std::array<int, 2>{5, 89}));
  EXPECT_EQ(p.stats[1][statLevel], 1);
  EXPECT_EQ(p.stats[1][0], maxstat(0, 4));
  EXPECT_TRUE(spelljustlearnt(p, 2, 4));  // spell 7 comes at level 3, and is new

  // 100 is below 125: from level 0 it reaches level 2 with 29 over.
  PartySlot& q = hero(3);
  learnlevelspells(q, false);
  settotalexp(q, 100, true);
  EXPECT_EQ(q.stats[0][statLevel], 2);
  EXPECT_EQ(q.exlev, (std::array<int, 2>{29, 54}));
  EXPECT_EQ(q.stats[1][statLevel], -1);
  for (int k = 0; k < kStatCount; ++k) EXPECT_EQ(q.stats[1][static_cast<size_t>(k)], maxstat(k, 2)) << k;
  EXPECT_EQ(q.spelllists[2][4], 0);  // forgotten
  EXPECT_EQ(q.spelllists[0][1], 6);
  EXPECT_EQ(q.learnmask, (std::array<int, 6>{}));
}

TEST_F(Levels, ALevelChangeToAStoredLevel) {
  open();
  // A level a script stored far above 99: the stats saturate and the
  // level-MP of that level is dealt at once.
  PartySlot& p = hero(0);
  p.stats[0][statLevel] = INT_MAX;
  p.stats[1][statLevel] = INT_MAX;
  levelupstats(p, nullptr, false);
  EXPECT_EQ(p.stats[1][0], INT_MAX);
  EXPECT_EQ(p.stats[0][0], INT_MAX);
  EXPECT_EQ(p.lmp, levelmpcharges(INT_MAX));
  EXPECT_EQ(p.spelllists[2][4], 7);
}

TEST(Experience, LivingActiveHeroes) {
  Party slots{};
  auto fill = [&](int slot, int hp) {
    slots[static_cast<size_t>(slot)].hero = 1;
    slots[static_cast<size_t>(slot)].stats[0][statHP] = hp;
  };
  EXPECT_EQ(livingpartycount(slots), 0);
  fill(0, 5);
  fill(1, 0);
  fill(3, -2);
  fill(4, 9);  // the reserve does not count
  slots[2].stats[0][statHP] = 8;  // no hero
  EXPECT_EQ(livingpartycount(slots), 1);
  fill(3, 1);
  EXPECT_EQ(livingpartycount(slots), 2);
}

}  // namespace
