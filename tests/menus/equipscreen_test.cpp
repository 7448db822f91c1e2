// The equip screen: entering a slot, putting an item on, taking it off,
// "-REMOVE-", switching heroes and the preview, played through with a
// scripted keyboard.
#include <gtest/gtest.h>

#include "builder_general.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "graphics/input.h"
#include "menus/equipscreen.h"
#include "screentest.h"
#include "world/controls.h"
#include "world/equipment.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/party.h"

namespace {

constexpr int kClub = 0, kSword = 1, kMail = 2, kForAll = 3;
// Words 66 to 99 give 34 words of 16 wear bits, and 34 * 16 = 544, so ids 0 to 543 have a bit and
// 544 is the first without one.
constexpr int kAna = 0, kBo = 1, kBeyondWearBits = 544;
// The bonus and cap words are bases to which a stat number is added: the Atk bonus (stat 2) is
// item word 56, the Def cap (stat 4) is general word 69.
constexpr int kEquipSlotWord = 49, kWearBitsWord = 66, kBonusWord = 54, kCapWord = 65;
constexpr int kAtk = 2, kDef = 4;
constexpr int kWeaponWord = 1, kArmour1Word = 2;
constexpr int kArmour1 = 1, kArmour2 = 2;

// SetUp() writes the item records, but each test calls start() itself, so that it can add records
// or caps of its own before the game is opened.
class EquipScreen : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    setgeneralword(game, genMaxItem, 10);
    item(kClub, "Club", kWeaponWord, {{kAtk, 2}}, {kAna, kBo});
    item(kSword, "Sword", kWeaponWord, {{statHP, 10}, {kAtk, 5}}, {kAna});
    item(kMail, "Mail", kArmour1Word, {{kDef, 9}}, {kAna});
  }
  // Each wearer sets one bit of the first wear word: Ana and Bo give 1 | 2 = 3, Ana alone 1. Hero
  // ids from 16 on would need a later word, which this does not write.
  void item(int id, const std::string& name, int where, std::initializer_list<std::pair<int, int>> bonuses,
            std::initializer_list<int> wearers) {
    setitem(id, name, 0, 0, 0);
    setitemword(game, id, kEquipSlotWord, where);
    for (const auto& [stat, value] : bonuses) setitemword(game, id, kBonusWord + stat, value);
    int bits = 0;
    for (int hero : wearers) bits |= 1 << hero;
    setitemword(game, id, kWearBitsWord, bits);
  }
  // Opens the game with Ana in slot 0 (10 in every stat, HP 30 of 50, the
  // club as default weapon and worn) and Bo in slot 2; the inventory holds
  // a sword and a mail.
  void start() {
    open();
    puthero(0, kAna, "Ana");
    puthero(2, kBo, "Bo");
    // Current and maximum both start at 10, so the effect of gear is easy to read: the club's 2
    // makes Atk 12. HP has to be set after this loop, or it would be 10 as well.
    for (int i = 0; i < kStatCount; ++i) ana().stats[0][static_cast<size_t>(i)] = ana().stats[1][static_cast<size_t>(i)] = 10;
    setstat(statHP, 30, 50);
    ana().stats[0][statDefaultWeapon] = kClub + 1;
    // Worn through equipitem() and not by writing eqstuff, so that the club's bonus gets into the
    // stats. Items are passed as id plus one, since 0 stands for none.
    equipitem(kClub + 1, 0, kWeaponSlot, kClub + 1, party);
    put(0, kSword, 1);
    put(1, kMail, 1);
    for (int i = 0; i < kStatCount; ++i) statnames[static_cast<size_t>(i)] = "S" + std::to_string(i);
  }
  static PartySlot& ana() { return party[0]; }
  static void put(int entry, int id, int num) {
    inventoryslots[static_cast<size_t>(entry)] = InventoryEntry{-1, id, num, ""};
    inventoryslottext(entry);
  }
  static void setstat(int stat, int current, int maximum) {
    ana().stats[0][static_cast<size_t>(stat)] = current;
    ana().stats[1][static_cast<size_t>(stat)] = maximum;
  }
  static int cur(int stat) { return ana().stats[0][static_cast<size_t>(stat)]; }
  static int max(int stat) { return ana().stats[1][static_cast<size_t>(stat)]; }
  static int have(int id) { return itemtotal(id + 1); }
  // Whether any pixel of the 8 x 8 cell at x, y has that colour.
  static bool cellhas(const ShownFrame& frame, int x, int y, int colour) {
    for (int dy = 0; dy < 8; ++dy)
      for (int dx = 0; dx < 8; ++dx)
        if (pixel(frame, x + dx, y + dy) == colour) return true;
    return false;
  }
};

TEST_F(EquipScreen, PuttingOnAndTakingOff) {
  const struct {
    const char* what;
    bool swordworn, mailworn;  // worn as the screen opens
    // One inner list of keys for each keyboard read, empty for no key. The first sound expected in
    // each row is the screen opening; in the sword's row the two Enters and the Esc give the other
    // three.
    std::vector<std::vector<int>> frames;
    int weapon, armour1;  // item id + 1 held after, 0 none
    int atk, hp, hpmax;
    int swords, mails;
    std::vector<int> sounds;
  } cases[] = {
      {"the sword replaces the club", false, false, {{}, {scEnter}, {scEnter}, {scEsc}},
       kSword + 1, 0, 15, 30, 60, 0, 1,
       {genAcceptSFX, genAcceptSFX, genAcceptSFX, genCancelSFX}},
      {"the take-off row puts the club back", true, false, {{}, {scEnter}, {scDown}, {scEnter}, {scEsc}},
       kClub + 1, 0, 12, 30, 50, 1, 1,
       {genAcceptSFX, genAcceptSFX, genCursorSFX, genCancelSFX, genCancelSFX}},
      {"the club's own row leaves the inventory as it was", false, false, {{}, {scEnter}, {scDown}, {scEnter}, {scEsc}},
       kClub + 1, 0, 12, 30, 50, 1, 1,
       {genAcceptSFX, genAcceptSFX, genCursorSFX, genCancelSFX, genCancelSFX}},
      {"-REMOVE- takes off all but the default weapon", true, true, {{}, {scUp}, {scUp}, {scEnter}, {scEsc}},
       kClub + 1, 0, 12, 30, 50, 1, 1,
       {genAcceptSFX, genCursorSFX, genCursorSFX, genCancelSFX, genCancelSFX}},
      {"the mail goes into armour slot 1", false, false, {{}, {scDown}, {scEnter}, {scEnter}, {scEsc}},
       kClub + 1, kMail + 1, 12, 30, 50, 1, 0,
       {genAcceptSFX, genCursorSFX, genAcceptSFX, genAcceptSFX, genCancelSFX}},
      {"cancel in the list changes nothing", false, false, {{}, {scEnter}, {scEsc}, {scEsc}},
       kClub + 1, 0, 12, 30, 50, 1, 1,
       {genAcceptSFX, genAcceptSFX, genCancelSFX, genCancelSFX}},
      {"-EXIT- ends the screen", false, false, {{}, {scUp}, {scEnter}},
       kClub + 1, 0, 12, 30, 50, 1, 1,
       {genAcceptSFX, genCursorSFX, genCancelSFX}},
  };
  start();
  // Both are copied after start(), so each case begins with the club worn and one sword and one
  // mail carried, whatever the case before it moved.
  const Party opened = party;
  const auto inventory = inventoryslots;
  for (const auto& c : cases) {
    party = opened;
    inventoryslots = inventory;
    if (c.swordworn) {
      // The club comes off before the sword goes on. The sword worn is the one from the inventory,
      // so taking it off again ends with a count of 1, not 2.
      removeequipment(0, kWeaponSlot, kClub + 1, party, false);
      equipitem(kSword + 1, 0, kWeaponSlot, kClub + 1, party);
    }
    if (c.mailworn) equipitem(kMail + 1, 0, kArmour1, kClub + 1, party);
    sounds.clear();
    KeyScript keys(c.frames);
    equipscreen(0, party);
    EXPECT_FALSE(keys.overran()) << c.what;
    EXPECT_EQ(ana().eqstuff[kWeaponSlot], c.weapon) << c.what;
    EXPECT_EQ(ana().eqstuff[kArmour1], c.armour1) << c.what;
    EXPECT_EQ(cur(kAtk), c.atk) << c.what;
    EXPECT_EQ(max(kAtk), c.atk) << c.what;
    // Gear raises only the maximum of HP: with the sword on, HP stays 30 while its maximum goes
    // from 50 to 60. Atk changes in both.
    EXPECT_EQ(cur(statHP), c.hp) << c.what;
    EXPECT_EQ(max(statHP), c.hpmax) << c.what;
    EXPECT_EQ(have(kSword), c.swords) << c.what;
    EXPECT_EQ(have(kMail), c.mails) << c.what;
    EXPECT_EQ(have(kClub), 0) << c.what << ": the default weapon never enters the inventory";
    EXPECT_EQ(sounds.effects(), c.sounds) << c.what;
    // The key that closed the screen must not still count as pressed after the return, or the
    // caller could act on it too.
    EXPECT_EQ(controls[ccUse], 0) << c.what;
  }
}

TEST_F(EquipScreen, AnEmptyArmourSlotCannotBeEntered) {
  start();
  // Two Downs lead from the weapon slot to armour slot 2. The Enter there makes no sound, so only
  // the opening, the two moves and the closing Esc are heard.
  KeyScript keys({{}, {scDown}, {scDown}, {scEnter}, {}, {scEsc}});
  equipscreen(0, party);
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(sounds.effects(), (std::vector<int>{genAcceptSFX, genCursorSFX, genCursorSFX, genCancelSFX}));
  // Six keyboard reads show four frames, none for the opening read and none for the closing Esc.
  // Frame 0 follows the first Down, with the cursor on armour slot 1, and frame 3 the empty read
  // after Enter.
  ASSERT_EQ(shown.count(), 4);
  // Armour slot 2 holds nothing and nothing fits it: drawn on UI colour 18,
  // under the cursor on UI colour 8; the mail's slot above it on UI colour 7.
  const int row2y = 45 + 9 * kArmour2, row1y = 45 + 9 * kArmour1;
  EXPECT_TRUE(cellhas(shown.at(0), 204, row2y, uicolourof(18)));
  EXPECT_TRUE(cellhas(shown.at(3), 204, row2y, uicolourof(8)));
  EXPECT_FALSE(cellhas(shown.at(3), 204, row2y, uicolourof(18)));
  EXPECT_TRUE(cellhas(shown.at(3), 204, row1y, uicolourof(7)));
  // Still choosing a slot after the use: the item list's box is not drawn.
  EXPECT_TRUE(textshown(shown.at(3), "Armor2", 236 - 4 * 6, 17, uicolourof(13)));
}

TEST_F(EquipScreen, LeftAndRightSkipEmptySlots) {
  start();
  // Heroes stand in slots 0 and 2. Right passes slot 1 to reach 2, Right again wraps to 0, and
  // Left wraps back to 2.
  KeyScript keys({{}, {scRight}, {scRight}, {scLeft}, {scEsc}});
  equipscreen(0, party);
  EXPECT_FALSE(keys.overran());
  ASSERT_EQ(shown.count(), 3);
  const struct {
    int frame;
    const char* name;
  } seen[] = {{0, "Bo"}, {1, "Ana"}, {2, "Bo"}};
  for (const auto& s : seen) {
    const std::string name = s.name;
    EXPECT_TRUE(textshown(shown.at(s.frame), name, 84 - 4 * static_cast<int>(name.size()), 13, uicolourof(13)))
        << "frame " << s.frame << " shows " << name;
  }
}

TEST_F(EquipScreen, PreviewIsLimitedByTheCaps) {
  // The caps act in two places. The HP cap of 4 cuts the sword's bonus of 10 to 4, while the Def
  // cap of 15 leaves the mail's bonus of 9 whole in the preview and limits only the total on
  // screen.
  setgeneralword(game, kCapWord + kDef, 15);
  setgeneralword(game, kCapWord + statHP, 4);
  start();
  EquipScreenState state;
  state.hero = 0;
  buildequiplists(state);
  const struct {
    const char* what;
    // The change is measured against what is worn now, so the sword in place of the club gives 5 -
    // 2 = 3.
    int slot, pt, stat, change;
  } cases[] = {
      {"the sword against the club", kWeaponSlot, 0, kAtk, 3},
      {"the sword's HP bonus held by the HP cap", kWeaponSlot, 0, statHP, 4},
      {"the take-off row of the weapon slot is the club", kWeaponSlot, 1, kAtk, 0},
      {"the mail's Def bonus", kArmour1, 0, kDef, 9},
      {"nothing in armour slot 1", kArmour1, 1, kDef, 0},
  };
  for (const auto& c : cases) {
    state.slot = c.slot;
    state.items.pt = c.pt;
    equippreview(state);
    EXPECT_EQ(state.preview[static_cast<size_t>(c.stat)], c.change) << c.what;
  }
  // On screen the new maximum stops at the cap: Def 10 + 9 shows 15.
  KeyScript keys({{}, {scDown}, {scEnter}, {scEsc}, {scEsc}});
  equipscreen(0, party);
  EXPECT_FALSE(keys.overran());
  ASSERT_EQ(shown.count(), 3);
  const int y = 42 + 10 * kDef;
  const ShownFrame& preview = shown.at(1);
  EXPECT_TRUE(textshown(preview, "S4+9", 20, y, uicolourof(1)));
  EXPECT_TRUE(textshown(preview, "15", 148 - 16, y, uicolourof(3)) || textshown(preview, "15", 148 - 16, y, uicolourof(4)));
  EXPECT_TRUE(textshown(shown.at(2), "10", 148 - 16, y, uicolourof(1)));
}

TEST_F(EquipScreen, ListsHoldOnlyWhatTheHeroMayWear) {
  setitem(kForAll, "Cloak", 0, 0, 0);
  setitemword(game, kForAll, kEquipSlotWord, kArmour1Word);
  for (int w = kWearBitsWord; w < 100; ++w) setitemword(game, kForAll, w, -1);
  start();
  put(2, kForAll, 1);
  const struct {
    const char* what;
    int heroid;
    // These are inventory entries, not item ids: the mail lies in entry 1 and the cloak in entry
    // 2, though their ids are 2 and 3.
    std::vector<int> armour1;
  } cases[] = {
      {"Ana wears the mail and the cloak", kAna, {1, 2}},
      {"Bo only the cloak", kBo, {2}},
      {"a hero beyond the wear bits wears nothing", kBeyondWearBits, {}},
  };
  for (const auto& c : cases) {
    ana().hero = c.heroid + 1;
    EquipScreenState state;
    state.hero = 0;
    buildequiplists(state);
    EXPECT_EQ(state.lists[kArmour1], c.armour1) << c.what;
  }
}

TEST_F(EquipScreen, AnEmptySlotOpensNothing) {
  start();
  // No key script is set up, because for an empty party slot the screen has to return before it
  // shows a frame or plays a sound.
  equipscreen(1, party);
  EXPECT_EQ(shown.count(), 0);
  EXPECT_TRUE(sounds.effects().empty());
}

}  // namespace
