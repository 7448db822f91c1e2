// The menu commands through the runner on the demo map with menus of its
// own: handles of open and closed menus and items, opening without and
// with duplicates, walking the stack and the item arrays, captions through
// the plot strings, exchanges, searches, and using items and the items
// screen from a script.
#include <algorithm>

#include "builder_demo.h"
#include "builder_general.h"
#include "builder_menus.h"
#include "builder_textboxes.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "keyscript.h"
#include "menus/menustack.h"
#include "scripts/commandids.h"
#include "scripts/plotstrings.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptrunner.h"
#include "scripts/scriptslots.h"
#include "scripttest.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "world/textboxes.h"
#include "world/worldhooks.h"

namespace {

using namespace sc;

// The test game's menus (the demo's main menu is menu 0) and its boxes.
constexpr int kShop = 1, kPick = 2, kPair = 3, kLastMenu = 3;
constexpr int kMenuBox = 3, kItemBox = 3, kLaterBox = 4;
constexpr int kOffTag = 5, kItemSetsTag = 7;
constexpr int kDemoMenuItemRecords = 9;
constexpr int kItemRecordBytes = 200, kItemUseWord = 51;
// Fields by number.
constexpr int kMaxRowsField = 14, kFlagsField = 15, kMaxCharsField = 22;
constexpr int kKindField = 22, kSetTagField = 26;

// Menu 1: three captions. Menu 2, in stored order: a caption disabled and
// hidden, a text-box item that is disabled but shown (it would set a tag
// and close its menu when the player chose it), the items screen and a
// plain caption; `items` shows the hidden one last. Menu 3: two captions.
void addtestmenus(GameBuilder& game) {
  MenuItemDefinition hidden = menuitem("Hidden");
  hidden.tag1 = kOffTag;
  hidden.hide_if_disabled = -1;
  MenuItemDefinition box = menuitem("", 3, kMenuBox);
  box.tag1 = kOffTag;
  box.settag = kItemSetsTag;
  box.close_if_selected = -1;
  const std::vector<std::pair<int, std::vector<MenuItemDefinition>>> menus = {
      {kShop, {menuitem("Buy"), menuitem("Sell"), menuitem("Leave")}},
      {kPick, {hidden, box, menuitem("", 1, 0), menuitem("Last")}},
      {kPair, {menuitem("X"), menuitem("Y")}},
  };
  int record = kDemoMenuItemRecords;
  for (const auto& [id, items] : menus) {
    MenuDefinition menu;
    menu.name = "Menu" + std::to_string(id);
    setmenurecord(game, id, menu);
    for (size_t i = 0; i < items.size(); ++i) setmenuitemrecord(game, record++, id, static_cast<int>(i), items[i]);
  }
  setgeneralword(game, genMaxMenu, kLastMenu);
  setgeneralword(game, genMaxMenuItem, record - 1);
  TextBox note;
  note.lines[0] = "A note";
  settextboxrecord(game, kMenuBox, note);
  note.lines[0] = "Another note";
  settextboxrecord(game, kLaterBox, note);
  setgeneralword(game, genMaxTextbox, kLaterBox);
  // The demo's first item asks for the box when used from the items screen.
  putrecordword(game.lump(game.lumpname(".itm")), kItemRecordBytes, 0, kItemUseWord, -kItemBox);
}

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }

// The demo has scripts of its own; the test's script is one it has not.
constexpr int kTestScript = 40;
ScriptDef testscript(std::vector<ScriptNode> statements) {
  return mainscript(std::move(statements), 0, 0, kTestScript);
}

class MenuCommands : public ScriptTest {
 protected:
  void TearDown() override {
    if (started_) {
      removeallmenus();
      cleartextbox();
      stopdemomap();
      // No map world is left behind for the tests that follow: neither its
      // services nor its doors.
      worldhooks = WorldHooks{};
      gamerecord = GameRecord{};
      started_ = false;
    }
    menustartscripthook = nullptr;
    menuscriptarghook = nullptr;
    menuscripterrorhook = nullptr;
    ScriptTest::TearDown();
  }
  // The demo map with the test menus and these scripts; no menu is open.
  void start(const std::vector<ScriptDef>& scripts) {
    GameBuilder game = demogame();
    addtestmenus(game);
    addscripts(game, scripts);
    startdemomap(testname(), fakeclock, &game);
    started_ = true;
    resetscripts();
    removeallmenus();
    cleartextbox();
    // As start-up connects them: script items run as the newest instance
    // and bad stack slots are script errors.
    menustartscripthook = [](int id, int flag, const std::string& label, int kind) {
      return startscript(id, currentscript + 1, flag, label, kind);
    };
    menuscriptarghook = storescriptarg;
    menuscripterrorhook = Scripterr;
    std::fill(globals.begin(), globals.begin() + 100, 0);
  }
  // Runs statements as the test script to their end.
  void run(std::vector<ScriptNode> statements) {
    start({testscript(std::move(statements))});
    runscript(kTestScript);
  }
  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  int errors() const { return count(log(), "Scripterr("); }
  // The box a showtextbox request for n shows after the tick; the tags a
  // box sets are put back.
  int boxshownfor(int n) {
    const std::vector<int> savedtags = tags;
    cleartextbox();
    postrequest(RequestKind::textbox, n);
    runmaprequests();
    const int shown = textboxstate.showing ? textboxstate.id : -1;
    cleartextbox();
    tags = savedtags;
    return shown;
  }

 private:
  bool started_ = false;
};

ScriptNode set(int g, ScriptNode value) { return setvar(gvar(g), std::move(value)); }
ScriptNode c(int id, std::vector<ScriptNode> args = {}) { return cmd(id, std::move(args)); }
ScriptNode g_(int id) { return global(id); }

MenuDefinition& menuofhandle(int handle) { return openmenus[static_cast<size_t>(menu_slot_by_handle(handle))]; }

TEST_F(MenuCommands, OpeningWithoutAndWithDuplicates) {
  run({
      set(0, c(cmdOpenMenu, {num(0), num(0)})),
      set(1, c(cmdOpenMenu, {num(kShop), num(0)})),
      set(2, c(cmdOpenMenu, {num(0), num(0)})),  // the open main menu comes to the top
      set(3, c(cmdTopMenu)),
      set(4, c(cmdOpenMenu, {num(0), num(1)})),  // a second copy
      set(5, c(cmdTopMenu)),
      set(6, c(cmdFindMenuId, {num(0)})),  // the topmost copy
      set(7, c(cmdFindMenuId, {num(kPair)})),
      c(cmdMainMenu),  // brings the top copy forward: nothing moves
      set(8, c(cmdTopMenu)),
      set(9, c(cmdGetMenuId, {g_(1)})),
  });
  EXPECT_EQ(g(2), g(0));
  EXPECT_EQ(g(3), g(0));
  EXPECT_NE(g(4), g(0));
  EXPECT_GT(g(4), g(1));
  EXPECT_EQ(g(5), g(4));
  EXPECT_EQ(g(6), g(4));
  EXPECT_EQ(g(7), 0);
  EXPECT_EQ(g(8), g(4));
  EXPECT_EQ(g(9), kShop);
  EXPECT_EQ(topmenuindex, 2);
  EXPECT_EQ(openmenus[0].handle, g(1));
  EXPECT_EQ(errors(), 0) << log();
}

TEST_F(MenuCommands, MenuIdsOutsideTheGameAreRefused) {
  run({
      set(0, num(77)),
      set(0, c(cmdOpenMenu, {num(-1), num(0)})),
      set(1, c(cmdOpenMenu, {num(kLastMenu + 1), num(1)})),
      set(2, c(cmdOpenMenu, {num(kLastMenu), num(0)})),
      set(3, c(cmdFindMenuId, {num(kLastMenu + 1)})),
  });
  EXPECT_EQ(g(0), 0);
  EXPECT_EQ(g(1), 0);
  EXPECT_GT(g(2), 0);  // the last menu of the game opens
  EXPECT_EQ(g(3), 0);
  EXPECT_EQ(topmenuindex, 0);
  EXPECT_TRUE(logged("Scripterr(4): openmenu: invalid menu ID -1")) << log();
  EXPECT_TRUE(logged("Scripterr(4): openmenu: invalid menu ID 4"));
  EXPECT_TRUE(logged("Scripterr(4): findmenuid: invalid menu ID 4"));
}

// A closed menu's handles name nothing: every command reports the menu
// handle check with the slot -1, never the item index, and changes nothing.
TEST_F(MenuCommands, HandlesOfClosedMenusAndItemsAreRefused) {
  const struct {
    int id;
    const char* name;
    bool itemhandle;
    std::vector<ScriptNode> more;
  } cases[] = {
      {cmdCloseMenu, "closemenu", false, {}},
      {cmdReadMenuInt, "readmenuint", false, {num(kMaxRowsField)}},
      {cmdWriteMenuInt, "writemenuint", false, {num(kMaxRowsField), num(4)}},
      {cmdBringMenuForward, "bringmenuforward", false, {}},
      {cmdAddMenuItem, "addmenuitem", false, {}},
      {cmdPreviousMenu, "previousmenu", false, {}},
      {cmdGetMenuId, "getmenuid", false, {}},
      {cmdSelectedMenuItem, "selectedmenuitem", false, {}},
      {cmdMenuItemBySlot, "menuitembyslot", false, {num(0), num(0)}},
      {cmdDeleteMenuItem, "deletemenuitem", true, {}},
      {cmdReadMenuItemInt, "readmenuitemint", true, {num(kKindField)}},
      {cmdWriteMenuItemInt, "writemenuitemint", true, {num(kKindField), num(4)}},
      {cmdGetMenuItemCaption, "getmenuitemcaption", true, {num(0)}},
      {cmdSetMenuItemCaption, "setmenuitemcaption", true, {num(0)}},
      {cmdNextMenuItem, "nextmenuitem", true, {num(0)}},
      {cmdSelectMenuItem, "selectmenuitem", true, {}},
      {cmdParentMenu, "parentmenu", true, {}},
      {cmdMenuItemSlot, "menuitemslot", true, {}},
      {cmdUseMenuItem, "usemenuitem", true, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<ScriptNode> args = {g_(k.itemhandle ? 1 : 0)};
    args.insert(args.end(), k.more.begin(), k.more.end());
    run({
        set(0, c(cmdOpenMenu, {num(kShop), num(0)})),
        set(1, c(cmdMenuItemBySlot, {g_(0), num(0), num(0)})),
        c(cmdCloseMenu, {g_(0)}),
        set(2, c(cmdOpenMenu, {num(kPair), num(0)})),  // another menu stays open
        set(3, num(55)),
        set(3, c(k.id, args)),
    });
    EXPECT_EQ(g(3), 0);
    EXPECT_TRUE(logged(std::string("Scripterr(4): ") + k.name + ": invalid menu handle -1")) << log();
    EXPECT_FALSE(logged("menu item handle"));
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(topmenuindex, 0);
    ASSERT_EQ(openmenus[0].items.size(), 2u);
    EXPECT_EQ(openmenus[0].items[0]->caption, "X");
    EXPECT_EQ(openmenus[0].maxrows, 0);
    TearDown();
    SetUp();
  }
}

TEST_F(MenuCommands, WalkingTheStack) {
  run({
      set(0, c(cmdTopMenu)),
      set(1, c(cmdBottomMenu)),
      set(2, c(cmdSelectedMenuItem, {num(-1)})),  // no menu open: 0 without a report
      set(10, c(cmdOpenMenu, {num(kShop), num(0)})),
      set(11, c(cmdOpenMenu, {num(kPick), num(0)})),
      set(12, c(cmdCreateMenu)),
      set(3, c(cmdBottomMenu)),
      set(4, c(cmdPreviousMenu, {g_(10)})),
      set(5, c(cmdNextMenu, {g_(10)})),
      set(6, c(cmdNextMenu, {g_(12)})),
      set(7, c(cmdPreviousMenu, {g_(12)})),
      set(8, c(cmdMenuIsOpen, {g_(11)})),
      set(9, c(cmdGetMenuId, {g_(12)})),
      c(cmdBringMenuForward, {g_(10)}),
      set(13, c(cmdTopMenu)),
      set(14, c(cmdBottomMenu)),
      c(cmdCloseMenu, {g_(11)}),
      set(15, c(cmdMenuIsOpen, {g_(11)})),
      set(16, c(cmdMenuIsOpen, {num(0)})),
  });
  EXPECT_EQ(g(0), 0);
  EXPECT_EQ(g(1), 0);
  EXPECT_EQ(g(2), 0);
  EXPECT_EQ(g(3), g(10));
  EXPECT_EQ(g(4), 0);  // below the bottom
  EXPECT_EQ(g(5), g(11));
  EXPECT_EQ(g(6), 0);  // above the top
  EXPECT_EQ(g(7), g(11));
  EXPECT_EQ(g(8), 1);
  EXPECT_EQ(g(9), -1);  // a menu the script made
  EXPECT_EQ(g(13), g(10));
  EXPECT_EQ(g(14), g(11));
  EXPECT_EQ(g(15), 0);
  EXPECT_EQ(g(16), 0);
  EXPECT_EQ(errors(), 0) << log();
  ASSERT_EQ(topmenuindex, 1);
  EXPECT_EQ(openmenus[0].handle, g(12));
  EXPECT_EQ(openmenus[0].allow_gameplay, -1);
  EXPECT_TRUE(openmenus[0].items.empty());
  EXPECT_EQ(openmenustates[1].active, -1);
}

TEST_F(MenuCommands, WalkingTheItems) {
  // Menu 2's items: the text box item, the items screen, "Last", then the
  // hidden one.
  run({
      set(0, c(cmdOpenMenu, {num(kPick), num(0)})),
      set(1, c(cmdMenuItemBySlot, {g_(0), num(0), num(1)})),
      set(2, c(cmdMenuItemBySlot, {g_(0), num(2), num(1)})),
      set(3, c(cmdMenuItemBySlot, {g_(0), num(3), num(1)})),  // hidden
      set(4, c(cmdMenuItemBySlot, {g_(0), num(3), num(0)})),
      set(5, c(cmdMenuItemBySlot, {g_(0), num(4), num(0)})),
      set(6, c(cmdMenuItemBySlot, {g_(0), num(-1), num(0)})),
      set(7, c(cmdPreviousMenuItem, {g_(1), num(0)})),
      set(8, c(cmdNextMenuItem, {g_(2), num(1)})),
      set(9, c(cmdNextMenuItem, {g_(2), num(0)})),
      set(10, c(cmdNextMenuItem, {g_(4), num(0)})),
      set(11, c(cmdPreviousMenuItem, {g_(4), num(1)})),
      set(12, c(cmdMenuItemSlot, {g_(4)})),
      set(13, c(cmdParentMenu, {g_(4)})),
      set(14, c(cmdSelectedMenuItem, {num(-1)})),
      c(cmdSelectMenuItem, {g_(2)}),
      set(15, c(cmdSelectedMenuItem, {g_(0)})),
      c(cmdSelectMenuItem, {g_(4)}),
      set(16, c(cmdSelectedMenuItem, {g_(0)})),  // the cursor on a hidden item
  });
  EXPECT_GT(g(1), 0);
  EXPECT_GT(g(2), 0);
  EXPECT_EQ(g(3), 0);
  EXPECT_GT(g(4), 0);
  EXPECT_EQ(g(5), 0);
  EXPECT_EQ(g(6), 0);
  EXPECT_EQ(g(7), 0);
  EXPECT_EQ(g(8), 0);
  EXPECT_EQ(g(9), g(4));
  EXPECT_EQ(g(10), 0);
  EXPECT_EQ(g(11), g(2));
  EXPECT_EQ(g(12), 3);
  EXPECT_EQ(g(13), g(0));
  EXPECT_EQ(g(14), g(1));
  EXPECT_EQ(g(15), g(2));
  EXPECT_EQ(g(16), 0);
  EXPECT_EQ(openmenustates[0].pt, 3);
  EXPECT_EQ(openmenustates[0].need_update, -1);
  EXPECT_EQ(menuofhandle(g(0)).items[3]->caption, "Hidden");
  EXPECT_EQ(errors(), 0) << log();
}

TEST_F(MenuCommands, AddedItemsGetHandlesAboveAllEarlierOnes) {
  run({
      set(0, c(cmdOpenMenu, {num(kShop), num(0)})),
      set(1, c(cmdOpenMenu, {num(kPick), num(0)})),
      set(2, c(cmdAddMenuItem, {g_(0)})),
      set(3, c(cmdAddMenuItem, {g_(1)})),
      set(4, c(cmdMenuItemSlot, {g_(2)})),
      set(5, c(cmdParentMenu, {g_(3)})),
      set(6, c(cmdMenuItemSlot, {g_(3)})),
      set(7, c(cmdReadMenuItemInt, {g_(2), num(kKindField)})),
  });
  int highest = 0;
  for (int slot = 0; slot <= topmenuindex; ++slot)
    for (const MenuItemDefinition* it : openmenus[static_cast<size_t>(slot)].items)
      if (it->handle != g(2) && it->handle != g(3)) highest = std::max(highest, it->handle);
  EXPECT_GT(g(2), highest);
  EXPECT_GT(g(3), g(2));
  EXPECT_EQ(g(4), 3);
  EXPECT_EQ(g(5), g(1));
  EXPECT_EQ(g(6), 3);  // before the hidden item, which stays last
  EXPECT_EQ(g(7), 0);
  const MenuDefinition& pick = menuofhandle(g(1));
  EXPECT_EQ(pick.items[3]->caption, "");
  EXPECT_EQ(pick.items[3]->handle, g(3));
  EXPECT_EQ(pick.items[4]->caption, "Hidden");
  EXPECT_EQ(pick.itemlist.back().handle, g(3));
  EXPECT_EQ(openmenustates[0].need_update, -1);
  EXPECT_EQ(openmenustates[1].need_update, -1);
  EXPECT_EQ(errors(), 0) << log();
}

TEST_F(MenuCommands, DeletingItems) {
  run({
      set(0, c(cmdOpenMenu, {num(kShop), num(0)})),
      set(1, c(cmdMenuItemBySlot, {g_(0), num(1), num(0)})),
      set(2, c(cmdMenuItemBySlot, {g_(0), num(2), num(0)})),
      c(cmdDeleteMenuItem, {g_(1)}),
      set(3, c(cmdMenuItemSlot, {g_(2)})),
      c(cmdDeleteMenuItem, {g_(1)}),  // gone: no open menu holds it
      set(4, c(cmdMenuItemSlot, {g_(1)})),
  });
  EXPECT_EQ(g(3), 1);
  EXPECT_EQ(g(4), 0);
  const MenuDefinition& shop = openmenus[0];
  ASSERT_EQ(shop.items.size(), 2u);
  EXPECT_EQ(shop.items[0]->caption, "Buy");
  EXPECT_EQ(shop.items[1]->caption, "Leave");
  EXPECT_EQ(openmenustates[0].need_update, -1);
  EXPECT_EQ(count(log(), "Scripterr(4): deletemenuitem: invalid menu handle -1"), 1) << log();
  EXPECT_EQ(count(log(), "Scripterr(4): menuitemslot: invalid menu handle -1"), 1);
  EXPECT_EQ(errors(), 2);
}

TEST_F(MenuCommands, FieldsByNumber) {
  run({
      set(0, c(cmdOpenMenu, {num(kShop), num(0)})),
      set(1, c(cmdMenuItemBySlot, {g_(0), num(0), num(0)})),
      c(cmdWriteMenuInt, {g_(0), num(kMaxRowsField), num(2)}),
      c(cmdWriteMenuInt, {g_(0), num(kFlagsField), num(5)}),
      set(2, c(cmdReadMenuInt, {g_(0), num(kMaxRowsField)})),
      set(3, c(cmdReadMenuInt, {g_(0), num(kFlagsField)})),
      set(4, num(9)),
      set(4, c(cmdReadMenuInt, {g_(0), num(99)})),
      c(cmdWriteMenuItemInt, {g_(1), num(kSetTagField), num(-12)}),
      set(5, c(cmdReadMenuItemInt, {g_(1), num(kSetTagField)})),
      c(cmdWriteMenuItemInt, {g_(1), num(7), num(3)}),
  });
  EXPECT_EQ(g(2), 2);
  EXPECT_EQ(g(3), 5);
  EXPECT_EQ(g(4), 0);
  EXPECT_EQ(g(5), -12);
  EXPECT_EQ(openmenus[0].translucent, -1);
  EXPECT_EQ(openmenus[0].allow_gameplay, -1);
  EXPECT_EQ(openmenus[0].items[0]->settag, -12);
  EXPECT_TRUE(logged("read_menu_int: 99 is an invalid integer offset")) << log();
  EXPECT_TRUE(logged("write_menu_item_int: 7 is an invalid integer offset"));
  EXPECT_EQ(errors(), 0);
}

TEST_F(MenuCommands, CaptionsThroughPlotStrings) {
  const std::string longtext = "A caption much longer than the thirty-eight characters";
  start({testscript({
      set(0, c(cmdOpenMenu, {num(kShop), num(0)})),
      set(1, c(cmdMenuItemBySlot, {g_(0), num(0), num(0)})),
      set(2, c(cmdOpenMenu, {num(kPick), num(0)})),
      set(3, c(cmdMenuItemBySlot, {g_(2), num(0), num(0)})),
      c(cmdGetMenuItemCaption, {g_(3), num(1)}),  // a caption by kind
      c(cmdSetMenuItemCaption, {g_(1), num(2)}),
      c(cmdGetMenuItemCaption, {g_(1), num(3)}),
      c(cmdWriteMenuInt, {g_(0), num(kMaxCharsField), num(6)}),
      c(cmdGetMenuItemCaption, {g_(1), num(4)}),  // cut to the menu's width
      c(cmdGetMenuItemCaption, {g_(1), num(32)}),
      c(cmdSetMenuItemCaption, {g_(1), num(-1)}),
  })});
  plotstrings[2].s = longtext;
  plotstrings[31].s = "kept";
  runscript(kTestScript);
  EXPECT_EQ(plotstrings[1].s, "Text Box 3");
  EXPECT_EQ(openmenus[0].items[0]->caption, longtext);  // unshortened
  EXPECT_EQ(plotstrings[3].s, longtext);
  EXPECT_EQ(plotstrings[4].s, "A capt");
  EXPECT_EQ(plotstrings[31].s, "kept");
  EXPECT_TRUE(logged("Scripterr(4): getmenuitemcaption: invalid string ID 32")) << log();
  EXPECT_TRUE(logged("Scripterr(4): setmenuitemcaption: invalid string ID -1"));
  EXPECT_EQ(errors(), 2);
}

TEST_F(MenuCommands, CaptionsShowTheirTextCodesExpanded) {
  start({testscript({
      set(0, c(cmdOpenMenu, {num(kShop), num(0)})),
      set(1, c(cmdMenuItemBySlot, {g_(0), num(0), num(0)})),
      c(cmdSetMenuItemCaption, {g_(1), num(0)}),
      set(20, num(4711)),
      c(cmdGetMenuItemCaption, {g_(1), num(1)}),
      set(2, c(cmdFindMenuItemCaption, {g_(0), num(1), num(0), num(0)})),
  })});
  plotstrings[0].s = "Gold ${V20}";
  runscript(kTestScript);
  EXPECT_EQ(plotstrings[1].s, "Gold 4711");
  EXPECT_EQ(openmenus[0].items[0]->caption, "Gold ${V20}");
  EXPECT_EQ(g(2), g(1));  // found by the caption it shows
}

// A caption whose codes insert long plot strings is copied out cut to the
// bound that every plot string keeps.
TEST_F(MenuCommands, ShownCaptionsFitAPlotString) {
  start({testscript({
      set(0, c(cmdOpenMenu, {num(kShop), num(0)})),
      set(1, c(cmdMenuItemBySlot, {g_(0), num(0), num(0)})),
      c(cmdSetMenuItemCaption, {g_(1), num(0)}),
      c(cmdGetMenuItemCaption, {g_(1), num(2)}),
  })});
  plotstrings[0].s = "${S1}${S1}";
  plotstrings[1].s = std::string(kPlotStringMaxBytes - 5, 'x');
  runscript(kTestScript);
  EXPECT_EQ(plotstrings[2].s, std::string(kPlotStringMaxBytes, 'x'));
  EXPECT_EQ(errors(), 0) << log();
}

TEST_F(MenuCommands, FindingItemsByCaption) {
  start({testscript({
      set(0, c(cmdOpenMenu, {num(kShop), num(0)})),
      set(1, c(cmdMenuItemBySlot, {g_(0), num(0), num(0)})),
      set(2, c(cmdMenuItemBySlot, {g_(0), num(1), num(0)})),
      set(3, c(cmdMenuItemBySlot, {g_(0), num(2), num(0)})),
      set(4, c(cmdOpenMenu, {num(kPick), num(0)})),
      set(5, c(cmdMenuItemBySlot, {g_(4), num(3), num(0)})),
      set(10, c(cmdFindMenuItemCaption, {g_(0), num(0), num(0), num(0)})),
      set(11, c(cmdFindMenuItemCaption, {g_(0), num(0), num(0), g_(1)})),
      set(12, c(cmdFindMenuItemCaption, {g_(0), num(0), num(0), g_(2)})),  // after "Sell": none
      set(13, num(99)),
      set(13, c(cmdFindMenuItemCaption, {g_(0), num(1), num(0), g_(3)})),  // after the last item
      set(14, c(cmdFindMenuItemCaption, {g_(0), num(1), num(0), g_(5)})),  // another menu's item: from 0
      set(15, c(cmdFindMenuItemCaption, {g_(4), num(2), num(0), num(0)})),
      set(16, c(cmdFindMenuItemCaption, {g_(4), num(2), num(1), num(0)})),  // visible only
      set(17, c(cmdFindMenuItemCaption, {g_(0), num(32), num(0), num(0)})),
  })});
  plotstrings[0].s = "Sell";
  plotstrings[1].s = "Buy";
  plotstrings[2].s = "Hidden";
  runscript(kTestScript);
  EXPECT_EQ(g(10), g(2));
  EXPECT_EQ(g(11), g(2));
  EXPECT_EQ(g(12), 0);
  EXPECT_EQ(g(13), 0);
  EXPECT_EQ(g(14), g(1));
  EXPECT_EQ(g(15), g(5));
  EXPECT_EQ(g(16), 0);
  EXPECT_EQ(g(17), 0);
  EXPECT_TRUE(logged("Scripterr(4): findmenuitemcaption: invalid string ID 32")) << log();
  // Starting after the last item names an index the menu does not have.
  EXPECT_TRUE(logged("Scripterr(4): findmenuitemcaption: invalid menu item handle 3")) << log();
  EXPECT_EQ(errors(), 2);
}

TEST_F(MenuCommands, FindingInAClosedOrEmptyMenu) {
  run({
      set(0, c(cmdOpenMenu, {num(kShop), num(0)})),
      c(cmdCloseMenu, {g_(0)}),
      set(1, c(cmdFindMenuItemCaption, {g_(0), num(0), num(0), num(0)})),
      set(2, c(cmdCreateMenu)),
      set(3, c(cmdFindMenuItemCaption, {g_(2), num(0), num(0), num(0)})),
  });
  EXPECT_EQ(g(1), 0);
  EXPECT_EQ(g(3), 0);
  EXPECT_TRUE(logged("Scripterr(4): findmenuitemcaption: invalid menu handle -1")) << log();
  // An empty menu has no item to start at.
  EXPECT_TRUE(logged("Scripterr(4): findmenuitemcaption: invalid menu item handle 0"));
  EXPECT_EQ(errors(), 2);
}

TEST_F(MenuCommands, SwappingItemsWithinAndAcrossMenus) {
  run({
      set(0, c(cmdOpenMenu, {num(kShop), num(0)})),
      set(1, c(cmdMenuItemBySlot, {g_(0), num(0), num(0)})),  // Buy
      set(2, c(cmdMenuItemBySlot, {g_(0), num(2), num(0)})),  // Leave
      set(3, c(cmdOpenMenu, {num(kPair), num(0)})),
      set(4, c(cmdMenuItemBySlot, {g_(3), num(1), num(0)})),  // Y
      c(cmdSwapMenuItems, {g_(1), g_(2)}),
      c(cmdSwapMenuItems, {g_(1), g_(4)}),
      set(5, c(cmdParentMenu, {g_(1)})),
      set(6, c(cmdMenuItemSlot, {g_(1)})),
      set(7, c(cmdParentMenu, {g_(4)})),
      set(8, c(cmdMenuItemSlot, {g_(4)})),
      c(cmdSwapMenuItems, {g_(1), num(0)}),
  });
  auto captions = [](const MenuDefinition& m) {
    std::vector<std::string> out;
    for (const MenuItemDefinition* it : m.items) out.push_back(it->caption);
    return out;
  };
  EXPECT_EQ(captions(menuofhandle(g(0))), (std::vector<std::string>{"Leave", "Sell", "Y"}));
  EXPECT_EQ(captions(menuofhandle(g(3))), (std::vector<std::string>{"X", "Buy"}));
  EXPECT_EQ(g(5), g(3));
  EXPECT_EQ(g(6), 1);
  EXPECT_EQ(g(7), g(0));
  EXPECT_EQ(g(8), 2);
  EXPECT_EQ(openmenustates[0].need_update, -1);
  EXPECT_EQ(openmenustates[1].need_update, -1);
  EXPECT_TRUE(logged("Scripterr(4): swapmenuitems: invalid menu handle -1")) << log();
  EXPECT_EQ(errors(), 1);
}

// usemenuitem acts as a choice would, also on a disabled item, but leaves the
// item's tags and its menu alone; the box is on screen when the call returns.
TEST_F(MenuCommands, UsingADisabledTextBoxItem) {
  run({
      set(0, c(cmdOpenMenu, {num(kPick), num(0)})),
      set(1, c(cmdMenuItemBySlot, {g_(0), num(0), num(0)})),
      set(2, c(cmdReadMenuItemInt, {g_(1), num(kSetTagField)})),
      c(cmdUseMenuItem, {g_(1)}),
      set(3, c(cmdMenuIsOpen, {g_(0)})),
  });
  ASSERT_EQ(g(2), kItemSetsTag);
  EXPECT_EQ(menuofhandle(g(0)).items[0]->disabled, -1);
  EXPECT_EQ(textboxstate.showing, -1);
  EXPECT_EQ(textboxstate.id, kMenuBox);
  EXPECT_EQ(textboxstate.box.lines[0], "A note");
  EXPECT_EQ(tagcheck(kItemSetsTag, 0), 0);
  EXPECT_EQ(g(3), 1);
  EXPECT_EQ(errors(), 0) << log();
}

// The items screen, used from its menu item, closes the top menu (the item's
// own) when an item asks for a box: nothing of the closed menu is used after.
TEST_F(MenuCommands, UsingAnItemWhoseActionClosesItsMenu) {
  start({testscript({
      set(0, c(cmdOpenMenu, {num(kPick), num(0)})),
      set(1, c(cmdMenuItemBySlot, {g_(0), num(1), num(0)})),
      c(cmdUseMenuItem, {g_(1)}),
      set(2, c(cmdMenuIsOpen, {g_(0)})),
      set(3, c(cmdTopMenu)),
  })});
  inventoryslots[0] = InventoryEntry{-1, 0, 1, ""};
  KeyScript keys({{}, {scDown}, {scSpace}, {scSpace}});
  runscript(kTestScript);
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(g(2), 0);
  EXPECT_EQ(g(3), 0);
  EXPECT_EQ(topmenuindex, -1);
  EXPECT_EQ(textboxstate.showing, -1);
  EXPECT_EQ(textboxstate.id, kItemBox);
  EXPECT_EQ(errors(), 0) << log();
}

// itemsmenu requests the box the screen asks for as showtextbox would; when
// the screen asks for none, its 0 replaces a box requested before in the
// tick, so no box shows.
TEST_F(MenuCommands, ItemsMenuRequestsTheBoxAnItemAsksFor) {
  const int earlier = kLaterBox;
  const struct {
    const char* what;
    std::vector<std::vector<int>> keys;
    bool requestbefore;
    int request;  // the request the tick should carry out, 0 none
  } cases[] = {
      {"an item asks for a box", {{}, {scDown}, {scSpace}, {scSpace}}, true, kItemBox},
      {"left without a box, a box requested before", {{}, {scEsc}}, true, 0},
      {"left without a box, nothing requested", {{}, {scEsc}}, false, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<ScriptNode> body;
    if (k.requestbefore) body.push_back(c(cmdShowTextBox, {num(earlier)}));
    body.push_back(c(cmdItemsMenu));
    start({testscript(std::move(body))});
    const int want = k.request ? boxshownfor(k.request) : -1;
    inventoryslots[0] = InventoryEntry{-1, 0, 1, ""};
    {
      KeyScript keys(k.keys);
      runscript(kTestScript);
      EXPECT_FALSE(keys.overran());
    }
    EXPECT_EQ(pendingrequest(RequestKind::textbox), std::nullopt);
    EXPECT_EQ(textboxstate.showing ? textboxstate.id : -1, want);
    if (k.request) {
      EXPECT_GE(want, 0);
    }
    EXPECT_EQ(errors(), 0) << log();
    TearDown();
    SetUp();
  }
}

}  // namespace
