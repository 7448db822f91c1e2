// A fixture for the rules of items: a small game of item records opened as
// the work folder, with the game state sized, no tags and every inventory
// entry empty. The log of each test goes to a folder of its own.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/debuglog.h"
#include "builder_general.h"
#include "gamebuilder.h"
#include "gamedata/general.h"
#include "world/gamestate.h"

class ItemGame : public ::testing::Test {
 protected:
  GameBuilder game{"ig"};

  void SetUp() override {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::string("items_") + t->test_suite_name() + "_" + t->name();
    std::replace(folder_.begin(), folder_.end(), '/', '_');
    savedlogfolder_ = logfolder;
    logfolder = testfolder(folder_ + "_log");
    std::vector<int> words(500, 0);
    words[genMaxItem] = 9;
    setgeneralwords(game, words);
  }
  void TearDown() override { logfolder = savedlogfolder_; }
  // Writes the game and opens it with the game state ready.
  void open() {
    sizegamestate();
    useasworkfolder(game, folder_);
    loadgeneraldata();
    for (InventoryEntry& e : inventoryslots) e = InventoryEntry{0, 0, 0, std::string(11, ' ')};
    std::fill(tags.begin(), tags.end(), 0);
  }
  // The name of item `id` (".itm" lump).
  void nameitem(int id, const std::string& name) { setitemnamerecord(game, id, name); }

 private:
  std::string folder_, savedlogfolder_;
};
