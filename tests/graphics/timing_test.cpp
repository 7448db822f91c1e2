#include <gtest/gtest.h>

#include "graphics/timing.h"
#include "gfxtest.h"

namespace {

struct Paced : ::testing::Test {
  void SetUp() override {
    installfakebackend();
    installfakeclock();
    // Start from a settled deadline whatever ran before in this process.
    setwait(55);
    dowait();
  }
  void TearDown() override {
    removefakeclock();
    removefakebackend();
  }
  // One frame: setwait, work for workms, dowait; returns dowait's result.
  int frame(int ms, int flagms, double workms) {
    setwait(ms, flagms);
    fakeclock.now += workms / 1000;
    return dowait();
  }
};

}  // namespace

TEST_F(Paced, ShortFramesAreStretchedToTheFrameLength) {
  double last = 0;
  for (int i = 0; i < 12; ++i) {
    frame(55, 0, 10);
    if (i >= 2) {
      EXPECT_NEAR(fakeclock.now - last, 0.055, 0.0015) << "frame " << i;
    }
    last = fakeclock.now;
  }
  for (int ms : fakeclock.sleeps) {
    EXPECT_GE(ms, 1);
    EXPECT_LE(ms, 5);
  }
  EXPECT_EQ(fake.waitprocessingcalls, static_cast<int>(fakeclock.sleeps.size()));
}

TEST_F(Paced, LongFrameIsNotSleptAndNextDeadlineIsAtLeast17msAhead) {
  setwait(55);
  const double start = fakeclock.now;
  fakeclock.now += 0.2;
  fakeclock.sleeps.clear();
  dowait();
  EXPECT_TRUE(fakeclock.sleeps.empty());
  EXPECT_DOUBLE_EQ(fakeclock.now, start + 0.2);
  setwait(55);
  const double t = fakeclock.now;
  dowait();
  EXPECT_GE(fakeclock.now - t, 0.017);
  EXPECT_LE(fakeclock.now - t, 0.0825 + 0.001);
}

TEST_F(Paced, ShortFrameLengthsWhenTheBoundsCross) {
  // Below 12 ms the lower bound (17 ms ahead) lies above the upper one
  // (ms / 667 ahead): a deadline not beyond the upper bound becomes 17 ms ...
  double t = fakeclock.now;
  frame(5, 0, 0);
  EXPECT_NEAR(fakeclock.now - t, 0.017, 0.0011);
  // ... and one beyond it is cut to ms / 667.
  setwait(5);
  t = fakeclock.now;
  setwait(5);
  dowait();
  EXPECT_NEAR(fakeclock.now - t, 5 / 667.0, 0.0011);
}

TEST_F(Paced, FlagPeriodReportsEveryThirdFrame) {
  int flags = 0;
  for (int i = 0; i < 15; ++i) frame(55, 165, 10);  // the flag time catches up first
  for (int i = 0; i < 30; ++i) flags += frame(55, 165, 10) ? 1 : 0;
  EXPECT_EQ(flags, 10);
  int everyframe = 0;
  for (int i = 0; i < 5; ++i) frame(55, 0, 10);
  for (int i = 0; i < 10; ++i) everyframe += frame(55, 0, 10) ? 1 : 0;
  EXPECT_GE(everyframe, 9);
}

TEST_F(Paced, DowaitWithoutSetwaitLogs) {
  LogCapture log;
  setwait(55);
  dowait();
  EXPECT_FALSE(log.contains("dowait called without setwait"));
  dowait();
  EXPECT_TRUE(log.contains("dowait called without setwait"));
}
