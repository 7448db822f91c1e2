// The spells screen: its list column, moving through the cells and casting
// a spell on the party from a list that costs MP and one of level-MP
// charges, played through with a scripted keyboard.
#include <gtest/gtest.h>

#include "builder_heroes.h"
#include "fieldgame.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "graphics/input.h"
#include "menus/fieldattacks.h"
#include "menus/spellscreen.h"
#include "world/controls.h"
#include "world/gamestate.h"

namespace {

constexpr int kAna = 0, kCy = 1;
// Indices into the hero's four lists. A battle menu entry names list n as -1 - n, so kSongs
// appears there as -2.
constexpr int kMagic = 0, kSongs = 1, kOdd = 2, kEmpty = 3;
constexpr int kMpList = 0, kLevelMpList = 1, kOtherList = 2;
constexpr int kHideEmptyListsBit = 26;
constexpr int kFocus = 10;

class SpellScreen : public FieldGame {
 protected:
  void SetUp() override {
    FieldGame::SetUp();
    def.name = "Ana";
    def.list_names = {"Magic", "Songs", "Odd", "Empty"};
    def.list_types = {kMpList, kLevelMpList, kOtherList, kMpList};
  }
  // Ana (slot 0, Mag 6, MP 10 of 10, two charges of level 1) knows Mend and
  // Fire in Magic and Mend in level 1 of Songs; her battle menu names all
  // four lists. Cy (slot 2, Mag 10) is hurt.
  void start() {
    // The definition is written before the game opens and the party is changed after it, so
    // opening cannot undo the changes. Each call also restores the HP, MP and charges an earlier
    // case used up.
    setherorecord(game, kAna, def);
    open();
    fieldhero(0, kAna, "Ana", 50, 100, 6);
    fieldhero(2, kCy, "Cy", 20, 100, 10);
    PartySlot& ana = party[0];
    ana.stats[0][statMP] = ana.stats[1][statMP] = 10;
    ana.stats[0][kFocus] = ana.stats[1][kFocus] = 0;
    ana.spelllists[kMagic][0] = kFieldMend + 1;
    ana.spelllists[kMagic][1] = kFieldFire + 1;
    // Spell slots store the attack id plus 1, with 0 for empty. A level-MP list has three slots to
    // a level, so slot 3 is level index 3 / 3 = 1 and draws on lmp[1].
    ana.spelllists[kSongs][3] = kFieldMend + 1;
    ana.lmp[1] = 2;
    ana.bmenu = {1, -1 - kMagic, -1 - kSongs, -1 - kOdd, -1 - kEmpty, 0};
  }
  static int mp() { return party[0].stats[0][statMP]; }
  HeroDef def;
};

TEST_F(SpellScreen, CastingOnTheParty) {
  // Mend heals 8, taking Cy from 20 to 28 or Ana from 50 to 58. The picker starts on Ana, and Down
  // skips the empty slot 1 to reach Cy. In Songs, Down from cell 0 lands on cell 3, where Mend
  // lies. Backing out of an open picker logs one cancel sound more than the Escapes pressed, so
  // three give four.
  const struct {
    const char* what;
    std::vector<std::vector<int>> frames;
    int anahp, cyhp, mp, charges;
    std::vector<int> sounds;
  } cases[] = {
      // Mend heals by the party's average Mag, (6 + 10) / 2, not Ana's own.
      {"Mend on Cy from Magic, then the picker again until cancelled",
       {{}, {scSpace}, {scSpace}, {scDown}, {scSpace}, {}, {scEsc}, {scEsc}, {scEsc}, {}},
       50, 28, 10 - kFieldMendCost, 2,
       {genAcceptSFX, genAcceptSFX, genCursorSFX, kFieldHealSound, genCancelSFX, genCancelSFX, genCancelSFX,
        genCancelSFX}},
      {"Mend from Songs also takes a charge of its level",
       {{}, {scDown}, {scSpace}, {scDown}, {scSpace}, {scSpace}, {}, {scEsc}, {scEsc}, {scEsc}, {}},
       58, 20, 10 - kFieldMendCost, 1,
       {genAcceptSFX, genCursorSFX, genAcceptSFX, genCursorSFX, kFieldHealSound, genCancelSFX, genCancelSFX,
        genCancelSFX, genCancelSFX}},
      {"Fire cannot be cast outside battle", {{}, {scSpace}, {scRight}, {scSpace}, {scEsc}, {scEsc}, {}},
       50, 20, 10, 2, {genAcceptSFX, genAcceptSFX, genCursorSFX, genCancelSFX, genCancelSFX, genCancelSFX}},
      {"a cancelled pick costs nothing", {{}, {scSpace}, {scSpace}, {scEsc}, {scEsc}, {scEsc}, {}},
       50, 20, 10, 2, {genAcceptSFX, genAcceptSFX, genCancelSFX, genCancelSFX, genCancelSFX, genCancelSFX}},
      {"the cancel cell goes back to the lists", {{}, {scSpace}, {scUp}, {scSpace}, {scEsc}, {}},
       50, 20, 10, 2, {genAcceptSFX, genAcceptSFX, genCursorSFX, genCancelSFX, genCancelSFX}},
  };
  for (const auto& c : cases) {
    start();
    // Forgets the hero picked in the case before, so that each picker starts on the first hero.
    fieldtargetcursor = -1;
    sounds.clear();
    KeyScript keys(c.frames);
    spellscreen(0);
    EXPECT_FALSE(keys.overran()) << c.what;
    EXPECT_EQ(hp(0), c.anahp) << c.what;
    EXPECT_EQ(hp(2), c.cyhp) << c.what;
    EXPECT_EQ(mp(), c.mp) << c.what;
    EXPECT_EQ(party[0].lmp[1], c.charges) << c.what;
    EXPECT_EQ(sounds.effects(), c.sounds) << c.what;
    for (int control = 0; control < 8; ++control) EXPECT_EQ(controls[static_cast<size_t>(control)], 0) << c.what;
  }
}

TEST_F(SpellScreen, TheListColumn) {
  // In these menus 1 is no list, -3 is kOdd, whose type the column does not take, and -5 and -9
  // name lists 4 and 8, which the hero lacks. Repeats are kept, so the last case gives rows 0, 1,
  // 3, 0 before the limit of four stops it.
  const struct {
    const char* what;
    std::array<int, 6> bmenu;
    bool hideempty;
    std::vector<int> lists;
  } cases[] = {
      {"lists of other types are left out", {1, -1, -2, -3, -4, 0}, false, {kMagic, kSongs, kEmpty}},
      {"with the hide bit an empty list is left out too", {1, -1, -2, -3, -4, 0}, true, {kMagic, kSongs}},
      {"in battle-menu order", {-2, 1, -1, 0, 0, 0}, false, {kSongs, kMagic}},
      {"lists beyond the hero's four are ignored", {-5, -9, -1, 0, 0, 0}, false, {kMagic}},
      {"at most four rows", {-1, -2, -4, -1, -2, -4}, false, {kMagic, kSongs, kEmpty, kMagic}},
  };
  for (const auto& c : cases) {
    def.bits = {};
    // The bits lie in 16-bit words: bit 26 is bit 10 of word 1.
    if (c.hideempty) def.bits[kHideEmptyListsBit / 16] = 1 << (kHideEmptyListsBit % 16);
    start();
    party[0].bmenu = c.bmenu;
    SpellScreenState state;
    // Far past the last row, so that building the lists has to pull it back to Exit, the row at
    // index listcount.
    state.listcursor = 9;
    buildspelllists(state);
    std::vector<int> lists;
    for (int row = 0; row < state.listcount; ++row) lists.push_back(state.lists[static_cast<size_t>(row)].list);
    EXPECT_EQ(lists, c.lists) << c.what;
    EXPECT_EQ(state.lists[static_cast<size_t>(state.listcount)].list, -1) << c.what << ": Exit follows";
    EXPECT_EQ(state.listcursor, state.listcount) << c.what << ": the cursor is kept on the rows";
  }
}

TEST_F(SpellScreen, MovingThroughTheCells) {
  start();
  // The cells form eight rows of three, 0 to 23, with the cancel cell below. Up from 0 and Down
  // from 22 both reach it; from it Down gives 0 and Up gives 21, the start of the last row.
  // Sideways wraps within a row, so Left from 0 gives 2.
  const struct {
    int from, control, to;
  } cases[] = {
      {0, ccUp, kSpellCancelCell}, {2, ccUp, kSpellCancelCell}, {5, ccUp, 2},
      {22, ccDown, kSpellCancelCell}, {kSpellCancelCell, ccDown, 0}, {kSpellCancelCell, ccUp, 21},
      {0, ccLeft, 2}, {2, ccRight, 0}, {4, ccLeft, 3}, {4, ccRight, 5},
      {kSpellCancelCell, ccLeft, kSpellCancelCell},
  };
  for (const auto& c : cases) {
    SpellScreenState state;
    buildspelllists(state);
    // Mode 1 puts the cursor among the spell cells. The control value 3 set below is a new press,
    // where 1 would be merely held.
    state.mode = 1;
    state.spellcursor = c.from;
    std::fill(controls.begin(), controls.end(), 0);
    controls[static_cast<size_t>(c.control)] = 3;
    spellscreeninput(state);
    EXPECT_EQ(state.spellcursor, c.to) << "from " << c.from << " with control " << c.control;
  }
}

TEST_F(SpellScreen, TheCellsSayWhatCanBeCast) {
  start();
  party[0].stats[0][statMP] = 3;  // less than Mend costs
  SpellScreenState state;
  buildspelllists(state);
  EXPECT_EQ(state.spells[0].name, "Mend      ");
  EXPECT_EQ(state.spells[0].castable, 0) << "too little MP";
  EXPECT_EQ(state.spells[0].description, "Heals a friend");
  EXPECT_EQ(state.spells[1].castable, 0) << "not for outside battle";
  EXPECT_EQ(state.spells[2].attack, -1);
  // Only the entries depend on the chosen row, so the lists are not rebuilt. MP is still 3 here:
  // in Songs a charge is enough for Mend, though Magic refused the same spell.
  state.listcursor = 1;
  buildspellentries(state);
  EXPECT_EQ(state.spells[3].castable, 2) << "a charge left: target class 1 + 1";
  EXPECT_EQ(state.spells[3].costtext, "Level MP 2:  2");
  party[0].stats[0][statHP] = 0;
  buildspellentries(state);
  EXPECT_EQ(state.spells[3].castable, 0) << "a fallen caster casts nothing";
}

TEST_F(SpellScreen, AHeroWithoutSpells) {
  start();
  party[0].bmenu = {1, 0, 0, 0, 0, 0};
  // Esc in the first step closes the screen before a frame is shown; the second script has a blank
  // step before it and so shows one.
  KeyScript keys({{}, {scEsc}, {}});  // the keys are read once more as it closes
  spellscreen(0);
  EXPECT_FALSE(keys.overran());
  ASSERT_EQ(shown.count(), 0);
  KeyScript look({{}, {}, {scEsc}, {}});
  spellscreen(0);
  ASSERT_EQ(shown.count(), 1);
  const std::string text = "Ana has no spells";
  EXPECT_TRUE(textshown(shown.at(0), text, 160 - 4 * static_cast<int>(text.size()), 120, uicolourof(13)));
  EXPECT_TRUE(textshown(shown.at(0), "Ana", 206 - 12, 31, uicolourof(13)));
  sounds.clear();
  spellscreen(1);  // an empty slot opens nothing
  EXPECT_TRUE(sounds.effects().empty());
}

}  // namespace
