// A fixture for the battle tests that prepare battles on the battle test
// game, and changes to the game's working copies of formations and enemies
// made while it runs.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "base/binfile.h"
#include "base/files.h"
#include "battle/battlesetup.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "gamedata/enemies.h"
#include "worldharness.h"

inline std::string battletestname() {
  const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(t->test_suite_name()) + "_" + t->name();
}

// The battle game started as a battle finds it: both heroes in the party,
// the stepping clock running.
class BattleGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startworld(battlegame(), battletestname());
    addbattleheroes();
    usesteppingclock();
  }
  void TearDown() override {
    battle.reset();
    stopworld();
  }
  Battle& prepare(int formation) {
    battle = preparebattle(formation);
    return *battle;
  }
  BattleSlot& slot(int i) { return battle->slots[static_cast<size_t>(i)]; }
  std::unique_ptr<Battle> battle;
};

// Formation `id` of the working copy "for.tmp".
inline void setformation(int id, const FormationDef& f) {
  std::array<int, kFormationWords> words{};
  for (size_t k = 0; k < f.slots.size(); ++k)
    for (size_t i = 0; i < 3; ++i) words[4 * k + i] = f.slots[k][i];
  words[ftBackdrop] = f.backdrop;
  words[ftSong] = f.song;
  words[ftBackdropFrames] = f.frames;
  words[ftBackdropTicks] = f.delay;
  ASSERT_TRUE(storerecord(words, tempfolder + "for.tmp", kFormationWords, id));
}

// Enemy `id` of the working copy "dt1.tmp", changed.
inline void changeenemy(int id, const std::function<void(std::array<int, kEnemyWords>&)>& change) {
  std::array<int, kEnemyWords> words{};
  loadenemyrecord(words, id, 1);
  change(words);
  saveenemyrecord(words, id, 1);
}

// A formation of one enemy in formation slot 0.
inline FormationDef oneenemy(int enemy, int x = 40, int y = 100) {
  FormationDef f;
  f.slots[0] = {enemy + 1, x, y};
  return f;
}
