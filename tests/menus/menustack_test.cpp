// The stack of open menus: handles, bringing forward and closing, the top
// menu's input, and what chosen items do (also when they close their menu).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/binfile.h"
#include "builder_general.h"
#include "builder_menus.h"
#include "builder_textboxes.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "menus/menudefinitions.h"
#include "menus/menustack.h"
#include "menutest.h"
#include "world/controls.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "world/textboxes.h"

namespace {

// Captions run from "Row 0", so a row's caption tells its index; the search by caption relies on
// this.
std::vector<MenuItemDefinition> plainitems(int n) {
  std::vector<MenuItemDefinition> items;
  for (int i = 0; i < n; ++i) items.push_back(menuitem("Row " + std::to_string(i)));
  return items;
}

class MenuStack : public MenuTest {
 protected:
  // The hooks are globals and would carry over into later tests. The start and argument hooks go
  // back to null, the finishing hook to the function that was installed when the fixture was
  // built.
  void TearDown() override {
    menustartscripthook = nullptr;
    menuscriptarghook = nullptr;
    menufinishtextboxhook = savedfinish;
    cleartextbox();
    MenuTest::TearDown();
  }
  // Text box n with that first line; the game's last box is the highest added.
  void addbox(int n, const std::string& line) {
    TextBox box;
    box.lines[0] = line;
    settextboxrecord(game, n, box, kOldTextBoxBytes);
    // Keeps the maximum, so adding a lower box later doesn't shrink the number of the last box.
    lastbox_ = std::max(lastbox_, n);
    setgeneralword(game, genMaxTextbox, lastbox_);
  }
  // One frame of the top menu's input with these controls newly pressed.
  void input(std::initializer_list<int> pressed) {
    // Clears the controls of the frame before, so a press can't repeat by being left over. The
    // value 3 marks a control as newly pressed.
    std::fill(controls.begin(), controls.end(), 0);
    for (int c : pressed) controls[static_cast<size_t>(c)] = 3;
    top_menu_input(party);
  }
  // Initialised when the fixture is constructed, before a test body can put its own hook in place.
  void (*savedfinish)() = menufinishtextboxhook;

 private:
  // Records of the ".say" lump where "binsize.bin" gives no size.
  static constexpr size_t kOldTextBoxBytes = 400;
  int lastbox_ = 0;
};

// True when the top menu is active and the menus below it are not. With no menu open the loop
// doesn't run and the result is true.
bool activeonlyontop() {
  for (int slot = 0; slot <= topmenuindex; ++slot)
    if ((openmenustates[static_cast<size_t>(slot)].active != 0) != (slot == topmenuindex)) return false;
  return true;
}

TEST_F(MenuStack, HandlesNameMenusAndItemsForTheWholeRun) {
  addmenu(1, MenuDefinition{}, plainitems(3));
  addmenu(2, MenuDefinition{}, plainitems(2));
  addmenu(3, MenuDefinition{}, plainitems(1));
  open();
  const int before = menuhandlecounter;
  const int three = push_menu(3, 0);
  EXPECT_GT(three, before);
  // With 0 as the second argument an open menu is reused and keeps its handle; with -1, further
  // down, another copy is opened with a new handle.
  EXPECT_EQ(push_menu(3, 0), three);  // open already: the same menu
  EXPECT_EQ(topmenuindex, 0);
  const int one = push_menu(1, 0);
  const int two = push_menu(2, 0);
  EXPECT_EQ(push_menu(3, 0), three);  // brought forward from the bottom
  // The stack went from 3, 1, 2 to 1, 2, 3: the menus above the one brought forward each move down
  // a slot.
  EXPECT_EQ(openmenus[2].record, 3);
  EXPECT_EQ(menu_slot_by_handle(one), 0);
  EXPECT_EQ(menu_slot_by_handle(two), 1);
  EXPECT_TRUE(activeonlyontop());
  const int copya = push_menu(3, -1), copyb = push_menu(3, -1);
  EXPECT_NE(copya, copyb);
  EXPECT_GT(copyb, copya);
  EXPECT_GT(copya, two);
  EXPECT_EQ(menu_slot_by_id(3), 4);  // the highest copy
  EXPECT_EQ(static_cast<int>(openmenus.size()), 5);

  // Item handles: unique across all open menus, found by handle.
  std::set<int> seen;
  for (int slot = 0; slot <= topmenuindex; ++slot)
    for (int i = 0; i < static_cast<int>(openmenus[static_cast<size_t>(slot)].items.size()); ++i) {
      const int h = menu_item_handle_at(slot, i, 0);
      EXPECT_TRUE(seen.insert(h).second) << h;
      // Starts at a value that is no slot, so the check proves that the call wrote to it.
      int found = -2;
      EXPECT_EQ(locate_menu_item_handle(h, found), i);
      EXPECT_EQ(found, slot);
      EXPECT_EQ(menu_item_index_by_handle(h, slot), i);
    }
  EXPECT_EQ(seen.size(), 3u + 2u + 1u + 1u + 1u);
  // The counter holds the last item handle given out, not the next one.
  EXPECT_EQ(*seen.rbegin(), itemhandlecounter);
  // 0 stands for no item. Slot 5 is one past the top menu and item 3 is one past the three rows of
  // menu 1.
  EXPECT_EQ(menu_item_handle_at(-1, 0, 0), 0);
  EXPECT_EQ(menu_item_handle_at(5, 0, 0), 0);
  EXPECT_EQ(menu_item_handle_at(0, 3, 0), 0);
  // The third argument is the index where the search begins: starting at 3 passes over "Row 2" and
  // finds nothing.
  EXPECT_EQ(menu_item_index_by_caption(0, "Row 2", 0, 0), 2);
  EXPECT_EQ(menu_item_index_by_caption(0, "Row 2", 3, 0), -1);
  EXPECT_EQ(menu_item_index_by_caption(9, "Row 2", 0, 0), -1);

  // Closing by handle: the others keep their handles, the closed one's are gone.
  const int oneitem = menu_item_handle_at(menu_slot_by_handle(one), 1, 0);
  int slot = menu_slot_by_handle(one);
  remove_menu(slot);
  EXPECT_EQ(menu_slot_by_handle(one), -1);
  // The slot is set to -1 when the handle isn't found, not left at 7.
  int found = 7;
  EXPECT_EQ(locate_menu_item_handle(oneitem, found), -1);
  EXPECT_EQ(found, -1);
  EXPECT_EQ(topmenuindex, 3);
  EXPECT_EQ(static_cast<int>(openmenus.size()), 4);
  EXPECT_EQ(openmenus[static_cast<size_t>(topmenuindex)].handle, copyb);
  EXPECT_TRUE(activeonlyontop());
  // After the closing, menu 2 has moved down to slot 0, so its slot is looked up again by handle.
  // Slots shift; handles don't.
  bring_menu_forward(menu_slot_by_handle(two));
  EXPECT_EQ(openmenus[3].handle, two);
  EXPECT_TRUE(activeonlyontop());

  takelog();
  // remove_menu takes its slot by reference and may change it, so it needs a variable, not a plain
  // number.
  int bad = 7;
  remove_menu(bad);
  bring_menu_forward(-1);
  EXPECT_EQ(topmenuindex, 3);
  const std::string log = takelog();
  EXPECT_TRUE(has(log, "remove_menu: invalid slot 7"));
  EXPECT_TRUE(has(log, "bring_menu_forward: invalid slot -1"));

  removeallmenus();
  EXPECT_EQ(topmenuindex, -1);
  // The array keeps one element even when no menu is open; topmenuindex, not the array's size,
  // tells whether the stack is empty.
  EXPECT_EQ(openmenus.size(), 1u);
  // A closed menu's handle is never given again.
  EXPECT_GT(push_menu(3, 0), copyb);
}

TEST_F(MenuStack, BadMenuIdsOpenEmptyMenusThatTakeNoInput) {
  open();
  // No menu was added, so neither the negative ids nor the high ones have a record made here. Each
  // still opens and gets a proper handle.
  for (int id : {-1, 6, 999, -7}) {
    const int h = push_menu(id, 0);
    EXPECT_GT(h, 0);
    const MenuDefinition& m = openmenus[static_cast<size_t>(topmenuindex)];
    EXPECT_TRUE(m.items.empty()) << id;
    EXPECT_EQ(openmenustates[static_cast<size_t>(topmenuindex)].last, -1);
  }
  const int open = topmenuindex;
  input({ccCancel});
  EXPECT_EQ(topmenuindex, open);  // not even cancel closes an empty menu
}

// Gameplay and the player's freedom depend on the top menu alone, while the main menu can be
// blocked from anywhere in the stack. With no menu open all three answer -1.
TEST_F(MenuStack, WhatOpenMenusAllow) {
  MenuDefinition prevents;
  prevents.prevent_main_menu = -1;
  MenuDefinition runs;
  runs.allow_gameplay = -1;
  runs.suspend_player = -1;
  addmenu(0, MenuDefinition{}, plainitems(1));
  addmenu(1, prevents, plainitems(1));
  addmenu(2, runs, plainitems(1));
  open();
  EXPECT_EQ(gameplay_allowed_by_menus(), -1);
  EXPECT_EQ(player_free_under_menus(), -1);
  EXPECT_EQ(main_menu_may_open(), -1);
  push_menu(1, 0);
  push_menu(2, 0);
  EXPECT_EQ(main_menu_may_open(), 0);  // forbidden from below the top
  EXPECT_EQ(gameplay_allowed_by_menus(), -1);
  EXPECT_EQ(player_free_under_menus(), 0);
  removeallmenus();
  push_menu(2, 0);
  // Menu 2 itself doesn't forbid the main menu, so the earlier refusal came from menu 1.
  EXPECT_EQ(main_menu_may_open(), -1);
  push_menu(0, 0);
  // Menu 0 is the main menu, which can't be opened a second time. Being on top without any flags,
  // it also stops gameplay, and it frees the player although menu 2 below suspends him.
  EXPECT_EQ(main_menu_may_open(), 0);
  EXPECT_EQ(gameplay_allowed_by_menus(), 0);
  EXPECT_EQ(player_free_under_menus(), -1);
}

TEST_F(MenuStack, CursorKeys) {
  addmenu(1, MenuDefinition{}, plainitems(5));
  addmenu(2, MenuDefinition{}, plainitems(30));
  open();
  // 30 rows have 18 in view, so a page moves the cursor by 17 and the highest top is 29 - 17 = 12.
  // Paging up from 20 gives row 3, and top follows from 12 to 3. Arrows wrap around the ends;
  // paging stops there. A control of -1 or a key of 0 means that none is pressed.
  const struct {
    const char* what;
    int menu, pt, top, control, key, wantpt, wanttop, moved;
  } cases[] = {
      {"up from the first wraps to the last", 1, 0, 0, ccUp, 0, 4, 0, -1},
      {"down from the last wraps to the first", 1, 4, 0, ccDown, 0, 0, 0, -1},
      {"page down by 17", 2, 0, 0, -1, scPageDown, 17, 0, -1},
      {"end", 2, 0, 0, -1, scEnd, 29, 12, -1},
      {"home", 2, 29, 12, -1, scHome, 0, 0, -1},
      {"page up", 2, 20, 12, -1, scPageUp, 3, 3, -1},
      {"page up stops at the first", 2, 5, 0, -1, scPageUp, 0, 0, -1},
      {"page down stops at the last", 2, 20, 12, -1, scPageDown, 29, 12, -1},
      {"nothing pressed", 2, 7, 2, -1, 0, 7, 2, 0},
  };
  for (const auto& c : cases) {
    removeallmenus();
    push_menu(c.menu, 0);
    MenuCursorState& st = openmenustates[0];
    // Set after push_menu, since opening the menu sets up its own cursor.
    st.pt = c.pt;
    st.top = c.top;
    // Clears the keys of the previous case, so each case sees just its own press.
    resetinputstate();
    std::fill(controls.begin(), controls.end(), 0);
    if (c.control >= 0) controls[static_cast<size_t>(c.control)] = 3;
    if (c.key) keystate[c.key] = 3;
    EXPECT_EQ(menu_cursor_keys(st), c.moved) << c.what;
    EXPECT_EQ(st.pt, c.wantpt) << c.what;
    EXPECT_EQ(st.top, c.wanttop) << c.what;
  }
}

TEST_F(MenuStack, SelectionSurvivesItemsBeingHidden) {
  MenuItemDefinition a = menuitem("A"), b = menuitem("B"), c = menuitem("C");
  // Each item needs its own tag to be on. With the tag off it is disabled, and the flag set below
  // then hides it too.
  a.tag1 = 5;
  b.tag1 = 6;
  c.tag1 = 7;
  a.hide_if_disabled = b.hide_if_disabled = c.hide_if_disabled = -1;
  addmenu(1, MenuDefinition{}, {a, b, c});
  open();
  // Lists the hidden items as well, at the end, which is why the case that hides everything still
  // reads "ABC".
  auto shown = [] {
    std::string s;
    for (const MenuItemDefinition* it : openmenus[0].items) s += it->caption;
    return s;
  };
  // With tags 5 and 6 off the order becomes C A B; the selection was on A, B after it is hidden
  // too, so it lands on C at row 0. If the chosen item stays shown, pt isn't touched: in the
  // fourth case it remains 1 while the rows move from A B C to B C A. With no shown item left it
  // becomes -1.
  const struct {
    const char* what;
    std::vector<int> tagson;  // tags on at the start
    int pt;
    std::vector<int> tagsoff;  // then switched off
    std::string wantitems;
    int wantpt;
  } cases[] = {
      {"the next shown item takes over", {5, 6, 7}, 0, {5}, "BCA", 0},
      {"hidden successors are passed over", {5, 6, 7}, 0, {5, 6}, "CAB", 0},
      {"none left after it: the last shown", {5, 6, 7}, 2, {7}, "ABC", 1},
      {"a shown selection keeps its number", {5, 6, 7}, 1, {5}, "BCA", 1},
      {"no selection", {5, 6, 7}, -1, {5}, "BCA", -1},
      {"everything hidden", {5, 6, 7}, 1, {5, 6, 7}, "ABC", -1},
  };
  for (const auto& cs : cases) {
    removeallmenus();
    std::fill(tags.begin(), tags.end(), 0);
    for (int t : cs.tagson) settag(t, 1);
    push_menu(1, 0);
    ASSERT_EQ(shown(), "ABC") << cs.what;
    openmenustates[0].pt = cs.pt;
    // Reset by hand so that the two updates can be told apart: the first changes nothing and must
    // leave it at 0, the second must set it to -1.
    openmenustates[0].need_update = 0;
    update_menu_item_flags();
    EXPECT_EQ(openmenustates[0].need_update, 0) << "nothing changed: " << cs.what;
    for (int t : cs.tagsoff) settag(t, 0);
    update_menu_item_flags();
    EXPECT_EQ(shown(), cs.wantitems) << cs.what;
    EXPECT_EQ(openmenustates[0].pt, cs.wantpt) << cs.what;
    EXPECT_EQ(openmenustates[0].need_update, -1) << cs.what;
  }
}

TEST_F(MenuStack, MapAndSaveItemsFollowTheMap) {
  // Subs 7 and 8 depend on what the map allows; 12 and 13 carry the same captions but stay enabled
  // regardless. A plain item with sub 1 is disabled in each case.
  MenuItemDefinition map = menuitem("", 1, 7), save = menuitem("", 1, 8), mapalways = menuitem("", 1, 12),
                     savealways = menuitem("", 1, 13), never = menuitem("Never", 0, 1);
  save.hide_if_disabled = -1;
  addmenu(1, MenuDefinition{}, {map, save, mapalways, savealways, never});
  open();
  // The disabled flags are listed in the order shown. Without minimap the first Map item is
  // disabled but keeps its place; without saving the first Save item is hidden and moves behind
  // "Never".
  const struct {
    int minimap, saving;
    std::string shown;
    std::vector<int> disabled;
  } cases[] = {
      {1, 1, "Map Save Map Save Never ", {0, 0, 0, 0, -1}},
      {0, 1, "Map Save Map Save Never ", {-1, 0, 0, 0, -1}},
      {1, 0, "Map Map Save Never Save ", {0, 0, 0, -1, -1}},
  };
  for (const auto& c : cases) {
    removeallmenus();
    // The map settings must be in place before push_menu, because the items are read straight
    // after it with no further update.
    gmap.assign(64, 0);
    gmap[gmapMinimapAllowed] = c.minimap;
    gmap[gmapSaveAllowed] = c.saving;
    push_menu(1, 0);
    std::string shown;
    std::vector<int> disabled;
    for (const MenuItemDefinition* it : openmenus[0].items) {
      shown += menu_item_label(*it, openmenus[0]) + " ";
      disabled.push_back(it->disabled);
    }
    EXPECT_EQ(shown, c.shown) << c.minimap << c.saving;
    EXPECT_EQ(disabled, c.disabled) << c.minimap << c.saving;
  }
  // The hidden Save item is not among the rows that can be chosen.
  settle();
  // Four of the five items are shown, so the last row is 3. "Never" counts among them: being
  // disabled doesn't remove a row.
  EXPECT_EQ(openmenustates[0].last, 3);
}

TEST_F(MenuStack, ChosenItemsSetAndToggleTags) {
  MenuItemDefinition clears = menuitem("Clear 7"), flips = menuitem("Flip 8"), never = menuitem("Never", 0, 1);
  // A negative settag turns the tag off, a positive one turns it on; togtag reverses whatever the
  // tag was. One item may do both, so the first choice clears tag 7 and turns tag 8 on.
  clears.settag = -7;
  clears.togtag = 8;
  flips.togtag = 8;
  never.settag = 9;
  addmenu(1, MenuDefinition{}, {clears, flips, never});
  open();
  settag(7, 1);
  push_menu(1, 0);
  input({ccUse});
  EXPECT_EQ(tagcheck(7, 0), 0);
  EXPECT_EQ(tagcheck(8, 0), -1);
  // The menu stays open after a choice because the item doesn't ask to close it, so the next item
  // can be chosen at once.
  openmenustates[0].pt = 1;
  input({ccUse});
  EXPECT_EQ(tagcheck(8, 0), 0);
  input({ccUse});
  EXPECT_EQ(tagcheck(8, 0), -1);
  // A disabled item cannot be chosen; carried out directly it acts, without its tags.
  openmenustates[0].pt = 2;
  input({ccUse});
  EXPECT_EQ(tagcheck(9, 0), 0);
  EXPECT_EQ(perform_menu_item(*openmenus[0].items[2], 0), 0);
  EXPECT_EQ(tagcheck(9, 0), 0);
}

TEST_F(MenuStack, CancelClosesUnlessTheMenuSaysNo) {
  MenuDefinition stays;
  stays.no_close = -1;
  MenuItemDefinition opens = menuitem("Open 1", 2, 1);
  addmenu(1, MenuDefinition{}, plainitems(2));
  addmenu(2, stays, {opens});
  open();
  // Every refresh of the NPC visibility reports once the placement that names
  // no definition.
  npcl[0].id = 200;
  int refreshes = 0;
  // Adds the reports since the last call to the running total. Taking the log empties it, so no
  // report is counted twice.
  auto countrefreshes = [&] {
    const std::string log = takelog(), report = "updatenpcvisibility: NPC 0 has bad id";
    for (size_t at = log.find(report); at != std::string::npos; at = log.find(report, at + 1)) ++refreshes;
  };
  push_menu(1, 0);
  push_menu(2, 0);
  input({ccCancel});
  EXPECT_EQ(topmenuindex, 1);
  countrefreshes();
  // No menu closed, so there was no refresh.
  EXPECT_EQ(refreshes, 0);
  // Its items still work: this one brings menu 1 forward.
  const int one = openmenus[0].handle;
  // Menu 1 is already open below, so its item brings it forward with the same handle and opens no
  // second copy.
  input({ccUse});
  EXPECT_EQ(topmenuindex, 1);
  EXPECT_EQ(openmenus[1].handle, one);
  input({ccCancel});
  EXPECT_EQ(topmenuindex, 0);
  EXPECT_EQ(controls[ccCancel], 0);  // the press is spent
  countrefreshes();
  // One closing makes exactly one refresh.
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(openmenus[0].record, 2);
  EXPECT_EQ(openmenustates[0].active, -1);
  // The menu on a no-controls menu takes nothing.
  openmenus[0].no_controls = -1;
  // no_close is lifted so that no_controls alone is what keeps the menu open.
  openmenus[0].no_close = 0;
  input({ccCancel});
  EXPECT_EQ(topmenuindex, 0);
}

TEST_F(MenuStack, ItemsOpenMenusAndTextBoxes) {
  addmenu(1, MenuDefinition{}, {menuitem("Menu 2", 2, 2), menuitem("Box 12", 3, 12), menuitem("Box 0", 3, 0)});
  addmenu(2, MenuDefinition{}, plainitems(1));
  addbox(0, "Box zero");
  addbox(12, "Box twelve");
  open();
  push_menu(1, 0);
  input({ccUse});
  EXPECT_EQ(topmenuindex, 1);
  EXPECT_EQ(openmenus[1].record, 2);
  // Menu 1 moves from slot 0 to slot 1, so its cursor is now in openmenustates[1].
  bring_menu_forward(0);
  openmenustates[1].pt = 1;
  input({ccUse});
  // The box is on screen when the item's action returns, not left to the map loop.
  EXPECT_EQ(textboxstate.showing, -1);
  EXPECT_EQ(textboxstate.id, 12);
  EXPECT_EQ(textboxstate.box.lines[0], "Box twelve");
  // No request waits either, so the box can't be opened a second time from there.
  EXPECT_EQ(pendingrequest(RequestKind::textbox), std::nullopt);
  // Clears box 12, so the check after the next choice can't pass or fail because of it.
  cleartextbox();
  openmenustates[1].pt = 2;
  input({ccUse});
  EXPECT_EQ(textboxstate.showing, 0);  // only boxes above 0 are shown
  EXPECT_EQ(textboxstate.id, -1);
}

TEST_F(MenuStack, ScriptItemsGetTheirArguments) {
  MenuDefinition runs;
  runs.allow_gameplay = -1;
  MenuItemDefinition script = menuitem("Run", 4, 12);
  script.extra = {4, 5, 6};
  addmenu(1, MenuDefinition{}, {script});
  addmenu(2, runs, {script});
  open();
  // Static because the hooks are plain function pointers: a lambda assigned to one can't capture
  // local variables.
  static std::vector<std::string> calls;
  static int answer = 1;
  menustartscripthook = [](int id, int flag, const std::string& label, int kind) {
    calls.push_back("start " + std::to_string(id) + " " + std::to_string(flag) + " " + label + " " +
                    std::to_string(kind));
    return answer;
  };
  menuscriptarghook = [](int arg, int value) {
    calls.push_back("arg " + std::to_string(arg) + "=" + std::to_string(value));
  };
  // The second number of "start" is -1 when the player chose the item and 0 when it was carried
  // out directly. An answer of 1 lets the arguments follow; with 2 none are passed. A menu that
  // stops gameplay passes the three extra values 4, 5 and 6, one that allows it passes just the
  // item's handle.
  const struct {
    int menu, answer;
    bool bychoice;
    std::vector<std::string> want;
  } cases[] = {
      {1, 1, true, {"start 12 -1 menuitem 1", "arg 0=4", "arg 1=5", "arg 2=6"}},
      {1, 1, false, {"start 12 0 menuitem 1", "arg 0=4", "arg 1=5", "arg 2=6"}},
      {2, 1, true, {"start 12 -1 menuitem 1", "arg 0=HANDLE"}},
      {1, 2, true, {"start 12 -1 menuitem 1"}},
  };
  for (const auto& c : cases) {
    removeallmenus();
    push_menu(c.menu, 0);
    // The list is static and outlives each case, so it is emptied after the menu opens and before
    // the item runs.
    calls.clear();
    answer = c.answer;
    // The handle is given when the menu opens, so the expected text is completed at run time.
    const int handle = openmenus[0].items[0]->handle;
    if (c.bychoice)
      input({ccUse});
    else
      perform_menu_item(*openmenus[0].items[0], 0);
    std::vector<std::string> want = c.want;
    for (std::string& w : want)
      if (w == "arg 0=HANDLE") w = "arg 0=" + std::to_string(handle);
    EXPECT_EQ(calls, want) << c.menu << " " << c.bychoice;
  }
}

TEST_F(MenuStack, VolumeItemStaysWithinItsRange) {
  addmenu(1, MenuDefinition{}, {menuitem("", 1, 11)});
  open();
  push_menu(1, 0);
  // Left and right change the volume by one and stop at 0 and 15. Use leaves it alone.
  const struct {
    int start, control, want;
  } cases[] = {{5, ccLeft, 4}, {0, ccLeft, 0}, {14, ccRight, 15}, {15, ccRight, 15}, {7, ccUse, 7}};
  for (const auto& c : cases) {
    musicvolume = c.start;
    input({c.control});
    EXPECT_EQ(musicvolume, c.want) << c.start << " " << c.control;
  }
  EXPECT_EQ(perform_menu_item(*openmenus[0].items[0], -1), 0);  // it cannot be chosen
}

// The items screen closes the menu it was chosen from when an item asks for
// a text box; the item's own closing then finds its menu gone.
TEST_F(MenuStack, ItemActionThatClosesItsOwnMenu) {
  setitem(2, "Note", 0, -5, 1);
  addbox(5, "A note");
  MenuItemDefinition items = menuitem("", 1, 0), closes = menuitem("Done");
  items.close_if_selected = -1;
  items.settag = 9;
  closes.close_if_selected = -1;
  addmenu(1, MenuDefinition{}, {closes});
  addmenu(2, MenuDefinition{}, {items});
  open();
  // Three pieces of item 2 are held; using one leaves the two checked below.
  inventoryslots[0] = InventoryEntry{-1, 2, 3, ""};
  push_menu(1, 0);
  // Despite its name, this is the handle of the top menu, the one the items screen is opened from.
  const int below = push_menu(2, 0);
  {
    KeyScript keys({{}, {scDown}, {scSpace}, {scSpace}, {}});  // the last read closes the menu
    takelog();
    input({ccUse});
    EXPECT_FALSE(keys.overran());
  }
  EXPECT_EQ(textboxstate.showing, -1);
  EXPECT_EQ(textboxstate.id, 5);
  EXPECT_EQ(inventoryslots[0].num, 2);
  // The menu was closed by the items screen. The chosen item then looks up its menu by handle,
  // gets -1 and passes that to remove_menu, which reports it and leaves menu 1 alone.
  EXPECT_EQ(menu_slot_by_handle(below), -1);
  EXPECT_EQ(topmenuindex, 0);
  EXPECT_EQ(openmenus[0].record, 1);
  EXPECT_EQ(tagcheck(9, 0), -1);  // the item counts as chosen
  EXPECT_TRUE(has(takelog(), "remove_menu: invalid slot -1"));
  // The press is spent, so the same use can't also choose "Done" in menu 1, which is now on top.
  EXPECT_EQ(controls[ccUse], 0);
  // A plain item closes its own menu by handle.
  input({ccUse});
  EXPECT_EQ(topmenuindex, -1);
}

// Closing a menu that advances a fully shown box carries out the box's
// after-actions (here its money) and closes the box.
TEST_F(MenuStack, ClosingAnAdvancingMenuFinishesTheBox) {
  MenuDefinition advances;
  advances.advance_textbox = -1;
  addmenu(1, advances, plainitems(1));
  TextBox box;
  box.lines[0] = "Take this";
  box.money_tag = -1;  // always
  box.money = 50;
  settextboxrecord(game, 3, box, 400);
  setgeneralword(game, genMaxTextbox, 3);
  open();
  money = 10;
  // opentextbox is given a variable here, not a plain 3.
  int n = 3;
  opentextbox(n);
  ASSERT_EQ(textboxstate.showing, -1);
  // Set by hand, since closing the menu doesn't advance a box that is still revealing its text.
  textboxstate.fully_shown = -1;
  push_menu(1, 0);
  int slot = 0;
  remove_menu(slot);
  EXPECT_EQ(topmenuindex, -1);
  EXPECT_EQ(textboxstate.showing, 0);
  // 10 held before plus the 50 of the box.
  EXPECT_EQ(money, 60);
}

// A fully shown text box whose after-actions close menus while a menu that
// advances it is being closed.
TEST_F(MenuStack, AdvancingMenuClosedByTheBoxItAdvances) {
  MenuDefinition advances;
  advances.advance_textbox = -1;
  addmenu(1, advances, plainitems(1));
  addmenu(2, MenuDefinition{}, plainitems(1));
  open();
  // Counts the hook's calls. If the closings made inside the hook finished the box again, the
  // count would pass 1.
  static int finished = 0;
  static int closewhich = 0;  // 0 every menu, 1 the menu below, 2 none
  menufinishtextboxhook = [] {
    ++finished;
    hidetextboxstatus();
    if (closewhich == 0) removeallmenus();
    if (closewhich == 1) {
      int bottom = 0;
      remove_menu(bottom);
    }
  };
  // The advancing menu starts in slot 1. When the hook closes the menu below, it slides to slot 0
  // and is closed there, so slot comes back as 0. When the hook has already closed everything,
  // slot comes back as -1. A box still revealing leaves the hook uncalled, but the menu closes all
  // the same.
  const struct {
    const char* what;
    int close;
    bool fullyshown;
    int wanttop, wantfinished, wantslot;
  } cases[] = {
      {"the box closes every menu", 0, true, -1, 1, -1},
      {"the box closes the menu below", 1, true, -1, 1, 0},
      {"the box closes nothing", 2, true, 0, 1, 1},
      {"a box still revealing is not advanced", 0, false, 0, 0, 1},
  };
  for (const auto& c : cases) {
    removeallmenus();
    // The order matters: menu 2 goes to the bottom and menu 1, which advances the box, above it.
    push_menu(2, 0);
    push_menu(1, 0);
    finished = 0;
    closewhich = c.close;
    // The box is only marked as showing; no record is opened, because the hook stands in for its
    // after-actions.
    textboxstate.showing = -1;
    textboxstate.fully_shown = c.fullyshown ? -1 : 0;
    takelog();
    int slot = 1;
    remove_menu(slot);
    EXPECT_EQ(topmenuindex, c.wanttop) << c.what;
    EXPECT_EQ(finished, c.wantfinished) << c.what;
    EXPECT_EQ(slot, c.wantslot) << c.what;
    EXPECT_EQ(menu_slot_by_id(1), -1) << c.what;
    // remove_menu has to find its menu again after the hook has run. Using the old slot 1 on a
    // shorter stack would have logged this message.
    EXPECT_FALSE(has(takelog(), "invalid slot")) << c.what;
    EXPECT_GE(static_cast<int>(openmenus.size()), 1);
  }
}

}  // namespace
