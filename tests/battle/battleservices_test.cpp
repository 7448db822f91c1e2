/*
 * Checks that the battle stack refuses a push when it has no storage or is full, and that
 * runbattle here returns 0 while still recording the formation and the song that was playing.
 */
#include <gtest/gtest.h>

#include "battle/battleservices.h"
#include "world/playstate.h"

namespace {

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
  // dead starts at 1 so that the 0 afterwards shows the call wrote it.
  int formation = 4, dead = 1;
  Party slots;
  playingsong = 6;
  EXPECT_EQ(runbattle(formation, dead, slots), 0);
  EXPECT_EQ(dead, 0);
  EXPECT_EQ(lastformation, 4);
  EXPECT_EQ(gamerecord.prebattlemusic, 6);
}

}  // namespace
