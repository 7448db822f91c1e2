// Putting equipment on and taking it off: the stat bonuses, the caps, the
// default weapon and the inventory.
#include <gtest/gtest.h>

#include "builder_general.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "itemgame.h"
#include "world/equipment.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/party.h"

namespace {

constexpr int kClub = 0, kSword = 1, kAxe = 2, kMail = 3;
constexpr int kFirstCaseItem = 10;
constexpr int kAttackWord = 48, kPictureWord = 52, kPaletteWord = 53, kBonusWord = 54;
constexpr int kCapWord = 65;
constexpr int kAtk = 2, kDef = 4, kSpeed = 8;

class Equipment : public ItemGame {
 protected:
  void SetUp() override {
    ItemGame::SetUp();
    setgeneralword(game, genMaxItem, 30);
    weapon(kClub, 3, 4, 5, {{kAtk, 2}});
    weapon(kSword, 7, 8, 9, {{statHP, 10}, {kAtk, 5}});
    weapon(kAxe, 0, 6, 1, {{kAtk, 8}, {kSpeed, -3}});
    bonuses(kMail, {{kDef, 9}, {statHP, 10}});
  }
  // Opens the game; party slot 0 has 10 in every stat and the club as its
  // default weapon, and wears nothing.
  void start() {
    open();
    party[0].stats[0] = party[0].stats[1] = {};
    for (int i = 0; i < kStatCount; ++i) party[0].stats[0][static_cast<size_t>(i)] = party[0].stats[1][static_cast<size_t>(i)] = 10;
    party[0].stats[0][statDefaultWeapon] = kClub + 1;
    party[0].eqstuff = {};
    party[0].bmenu = {};
  }
  void bonuses(int item, std::initializer_list<std::pair<int, int>> stats) {
    for (const auto& [stat, value] : stats) setitemword(game, item, kBonusWord + stat, value);
  }
  void weapon(int item, int attack, int picture, int palette, std::initializer_list<std::pair<int, int>> stats) {
    setitemword(game, item, kAttackWord, attack);
    setitemword(game, item, kPictureWord, picture);
    setitemword(game, item, kPaletteWord, palette);
    bonuses(item, stats);
  }
  static void put(int slot, int item, int count) {
    inventoryslots[static_cast<size_t>(slot)] = InventoryEntry{-1, item, count, ""};
    inventoryslottext(slot);
  }
  static int have(int item) { return itemtotal(item + 1); }
  static int cur(int stat) { return party[0].stats[0][static_cast<size_t>(stat)]; }
  static int max(int stat) { return party[0].stats[1][static_cast<size_t>(stat)]; }
  static std::vector<HeroStats> allstats() {
    std::vector<HeroStats> all;
    for (const PartySlot& p : party) all.push_back(p.stats);
    return all;
  }
  static void setstat(int stat, int current, int maximum) {
    party[0].stats[0][static_cast<size_t>(stat)] = current;
    party[0].stats[1][static_cast<size_t>(stat)] = maximum;
  }
};

TEST_F(Equipment, BonusesAndCaps) {
  // One armour item per case with a single bonus; equipped, then taken off.
  const struct {
    const char* what;
    int stat, current, maximum, bonus, cap;
    int oncurrent, onmaximum, offcurrent, offmaximum;
  } cases[] = {
      {"HP keeps its current value", statHP, 30, 50, 10, 0, 30, 60, 30, 50},
      {"MP keeps its current value", statMP, 3, 8, 4, 0, 3, 12, 3, 8},
      {"a lowered HP maximum lowers the current HP", statHP, 50, 50, -10, 0, 40, 40, 40, 50},
      {"other stats follow the new maximum", kAtk, 7, 10, 5, 0, 15, 15, 10, 10},
      {"a cap holds the stat; taking off subtracts the whole bonus", kDef, 95, 95, 9, 99, 99, 99, 90, 90},
      {"a cap holds a stat the item does not change", kDef, 120, 120, 0, 99, 99, 99, 99, 99},
      {"a cap below 1 is none", kAtk, 10, 10, 5, -1, 15, 15, 10, 10},
  };
  int item = kFirstCaseItem;
  for (const auto& c : cases) bonuses(item++, {{c.stat, c.bonus}});
  start();
  item = kFirstCaseItem;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gen[static_cast<size_t>(kCapWord + c.stat)] = c.cap;
    setstat(c.stat, c.current, c.maximum);
    put(0, item, 1);
    equipitem(item + 1, 0, 1, kClub + 1, party);
    EXPECT_EQ(cur(c.stat), c.oncurrent);
    EXPECT_EQ(max(c.stat), c.onmaximum);
    EXPECT_EQ(party[0].eqstuff[1], item + 1);
    EXPECT_EQ(have(item), 0);
    removeequipment(0, 1, kClub + 1, party, true);
    EXPECT_EQ(cur(c.stat), c.offcurrent);
    EXPECT_EQ(max(c.stat), c.offmaximum);
    EXPECT_EQ(party[0].eqstuff[1], 0);
    EXPECT_EQ(have(item), 1);
    EXPECT_EQ(party[0].eqstuff[0], 0) << "the re-equip flag acts on the weapon slot only";
    gen[static_cast<size_t>(kCapWord + c.stat)] = 0;
    ++item;
  }
}

TEST_F(Equipment, AWeaponBringsItsPictureAndAttack) {
  start();
  put(0, kSword, 2);
  put(1, kAxe, 1);
  equipitem(kSword + 1, 0, kWeaponSlot, kClub + 1, party);
  EXPECT_EQ(have(kSword), 1);
  EXPECT_EQ(cur(statWeaponPic), 8);
  EXPECT_EQ(max(statWeaponPic), 9);
  EXPECT_EQ(party[0].bmenu[0], 7);
  EXPECT_EQ(max(statHP), 20);
  // Changing weapons as the equip screen does: the sword goes back, one axe is
  // taken, and an attack word of 0 gives attack 1.
  removeequipment(0, kWeaponSlot, kClub + 1, party, false);
  equipitem(kAxe + 1, 0, kWeaponSlot, kClub + 1, party);
  EXPECT_EQ(have(kSword), 2);
  EXPECT_EQ(have(kAxe), 0);
  EXPECT_EQ(party[0].eqstuff[0], kAxe + 1);
  EXPECT_EQ(party[0].bmenu[0], 1);
  EXPECT_EQ(cur(statWeaponPic), 6);
  EXPECT_EQ(max(statHP), 10);
  EXPECT_EQ(cur(statHP), 10);
  EXPECT_EQ(max(kAtk), 18);
  EXPECT_EQ(max(kSpeed), 7);
}

TEST_F(Equipment, TheDefaultWeaponNeverPassesTheInventory) {
  start();
  equipitem(kClub + 1, 0, kWeaponSlot, kClub + 1, party);
  EXPECT_EQ(party[0].eqstuff[0], kClub + 1) << "equipped though the inventory holds none";
  EXPECT_EQ(max(kAtk), 12);
  // Taken off with the re-equip flag, it is put straight back.
  removeequipment(0, kWeaponSlot, kClub + 1, party, true);
  EXPECT_EQ(party[0].eqstuff[0], kClub + 1);
  EXPECT_EQ(max(kAtk), 12);
  EXPECT_EQ(have(kClub), 0);
  // Without the flag the slot stays empty, and the club does not go to the inventory.
  removeequipment(0, kWeaponSlot, kClub + 1, party, false);
  EXPECT_EQ(party[0].eqstuff[0], 0);
  EXPECT_EQ(max(kAtk), 10);
  EXPECT_EQ(have(kClub), 0);
  // In an armour slot it is an item like any other.
  put(0, kClub, 1);
  equipitem(kClub + 1, 0, 2, kClub + 1, party);
  EXPECT_EQ(have(kClub), 0);
  removeequipment(0, 2, kClub + 1, party, true);
  EXPECT_EQ(have(kClub), 1);
}

TEST_F(Equipment, WithoutADefaultWeaponTheWeaponSlotEmptiesFully) {
  // A hero with no default weapon: taking the sword off with the re-equip
  // flag leaves no picture and attack 1, not the sword's.
  start();
  party[0].stats[0][statDefaultWeapon] = 0;
  put(0, kSword, 1);
  equipitem(kSword + 1, 0, kWeaponSlot, 0, party);
  ASSERT_EQ(party[0].bmenu[0], 7);
  removeequipment(0, kWeaponSlot, 0, party, true);
  EXPECT_EQ(party[0].eqstuff[0], 0);
  EXPECT_EQ(party[0].bmenu[0], 1);
  EXPECT_EQ(cur(statWeaponPic), 0);
  EXPECT_EQ(max(statWeaponPic), 0);
  EXPECT_EQ(max(kAtk), 10);
  EXPECT_EQ(have(kSword), 1);
}

TEST_F(Equipment, NothingToDo) {
  start();
  const std::vector<HeroStats> before = allstats();
  // An empty slot: nothing, not even the default weapon with the flag.
  removeequipment(0, kWeaponSlot, kClub + 1, party, true);
  EXPECT_EQ(party[0].eqstuff[0], 0);
  // Slots out of range and no item.
  put(0, kMail, 1);
  for (int slot : {-1, 41}) {
    equipitem(kMail + 1, slot, 1, 0, party);
    removeequipment(slot, 1, 0, party, true);
  }
  for (int where : {-1, kEquipSlots}) {
    equipitem(kMail + 1, 0, where, 0, party);
    removeequipment(0, where, 0, party, true);
  }
  equipitem(0, 0, 1, 0, party);
  EXPECT_EQ(allstats(), before);
  EXPECT_EQ(have(kMail), 1);
  EXPECT_EQ(party[0].eqstuff, (std::array<int, 5>{}));
}

// The wear bits: bit h of words 66..99 lets hero definition h wear the item.
TEST(ItemWearable, OneBitPerHeroDefinition) {
  std::array<int, 100> item{};
  item[66] = 0x0001;   // hero 0
  item[67] = 0x8000;   // hero 31
  item[99] = -32768;   // hero 543: the top bit of the last word, stored signed
  const struct {
    int heroid;
    bool want;
  } cases[] = {{0, true}, {1, false}, {31, true}, {32, false}, {543, true}, {544, false}, {-1, false}};
  for (const auto& c : cases) EXPECT_EQ(itemwearable(item, c.heroid), c.want) << c.heroid;
  // A record cut short holds no bits past its end.
  EXPECT_FALSE(itemwearable(std::span<const int>(item.data(), 67), 31));
  EXPECT_TRUE(itemwearable(std::span<const int>(item.data(), 67), 0));
}

}  // namespace
