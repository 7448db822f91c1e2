// The hero battle menus driven by the game controls: the main menu, the
// spell lists (MP, level-MP and random) and the item menu.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "battle/battlerecords.h"
#include "battle/heromenus.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "builder_general.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "graphics/input.h"
#include "scripteddraws.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "worldharness.h"

namespace {

// Positions in an attack's words, used as the first half of the pairs given to attackwith:
// {kMpCostWord, 5} makes an attack that costs 5 MP.
constexpr int kMpCostWord = 8, kDelayWord = 16;
constexpr int kNewPress = 3;
// Attacks of the blank battle's hero.
constexpr int kSwing = 5, kMutedSpell = 6, kSlowSpell = 7, kCheapSpell = 8;
// One past the last attack id, so an entry or item that holds it points at an attack with no
// record.
constexpr int kMissingAttack = kBlankBattleLastId + 1;

// Clears the whole control array before setting the listed ones, so nothing held for an earlier
// call leaks into the next. An empty list releases everything.
void press(std::initializer_list<int> held) {
  std::fill(controls.begin(), controls.end(), 0);
  for (int c : held) controls[static_cast<size_t>(c)] = kNewPress;
}

// The first field is the attack plus one, the third the bare attack id, and -1 in the last says
// that the entry opens no list.
BattleMenuEntry attackentry(int attack) { return {attack + 1, "", attack, -1}; }
// Lists count downwards from -1, so list 0 gives -1 and list 1 gives -2. That keeps them apart
// from attack entries, whose first field starts at 1.
BattleMenuEntry listentry(int list) { return {-1 - list, "", -1, list}; }
BattleMenuEntry itemsentry() { return {kBattleMenuItems, "", -1, kBattleMenuItems}; }

// Hero 0 with its menu open: Swing, spell list 0, Items; muted, so the
// spell that mute blocks cannot be used.
class HeroMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    sizegamestate();
    sethero();
  }
  // Kept apart from SetUp so that ItemMenu can start a world in place of sizegamestate and still
  // build the same hero on top of it.
  void sethero() {
    globaltexts.clear();
    b = blankbattle();
    fixturehero(*b, 0, {{100, 20}, 240, 80});
    fixtureenemy(*b, 0, {{50}, 40, 70});
    // Current MP of 7 against a maximum of 20. It covers both the 5 MP of Hush and the 2 MP of
    // Spark, so mute alone makes them unusable.
    hero().stat[0][bstatMP] = 7;
    // A register below its maximum is active, so a current value of 0 means the hero is muted.
    hero().stat[0][bstatMute] = 0;
    AttackRecord swing = attackwith({});
    swing.name = "Swing";
    b->attacks.put(kSwing, swing);
    // Blocked by mute and also marked for the menu check: the pair that makes the main menu grey
    // an entry out.
    AttackRecord muted = attackwith({{kMpCostWord, 5}}, {}, {abit2MuteBlocks, abit2MenuCheck});
    muted.name = "Hush";
    muted.text_b = "Blocked by mute";
    b->attacks.put(kMutedSpell, muted);
    // Blocked by mute too but without the menu check, so the main menu still lets it be chosen.
    // Its delay of 6 is what the delay test expects back.
    AttackRecord slow = attackwith({{kDelayWord, 6}}, {}, {abit2MuteBlocks});
    slow.name = "Slow";
    b->attacks.put(kSlowSpell, slow);
    AttackRecord cheap = attackwith({{kMpCostWord, 2}}, {}, {abit2MuteBlocks});
    cheap.name = "Spark";
    cheap.text_b = "A little light";
    b->attacks.put(kCheapSpell, cheap);
    hero().menu = {attackentry(kSwing), listentry(0), itemsentry()};
    // Index of the last shown entry, not a count: three entries end at 2.
    hero().menulast = 2;
    hero().ready = -1;
    b->status.menuhero = 0;
    press({});
  }
  BattleSlot& hero() { return b->slots[0]; }
  // A list slot holds the attack id plus one, and 0 is an empty slot. The lists belong to the
  // party, not to the battle, so a write here shows once a list is opened.
  std::array<int, spellsperlist>& list(int n) { return party[0].spelllists[static_cast<size_t>(n)]; }
  std::unique_ptr<Battle> b;
};

// With entries 0 to 2 shown, up from 0 wraps to 2 and down from 2 wraps to 0. A cursor left past
// the end, at 5, also comes back to 0 on down, and left does nothing.
TEST_F(HeroMenus, MainCursorWrapsOverTheShownEntries) {
  const struct {
    int from, control, to;
  } cases[] = {{0, ccUp, 2}, {2, ccDown, 0}, {1, ccDown, 2}, {2, ccUp, 1}, {1, ccLeft, 1}, {5, ccDown, 0}};
  for (const auto& c : cases) {
    b->status.maincursor = c.from;
    press({c.control});
    heromainmenu(*b);
    EXPECT_EQ(b->status.maincursor, c.to) << c.from << " " << c.control;
    EXPECT_EQ(b->status.menuhero, 0);
  }
}

TEST_F(HeroMenus, CancelHandsTheTurnOn) {
  // Starts at a value other than the expected 0, so the check below proves that cancelling writes
  // it.
  b->status.nextmenuhero = 3;
  // Both controls are down at once and cancel wins: the entry under the cursor is not chosen.
  press({ccCancel, ccUse});
  heromainmenu(*b);
  EXPECT_EQ(b->status.menuhero, -1);
  EXPECT_EQ(b->status.nextmenuhero, 0);
  EXPECT_EQ(hero().ready, -1);  // it waits with its meter full
  EXPECT_EQ(hero().pendingattack, 0);
}

TEST_F(HeroMenus, ChoosingAnAttackWaitsAtLeastATick) {
  // A delay word of 0 is raised to 1, while the 6 of the slow spell is kept as it is.
  const struct {
    int attack, delay;
  } cases[] = {{kSwing, 1}, {kSlowSpell, 6}};
  for (const auto& c : cases) {
    hero().menu[0] = attackentry(c.attack);
    // The case before left the targeting state at 1, which would otherwise let this check pass
    // without a choice being made.
    b->status.targetstate = 0;
    b->status.maincursor = 0;
    press({ccUse, ccLeft, ccRun});
    controls[ccExtra] = kNewPress;
    heromainmenu(*b);
    // Stored as the id plus one, so that 0 can mean that no attack is pending.
    EXPECT_EQ(hero().pendingattack, c.attack + 1);
    EXPECT_EQ(hero().pendingdelay, c.delay);
    EXPECT_EQ(b->status.targetstate, 1);
    // Choosing wipes controls 0 to 7, so the same press cannot also act on the targeting that
    // follows. The extra control lies outside that range and survives.
    for (int control = 0; control <= 7; ++control) EXPECT_EQ(controls[static_cast<size_t>(control)], 0) << control;
    EXPECT_EQ(controls[ccExtra], kNewPress);
  }
}

TEST_F(HeroMenus, EntriesThatAskAreGreyedWhenUnusable) {
  hero().menu = {attackentry(kMutedSpell), attackentry(kCheapSpell), attackentry(kMissingAttack), itemsentry()};
  hero().menu[2].attack = kMissingAttack;
  hero().menulast = 3;
  // All six flags start set, so the expected zeros show that the menu rewrites the entire row,
  // including entries past the last one shown.
  b->menudisabled[0] = {-1, -1, -1, -1, -1, -1};
  heromainmenu(*b);
  // Only the one with the menu check is greyed; the unusable one without it
  // is left to fail later.
  EXPECT_EQ(b->menudisabled[0], (std::array<int, battlemenuentries>{-1, 0, 0, 0, 0, 0}));
  // The cursor still rests on entry 0, the greyed one, so this press must choose nothing.
  press({ccUse});
  heromainmenu(*b);
  EXPECT_EQ(hero().pendingattack, 0);
  EXPECT_EQ(b->status.targetstate, 0);
  EXPECT_EQ(b->status.menustate, 0);
  // This entry was not greyed, yet using it does nothing: a missing attack is refused at the
  // moment of choice.
  b->status.maincursor = 2;  // an attack the game does not have
  press({ccUse});
  heromainmenu(*b);
  EXPECT_EQ(hero().pendingattack, 0);
  EXPECT_EQ(b->status.targetstate, 0);
}

TEST_F(HeroMenus, MPListShowsNamesDescriptionsAndCosts) {
  // A text takes 11 bytes, a length byte and ten characters. The first 11 zeros are an empty text
  // 0, and the next 11 bytes hold text 1 with length 2 and "PP", which the cost lines then show as
  // the name of MP.
  globaltexts = std::string(11, '\0') + std::string("\x02PP", 3) + std::string(8, '\0');
  b->herodefs[0].list_types[1] = 0;
  list(1)[0] = kMutedSpell + 1;
  list(1)[4] = kCheapSpell + 1;
  // A slot that is filled but points at a missing attack must come out like an empty one.
  list(1)[23] = kMissingAttack + 1;
  // Leftovers from an earlier list, in a slot that is empty now. Opening the list has to clear
  // them.
  b->spellnames[9] = "stale";
  b->spellattacks[9] = 3;
  hero().menu[1] = listentry(1);
  b->status.maincursor = 1;
  b->status.spellcursor = 7;
  press({ccUse});
  heromainmenu(*b);
  EXPECT_EQ(b->status.menustate, 1);
  EXPECT_EQ(b->status.spelllist, 1);
  EXPECT_EQ(b->status.spellcursor, 0);
  EXPECT_EQ(b->spellattacks[0], kMutedSpell);
  // Names are padded with spaces to ten characters: four letters and six spaces here.
  EXPECT_EQ(b->spellnames[0], "Hush      ");
  EXPECT_EQ(b->spelldescriptions[0], "Blocked by mute");
  // The cost, right-aligned to two places, then the MP word and current over maximum MP.
  EXPECT_EQ(b->spellcosts[0], " 5 PP 7/20");
  EXPECT_EQ(b->spellattacks[4], kCheapSpell);
  EXPECT_EQ(b->spellnames[4], "Spark     ");
  EXPECT_EQ(b->spellcosts[4], " 2 PP 7/20");
  for (int e : {0, 4}) EXPECT_EQ(b->spellusable[static_cast<size_t>(e)], 0) << e;  // muted
  for (int e : {9, 23}) {
    EXPECT_EQ(b->spellattacks[static_cast<size_t>(e)], -1) << e;
    EXPECT_EQ(b->spellnames[static_cast<size_t>(e)], "") << e;
    EXPECT_EQ(b->spellcosts[static_cast<size_t>(e)], "") << e;
  }
}

// Three slots share a level, so slot e belongs to level e / 3 + 1: slots 0 and 2 to level 1, slot
// 3 to level 2, slot 23 to level 8. The charges come from lmp at the level minus one, here 3, 0
// and 9.
TEST_F(HeroMenus, LevelMPListShowsTheChargesOfEachLevel) {
  b->herodefs[0].list_types[0] = 1;
  b->status.lmptext = "Level MP";
  party[0].lmp = {3, 0, 1, 0, 0, 0, 0, 9};
  for (int e : {0, 2, 3, 23}) list(0)[static_cast<size_t>(e)] = kCheapSpell + 1;
  openspelllist(*b, 0, 0);
  EXPECT_EQ(b->status.menustate, 1);
  EXPECT_EQ(b->spellcosts[0], "Level MP 1:  3");
  EXPECT_EQ(b->spellcosts[2], "Level MP 1:  3");
  EXPECT_EQ(b->spellcosts[3], "Level MP 2:  0");
  EXPECT_EQ(b->spellcosts[23], "Level MP 8:  9");
  // An empty slot gets no cost line, although its level has charges left.
  EXPECT_EQ(b->spellcosts[1], "");
}

// The first draw picks a start among the 24 slots, for example 0.3 x 24 = 7.2, so slot 7. The
// second gives the number of steps to take over filled slots, going round past 23. Slots 2, 7 and
// 20 count, while 11 is stepped over because its attack does not exist. The hero is muted and
// still gets spells that mute blocks.
TEST_F(HeroMenus, RandomListPicksByStartAndCount) {
  b->herodefs[0].list_types[0] = 2;
  const struct {
    std::vector<double> draws;
    int attack;
  } cases[] = {
      {{0.3, 0.5}, kSwing},        // start 7, two steps: 20, then round to 2
      {{0.3, 0.0}, kSlowSpell},    // start 7, one step: 20
      {{0.99, 0.0}, kSwing},       // start 23, one step round to 2
      {{0.1, 0.0}, kCheapSpell},   // start 2 is not taken: one step to 7
  };
  list(0)[2] = kSwing + 1;
  list(0)[7] = kCheapSpell + 1;
  list(0)[20] = kSlowSpell + 1;
  list(0)[11] = kMissingAttack + 1;  // not a spell to land on
  // Neighbouring cases expect different attacks, so a pending attack left by the case before
  // cannot pass for a new choice.
  for (const auto& c : cases) {
    b->status.maincursor = 1;
    b->status.targetstate = 0;
    press({ccUse});
    ScriptedDraws draws(c.draws);
    heromainmenu(*b);
    EXPECT_EQ(draws.used(), 2);
    EXPECT_EQ(hero().pendingattack, c.attack + 1) << c.draws[0] << " " << c.draws[1];
    EXPECT_EQ(b->status.targetstate, 1);
    // A random list picks at once and goes straight to targeting without opening the spell menu.
    EXPECT_EQ(b->status.menustate, 0);
  }
}

TEST_F(HeroMenus, EmptyRandomListDoesNothing) {
  b->herodefs[0].list_types[1] = 2;
  list(1)[5] = kMissingAttack + 1;
  hero().menu[1] = listentry(1);
  b->status.maincursor = 1;
  press({ccUse});
  // Two draws are on offer so that a roll would show up in the count. With no existing spell in
  // the list, none may be taken.
  ScriptedDraws draws({0.5, 0.5});
  heromainmenu(*b);
  EXPECT_EQ(draws.used(), 0);
  EXPECT_EQ(hero().pendingattack, 0);
  EXPECT_EQ(b->status.targetstate, 0);
  EXPECT_EQ(b->status.menustate, 0);
  // The list number is recorded even though nothing came of the choice.
  EXPECT_EQ(b->status.spelllist, 1);
}

// Slots 0 to 23 stand in eight rows of three, and 24 is the cancel line below them. Up from the
// top row and down from the bottom row both lead to 24. From there up goes to 21, the first slot
// of the last row, and down goes to 0. Right from 23 reaches 24, and left stops at 0 and at 24.
TEST_F(HeroMenus, SpellCursorMovesOverThreeColumnsAndTheCancelLine) {
  const struct {
    int from, control, to;
  } cases[] = {
      {1, ccUp, 24},    {0, ccUp, 24},    {2, ccUp, 24},   {5, ccUp, 2},    {24, ccUp, 21},
      {24, ccDown, 0},  {22, ccDown, 24}, {20, ccDown, 23}, {4, ccDown, 7},
      {23, ccRight, 24}, {24, ccRight, 24}, {10, ccRight, 11},
      {0, ccLeft, 0},   {24, ccLeft, 24}, {1, ccLeft, 0},
  };
  // Set by hand instead of opening a list, since the cursor moves over empty slots as well.
  b->status.menustate = 1;
  for (const auto& c : cases) {
    b->status.spellcursor = c.from;
    press({c.control});
    spellmenu(*b);
    EXPECT_EQ(b->status.spellcursor, c.to) << c.from << " " << c.control;
    EXPECT_EQ(b->status.menustate, 1);
  }
}

TEST_F(HeroMenus, SpellMenuGoesBackWithoutChoosingInTheMainMenu) {
  for (int key : {ccCancel, ccUse}) {
    openspelllist(*b, 0, 0);
    b->status.spellcursor = 24;
    // Points the main menu at the spell list entry. If the use press were still there, the main
    // menu would open the list again in the same tick and the state would be 1.
    b->status.maincursor = 1;
    press({key});
    spellmenu(*b);
    EXPECT_EQ(b->status.menustate, 0) << key;
    // The key that closed the list is used up here, which is what protects the main menu call
    // below.
    EXPECT_EQ(controls[static_cast<size_t>(key)], 0) << key;
    heromainmenu(*b);  // the loop runs the main menu next in the same tick
    EXPECT_EQ(b->status.menustate, 0) << key;
  }
}

// Slot 0 holds a spell that mute blocks and slot 1 is empty. Using either one leaves the list
// open, with nothing pending and no targeting.
TEST_F(HeroMenus, UnusableOrEmptySpellsAreNotChosen) {
  list(0)[0] = kCheapSpell + 1;  // blocked by mute
  openspelllist(*b, 0, 0);
  for (int cursor : {0, 1}) {
    b->status.spellcursor = cursor;
    press({ccUse});
    spellmenu(*b);
    EXPECT_EQ(hero().pendingattack, 0) << cursor;
    EXPECT_EQ(b->status.menustate, 1) << cursor;
    EXPECT_EQ(b->status.targetstate, 0) << cursor;
    EXPECT_EQ(b->lmplevel[0], 0) << cursor;
  }
}

// The item menu over a started game's inventory: Herb (used up, heals),
// Tonic (kept), Stone (an attack the game does not have).
class ItemMenu : public HeroMenus {
 protected:
  static constexpr int kTonic = 2, kStone = 3, kHealDelay = 4;
  // Replaces the base SetUp. The item records must be written into the game before startworld is
  // given it, and sethero comes after, so the hero is built on the started world.
  void SetUp() override {
    GameBuilder game = battlegame();
    setgeneralword(game, genMaxItem, kStone);
    describe(game, kHerbItem, "Heals a little");
    describe(game, kSwordItem, "Sharp");
    // Item word 47 holds the attack for battle use as the id plus one.
    setitemword(game, kTonic, 47, kHealAttack + 1);
    describe(game, kTonic, "Keeps");
    setitemword(game, kStone, 47, kMissingAttack + 1);
    // A work folder of each test's own: ctest runs them side by side.
    startworld(game, std::string("heromenus_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (int k = 0; k < kScanCodeCount; ++k) keystate[k] = 0;
    sethero();
    gen[genMaxInventory] = 0;  // 600 slots
    b->attacks.put(kHealAttack, attackwith({{kDelayWord, kHealDelay}}));
    hold(0, kHerbItem);
    hold(1, kSwordItem);
    hold(4, kTonic);
    hold(5, kStone);
    hold(40, kSwordItem);
    // Flags set by hand in place of the battle's own check. Slot 5 is marked usable although its
    // attack is missing, so the attack lookup is what must stop it. The sword in slot 1 stays
    // unmarked.
    for (int slot : {0, 4, 5}) b->itemusable[static_cast<size_t>(slot)] = -1;
  }
  // The battle goes first, while the world it was built on still stands.
  void TearDown() override {
    b.reset();
    stopworld();
  }
  // Word 9 holds the length and the characters follow from word 10, one to a word: "Sharp" puts 5
  // in word 9 and its letters in words 10 to 14.
  static void describe(GameBuilder& game, int item, const std::string& text) {
    setitemword(game, item, 9, static_cast<int>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) setitemword(game, item, 10 + static_cast<int>(i), text[i]);
  }
  static void hold(int slot, int item) {
    InventoryEntry& e = inventoryslots[static_cast<size_t>(slot)];
    e.used = -1;
    e.id = item;
    e.num = 1;
  }
  // Goes in through the main menu's items entry, at index 2, so that the cursor, the scroll
  // position and the description are set as they are in play.
  void open() {
    b->status.maincursor = 2;
    press({ccUse});
    heromainmenu(*b);
  }
  // Releases the game controls and the other keys first, so the item menu sees this one key alone,
  // and lifts the key afterwards so that it does not repeat in a later call.
  void presskey(int code) {
    press({});
    for (int k = 0; k < kScanCodeCount; ++k) keystate[k] = 0;
    keystate[code] = 7;
    itemmenu(*b);
    keystate[code] = 0;
  }
};

TEST_F(ItemMenu, OpensOnTheFirstSlotWithItsDescription) {
  // Positions left from an earlier visit, which opening must throw away.
  b->status.itemcursor = b->status.itemtop = 12;
  open();
  EXPECT_EQ(b->status.menustate, 2);
  EXPECT_EQ(b->status.itemcursor, 0);
  EXPECT_EQ(b->status.itemtop, 0);
  EXPECT_EQ(b->status.itemdescription, "Heals a little");
  // The slot keeps its item id but is marked unused, and that alone must leave the description
  // blank.
  inventoryslots[0].used = 0;
  b->status.menustate = 0;
  open();
  EXPECT_EQ(b->status.itemdescription, "");
}

// Three columns with nine rows in view, 27 slots, and top is the first slot shown. The view
// scrolls just enough to keep the cursor inside: right from 26 to 27 moves top to 3. A page moves
// 30 slots and keeps the column at the ends, so 20 goes up to 2, and 580, in the middle column,
// goes down to 598.
TEST_F(ItemMenu, CursorMovesByRowsAndPages) {
  const struct {
    int from, top;
    int control, key;  // a game control, or a key scan code
    int to, totop;
  } cases[] = {
      {4, 0, ccUp, 0, 1, 0},          {2, 0, ccUp, 0, 2, 0},
      {1, 0, ccDown, 0, 4, 0},        {596, 570, ccDown, 0, 599, 573}, {597, 573, ccDown, 0, 597, 573},
      {0, 0, ccLeft, 0, 0, 0},        {3, 0, ccLeft, 0, 2, 0},
      {599, 573, ccRight, 0, 599, 573}, {26, 0, ccRight, 0, 27, 3},
      {26, 0, ccDown, 0, 29, 3},      {3, 3, ccUp, 0, 0, 0},
      // a page key moves the 9 rows in view and one row more
      {40, 27, -1, scPageUp, 10, 9},   {20, 0, -1, scPageUp, 2, 0},
      {10, 0, -1, scPageDown, 40, 15}, {0, 0, -1, scPageDown, 30, 6}, {590, 570, -1, scPageDown, 599, 573},
      {580, 570, -1, scPageDown, 598, 573},
  };
  open();
  for (const auto& c : cases) {
    b->status.itemcursor = c.from;
    b->status.itemtop = c.top;
    // Rows for a key carry -1 as their control, which must not reach press, where it would be used
    // as an index.
    if (c.key) {
      presskey(c.key);
    } else {
      press({c.control});
      itemmenu(*b);
    }
    EXPECT_EQ(b->status.itemcursor, c.to) << c.from << " " << c.control << " " << c.key;
    EXPECT_EQ(b->status.itemtop, c.totop) << c.from << " " << c.control << " " << c.key;
    EXPECT_EQ(b->status.menustate, 2);
  }
}

TEST_F(ItemMenu, SmallInventoryBoundsTheCursor) {
  // Index 4 falls in the second row, and that row is filled out to slot 5. Down from 4 therefore
  // stays put, and a page down from 1 stops at 4, in the same column.
  gen[genMaxInventory] = 4;  // slots 0-5
  open();
  const struct {
    int from, control, key, to;
  } cases[] = {{4, ccDown, 0, 4}, {2, ccDown, 0, 5}, {5, ccRight, 0, 5}, {1, -1, scPageDown, 4}, {5, -1, scPageUp, 2}};
  for (const auto& c : cases) {
    b->status.itemcursor = c.from;
    b->status.itemtop = 0;
    if (c.key) {
      presskey(c.key);
    } else {
      press({c.control});
      itemmenu(*b);
    }
    EXPECT_EQ(b->status.itemcursor, c.to) << c.from << " " << c.control << " " << c.key;
    EXPECT_EQ(b->status.itemtop, 0);
  }
}

TEST_F(ItemMenu, DescriptionFollowsTheCursor) {
  open();
  press({ccRight});
  itemmenu(*b);
  EXPECT_EQ(b->status.itemdescription, "Sharp");
  press({ccRight});
  itemmenu(*b);
  EXPECT_EQ(b->status.itemdescription, "");  // an empty slot
  // A marker text: it would be overwritten if the description were built again without a move of
  // the cursor.
  b->status.itemdescription = "kept";
  b->status.itemcursor = 0;
  press({ccLeft});
  itemmenu(*b);
  EXPECT_EQ(b->status.itemdescription, "kept");  // the cursor did not move
}

TEST_F(ItemMenu, UsingAnItemAimsItsAttack) {
  // For an item that is used up, the battle remembers its inventory slot so that it can be spent
  // later. A kept item records -1 instead.
  const struct {
    int slot, itemslot;
  } cases[] = {{0, 0}, {4, -1}};  // the Herb is used up by use, the Tonic is not
  for (const auto& c : cases) {
    open();
    // Neither expected value is 9, so both cases must write the slot.
    b->itemslot[0] = 9;
    b->status.itemcursor = c.slot;
    b->status.itemtop = 0;
    hero().pendingattack = 0;
    b->status.targetstate = 0;
    press({ccUse});
    itemmenu(*b);
    EXPECT_EQ(hero().pendingattack, kHealAttack + 1) << c.slot;
    EXPECT_EQ(hero().pendingdelay, kHealDelay) << c.slot;
    EXPECT_EQ(b->itemslot[0], c.itemslot) << c.slot;
    EXPECT_EQ(b->status.targetstate, 1) << c.slot;
    EXPECT_EQ(b->status.menustate, 0) << c.slot;
    EXPECT_EQ(controls[ccUse], 0) << c.slot;
  }
}

TEST_F(ItemMenu, UnusableItemsAndMissingAttacksAreNotUsed) {
  for (int slot : {1, 5, 2}) {  // the sword (no usable bit), the stone (no such attack), nothing
    // The loop opens the menu afresh for each slot, and a refused item must leave it open at state
    // 2.
    open();
    b->status.itemcursor = slot;
    press({ccUse});
    itemmenu(*b);
    EXPECT_EQ(hero().pendingattack, 0) << slot;
    EXPECT_EQ(b->status.targetstate, 0) << slot;
    EXPECT_EQ(b->status.menustate, 2) << slot;
  }
}

TEST_F(ItemMenu, CancelGoesBackAndSpendsNoItem) {
  open();
  // Stands for an item chosen earlier. Cancelling has to replace it with -1, or slot 0 would still
  // count as an item to spend.
  b->itemslot[0] = 0;
  press({ccCancel, ccUse});
  itemmenu(*b);
  EXPECT_EQ(b->status.menustate, 0);
  EXPECT_EQ(b->itemslot[0], -1);
  EXPECT_EQ(hero().pendingattack, 0);
  // The use press held together with cancel is cleared as well, so the main menu does not act on
  // it next.
  EXPECT_EQ(controls[ccUse], 0);
}

}  // namespace
