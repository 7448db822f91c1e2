// The battle's records and the small rules every part of a battle shares:
// the attack cache, status registers, enemy words and target lists.
#include <gtest/gtest.h>

#include "battle/battlerecords.h"
#include "battleharness.h"
#include "gamedata/general.h"

namespace {

// No battle is ticked here: blankbattle() or a bare BattleSlot supplies the state, the fixture
// helpers or direct writes fill it, and one rule is called and its result read. Heroes have slots
// 0 to 3 and enemies 4 to 11, so fixtureenemy's enemy 2 is slot 6. Flags are -1 when set and 0
// when clear, and an unused place in a target list is -1.
TEST(AttackCache, HandsOutOneRecordPerIdAndZerosOutOfRange) {
  BattleLog log("attackcache");
  auto b = blankbattle();
  // The pairs are word and value, followed by two lists of bit numbers. The checks below read word
  // 8 as atkMpCost, word 15 as atkAnimKind, bit 5 as abitElement0 and bit 0 as abit2MuteBlocks.
  AttackRecord fire = attackwith({{8, 5}, {15, 1}}, {5}, {0});
  fire.name = "Fire";
  b->attacks.put(7, fire);
  const AttackRecord& got = b->attacks.get(7);
  EXPECT_EQ(got, fire);
  EXPECT_EQ(&b->attacks.get(7), &got);  // the same record, not a copy
  EXPECT_EQ(got.v[atkMpCost], 5);
  EXPECT_EQ(got.v[atkAnimKind], 1);
  EXPECT_EQ(got.bits64[abitElement0], -1);
  EXPECT_EQ(got.bits20[abit2MuteBlocks], -1);

  for (int id : {kBlankBattleLastId + 1, -1}) {
    EXPECT_FALSE(AttackCache::valid(id)) << id;
    EXPECT_EQ(b->attacks.get(id), AttackRecord{}) << id;
    // The repeated read matters for the log checks below: it must give zeros again without logging
    // another line.
    EXPECT_EQ(b->attacks.get(id), AttackRecord{}) << id;
  }
  // A store out of range is dropped, so the read after it still gives an empty record.
  b->attacks.put(kBlankBattleLastId + 1, fire);
  EXPECT_EQ(b->attacks.get(kBlankBattleLastId + 1), AttackRecord{});
  const std::string logged = log.take();
  const std::string line = "attack id " + std::to_string(kBlankBattleLastId + 1) + " out of range";
  const size_t first = logged.find(line);
  ASSERT_NE(first, std::string::npos);
  // Logged once when read and once when stored, never again on a read.
  const size_t second = logged.find(line, first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(logged.find(line, second + 1), std::string::npos);
  EXPECT_NE(logged.find("attack id -1 out of range"), std::string::npos);

  b->attacks.reset();
  EXPECT_EQ(b->attacks.get(7).v[atkMpCost], 0);  // forgotten
}

TEST(BattleRecords, RegistersAreActiveOnlyBelowTheirMaximum) {
  const struct {
    int reg, current, maximum;
    bool active;
  } cases[] = {
      {bstatPoison, 999, 1000, true},  {bstatPoison, 1000, 1000, false},
      {bstatStun, 1200, 1000, false},  // cured above its maximum: no frozen meter
      {bstatMute, 0, 0, false},        {bstatRegen, -5, 0, true},
      {bstatHP, 1, 10, false},         // not a register
      {16, 0, 1, false},
  };
  for (const auto& c : cases) {
    BattleSlot s;
    // The guard keeps the test from writing outside the slot's values; the number itself is still
    // passed to registeractive.
    if (c.reg >= 0 && c.reg < kCombatValues) {
      s.stat[0][static_cast<size_t>(c.reg)] = c.current;
      s.stat[1][static_cast<size_t>(c.reg)] = c.maximum;
    }
    EXPECT_EQ(registeractive(s, c.reg), c.active) << c.reg << " " << c.current << "/" << c.maximum;
  }
}

TEST(BattleRecords, RemovingATargetShiftsTheRestForward) {
  const struct {
    const char* what;
    SlotFlags targets;
    int dead;
    bool marked;
    SlotFlags after;
  } cases[] = {
      {"middle", {5, 7, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 7, false,
       {5, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"a full list", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, false,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1}},
      {"marked to stay", {5, 7, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 7, true,
       {5, 7, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"not a target", {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 6, false,
       {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"not a slot", {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 12, false,
       {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    BattleSlot s;
    s.targets = c.targets;
    // The 3 is a value that removetarget must replace: every case expects -1 afterwards, even
    // those where the list stays as it was.
    s.targetsend = 3;
    // Marks are indexed by the target's slot number, not by its place in the list: slot 7 is
    // second in the list, but its mark is targetmarks[7].
    if (c.marked) s.targetmarks[static_cast<size_t>(c.dead)] = -1;
    removetarget(s, c.dead);
    EXPECT_EQ(s.targets, c.after) << c.what;
    EXPECT_EQ(s.targetsend, -1) << c.what;
  }
}

TEST(BattleRecords, EnemyWordsAndCountsStayWithinTheEnemySlots) {
  auto b = blankbattle();
  std::vector<int> words(kEnemyWords, 0);
  words[0] = 4;
  words[kEnemyWords - 1] = 77;
  fixtureenemy(*b, 2, {.stats = {12}}, words);
  fixtureenemy(*b, 3, {.stats = {0}});
  fixtureenemy(*b, 5, {.stats = {3}});
  // Slot 9 is enemy 5. It still counts as living, but livingenemycount leaves it out when asked to
  // skip such enemies: slots 6 and 9 make 2, slot 6 alone makes 1.
  b->slots[9].ignoredwhenalone = -1;
  b->slots[9].cannotrun = -1;
  fixturehero(*b, 1, {.stats = {40}});
  EXPECT_EQ(enemyword(*b, 6, 0), 4);
  EXPECT_EQ(enemyword(*b, 6, kEnemyWords - 1), 77);
  // words held 0 here, so the 12 comes from the stats given to fixtureenemy.
  EXPECT_EQ(enemyword(*b, 6, 62), 12);  // the stats are words 62-73
  EXPECT_EQ(enemyword(*b, 6, kEnemyWords), 0);
  EXPECT_EQ(enemyword(*b, 6, -1), 0);
  EXPECT_EQ(enemyword(*b, 1, 0), 0);  // a hero has no enemy record
  EXPECT_EQ(enemyword(*b, 12, 0), 0);
  EXPECT_EQ(livingenemycount(*b, false), 2);  // the one at 0 HP does not count
  EXPECT_EQ(livingenemycount(*b, true), 1);
  EXPECT_EQ(enemyblocksrunning(*b), 1);
  // An enemy that is no longer visible cannot block running, even with its flag still set.
  b->slots[9].visible = 0;
  EXPECT_EQ(enemyblocksrunning(*b), 0);
  b->slots[7].dissolve = 3;
  b->slots[1].dissolve = 1;  // a dead hero, not a dying enemy
  EXPECT_EQ(dyingcount(*b), 1);
}

TEST(BattleRecords, TheHurtPoseShowsBelowAFifthOfMaximumHp) {
  const struct {
    // The limit is strict: of 100 HP, 19 is below a fifth and 20 is not. With 1 of 6 the fifth is
    // 1.2, so the pose shows; a division cut to 1 would miss it. The last case has a victory
    // state, which holds the pose back.
    int hp, maximum, victorystate, frame;
  } cases[] = {{19, 100, 0, kHurtFrame}, {20, 100, 0, 0}, {1, 6, 0, kHurtFrame}, {19, 100, 1, 0}};
  for (const auto& c : cases) {
    auto b = blankbattle();
    fixturehero(*b, 0, {.stats = {c.maximum}});
    // Only the current HP is lowered; the maximum stays as given to fixturehero.
    b->slots[0].stat[0][bstatHP] = c.hp;
    b->victory.state = c.victorystate;
    hurtpose(*b, 0);
    EXPECT_EQ(b->slots[0].frame, c.frame) << c.hp << "/" << c.maximum;
  }
}

}  // namespace
