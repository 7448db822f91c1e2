// Whole battles on the battle test game, stepped tick by tick with the keys a
// player would press: from the first menu to the victory display and its
// spoils, an attack chaining into another, and the party dying.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battleloop.h"
#include "battle/victory.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "builder_heroes.h"
#include "builder_records.h"
#include "graphics/input.h"
#include "world/gamestate.h"
#include "world/party.h"

namespace {

constexpr int kUseKey = scEnter;
constexpr int kMostTicks = 3000;

// The player presses use on every other tick (each press a new one): the
// main menu's first entry, the weapon's attack, on its default target, and
// every stage of the victory display. Stops when the battle ends or the
// condition holds.
template <typename Until>
BattleEnd pressuse(BattleRun& run, Until until) {
  for (int i = 0; i < kMostTicks && !until(); ++i) {
    const BattleEnd end = run.tick(i % 2 == 0 ? std::vector<int>{kUseKey} : std::vector<int>{});
    if (end != BattleEnd::running) return end;
  }
  return BattleEnd::running;
}
BattleEnd pressuse(BattleRun& run) {
  return pressuse(run, [] { return false; });
}

TEST(WholeBattle, TheHeroesStrikeTheSlimeDownWithTheUseKey) {
  BattleLog log("wholebattle_strike");
  BattleRun run(battlegame(), "wholebattle_strike", kOneSlime);
  const int money0 = money;
  ASSERT_EQ(pressuse(run), BattleEnd::won);
  int dead = 0;
  EXPECT_EQ(run.finish(dead), 1);
  EXPECT_EQ(dead, 0);
  EXPECT_EQ(money, money0 + 5) << "the Slime's gold";
  EXPECT_EQ(run.battle().slots[kFirstEnemySlot].stat[0][bstatHP], 0);
  const std::string logged = log.take();
  EXPECT_EQ(logged.find("stack: out of memory"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("underflow"), std::string::npos) << logged;
}

}  // namespace
