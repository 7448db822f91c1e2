#include <gtest/gtest.h>

#include "world/experience.h"

namespace {

TEST(Experience, ExperienceTable) {
  const std::pair<int, int> cases[] = {{0, 30}, {1, 41}, {2, 54}, {3, 70}, {60, 1000000}, {99, 1000000}};
  for (auto [level, want] : cases) EXPECT_EQ(expneeded(level), want) << level;
}

}  // namespace
