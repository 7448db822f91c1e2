// Shared pieces of the menu tests: a small game opened as the work folder on
// plain pages with no window, and a keyboard fed frame by frame.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamebuilder.h"
#include "gamedata/menudefs.h"
#include "keyscript.h"

class MenuTest : public ::testing::Test {
 protected:
  GameBuilder game{"mt"};
  std::string folder;

  void SetUp() override;
  void TearDown() override;
  // Writes the game, opens it and readies the game state, pages and keys.
  void open();
  // What the tick loop does for the open menus before their input: the item
  // flags, then the layout of every menu that asks for one.
  static void settle();
  // The log lines written since the last call.
  std::string takelog();
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  // Menu `id` of "menus.bin" with its items appended to "menuitem.bin" in
  // order (general word 81 follows).
  void addmenu(int id, const MenuDefinition& menu, const std::vector<MenuItemDefinition>& items);
  // Item record words of the ".itm" lump.
  void setitem(int id, const std::string& name, int teaches, int use, int consumption,
               const std::string& description = "");

 private:
  std::string logdir_, savedlogfolder_;
  std::vector<int> pages_;
  int itemrecords_ = 0;
};
