// The battle's program stack: 16-bit values, growth that keeps them, the
// battle's mark bounding the executor's pops, and a release that frees once.
#include <gtest/gtest.h>

#include "battle/battlestack.h"
#include "battleharness.h"

namespace {

// The stack is shared by the whole program, so each test starts from a newly created one and
// leaves another behind for the tests that follow.
class BattleStack : public ::testing::Test {
 protected:
  BattleLog log{std::string("bstack_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  void SetUp() override {
    bstack_release();
    bstack_create();
  }
  void TearDown() override {
    bstack_release();
    bstack_create();
  }
};

TEST_F(BattleStack, GrowsPastItsFirstStorageKeepingEveryValue) {
  EXPECT_EQ(bstack_capacity(), kBattleStackGrowth);
  // Each value takes two bytes, so this many values need twice the first storage and force it to
  // grow. Starting from -10000 puts negative values among them.
  const int count = kBattleStackGrowth;  // values: twice the first storage's bytes
  for (int i = 0; i < count; ++i) bstack_push16(i - 10000);
  EXPECT_EQ(bstack_size(), 2 * count);
  EXPECT_EQ(bstack_capacity(), 2 * kBattleStackGrowth);
  EXPECT_FALSE(bstack_overflowed());
  for (int i = count - 1; i >= 0; --i) ASSERT_EQ(bstack_pop16(), i - 10000) << i;
  EXPECT_EQ(bstack_size(), 0);
  EXPECT_EQ(log.take(), "");
}

TEST_F(BattleStack, KeepsSixteenBitsSignExtended) {
  // Only the low 16 bits survive, read back as signed: 40000 - 65536 is -25536, 65536 leaves 0,
  // and -32769 wraps to 32767.
  const struct {
    int pushed, popped;
  } cases[] = {{40000, -25536}, {-1, -1}, {32767, 32767}, {-32768, -32768}, {65536, 0}, {-32769, 32767}};
  for (const auto& c : cases) {
    bstack_push16(c.pushed);
    EXPECT_EQ(bstack_pop16(), c.popped) << c.pushed;
  }
}

TEST_F(BattleStack, TheMarkBoundsTheExecutorsPops) {
  for (int v : {11, 12, 13}) bstack_push16(v);
  bstack_setmark();
  // The mark is in bytes: three values make 6.
  EXPECT_EQ(bstack_mark(), 6);
  bstack_push16(99);
  EXPECT_EQ(bstack_popabovemark(), 99);
  EXPECT_EQ(bstack_popabovemark(), 0);  // the end opcode, not the 13 below the mark
  EXPECT_NE(log.take().find("underflow"), std::string::npos);
  EXPECT_EQ(bstack_size(), 6);
  for (int v : {1, 2, 3}) bstack_push16(v);
  bstack_discardabovemark();
  EXPECT_EQ(bstack_size(), 6);
  // The plain pop ignores the mark and can take what lies below it.
  for (int v : {13, 12, 11}) EXPECT_EQ(bstack_pop16(), v);
  EXPECT_EQ(bstack_pop16(), 0);
  EXPECT_NE(log.take().find("underflow"), std::string::npos);
}

TEST_F(BattleStack, ReversesOnlyWhatLiesAboveTheMark) {
  bstack_push16(7);
  bstack_setmark();
  for (int v : {1, 2, 3, 4}) bstack_push16(v);
  // After the reversal the values come off in the order they were pushed.
  bstack_reverseabovemark();
  for (int v : {1, 2, 3, 4}) EXPECT_EQ(bstack_popabovemark(), v);
  EXPECT_EQ(bstack_pop16(), 7);
}

TEST_F(BattleStack, ReleaseFreesOnceAndAReleasedStackTakesNothing) {
  bstack_push16(5);
  bstack_release();
  // A capacity of -1 means there is no storage.
  EXPECT_EQ(bstack_capacity(), -1);
  bstack_release();
  EXPECT_EQ(bstack_capacity(), -1);
  EXPECT_EQ(bstack_size(), 0);
  bstack_push16(6);
  // The push is dropped and leaves the overflow flag set until the stack is created again.
  EXPECT_TRUE(bstack_overflowed());
  EXPECT_EQ(bstack_size(), 0);
  EXPECT_EQ(bstack_pop16(), 0);
  const std::string logged = log.take();
  EXPECT_NE(logged.find("stack: out of memory"), std::string::npos);
  EXPECT_NE(logged.find("underflow"), std::string::npos);
  bstack_create();
  EXPECT_EQ(bstack_capacity(), kBattleStackGrowth);
  EXPECT_FALSE(bstack_overflowed());
}

}  // namespace
