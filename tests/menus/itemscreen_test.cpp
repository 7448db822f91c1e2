// The items screen: moving the cursor, picking, swapping, throwing away and
// using stacks, played through with a scripted keyboard.
#include <gtest/gtest.h>

#include "gamedata/general.h"
#include "graphics/input.h"
#include "menus/itemscreen.h"
#include "menutest.h"
#include "testsupport.h"
#include "world/controls.h"
#include "world/gamestate.h"

namespace {

// Item ids, used both to define the items in SetUp and to fill inventory entries.
constexpr int kPebble = 0, kCrown = 1, kNote = 2, kPotion = 3, kScroll = 4;

// Fixture with five items, one for each way the screen treats a stack. It also checks after every
// test that the screen gave back the pages it took.
class ItemScreen : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    setitem(kPebble, "Pebble", 0, 0, 0, "A small stone");
    setitem(kCrown, "Crown", 0, 0, 2);        // cannot be thrown away
    // In the fourth argument a negative number is a text box, so -5 shows box 5, and a positive
    // one is an attack plus one, so 3 casts attack 2. The third argument counts attacks the same
    // way: 8 teaches 7. The pebble has zero in both and cannot be used.
    setitem(kNote, "Note", 0, -5, 1);         // shows text box 5, used up
    setitem(kPotion, "Potion", 0, 3, 1);      // casts attack 2
    setitem(kScroll, "Scroll", 8, 0, 1);      // teaches attack 7
    open();
    // Counted after open(), so pages that the setup itself holds are not taken for a leak.
    pagesbefore = livepages();
  }
  void TearDown() override {
    // Checked before the base class tears down, while the count still shows what the screen left.
    EXPECT_EQ(livepages(), pagesbefore) << "the screen left pages behind";
    MenuTest::TearDown();
  }
  // Fills an entry directly, then has its text made from the new id and count, since the screen
  // shows that text.
  static void put(int slot, int id, int num) {
    inventoryslots[static_cast<size_t>(slot)] = InventoryEntry{-1, id, num, ""};
    inventoryslottext(slot);
  }
  static int countat(int slot) { return inventoryslots[static_cast<size_t>(slot)].num; }
  // Gives -1 for an unused entry, because id 0 is a real item, the pebble.
  static int idat(int slot) {
    const InventoryEntry& e = inventoryslots[static_cast<size_t>(slot)];
    return e.used ? e.id : -1;
  }
  int pagesbefore = 0;
};

// Calls the input step directly, one key per case. Entries lie in rows of three below a row of
// commands, which is why top is -3 when that row is in view. The last visible row starts 60 after
// top: Down from 57 reaches 60, so top becomes 0. A page is 21 rows, or 63 entries: 64 goes up to
// 1, while 60 down would be 123 and stops at 99, the same column of the last row.
TEST_F(ItemScreen, CursorMoves) {
  gen[genMaxInventory] = 100;  // entries 0..101
  const struct {
    const char* what;
    int cursor, top, control, key;
    int wantcursor, wanttop;
  } cases[] = {
      {"left on DONE reaches TRASH", kItemsDone, -3, ccLeft, 0, kItemsTrash, -3},
      {"right on TRASH reaches DONE", kItemsTrash, -3, ccRight, 0, kItemsDone, -3},
      {"left wraps in a row of items", 3, -3, ccLeft, 0, 5, -3},
      {"right wraps in a row of items", 5, -3, ccRight, 0, 3, -3},
      {"up from the first row reaches the commands", 1, -3, ccUp, 0, kItemsAutosort, -3},
      {"up from the commands does nothing", kItemsAutosort, -3, ccUp, 0, kItemsAutosort, -3},
      {"down from the commands", kItemsDone, -3, ccDown, 0, 0, -3},
      {"down past the shown rows scrolls", 57, -3, ccDown, 0, 60, 0},
      {"down from the last row does nothing", 100, 39, ccDown, 0, 100, 39},
      {"up above the shown rows scrolls", 3, 3, ccUp, 0, 0, 0},
      {"page down", kItemsDone, -3, -1, scPageDown, 60, 0},
      {"page down stops in the last row", 60, 0, -1, scPageDown, 99, 39},
      {"page up", 60, 0, -1, scPageUp, kItemsDone, -3},
      {"page up keeps the column", 64, 3, -1, scPageUp, 1, 0},
  };
  for (const auto& c : cases) {
    ItemScreenState st;
    st.cursor = c.cursor;
    st.top = c.top;
    st.scroll.size = 20;
    EntryBits usable = newentrybits(), nodiscard = newentrybits();
    // Keys and controls are globals, so a press from the case before would otherwise move the
    // cursor again.
    resetinputstate();
    std::fill(controls.begin(), controls.end(), 0);
    if (c.control >= 0) controls[static_cast<size_t>(c.control)] = 3;
    if (c.key) keystate[c.key] = 3;
    inventoryscreeninput(st, usable, nodiscard);
    EXPECT_EQ(st.cursor, c.wantcursor) << c.what;
    EXPECT_EQ(st.top, c.wanttop) << c.what;
    // A redraw is asked for only when the cursor or top changed; a key that runs into an edge
    // leaves refresh at 0.
    const bool moved = c.wantcursor != c.cursor || c.wanttop != c.top;
    EXPECT_EQ(st.refresh, moved ? -1 : 0) << c.what;
  }
}

TEST_F(ItemScreen, PickSwapAndMoveIntoAnEmptyEntry) {
  put(0, kPebble, 3);
  put(1, kCrown, 1);
  // The cursor opens on DONE, so one Down reaches entry 0. A swap ends the pick, so the pebbles,
  // now in entry 1, must be picked again before they can move on.
  KeyScript keys({{},                               // the screen's first read
                  {scDown}, {scSpace},              // pick the pebbles
                  {scRight}, {scSpace},             // swap them with the crown
                  {scSpace}, {scRight}, {scSpace},  // and move them on into the empty entry 2
                  {scEsc}});
  EXPECT_EQ(inventoryscreen(), 0);
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(idat(0), kCrown);
  EXPECT_EQ(idat(1), -1);
  EXPECT_EQ(idat(2), kPebble);
  EXPECT_EQ(countat(2), 3);
  EXPECT_EQ(controls[ccUse], 0);
  EXPECT_EQ(controls[ccCancel], 0);
}

TEST_F(ItemScreen, TrashRemovesAllButProtectedStacks) {
  put(0, kPebble, 3);
  put(1, kCrown, 1);
  // From entry 0, Up reaches DONE and Left wraps to TRASH. Down from there lands on entry 2, so
  // Left is needed to reach the crown. The refusal keeps the crown picked, hence two Escs: one for
  // the pick, one to leave.
  KeyScript keys({{},
                  {scDown}, {scSpace}, {scUp}, {scLeft}, {scSpace},            // pebbles to TRASH
                  {scDown}, {scLeft}, {scSpace}, {scUp}, {scRight}, {scSpace}, // the crown refuses
                  {scEsc},                                                     // drops the pick
                  {scEsc}});
  EXPECT_EQ(inventoryscreen(), 0);
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(idat(0), -1);
  // A removed stack leaves blank text of full entry width, 11 characters.
  EXPECT_EQ(inventoryslots[0].text, std::string(11, ' '));
  EXPECT_EQ(idat(1), kCrown);
}

// Space picks a stack and Space again on the same entry uses it. The screen then ends without Esc
// and answers the text box number, having taken one from the stack; a stack that reaches zero
// frees its entry.
TEST_F(ItemScreen, TextBoxItemEndsTheScreen) {
  put(2, kNote, 2);
  put(3, kNote, 1);
  const struct {
    int slot, wantcount, wantid;
    std::vector<std::vector<int>> frames;
  } cases[] = {
      {2, 1, kNote, {{}, {scDown}, {scRight}, {scRight}, {scSpace}, {scSpace}}},
      {3, 0, -1, {{}, {scDown}, {scDown}, {scSpace}, {scSpace}}},  // the last one is used up
  };
  for (const auto& c : cases) {
    KeyScript keys(c.frames);
    EXPECT_EQ(inventoryscreen(), 5) << c.slot;
    EXPECT_FALSE(keys.overran()) << c.slot;
    EXPECT_EQ(countat(c.slot), c.wantcount) << c.slot;
    EXPECT_EQ(idat(c.slot), c.wantid) << c.slot;
  }
}

// Esc inside a use only returns to the items, so the script can carry on to the next stack. A
// stack shrinks only once its use goes through.
TEST_F(ItemScreen, CancelledUsesConsumeNothing) {
  put(0, kPotion, 5);
  put(1, kScroll, 2);
  put(2, kPebble, 1);
  KeyScript keys({{},
                  {scDown}, {scSpace}, {scSpace}, {scEsc},   // the potion: the target picker cancelled
                  {scRight}, {scSpace}, {scSpace}, {scEsc},  // the scroll: no one taught
                  {scRight}, {scSpace}, {scSpace},           // pebbles cannot be used
                  {scUp}, {scLeft}, {scLeft}, {scSpace}});   // DONE
  EXPECT_EQ(inventoryscreen(), 0);
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(countat(0), 5);
  EXPECT_EQ(countat(1), 2);
  EXPECT_EQ(countat(2), 1);
}

TEST_F(ItemScreen, InfoLine) {
  put(0, kPebble, 3);
  put(1, kCrown, 1);
  // The info line reads protection from these bits and not from the item, so entry 1 is marked by
  // hand.
  EntryBits nodiscard = newentrybits();
  setentrybit(nodiscard, 1, 1);
  const struct {
    int cursor, sel;
    std::string want;
  } cases[] = {
      {0, kItemsNoSelection, "A small stone"},
      {1, kItemsNoSelection, ""},
      {4, kItemsNoSelection, ""},  // an empty entry
      {kItemsTrash, 0, "Discard Pebble  \x01 3"},
      {kItemsTrash, 1, "Cannot Crown   \x01 1!"},
      {kItemsTrash, 4, ""},
      {kItemsDone, 0, ""},
  };
  for (const auto& c : cases) {
    ItemScreenState st;
    st.cursor = c.cursor;
    st.sel = c.sel;
    // Old text shows that the cases wanting an empty line really clear it.
    st.info = "old";
    iteminfoline(st, nodiscard);
    EXPECT_EQ(st.info, c.want) << c.cursor << " " << c.sel;
  }
}

}  // namespace
