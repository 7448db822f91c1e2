// Deaths: poison and regen damage, a combatant starting to die, the death
// step that takes the dead out of play and decides the battle, and the step
// after an attack's program.
#include <gtest/gtest.h>

#include <climits>

#include "battle/deaths.h"
#include "battleharness.h"
#include "gamedata/general.h"

namespace {

FixtureCombatant withhp(int hp, int x = 0, int w = 32) {
  FixtureCombatant c;
  c.stats[bstatHP] = hp;
  c.x = x;
  c.w = w;
  return c;
}

int& hp(Battle& b, int slot) { return b.slots[static_cast<size_t>(slot)].stat[0][bstatHP]; }

class Deaths : public ::testing::Test {
 protected:
  void TearDown() override { gen.fill(0); }
};

TEST_F(Deaths, TickDamage) {
  const struct {
    int hp, maxhp, cap, amount;
    int wanthp;
    const char* wanttext;
  } cases[] = {
      {100, 100, 0, 30, 70, "30"},
      {100, 100, 0, 500, 0, "500"},      // never below 0
      {90, 100, 0, -20, 100, "+20"},     // regen stops at the maximum
      {120, 100, 0, -10, 120, "+10"},    // above the maximum: no higher than it was
      {120, 100, 0, 10, 110, "10"},
      {100, 100, 25, 40, 75, "25"},      // the damage cap
      {10, 100, 25, -40, 50, "+40"},     // heals are not capped
      {5, 100, 0, INT_MIN, 100, "+2147483648"},
      {5, 100, 0, 0, 5, "0"},
  };
  for (const auto& c : cases) {
    auto b = blankbattle();
    gen[genDamageCap] = c.cap;
    gen[genDamageDisplayTicks] = 12;
    FixtureCombatant f = withhp(c.maxhp, 11);
    f.y = 20;
    f.w = 33;
    fixtureenemy(*b, 1, f);
    hp(*b, 5) = c.hp;
    tickdamage(*b, 5, c.amount);
    const BattleSlot& s = b->slots[5];
    EXPECT_EQ(s.stat[0][bstatHP], c.wanthp) << c.hp << " - " << c.amount;
    EXPECT_EQ(s.harmtext, c.wanttext) << c.hp << " - " << c.amount;
    EXPECT_EQ(s.harmticks, 12);
    EXPECT_EQ(s.harmx, 28);  // 11 + 16.5, halves to even
    EXPECT_EQ(s.harmy, 40);
  }
}

TEST_F(Deaths, StartingToDie) {
  auto b = blankbattle();
  fixturehero(*b, 0, withhp(0));
  fixturehero(*b, 1, withhp(5));
  fixtureenemy(*b, 0, withhp(0));
  b->slots[4].dissolvetime = 17;
  fixtureenemy(*b, 1, withhp(0, 60, 34));
  b->slots[5].fleeinstead = -1;
  b->slots[5].dissolvetime = 17;
  fixtureenemy(*b, 2, withhp(3));
  fixtureenemy(*b, 3, withhp(0));
  hp(*b, 7) = -4;  // a record word above 32767 reads as negative
  b->slots[7].dissolvetime = 6;
  for (int slot : {0, 1, 4, 5, 6, 7, 12, -1}) deathsetup(*b, slot);
  EXPECT_EQ(b->slots[0].dissolve, 1);
  EXPECT_EQ(b->slots[1].dissolve, 0);
  EXPECT_EQ(b->slots[4].dissolve, 17);
  EXPECT_EQ(b->slots[4].fleeing, 0);
  EXPECT_EQ(b->slots[5].fleeing, 1);  // runs off for round(94 / 10) ticks
  EXPECT_EQ(b->slots[5].dissolve, 9);
  EXPECT_EQ(b->slots[6].dissolve, 0);
  EXPECT_EQ(b->slots[7].dissolve, 6);
  EXPECT_EQ(hp(*b, 7), 0);
}

TEST_F(Deaths, KillingTheBossKillsThoseThatDieWithoutIt) {
  auto b = blankbattle();
  fixturehero(*b, 0, withhp(50));
  for (int k = 0; k < 3; ++k) {
    fixtureenemy(*b, k, withhp(k == 0 ? 0 : 10));
    b->slots[static_cast<size_t>(4 + k)].dissolvetime = 8;
  }
  b->slots[4].isboss = -1;
  b->slots[5].dieswithoutboss = b->slots[6].dieswithoutboss = -1;
  fixtureenemy(*b, 3, withhp(10));  // stays: it needs no boss
  deathstep(*b, -1);
  for (int slot : {4, 5, 6}) {
    EXPECT_EQ(hp(*b, slot), 0) << slot;
    EXPECT_EQ(b->slots[static_cast<size_t>(slot)].visible, 0) << slot;
  }
  EXPECT_EQ(b->slots[5].dissolve, 8);
  EXPECT_EQ(b->slots[6].dissolve, 8);
  EXPECT_EQ(b->slots[7].visible, 1);
  EXPECT_EQ(b->status.outcome, 0);

  // A living boss keeps them.
  auto c = blankbattle();
  fixturehero(*c, 0, withhp(50));
  fixtureenemy(*c, 0, withhp(10));
  fixtureenemy(*c, 1, withhp(10));
  c->slots[4].isboss = -1;
  c->slots[5].dieswithoutboss = -1;
  deathstep(*c, -1);
  EXPECT_EQ(hp(*c, 5), 10);
  EXPECT_EQ(c->slots[5].visible, 1);
}

TEST_F(Deaths, TheDeadLeavePlay) {
  auto b = blankbattle();
  fixturehero(*b, 0, withhp(0));
  fixturehero(*b, 1, withhp(20));
  fixtureenemy(*b, 0, withhp(0));
  fixtureenemy(*b, 1, withhp(0));
  for (int slot : {0, 4}) {
    BattleSlot& s = b->slots[static_cast<size_t>(slot)];
    s.ready = -1;
    s.pendingattack = 3;
    s.flipped = 1;
    s.stat[0][bstatPoison] = 400;
    s.stat[0][bstatStun] = 1;
    s.stat[1][bstatMute] = 1200;  // cured to its maximum, whatever it is
  }
  // Enemy 5's formation slot was freed when it died before: it is not taken
  // out again.
  b->formationwords[static_cast<size_t>(kWordsPerFormationSlot * 1)] = 0;
  b->slots[5].ready = -1;
  b->status.menuhero = 0;
  b->status.menustate = 2;
  b->status.targetstate = 2;
  b->itemslot[0] = 3;  // the hero was aiming an item's attack, spending a level-MP charge
  b->lmplevel[0] = 2;
  b->status.aienemy = 4;
  b->spawnsleft = 0;
  deathstep(*b, -1);
  for (int slot : {0, 4}) {
    const BattleSlot& s = b->slots[static_cast<size_t>(slot)];
    EXPECT_EQ(s.visible, 0) << slot;
    EXPECT_EQ(s.ready, 0) << slot;
    EXPECT_EQ(s.pendingattack, 0) << slot;
    EXPECT_EQ(s.flipped, 0) << slot;
    for (int reg = bstatPoison; reg <= bstatMute; ++reg)
      EXPECT_EQ(s.stat[0][static_cast<size_t>(reg)], s.stat[1][static_cast<size_t>(reg)]) << slot << " " << reg;
  }
  EXPECT_EQ(b->slots[5].ready, -1);
  EXPECT_EQ(b->slots[5].visible, 1);
  EXPECT_EQ(b->status.menuhero, -1);  // the dead hero's menu closes
  EXPECT_EQ(b->itemslot[0], -1) << "revived, it spends nothing of the choice";
  EXPECT_EQ(b->lmplevel[0], 0);
  EXPECT_EQ(b->status.menustate, 0);
  EXPECT_EQ(b->status.targetstate, 0);
  EXPECT_EQ(b->status.aienemy, -1);
  EXPECT_EQ(b->spawnsleft, kSpawnBudget);  // a new spawning event
}

TEST_F(Deaths, TheDeadLeaveTheTargetLists) {
  auto b = blankbattle();
  fixturehero(*b, 0, withhp(0));
  fixturehero(*b, 1, withhp(20));
  fixturehero(*b, 2, withhp(20));
  fixtureenemy(*b, 0, withhp(10));
  fixtureenemy(*b, 1, withhp(10));
  b->slots[4].targets = {1, 0, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  b->slots[5].targets = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  b->slots[5].targetmarks[0] = -1;  // aimed at a dead hero on purpose
  b->slots[4].targetsend = 7;
  deathstep(*b, -1);
  EXPECT_EQ(b->slots[4].targets, (SlotFlags{1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(b->slots[4].targetsend, -1);
  EXPECT_EQ(b->slots[5].targets, (SlotFlags{0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));

  // While the attack being chosen may take the dead, no list changes.
  b->slots[4].targets = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  b->status.maytargetdead = -1;
  deathstep(*b, -1);
  EXPECT_EQ(b->slots[4].targets, (SlotFlags{0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(Deaths, TheTargetCursorLeavesTheDead) {
  auto b = blankbattle();
  fixturehero(*b, 0, withhp(20));
  for (int k = 0; k < 4; ++k) fixtureenemy(*b, k, withhp(k == 1 ? 0 : 10));
  BattleStatus& st = b->status;
  st.menuhero = 0;
  st.targetstate = 2;
  st.targetcursor = 5;
  st.targetable = {0, 0, 0, 0, -1, -1, 0, -1, 0, 0, 0, 0};
  st.chosen[5] = 1;
  deathstep(*b, -1);
  EXPECT_EQ(st.targetcursor, 7);  // the next valid target up
  EXPECT_EQ(st.targetstate, 2);
  EXPECT_EQ(st.targetable[5], 0);
  EXPECT_EQ(st.chosen[5], 0);

  // With no valid target above it, the choice ends.
  hp(*b, 7) = 0;
  deathstep(*b, -1);
  EXPECT_EQ(st.targetstate, 0);
  EXPECT_EQ(st.menuhero, 0);  // the hero's menu stays open
}

TEST_F(Deaths, TheOutcome) {
  const struct {
    const char* what;
    std::array<int, 4> heroes;   // HP, -1 an empty party slot
    std::array<int, 8> enemies;  // HP, -1 no enemy
    int untargetable, notforvictory;  // an enemy slot with the flag, -1 none
    int want;
  } cases[] = {
      {"both sides fight", {5, -1, -1, -1}, {3, -1, -1, -1, -1, -1, -1, -1}, -1, -1, 0},
      {"no enemy left", {5, 0, -1, -1}, {0, 0, -1, -1, -1, -1, -1, -1}, -1, -1, 1},
      {"one the heroes cannot reach", {5, -1, -1, -1}, {0, 9, -1, -1, -1, -1, -1, -1}, 5, -1, 1},
      {"one not needed for victory", {5, -1, -1, -1}, {9, -1, -1, -1, -1, -1, -1, -1}, -1, 4, 1},
      {"a negative HP is dead", {5, -1, -1, -1}, {-7, -1, -1, -1, -1, -1, -1, -1}, -1, -1, 1},
      {"no hero alive", {0, -1, 0, -1}, {3, -1, -1, -1, -1, -1, -1, -1}, -1, -1, 2},
      {"nobody alive", {0, -1, -1, -1}, {0, -1, -1, -1, -1, -1, -1, -1}, -1, -1, 2},
  };
  for (const auto& c : cases) {
    auto b = blankbattle();
    for (int q = 0; q < 4; ++q)
      if (c.heroes[static_cast<size_t>(q)] >= 0) fixturehero(*b, q, withhp(c.heroes[static_cast<size_t>(q)]));
    for (int k = 0; k < 8; ++k) {
      const int e = c.enemies[static_cast<size_t>(k)];
      if (e != -1) fixtureenemy(*b, k, withhp(e));
    }
    if (c.untargetable >= 0) b->slots[static_cast<size_t>(c.untargetable)].untargetablebyheroes = -1;
    if (c.notforvictory >= 0) b->slots[static_cast<size_t>(c.notforvictory)].notforvictory = -1;
    deathstep(*b, -1);
    EXPECT_EQ(b->status.outcome, c.want) << c.what;
  }
}

TEST_F(Deaths, AfterAnAttacksProgram) {
  for (int captiontime : {0, 5}) {
    auto b = blankbattle();
    fixturehero(*b, 0, withhp(20));
    fixtureenemy(*b, 0, withhp(0));
    setbattlecaption(b->status, "Fire", 9, 2);
    b->status.lastanimattack = 3;
    afterprogramstep(*b, attackwith({{36, captiontime}}));
    EXPECT_EQ(b->status.captionticks, captiontime == 0 ? 0 : 9) << captiontime;
    EXPECT_EQ(b->status.captiondelay, captiontime == 0 ? 0 : 2) << captiontime;
    EXPECT_EQ(b->status.lastanimattack, -1);
    EXPECT_EQ(b->slots[4].visible, 0);  // the death step ran
    EXPECT_EQ(b->status.outcome, 1);
  }
}

}  // namespace
