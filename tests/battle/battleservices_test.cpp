#include <gtest/gtest.h>

#include "battle/battleservices.h"
#include "world/playstate.h"

namespace {

TEST(BattleServices, ExperienceTable) {
  const std::pair<int, int> cases[] = {{0, 30}, {1, 41}, {2, 54}, {3, 70}, {60, 1000000}, {99, 1000000}};
  for (auto [level, want] : cases) EXPECT_EQ(expneeded(level), want) << level;
}

TEST(BattleServices, StackCapacityIsCountedInValues) {
  bstack_release();
  EXPECT_FALSE(bstack_push(1));  // no storage
  bstack_create();
  EXPECT_EQ(bstackcapacity, kBattleStackValues);
  for (int i = 0; i < kBattleStackValues; ++i) ASSERT_TRUE(bstack_push(i));
  EXPECT_FALSE(bstack_push(0));
  EXPECT_EQ(bstack_pop(), static_cast<int16_t>(kBattleStackValues - 1));
  bstack_release();
  bstack_release();  // harmless the second time
  EXPECT_EQ(bstackcapacity, -1);
  EXPECT_EQ(bstack_pop(), 0);
}

TEST(BattleServices, BattleWithoutEngineIsLost) {
  int formation = 4, dead = 1;
  Party slots;
  playingsong = 6;
  EXPECT_EQ(runbattle(formation, dead, slots), 0);
  EXPECT_EQ(dead, 0);
  EXPECT_EQ(lastformation, 4);
  EXPECT_EQ(gam.prebattlemusic, 6);
}

}  // namespace
