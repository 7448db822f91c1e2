// Attacks used on the party outside battle: whom they may target, what they
// do through the battle's resolution, learning from items, and the target
// picker reached from the items screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "builder_heroes.h"
#include "fieldgame.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "graphics/input.h"
#include "graphics/text.h"
#include "menus/fieldattacks.h"
#include "menus/itemscreen.h"
#include "world/controls.h"
#include "world/gamestate.h"

namespace {

constexpr int kAna = 0, kBo = 1, kCy = 2;
constexpr int kPotion = 0;
constexpr int kNoAttack = -1;

// The attacks are written by FieldGame::SetUp(). A test may call start() again for each case,
// which puts the party's HP and Mag back.
class FieldAttacks : public FieldGame {
 protected:
  // Ana (slot 0) and Cy (slot 3) standing, Bo (slot 1) at 0 HP, slot 2 empty.
  void start() {
    open();
    fieldhero(0, kAna, "Ana", 10, 500, 7);
    fieldhero(1, kBo, "Bo", 0, 500, 9);
    fieldhero(3, kCy, "Cy", 20, 500, 10);
  }
  static void put(int entry, int id, int num) {
    inventoryslots[static_cast<size_t>(entry)] = InventoryEntry{-1, id, num, ""};
    inventoryslottext(entry);
  }
  static int count(int entry) { return inventoryslots[static_cast<size_t>(entry)].num; }
  int heard(int effect) const {
    return static_cast<int>(std::count(sounds.effects().begin(), sounds.effects().end(), effect));
  }
};

// fieldtargetok() answers -1 for yes and 0 for no. Slot 2 is empty and so stays 0 in each row,
// even for the classes that take the fallen.
TEST_F(FieldAttacks, WhoMayBeTargeted) {
  start();
  const struct {
    const char* what;
    int attack;
    std::array<int, 4> valid;  // slots 0..3
  } cases[] = {
      {"teaching only: the living", kNoAttack, {-1, 0, 0, -1}},
      {"a heal: the living", kFieldHeal, {-1, 0, 0, -1}},
      {"target class 4: the fallen as well", kFieldAnyone, {-1, -1, 0, -1}},
      {"target class 10: only the fallen", kFieldRevive, {0, -1, 0, 0}},
      {"an attack beyond the last", kFieldLastAttack + 1, {0, 0, 0, 0}},
      {"an id below -1", -2, {0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    for (int s = 0; s < 4; ++s) EXPECT_EQ(fieldtargetok(s, c.attack, party), c.valid[static_cast<size_t>(s)]) << c.what << ", slot " << s;
  EXPECT_EQ(fieldtargetok(-1, kFieldHeal, party), 0);
  EXPECT_EQ(fieldtargetok(partyslots, kFieldHeal, party), 0);
}

TEST_F(FieldAttacks, NextTarget) {
  start();
  const struct {
    const char* what;
    int step, from, attack;
    // With stay the starting slot itself is tried before stepping. boup gives Bo 5 HP, so that
    // nobody is fallen.
    bool stay, boup;
    // The target comes back through the reference: going down from 0 passes fallen slot 1 and
    // empty slot 2 and lands on 3. When no slot is valid it becomes -1 and the result is 0.
    int result, target;
  } cases[] = {
      {"down skips the fallen and the empty", 1, 0, kFieldHeal, false, false, -1, 3},
      {"down wraps", 1, 3, kFieldHeal, false, false, -1, 0},
      {"up wraps", -1, 0, kFieldHeal, false, false, -1, 3},
      {"staying keeps a valid target", 1, 3, kFieldHeal, true, false, -1, 3},
      {"staying moves off a target no longer valid", 1, 1, kFieldHeal, true, false, -1, 3},
      {"a revive finds the fallen", 1, 0, kFieldRevive, false, false, -1, 1},
      {"a revive with nobody fallen finds none", 1, 0, kFieldRevive, false, true, 0, -1},
  };
  for (const auto& c : cases) {
    party[1].stats[0][statHP] = c.boup ? 5 : 0;
    int target = c.from;
    EXPECT_EQ(nextfieldtarget(c.step, target, c.attack, party, c.stay), c.result) << c.what;
    EXPECT_EQ(target, c.target) << c.what;
  }
}

TEST_F(FieldAttacks, AttackerAverageOfTheActiveHeroes) {
  // Mend heals by the attacker's Mag; -1 averages the active heroes' Mag,
  // halves to even.
  const struct {
    const char* what;
    // 16 / 2 is 8, 17 / 2 = 8.5 goes to the even 8, and 19 / 2 = 9.5 to the even 10. Rounding
    // halves up would give 9 in the second row.
    int anamag, cymag, heal;
  } cases[] = {
      {"7 and 9", 7, 9, 8}, {"7 and 10 round to 8", 7, 10, 8}, {"9 and 10 round to 10", 9, 10, 10},
  };
  start();
  // Bo's Mag of 9 must stay out of the average, which the cases work out from Ana and Cy alone.
  party[1] = PartySlot{};
  for (const auto& c : cases) {
    fieldhero(0, kAna, "Ana", 10, 500, c.anamag);
    fieldhero(3, kCy, "Cy", 20, 500, c.cymag);
    fieldattackeffect(-1, 0, kFieldMend, 0, party);
    EXPECT_EQ(hp(0), 10 + c.heal) << c.what;
  }
  // A slot's own Mag when it is the attacker.
  fieldhero(0, kAna, "Ana", 10, 500, 7);
  // Cy still has Mag 10 from the last case, so 10 + 10 = 20. The average of his 10 and Ana's 7
  // would give 18.
  fieldattackeffect(3, 0, kFieldMend, 0, party);
  EXPECT_EQ(hp(0), 20);
}

TEST_F(FieldAttacks, NoActiveHeroAveragesToNothing) {
  start();
  // The active slots are all emptied and the target stands in slot 4, outside them, so the
  // target's own Mag of 7 does not enter the average.
  for (int s = 0; s < activeslots; ++s) party[static_cast<size_t>(s)] = PartySlot{};
  fieldhero(4, kAna, "Ana", 10, 500, 7);
  fieldattackeffect(-1, 4, kFieldMend, 0, party);
  // Mag 0 heals the least an attack that hits does: 1.
  EXPECT_EQ(hp(4), 11);
}

TEST_F(FieldAttacks, ApplyingToOneOrAll) {
  const struct {
    const char* what;
    int attack, target, all;
    // The result is -1 when somebody was affected, else 0. Once Bo is revived he is no valid
    // target for a revive, and nobody else has fallen, so the cursor slot ends at -1.
    int result, aftertarget;
    // Ana's maximum of 110 has room for exactly the 100 of one heal. Shared by all, each target
    // gets 100 / 3 = 33, so 10 becomes 43 and 20 becomes 53.
    std::array<int, 4> hps;
  } cases[] = {
      {"a heal on one hero, within the maximum", kFieldHeal, 0, 0, -1, 0, {110, 0, 0, 20}},
      {"a fallen target is not healed", kFieldHeal, 1, 0, 0, 1, {10, 0, 0, 20}},
      {"all: every valid hero", kFieldHeal, 0, 2, -1, 0, {110, 0, 0, 120}},
      {"a revive moves the cursor on from the revived", kFieldRevive, 1, 0, -1, -1, {10, 100, 0, 20}},
      {"shared by all: 100 split among two targets plus one", kFieldSpread, 0, 2, -1, 0, {43, 0, 0, 53}},
  };
  for (const auto& c : cases) {
    start();
    party[0].stats[1][statHP] = 110;
    int target = c.target;
    sounds.clear();
    EXPECT_EQ(applyfieldattack(c.attack, target, 0, party, c.all), c.result) << c.what;
    EXPECT_EQ(target, c.aftertarget) << c.what;
    for (int s = 0; s < 4; ++s) EXPECT_EQ(hp(s), c.hps[static_cast<size_t>(s)]) << c.what << ", slot " << s;
    EXPECT_EQ(heard(kFieldHealSound), c.result ? (c.all ? 2 : 1) : 0) << c.what;
  }
}

TEST_F(FieldAttacks, LearningFromAnItem) {
  HeroDef ana;
  ana.name = "Ana";
  // A spell entry is the attack id plus one and a level, where level 0 marks what an item can
  // teach. One trylearn() call fills both entry 0 and entry 5 of this list.
  ana.spells[0][0] = {kFieldTaught + 1, 0};
  ana.spells[0][5] = {kFieldTaught + 1, 0};
  ana.spells[0][6] = {kFieldTaught + 1, 3};  // learnt at a level, not from items
  ana.spells[1][0] = {kFieldTaught + 1, 0};  // the entry already holds a spell
  setherorecord(game, kAna, ana);
  start();
  // Another spell is put here first, so the check below shows that trylearn() does not overwrite
  // an entry in use.
  party[0].spelllists[1][0] = kFieldMend + 1;
  EXPECT_EQ(trylearn(0, kFieldTaught + 1, 0), 1);
  EXPECT_EQ(party[0].spelllists[0][0], kFieldTaught + 1);
  EXPECT_EQ(party[0].spelllists[0][5], kFieldTaught + 1);
  EXPECT_EQ(party[0].spelllists[0][6], 0);
  EXPECT_EQ(party[0].spelllists[1][0], kFieldMend + 1);
  EXPECT_EQ(trylearn(0, kFieldTaught + 1, 0), 0) << "nothing left to fill";
  takelog();
  EXPECT_EQ(trylearn(2, kFieldTaught + 1, 0), 0);
  EXPECT_TRUE(has(takelog(), "trylearn fail on empty party slot 2"));
}

TEST_F(FieldAttacks, ThePickerTeachesAndShowsWhatWasLearnt) {
  HeroDef ana;
  ana.name = "Ana";
  ana.spells[0][0] = {kFieldTaught + 1, 0};
  setherorecord(game, kAna, ana);
  start();
  const std::string learnt = "Ana learned Fire2";
  {
    // Space teaches, two empty reads leave the message up, and Enter ends it, which makes four
    // refreshes. The block ends this script before the second one begins.
    KeyScript keys({{scSpace}, {}, {}, {scEnter}});
    // The picker takes the taught attack by its plain id, while trylearn() and the spell lists use
    // the id plus one.
    EXPECT_EQ(fieldtargetpicker(kNoAttack, kFieldTaught, "Scroll", 0), -1);
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(keys.refreshes(), 4) << "the message stays until a key is pressed";
  }
  EXPECT_EQ(party[0].spelllists[0][0], kFieldTaught + 1);
  EXPECT_EQ(sounds.effects(), (std::vector<int>{genLearntSFX, kFieldLearnSound}));
  ASSERT_GE(shown.count(), 1);
  EXPECT_TRUE(textshown(shown.at(-1), learnt, centertextx(learnt, 160), 95, uicolourof(13)));
  // Cy does not list it: he cannot learn it.
  sounds.clear();
  // The picker starts from the remembered cursor, so this puts it on Cy in slot 3.
  fieldtargetcursor = 3;
  KeyScript again(std::vector<std::vector<int>>{{scSpace}});
  EXPECT_EQ(fieldtargetpicker(kNoAttack, kFieldTaught, "Scroll", 0), 0);
  EXPECT_EQ(sounds.effects(), (std::vector<int>{genCannotLearnSFX}));
}

TEST_F(FieldAttacks, OptionalSpreadIsRemembered) {
  start();
  party[0].stats[0][statHP] = party[3].stats[0][statHP] = 10;
  // HP and fieldtargetall carry over from step to step. At 2 both heroes get 33 each. The plain
  // heal sets it to 0, so the last spread goes to Ana alone, who gets the full 100, from 176 to
  // 276.
  const struct {
    const char* what;
    int attack;
    std::vector<std::vector<int>> frames;
    int all;        // fieldtargetall afterwards
    int anahp, cyhp;
  } steps[] = {
      {"right spreads the shared heal over both", kFieldSpread, {{scRight}, {scSpace}}, 2, 43, 43},
      {"the next use spreads again", kFieldSpread, {{scSpace}}, 2, 76, 76},
      {"an attack without the choice aims at one", kFieldHeal, {{scSpace}}, 0, 176, 76},
      {"and the choice is forgotten", kFieldSpread, {{scSpace}}, 0, 276, 76},
  };
  for (const auto& s : steps) {
    KeyScript keys(s.frames);
    EXPECT_EQ(fieldtargetpicker(s.attack, -1, "Heal", 0), -1) << s.what;
    EXPECT_FALSE(keys.overran()) << s.what;
    EXPECT_EQ(fieldtargetall, s.all) << s.what;
    EXPECT_EQ(hp(0), s.anahp) << s.what;
    EXPECT_EQ(hp(3), s.cyhp) << s.what;
  }
}

TEST_F(FieldAttacks, NoValidTargetCancels) {
  start();
  party[1].stats[0][statHP] = 3;  // nobody has fallen: a revive has no target
  KeyScript keys(std::vector<std::vector<int>>{{scSpace}});
  EXPECT_EQ(fieldtargetpicker(kFieldRevive, -1, "Revive", 0), 0);
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(fieldtargetcursor, -1);
  EXPECT_EQ(sounds.effects(), (std::vector<int>{genCancelSFX}));
  EXPECT_EQ(hp(1), 3);
}

TEST_F(FieldAttacks, HealingItemFromTheItemsScreen) {
  setitem(kPotion, "Potion", 0, kFieldHeal + 1, 1);
  const struct {
    const char* what;
    // The first two Spaces pick the potion and open the picker. From there each Space heals and
    // uses up one potion; of the last two Escs, one closes the picker and one the screen.
    std::vector<std::vector<int>> frames;
    int potions, anahp, cyhp, heals;
  } cases[] = {
      {"a cancelled pick uses nothing", {{}, {scDown}, {scSpace}, {scSpace}, {scEsc}, {scEsc}}, 3, 10, 20, 0},
      {"one heal, then the picker opens again until cancelled",
       {{}, {scDown}, {scSpace}, {scSpace}, {scSpace}, {}, {scEsc}, {scEsc}}, 2, 60, 20, 1},
      {"a second heal on the next hero",
       {{}, {scDown}, {scSpace}, {scSpace}, {scSpace}, {}, {scDown}, {scSpace}, {}, {scEsc}, {scEsc}}, 1, 60, 60, 2},
  };
  for (const auto& c : cases) {
    start();
    // A maximum of 60 cuts the heal of 100 short, so Ana goes from 10 to 60 and Cy from 20 to 60.
    party[0].stats[1][statHP] = party[3].stats[1][statHP] = 60;
    put(0, kPotion, 3);
    sounds.clear();
    KeyScript keys(c.frames);
    EXPECT_EQ(inventoryscreen(), 0) << c.what;
    EXPECT_FALSE(keys.overran()) << c.what;
    EXPECT_EQ(count(0), c.potions) << c.what;
    EXPECT_EQ(hp(0), c.anahp) << c.what;
    EXPECT_EQ(hp(3), c.cyhp) << c.what;
    EXPECT_EQ(heard(kFieldHealSound), c.heals) << c.what;
  }
}

}  // namespace
