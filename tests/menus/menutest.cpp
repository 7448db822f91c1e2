/*
 * Builds a small game for the menu tests, loads it from a work folder and resets the global state
 * the menus use. SetUp fills in the base records, a test adds its own menus and items, and open()
 * then loads the result, so records must be added before it. After that settle() brings the open
 * menus up to date and takelog() hands over new log text.
 */
#include "menutest.h"

#include <algorithm>

#include "base/debuglog.h"
#include "builder_general.h"
#include "builder_menus.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "gamedata/uicolors.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "menus/menudraw.h"
#include "menus/menustack.h"
#include "platform/clock.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"

namespace {

// Each reading moves the time on, so code that polls the clock sees it advance without a real
// wait.
int64_t fakeclocknow = 0;
int64_t fakeclock() { return fakeclocknow += 1000000; }
void nosleep(int) {}

}  // namespace

void MenuTest::SetUp() {
  const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("menus_") + t->test_suite_name() + "_" + t->name();
  // Names of parameterised tests contain slashes, which would split the folder name into a path.
  std::replace(name.begin(), name.end(), '/', '_');
  folder = name;
  logdir_ = testfolder(name + "_log");
  savedlogfolder_ = logfolder;
  logfolder = logdir_;
  std::vector<int> words(500, 0);
  words[genMaxMenu] = 5;
  words[genMaxItem] = 9;
  setgeneralwords(game, words);
  setbinsizes(game, {0, 0, 0, 0, 0, 48, 64});
}

void MenuTest::TearDown() {
  removeallmenus();
  for (int page : pages_) releasepage(page);
  pages_.clear();
  setclocksource(nullptr, nullptr);
  resetinputstate();
  logfolder = savedlogfolder_;
}

void MenuTest::open() {
  removeallmenus();
  sizegamestate();
  folder = useasworkfolder(game, folder);
  loadgeneraldata();
  loadglobaltexts();
  menufiles = {folder + "menus.bin", folder + "menuitem.bin"};
  // Only pages created here go into pages_, so TearDown leaves alone those that already existed.
  for (int page = 0; page < kStandardPageCount; ++page)
    if (!pageframe(page)) pages_.push_back(newpage(kPageWidth, kPageHeight));
  drawpage = 1;
  visiblepage = 0;
  ReadUIColors(uicolorset, 0);
  setclocksource(fakeclock, nosleep);
  tickms = kDefaultTickMs;
  defaultcontrolkeys();
  resetinputstate();
  std::fill(controls.begin(), controls.end(), 0);
  textboxstate = TextBoxStatus{};
  clearpendingrequests();
  for (InventoryEntry& e : inventoryslots) e = InventoryEntry{0, 0, 0, std::string(11, ' ')};
  std::fill(tags.begin(), tags.end(), 0);
  // Drops what loading logged, so a test's first takelog() starts from here.
  takelog();
}

void MenuTest::settle() {
  update_menu_item_flags();
  for (int slot = 0; slot <= topmenuindex; ++slot) {
    MenuCursorState& state = openmenustates[static_cast<size_t>(slot)];
    if (!state.need_update) continue;
    // Cleared before the layout runs, so a request raised during it would survive until the next
    // settle().
    state.need_update = 0;
    setup_menu_state(state, openmenus[static_cast<size_t>(slot)]);
  }
}

std::string MenuTest::takelog() {
  const std::string p = logdir_ + "g_debug.txt";
  Bytes b = readfilebytes(p);
  writefilebytes(p, {});
  return std::string(b.begin(), b.end());
}

void MenuTest::addmenu(int id, const MenuDefinition& menu, const std::vector<MenuItemDefinition>& items) {
  setmenurecord(game, id, menu);
  // Record numbers run on across menus while positions restart: after a menu of three items, the
  // next one's first item is record 3, position 0.
  for (size_t i = 0; i < items.size(); ++i) setmenuitemrecord(game, itemrecords_++, id, static_cast<int>(i), items[i]);
  setgeneralword(game, genMaxMenuItem, itemrecords_ - 1);
}

void MenuTest::setitem(int id, const std::string& name, int teaches, int use, int consumption,
                       const std::string& description) {
  setitemnamerecord(game, id, name);
  Bytes& lump = game.lump(game.lumpname(".itm"));
  putunpackedtext(lump, 200, static_cast<size_t>(id), 9, 0, 35, description);
  putrecordword(lump, 200, static_cast<size_t>(id), 50, teaches);
  putrecordword(lump, 200, static_cast<size_t>(id), 51, use);
  putrecordword(lump, 200, static_cast<size_t>(id), 73, consumption);
}
