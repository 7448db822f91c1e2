// Choosing targets: target classes, preferences, re-aiming, the hero's
// target cursor and the battle loop's targeting step.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <memory>
#include <vector>

#include "battle/battlerecords.h"
#include "battle/targeting.h"
#include "battleharness.h"
#include "scripteddraws.h"
#include "world/controls.h"
#include "world/gamestate.h"

namespace {

// Joined attack words read by target choice.
constexpr int kClassWord = 3, kSettingWord = 4, kTargetStatWord = 18, kPreferenceWord = 19,
              kPreferenceStatWord = 100;
// The value press() stores for a held control; controls it is not given are set to 0.
constexpr int kNewPress = 3;

// Turns flags indexed by slot into slot numbers. Whatever is not 0 counts as set, and the result
// runs in ascending order, so expected lists must be written in ascending order too.
std::vector<int> flagged(const SlotFlags& flags) {
  std::vector<int> slots;
  for (int i = 0; i < kCombatantCount; ++i)
    if (flags[static_cast<size_t>(i)]) slots.push_back(i);
  return slots;
}

// A target list up to its first -1.
std::vector<int> listed(const SlotFlags& targets) {
  std::vector<int> slots;
  for (int t : targets) {
    // What follows the first negative entry is left over and means nothing, so reading stops there
    // instead of skipping it.
    if (t < 0) break;
    slots.push_back(t);
  }
  return slots;
}

// Builds flags indexed by slot, -1 for set and 0 for the rest. Some tests also store the result in
// a target list, just as old content: flagsof({1, 2, 3}) begins 0, -1, so listed() would read it
// as the single target 0, and an empty or different list afterwards proves it was replaced.
SlotFlags flagsof(std::initializer_list<int> slots) {
  SlotFlags f{};
  for (int s : slots) f[static_cast<size_t>(s)] = -1;
  return f;
}

// Replaces the whole control state. The controls are global and outlive a step, so tests call
// press({}) to let go of everything before a step that should see no key.
void press(std::initializer_list<int> held) {
  std::fill(controls.begin(), controls.end(), 0);
  for (int c : held) controls[static_cast<size_t>(c)] = kNewPress;
}

class Targeting : public ::testing::Test {
 protected:
  void SetUp() override {
    sizegamestate();
    b = blankbattle();
  }
  // The reference points into the current battle. Tests that assign a new battle to b must fetch
  // their slots again afterwards.
  BattleSlot& slot(int i) { return b->slots[static_cast<size_t>(i)]; }
  // Heroes 0-1 alive, hero 2 dead, slot 3 empty; enemies in slots 4 and 5
  // present, the one of slot 6 gone.
  void standardfield() {
    for (int h = 0; h < 3; ++h) fixturehero(*b, h, {{100}, 240, 80 + 20 * h});
    slot(2).visible = 0;
    slot(2).stat[0][bstatHP] = 0;
    fixtureenemy(*b, 0, {{50}, 40, 70});
    fixtureenemy(*b, 1, {{50}, 90, 100});
    fixtureenemy(*b, 2, {{50}, 40, 130});
    // This enemy keeps its 50 HP and is merely not shown, while hero 2 is both hidden and at 0 HP.
    // So slot 6 checks that being out of play is enough to be passed over.
    slot(6).visible = 0;
  }
  std::unique_ptr<Battle> b;
};

// Each case builds the standard field, gives the slots a history of harm and cures, and compares
// the flagged slots for one attacker and one class word. In the table, -1 for an untargetable slot
// means that no slot gets that flag.
TEST_F(Targeting, ClassesFlagTheSlotsTheyName) {
  const struct {
    int attacker, targetclass;
    std::vector<int> bits;
    int untargetablebyheroes, untargetablebyenemies;
    std::vector<int> expected;
  } cases[] = {
      {0, 0, {}, -1, -1, {4, 5}},           // opponents, only those present
      {0, 1, {}, -1, -1, {0, 1}},           // allies
      {0, 2, {}, -1, -1, {0}},              // itself
      {0, 3, {}, -1, -1, {0, 1, 4, 5}},     // everyone present
      {0, 4, {}, -1, -1, {0, 1, 2}},        // every party slot holding a hero, the dead too
      {0, 5, {}, -1, -1, {1}},              // allies but not itself
      {0, 6, {}, -1, -1, {5}},              // who last harmed it
      {0, 7, {}, -1, -1, {4}},              // who harmed it (slot 6 is gone)
      {0, 8, {}, -1, -1, {5}},              // its last targets
      {0, 9, {}, -1, -1, {1, 4}},           // its stored targets
      {0, 10, {}, -1, -1, {2}},             // dead allies
      {0, 11, {}, -1, -1, {1}},             // who last cured it
      {0, 12, {}, -1, -1, {1}},             // who cured it
      {0, 13, {}, -1, -1, {}},              // no such class
      {4, 0, {}, -1, -1, {0, 1}},
      {4, 1, {}, -1, -1, {4, 5}},
      {4, 4, {}, -1, -1, {4, 5}},           // an enemy's class 4 is class 1
      {4, 5, {}, -1, -1, {5}},
      {4, 6, {}, -1, -1, {0}},
      {4, 10, {}, -1, -1, {}},              // no dead allies for an enemy
      {0, 3, {37, 46}, -1, -1, {0, 5}},     // flag bits take slot 4 and hero slot 1 out
      {0, 0, {}, 5, -1, {4}},               // heroes cannot target slot 5
      {0, 1, {}, 0, -1, {1}},
      {0, 2, {}, 0, -1, {0}},               // but itself it always may
      {4, 1, {}, 5, -1, {4, 5}},            // that flag is nothing to an enemy
      {4, 1, {}, -1, 5, {4}},
  };
  for (const auto& c : cases) {
    standardfield();
    BattleSlot& hero = slot(0);
    // The history values differ on purpose: slot 5 harmed the hero last but is not in harmedby, so
    // class 6 must give 5 from the slot number, and class 7 must give 4 from the flags, with slot
    // 6 dropped because it is gone.
    hero.harmedby = flagsof({4, 6});
    hero.lasttargets = flagsof({5});
    hero.storedtargets = flagsof({1, 4});
    hero.curedby = flagsof({1});
    hero.lastharmedby = 5;
    hero.lastcuredby = 1;
    slot(4).lastharmedby = 0;
    if (c.untargetablebyheroes >= 0) slot(c.untargetablebyheroes).untargetablebyheroes = -1;
    if (c.untargetablebyenemies >= 0) slot(c.untargetablebyenemies).untargetablebyenemies = -1;
    AttackRecord K = attackwith({{kClassWord, c.targetclass}});
    for (int bit : c.bits) K.bits64[static_cast<size_t>(bit)] = -1;
    SlotFlags flags = flagsof({7});  // whatever was there goes
    targetclassflags(flags, c.attacker, K, *b);
    EXPECT_EQ(flagged(flags), c.expected) << "attacker " << c.attacker << " class " << c.targetclass;
    // A new battle for the next case, since standardfield() does not itself clear the untargetable
    // flags or the history set above.
    b = blankbattle();
  }
}

// A combatant struck down stays shown until the death step takes it out of
// play; meanwhile it is no target, so re-aiming away from it finds another.
TEST_F(Targeting, TheStruckDownAreNoTargetsBeforeTheyLeavePlay) {
  // Slot 4 is at 0 HP but visible. It drops out of opponents, everyone, those who harmed the hero
  // and an enemy's allies, even when it is the attacker itself; only class 2, the attacker itself,
  // still gives it.
  const struct {
    int attacker, targetclass;
    std::vector<int> expected;
  } cases[] = {{0, 0, {5}}, {0, 3, {0, 1, 5}}, {0, 7, {}}, {4, 1, {5}}, {4, 2, {4}}};
  for (const auto& c : cases) {
    standardfield();
    slot(4).stat[0][bstatHP] = 0;  // still visible
    slot(0).harmedby = flagsof({4});
    SlotFlags flags{};
    targetclassflags(flags, c.attacker, attackwith({{kClassWord, c.targetclass}}), *b);
    EXPECT_EQ(flagged(flags), c.expected) << "attacker " << c.attacker << " class " << c.targetclass;
    b = blankbattle();
  }
  standardfield();
  slot(4).stat[0][bstatHP] = 0;
  // Preference 1 takes the first flagged slot, which would be 4 if the struck-down enemy still
  // counted; the list must hold 5 instead.
  retarget(*b, 0, attackwith({{kClassWord, 0}, {kPreferenceWord, 1}}));
  EXPECT_EQ(listed(slot(0).targets), std::vector<int>{5});
}

TEST_F(Targeting, OnlyHeroesMayAimAtTheDead) {
  // Classes 4 and 10 allow the dead for a hero and give 0 for an enemy. Attacker 3 is the last
  // hero slot, as enemies begin at slot 4. The answer is compared as a number, so yes must be
  // exactly -1.
  const struct {
    int attacker, targetclass, expected;
  } cases[] = {{0, 4, -1}, {3, 10, -1}, {0, 0, 0}, {0, 3, 0}, {4, 4, 0}, {4, 10, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(allowsdeadtargets(c.attacker, attackwith({{kClassWord, c.targetclass}})), c.expected)
        << c.attacker << " " << c.targetclass;
}

// The distance stays squared. Half the width is rounded down, so 33 gives 16 and the centres are
// 117 - 26 = 91 apart; the bottoms are 84 - 60 = 24 apart. The sum is 8281 + 576 = 8857, the same
// in both directions.
TEST_F(Targeting, DistanceComparesCentresAcrossAndBottomsDown) {
  fixturehero(*b, 0, {{1}, 10, 20, 33, 40});   // centre 10 + 16, bottom 60
  fixtureenemy(*b, 0, {{1}, 100, 50, 34, 34});  // centre 117, bottom 84
  EXPECT_EQ(slotdistance2(0, 4, *b), 91 * 91 + 24 * 24);
  EXPECT_EQ(slotdistance2(4, 0, *b), 91 * 91 + 24 * 24);
  // About 80000 apart across, which squared is 6.4 billion and does not fit an int. The result
  // must stop at INT_MAX, as a wrapped value could make the farthest slot look nearest.
  slot(5).x = 40000;
  slot(0).x = -40000;
  EXPECT_EQ(slotdistance2(0, 5, *b), INT_MAX);  // far off: as far as can be
}

// The flags are handed over directly, so a case may flag slots no fixture filled. A random pick
// scales the draw over the 12 slots and draws again if that slot is not flagged: 0.9 gives slot
// 10, refused, then 0.5 gives slot 6. The preference stat word counts from 1, hence bstatHP + 1;
// at 0 the target stat word, which counts from 0, is used instead.
TEST_F(Targeting, DefaultTargetFollowsThePreference) {
  const struct {
    const char* what;
    int attacker, preference, setting, prefstatword, targetstat;
    SlotFlags flags;
    std::vector<double> draws;
    int expected;
  } cases[] = {
      {"first", 0, 1, 0, 0, 0, flagsof({1, 5, 6}), {}, 1},
      {"hero default is first", 0, 0, 0, 0, 0, flagsof({1, 5}), {}, 1},
      {"hero default on a random setting", 0, 0, 3, 0, 0, flagsof({1, 5}), {0.45}, 5},
      {"enemy default is random", 4, 0, 0, 0, 0, flagsof({0, 1}), {0.5, 0.09}, 1},
      {"nearest", 0, 2, 0, 0, 0, flagsof({4, 5, 6}), {}, 5},
      {"farthest", 0, 3, 0, 0, 0, flagsof({4, 5, 6}), {}, 4},
      {"random", 0, 4, 0, 0, 0, flagsof({4, 5, 6}), {0.9, 0.5}, 6},
      {"lowest HP", 0, 5, 0, bstatHP + 1, 0, flagsof({4, 5, 6}), {}, 5},
      {"highest HP", 0, 6, 0, bstatHP + 1, 0, flagsof({4, 5, 6}), {}, 6},
      {"highest through the target stat", 0, 6, 0, 0, bstatHP, flagsof({4, 5, 6}), {}, 6},
      {"highest MP: a tie goes to the lower slot", 0, 6, 0, bstatMP + 1, 0, flagsof({4, 5, 6}), {}, 4},
      {"lowest share, no maximum counts as 0", 0, 7, 0, bstatHP + 1, 0, flagsof({4, 5, 6, 7}), {}, 7},
      {"highest share", 0, 8, 0, bstatHP + 1, 0, flagsof({4, 5, 6, 7}), {}, 4},
      {"no such stat", 0, 5, 0, 30, 0, flagsof({5, 6}), {}, 5},
      {"no such preference", 0, 9, 0, 0, 0, flagsof({5, 6}), {}, 5},
      {"nothing flagged", 0, 1, 0, 0, 0, flagsof({}), {}, -1},
  };
  for (const auto& c : cases) {
    fixturehero(*b, 0, {{100}, 240, 80});
    fixtureenemy(*b, 0, {{100, 10}, 40, 70});   // HP 100/100, share 10000
    fixtureenemy(*b, 1, {{30, 10}, 200, 90});   // the nearest to the hero, at half its maximum
    // Shares are HP against maximum on a scale of 10000: slot 4 has 10000, slot 5 has 30 of 60 or
    // 5000, slot 6 has 120 of 150 or 8000. So slot 6 has the highest HP, but slot 4 the highest
    // share.
    slot(5).stat[1][bstatHP] = 60;
    fixtureenemy(*b, 2, {{120, 10}, 150, 80});  // HP above its maximum below
    slot(6).stat[1][bstatHP] = 150;
    fixtureenemy(*b, 3, {{5, 10}, 40, 130});
    // A maximum of 0 cannot be divided by; the share counts as 0, which makes slot 7 the lowest.
    slot(7).stat[1][bstatHP] = 0;
    const AttackRecord K = attackwith({{kPreferenceWord, c.preference},
                                       {kSettingWord, c.setting},
                                       {kPreferenceStatWord, c.prefstatword},
                                       {kTargetStatWord, c.targetstat}});
    ScriptedDraws draws(c.draws);
    EXPECT_EQ(pickdefaulttarget(c.flags, c.attacker, K, *b), c.expected) << c.what;
    // The count of draws is checked as well, so a preference that needs no chance must not use up
    // a random number.
    EXPECT_EQ(draws.used(), static_cast<int>(c.draws.size())) << c.what;
  }
}

TEST_F(Targeting, HeroAttackOnEveryoneLooksForAnEnemyFirst) {
  fixturehero(*b, 0, {{100}, 240, 80});
  fixturehero(*b, 1, {{100}, 248, 100});
  fixtureenemy(*b, 1, {{50}, 90, 100});
  fixtureenemy(*b, 3, {{50}, 40, 130});
  const AttackRecord K = attackwith({{kClassWord, 3}, {kPreferenceWord, 1}});
  SlotFlags flags;
  targetclassflags(flags, 0, K, *b);
  // Slots 0, 1, 5 and 7 are flagged. For a hero with class 3 the search starts among the enemies
  // and finds 5, though 0 is the lowest flagged slot; without that start, a plain attack on
  // everyone would aim at the hero's own side.
  EXPECT_EQ(pickdefaulttarget(flags, 0, K, *b), 5);
  EXPECT_EQ(pickdefaulttarget(flags, 5, K, *b), 0);  // an enemy's search starts at 0
  slot(5).visible = slot(7).visible = 0;
  targetclassflags(flags, 0, K, *b);
  EXPECT_EQ(pickdefaulttarget(flags, 0, K, *b), 0);  // no enemy: the first there is
}

TEST_F(Targeting, RandomPreferenceGivesUpAfterAThousandDraws) {
  const AttackRecord K = attackwith({{kPreferenceWord, 4}});
  ScriptedDraws draws(std::vector<double>(1000, 0.0));  // slot 0 every time
  // A draw of 0.0 gives slot 0, which is not flagged, so every try fails. The limit keeps the
  // search from running on without end, and the lowest flagged slot, 6, is taken instead.
  EXPECT_EQ(pickdefaulttarget(flagsof({6, 9}), 4, K, *b), 6);
  EXPECT_EQ(draws.used(), 1000);
  EXPECT_FALSE(draws.overran());
}

// The setting decides how many targets are taken, and the preference picks the one when it is not
// all. Setting 2 first draws once: below 0.33 it takes all, otherwise the preference decides. In
// the random case 0.5 gives slot 6, which is empty here, and 0.6 gives slot 7.
TEST_F(Targeting, AutomaticTargetsFollowTheTargetSetting) {
  const struct {
    const char* what;
    int setting, preference;
    std::vector<double> draws;
    std::vector<int> expected;
  } cases[] = {
      {"focused", 0, 3, {}, {4}},
      {"spread", 1, 0, {}, {4, 5, 7}},
      {"optional spread, below a third", 2, 3, {0.329}, {4, 5, 7}},
      {"optional spread, not below", 2, 3, {0.33}, {4}},
      {"random", 3, 4, {0.5, 0.6}, {7}},
      {"first", 4, 3, {}, {4}},
  };
  for (const auto& c : cases) {
    fixturehero(*b, 0, {{100}, 240, 80});
    fixtureenemy(*b, 0, {{50}, 40, 70});
    fixtureenemy(*b, 1, {{50}, 90, 100});
    fixtureenemy(*b, 3, {{50}, 200, 100});
    slot(0).targets = flagsof({1, 2, 3});  // old targets go
    const AttackRecord K = attackwith({{kSettingWord, c.setting}, {kPreferenceWord, c.preference}});
    ScriptedDraws draws(c.draws);
    retarget(*b, 0, K);
    EXPECT_EQ(listed(slot(0).targets), c.expected) << c.what;
    // The entry right after the last target must be -1, because readers of the list stop there.
    EXPECT_EQ(slot(0).targets[c.expected.size()], -1) << c.what;
    EXPECT_EQ(draws.used(), static_cast<int>(c.draws.size())) << c.what;
  }
}

TEST_F(Targeting, OptionalSpreadHitsEveryoneAboutOneTimeInThree) {
  fixtureenemy(*b, 0, {{50}, 40, 70});
  fixtureenemy(*b, 1, {{50}, 90, 100});
  fixturehero(*b, 0, {{100}, 240, 80});
  fixturehero(*b, 1, {{100}, 248, 100});
  const AttackRecord K = attackwith({{kSettingWord, 2}, {kPreferenceWord, 1}});
  std::vector<double> values;
  // The values 0.00 to 0.99 in steps of 0.01. Exactly 33 of them, 0.00 to 0.32, lie below 0.33.
  // Preference 1 draws nothing, so each of the 100 calls takes one value and the count comes out
  // exact.
  for (int i = 0; i < 100; ++i) values.push_back(i / 100.0);
  ScriptedDraws draws(values);
  int spread = 0;
  for (int i = 0; i < 100; ++i) {
    autotargets(*b, 4, K);
    const std::vector<int> got = listed(slot(4).targets);
    spread += got.size() == 2;
    EXPECT_TRUE(got == std::vector<int>({0, 1}) || got == std::vector<int>({0})) << i;
  }
  EXPECT_EQ(spread, 33);
}

TEST_F(Targeting, NothingToAimAtLeavesNoTargets) {
  fixturehero(*b, 0, {{100}, 240, 80});
  // Read as a list, this old content holds target 0, so the first setting checks that a choice
  // without candidates clears the list; the later settings check that it stays empty.
  slot(0).targets = flagsof({1, 2});
  for (int setting : {0, 1, 2, 3, 4}) {
    ScriptedDraws draws({0.0});
    autotargets(*b, 0, attackwith({{kSettingWord, setting}}));
    EXPECT_EQ(listed(slot(0).targets), std::vector<int>{}) << setting;
  }
}

// A hero with its menu open and a pending attack (id 3) waiting for targets.
class HeroTargeting : public Targeting {
 protected:
  // The base SetUp must come first, as it makes the battle that the rest fills. The open menu, the
  // ready flag and the full meter let tests tell a turn taken, which clears all three, from a
  // cancel, which leaves the menu open and the hero ready.
  void SetUp() override {
    Targeting::SetUp();
    fixturehero(*b, 0, {{100}, 240, 80});
    fixturehero(*b, 1, {{100}, 248, 100});
    fixtureenemy(*b, 0, {{50}, 40, 70});
    fixtureenemy(*b, 1, {{50}, 90, 100});
    fixtureenemy(*b, 2, {{50}, 40, 130});
    b->status.menuhero = 0;
    slot(0).ready = -1;
    b->readymeter[0] = kReadyMeterFull;
  }
  // Puts K under id 3 and asks for targets. The pending attack is stored as id + 1, so that 0 can
  // mean none. Target state 1 asks for the choice, 2 means it is under way and 0 that it is over.
  void aim(AttackRecord K) {
    b->attacks.put(kAttack, K);
    slot(0).pendingattack = kAttack + 1;
    slot(0).pendingdelay = 1;
    b->status.targetstate = 1;
  }
  static constexpr int kAttack = 3;
};

TEST_F(HeroTargeting, PreparationFollowsTheTargetSetting) {
  const struct {
    int setting;
    int singletarget, spreadstate, randomtarget, firsttarget;
    std::vector<int> chosen;
  } cases[] = {
      {0, -1, 0, 0, 0, {}},
      {1, 0, 0, 0, 0, {4, 5, 6}},
      {2, -1, 1, 0, 0, {}},
      {3, 0, 0, -1, 0, {}},
      {4, 0, 0, 0, -1, {}},
  };
  for (const auto& c : cases) {
    aim(attackwith({{kSettingWord, c.setting}, {kPreferenceWord, 3}}));
    // Leftovers of an earlier choice, which starttargeting() must clear: a stale chosen flag, mark
    // or target would otherwise carry over into this attack.
    b->status.chosen = flagsof({1});
    slot(0).targetmarks = flagsof({4});
    slot(0).targets = flagsof({2});
    starttargeting(*b);
    const BattleStatus& st = b->status;
    EXPECT_EQ(st.targetstate, 2) << c.setting;
    EXPECT_EQ(st.singletarget, c.singletarget) << c.setting;
    EXPECT_EQ(st.spreadstate, c.spreadstate) << c.setting;
    EXPECT_EQ(st.randomtarget, c.randomtarget) << c.setting;
    EXPECT_EQ(st.firsttarget, c.firsttarget) << c.setting;
    EXPECT_EQ(flagged(st.chosen), c.chosen) << c.setting;
    EXPECT_EQ(flagged(st.targetable), (std::vector<int>{4, 5, 6})) << c.setting;
    // The preference places the cursor for every setting, even those where it is not a single free
    // choice.
    EXPECT_EQ(st.targetcursor, 6) << c.setting;  // the farthest
    EXPECT_EQ(flagged(slot(0).targetmarks), std::vector<int>{}) << c.setting;
    EXPECT_EQ(listed(slot(0).targets), std::vector<int>{}) << c.setting;
    EXPECT_EQ(b->chosenattack, kAttack);
  }
}

// Preparation, choice and confirmation all happen in one step with no key held. The pending attack
// stays, as it is still to be carried out; a cancel would set it to 0.
TEST_F(HeroTargeting, AutomaticChoiceTakesTheTurnWithoutACursor) {
  aim(attackwith({{kSettingWord, 1}}, {abitAutoTarget}));
  press({});
  targetingstep(*b);
  EXPECT_EQ(listed(slot(0).targets), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(b->status.targetstate, 0);
  EXPECT_EQ(b->status.menuhero, -1);
  EXPECT_EQ(slot(0).ready, 0);
  EXPECT_EQ(b->readymeter[0], 0);
  EXPECT_EQ(slot(0).pendingattack, kAttack + 1);
}

TEST_F(HeroTargeting, ChoosingAmongTheDeadMarksTargetsToKeep) {
  slot(1).visible = 0;
  slot(1).stat[0][bstatHP] = 0;
  aim(attackwith({{kClassWord, 10}}));
  press({});
  targetingstep(*b);
  EXPECT_EQ(b->status.maytargetdead, -1);
  EXPECT_EQ(b->status.targetcursor, 1);
  press({ccUse});
  targetingstep(*b);
  EXPECT_EQ(listed(slot(0).targets), std::vector<int>{1});
  // The marks are flags indexed by slot, the targets a list ended by -1. A dead target is entered
  // in both; a living one, as in the optional spread test, only in the list.
  EXPECT_EQ(flagged(slot(0).targetmarks), std::vector<int>{1});
  EXPECT_EQ(b->status.maytargetdead, 0);
  EXPECT_EQ(b->status.menuhero, -1);
  EXPECT_EQ(slot(0).ready, 0);
  EXPECT_EQ(b->readymeter[0], 0);
}

TEST_F(HeroTargeting, NothingToAimAtEndsTheChoiceAsACancel) {
  b->lmplevel[0] = 2;
  b->itemslot[0] = 5;
  // Hero 1 is alive, so class 10 flags nothing. The same step that prepares the choice ends it,
  // and undoes what the attack would have spent: the level goes to 0 and the item slot to -1, as 0
  // is a slot of its own.
  aim(attackwith({{kClassWord, 10}}));  // no dead ally
  press({});
  targetingstep(*b);
  EXPECT_EQ(b->status.targetstate, 0);
  EXPECT_EQ(b->status.menuhero, 0);  // back in its menu
  EXPECT_EQ(slot(0).pendingattack, 0);
  EXPECT_EQ(b->lmplevel[0], 0);
  EXPECT_EQ(b->itemslot[0], -1);
  EXPECT_EQ(slot(0).ready, -1);
}

TEST_F(HeroTargeting, CancelDropsTheAttackAndWhatItWouldSpend) {
  aim(attackwith({}));
  press({});
  targetingstep(*b);
  ASSERT_EQ(b->status.targetstate, 2);
  b->lmplevel[0] = 3;
  b->itemslot[0] = 7;
  // With use held as well, cancel must win. All three controls are then zeroed, so the same press
  // cannot act again on what reads the controls next.
  press({ccCancel, ccUse, ccRun});
  targetingstep(*b);
  EXPECT_EQ(slot(0).pendingattack, 0);
  EXPECT_EQ(b->lmplevel[0], 0);
  EXPECT_EQ(b->itemslot[0], -1);
  EXPECT_EQ(b->status.targetstate, 0);
  EXPECT_EQ(b->status.menuhero, 0);
  EXPECT_EQ(controls[ccCancel], 0);
  EXPECT_EQ(controls[ccUse], 0);
  EXPECT_EQ(controls[ccRun], 0);
  EXPECT_EQ(listed(slot(0).targets), std::vector<int>{});  // use did not confirm
}

// Only the distance along the pressed direction counts. From slot 4 to the right, slot 7 is at the
// same height and nearer overall, yet slot 5 wins, because both are 50 across and the lower slot
// breaks the tie. A target must lie strictly that way, so 7 cannot be reached from 5 by going
// right.
TEST_F(HeroTargeting, CursorMovesToTheNearestTargetThatWay) {
  // Enemies: slot 4 at 40, 70; slot 5 at 90, 100; slot 6 at 40, 130; slot 7 at 90, 70.
  fixtureenemy(*b, 3, {{50}, 90, 70});
  const struct {
    int from;
    int control;
    int expected;
  } cases[] = {
      {4, ccRight, 5},  // 5 and 7 lie 50 to the right: the lower slot
      {5, ccLeft, 4},
      {4, ccDown, 5},   // 100 is nearer than 130
      {6, ccUp, 5},
      {4, ccUp, 4},     // slot 7 at the same height is not above
      {4, ccLeft, 4},   // nothing that way
      {5, ccRight, 5},
  };
  aim(attackwith({{kSettingWord, 0}}));
  press({});
  targetingstep(*b);
  for (const auto& c : cases) {
    // The cursor is set by hand so that no case depends on the one before. The choice stays under
    // way throughout, as neither use nor cancel is pressed.
    b->status.targetcursor = c.from;
    press({c.control});
    targetingstep(*b);
    EXPECT_EQ(b->status.targetcursor, c.expected) << c.from << " " << c.control;
  }
}

// Spread state 1 means all targets may be selected, 2 that they are. The cursor keeps its slot in
// both, so undoing the spread returns to the same single target.
TEST_F(HeroTargeting, MovingOffAnOptionalSpreadSelectsAll) {
  aim(attackwith({{kSettingWord, 2}, {kPreferenceWord, 1}}));
  press({});
  targetingstep(*b);
  ASSERT_EQ(b->status.targetcursor, 4);
  press({ccUp});  // nothing above slot 4; up does not spread
  targetingstep(*b);
  EXPECT_EQ(b->status.spreadstate, 1);
  press({ccLeft});  // nothing left of slot 4 either: all targets
  targetingstep(*b);
  EXPECT_EQ(b->status.spreadstate, 2);
  EXPECT_EQ(flagged(b->status.chosen), (std::vector<int>{4, 5, 6}));
  press({ccRight});  // undoes the spread, and the cursor stays for this tick
  targetingstep(*b);
  EXPECT_EQ(b->status.spreadstate, 1);
  EXPECT_EQ(flagged(b->status.chosen), std::vector<int>{});
  EXPECT_EQ(b->status.targetcursor, 4);
  EXPECT_EQ(controls[ccRight], 0);
  press({ccLeft});
  targetingstep(*b);
  // In spread state 2 use confirms the chosen flags, not the cursor's slot 4 alone.
  press({ccUse});
  targetingstep(*b);
  EXPECT_EQ(listed(slot(0).targets), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(flagged(slot(0).targetmarks), std::vector<int>{});  // the living are not kept
}

TEST_F(HeroTargeting, RandomCursorJumpsOneOrTwoTargetsEachTick) {
  aim(attackwith({{kSettingWord, 3}, {kPreferenceWord, 1}}));
  press({});
  {
    // The lower draw moves the cursor one target on, the higher one two, round the targetable
    // slots 4, 5 and 6. The first step both prepares the choice and moves the cursor, so it takes
    // a draw already.
    ScriptedDraws draws({0.4, 0.6});  // one step, then two
    targetingstep(*b);                // prepared on 4, then one step
    EXPECT_EQ(b->status.targetcursor, 5);
    targetingstep(*b);
    EXPECT_EQ(b->status.targetcursor, 4);  // 6, then round to 4
  }
  {
    press({ccRight});  // the keys do not move a random cursor
    ScriptedDraws draws({0.0});
    targetingstep(*b);
    EXPECT_EQ(b->status.targetcursor, 5);
  }
  // The cursor jumps before use is looked at: from 5 the draw of 0.0 takes it to 6, and 6 is what
  // gets confirmed.
  press({ccUse});
  ScriptedDraws draws({0.0});
  targetingstep(*b);
  EXPECT_EQ(listed(slot(0).targets), std::vector<int>{6});
}

TEST_F(HeroTargeting, FirstTargetCursorStaysOnTheFirst) {
  aim(attackwith({{kSettingWord, 4}, {kPreferenceWord, 3}}));
  press({});
  targetingstep(*b);
  // Preference 3 would place the cursor on the farthest, slot 6, but setting 4 pulls it to the
  // first targetable slot within the same step.
  EXPECT_EQ(b->status.targetcursor, 4);
  // The cursor is worked out anew from the targetable flags at the next step, so it moves to 5;
  // the down key does not take it on to 6.
  b->status.targetable = flagsof({5, 6});  // slot 4 died meanwhile
  press({ccDown});
  targetingstep(*b);
  EXPECT_EQ(b->status.targetcursor, 5);
}

TEST_F(HeroTargeting, NoTargetLeftWaitsForCancel) {
  aim(attackwith({}));
  press({});
  targetingstep(*b);
  // With nothing targetable, use must not confirm an empty list, which would spend the turn on
  // nothing. The choice stays open with the menu hero unchanged.
  b->status.targetable.fill(0);
  press({ccUse});
  targetingstep(*b);
  EXPECT_EQ(b->status.targetstate, 2);
  EXPECT_EQ(b->status.menuhero, 0);
  EXPECT_EQ(listed(slot(0).targets), std::vector<int>{});
}

TEST_F(HeroTargeting, AnAttackThatDoesNotExistIsNotAimed) {
  // Stored as id + 1, this is id kBlankBattleLastId + 1, the first one past the end. The choice
  // must end before any target is flagged, since there is no attack record to read the class from.
  slot(0).pendingattack = kBlankBattleLastId + 2;
  b->status.targetstate = 1;
  press({});
  targetingstep(*b);
  EXPECT_EQ(b->status.targetstate, 0);
  EXPECT_EQ(slot(0).pendingattack, 0);
  EXPECT_EQ(flagged(b->status.targetable), std::vector<int>{});
}

}  // namespace
