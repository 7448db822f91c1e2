#include <gtest/gtest.h>

#include "builder_general.h"
#include "gamebuilder.h"
#include "graphics/input.h"
#include "menus/menuservices.h"
#include "world/gamestate.h"

namespace {

TEST(Inventory, AddItemsTopsUpThenFills) {
  sizegamestate();
  useasworkfolder(GameBuilder("inv"), "menuservices_inventory");
  inventoryslots[1] = {-1, 4, 95, ""};
  inventoryslots[3] = {-1, 4, 99, ""};
  inventoryslots[0] = {-1, 9, 1, ""};
  additems(5, 210);  // item 4: 4 to slot 1, then 99, 99, 8 into slots 2, 4, 5
  EXPECT_EQ(inventoryslots[1].num, 99);
  EXPECT_EQ(inventoryslots[3].num, 99);
  EXPECT_EQ(inventoryslots[2].id, 4);
  EXPECT_EQ(inventoryslots[2].num, 99);
  EXPECT_EQ(inventoryslots[4].num, 99);
  EXPECT_EQ(inventoryslots[5].num, 8);
  EXPECT_EQ(inventoryslots[6].used, 0);
  EXPECT_EQ(inventoryslots[5].text, std::string(8, ' ') + "  8");
  EXPECT_EQ(inventoryslots[0].num, 1);
  inventoryslottext(6);
  EXPECT_EQ(inventoryslots[6].text, std::string(11, ' '));
  additems(0, 5);  // no item
  EXPECT_EQ(inventoryslots[6].used, 0);
}

// Each row of the keyboard lands on its scan codes, and keys without a
// character type nothing.
TEST(TextEntry, KeysToCharacters) {
  initkeytochar();
  const struct {
    int code;
    char plain, shifted;
  } cases[] = {
      {sc1, '1', '!'},      {sc0, '0', ')'},           {scEquals, '=', '+'},      {scQ, 'q', 'Q'},
      {scP, 'p', 'P'},      {scRightBracket, ']', '}'}, {scA, 'a', 'A'},           {scL, 'l', 'L'},
      {scQuote, '\'', '"'}, {scBackquote, '`', '~'},    {scBackslash, '\\', '|'}, {scM, 'm', 'M'},
      {scSlash, '/', '?'},  {scSpace, ' ', ' '},       {scEsc, 0, 0},             {scBackspace, 0, 0},
      {scEnter, 0, 0},      {scLeftShift, 0, 0},       {scRightShift, 0, 0},      {scF1, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keytochar[static_cast<size_t>(c.code)], c.plain) << c.code;
    EXPECT_EQ(shiftkeytochar[static_cast<size_t>(c.code)], c.shifted) << c.code;
  }
}

TEST(MenuStack, QueriesAndBadSlots) {
  sizegamestate();
  useasworkfolder(GameBuilder("menus"), "menuservices_stack");
  menufiles = {"", ""};
  EXPECT_EQ(gameplay_allowed_by_menus(), -1);
  EXPECT_EQ(player_free_under_menus(), -1);
  EXPECT_EQ(main_menu_may_open(), -1);
  push_menu(0, 0);
  EXPECT_EQ(topmenu, 0);
  EXPECT_EQ(main_menu_may_open(), 0);
  EXPECT_EQ(gameplay_allowed_by_menus(), 0);
  push_menu(0, 0);  // already open: brought forward, not duplicated
  EXPECT_EQ(topmenu, 0);
  remove_menu(3);
  remove_menu(-1);
  EXPECT_EQ(topmenu, 0);
  remove_menu(0);
  EXPECT_EQ(topmenu, -1);
}

TEST(MenuDefaults, MainMenu) {
  MenuDefinition m;
  default_main_menu(m);
  std::vector<int> subs;
  for (const MenuItemDefinition& item : m.itemlist) {
    EXPECT_EQ(item.kind, 1);
    subs.push_back(item.sub);
    EXPECT_EQ(item.hide_if_disabled != 0, item.sub == 7 || item.sub == 8) << item.sub;
  }
  EXPECT_EQ(subs, (std::vector<int>{0, 1, 2, 3, 6, 7, 8, 10, 11}));
  EXPECT_EQ(m.translucent, -1);
  EXPECT_EQ(m.min_chars, 14);
}

}  // namespace
