// The interpreter's value stack: growth steps, values kept while it grows,
// and a stack without storage.
#include <gtest/gtest.h>

#include "scripts/valuestack.h"

namespace {

TEST(ValueStack, GrowsInSteps) {
  ValueStack st;
  valuestack_create(st);
  ASSERT_NE(st.base, nullptr);
  EXPECT_EQ(st.capacity, 508);
  // 507 leaves one of the 508 slots spare, so the stack stays at its first size.
  EXPECT_TRUE(valuestack_reserve(st, 507));
  EXPECT_EQ(st.capacity, 508);
  std::vector<int> capacities;
  for (int i = 0; i < 4000; ++i) {
    // Room is reserved before each write, and st.top is read again after it because growth may
    // change it.
    ASSERT_TRUE(valuestack_reserve(st, 1));
    *st.top++ = i;
    if (capacities.empty() || capacities.back() != st.capacity) capacities.push_back(st.capacity);
  }
  // The steps are 512 wide up to 2044, then 1024: 2044, 3068, 4092.
  EXPECT_EQ(capacities, (std::vector<int>{508, 1020, 1532, 2044, 3068, 4092}));
  EXPECT_EQ(valuestack_size(st), 4000);
  EXPECT_EQ(st.base[3999], 3999);
  EXPECT_EQ(st.base[0], 0);
  valuestack_destroy(st);
}

TEST(ValueStack, LargeRequestsFitAtOnce) {
  ValueStack st;
  valuestack_create(st);
  // 5000 is far beyond one growth step, so a single call has to cover the whole request.
  ASSERT_TRUE(valuestack_reserve(st, 5000));
  EXPECT_GT(st.capacity, 5000);
  valuestack_destroy(st);
}

TEST(ValueStack, WithoutStorage) {
  ValueStack st;
  valuestack_destroy(st);  // never created: only the capacity changes
  EXPECT_EQ(st.capacity, -1);
  // A capacity of -1 marks a stack without storage: reserve reports failure instead of allocating.
  EXPECT_FALSE(valuestack_reserve(st, 1));
  EXPECT_EQ(valuestack_size(st), 0);
  valuestack_create(st);
  valuestack_destroy(st);
  EXPECT_EQ(st.base, nullptr);
  EXPECT_EQ(st.capacity, -1);
  EXPECT_FALSE(valuestack_reserve(st, 5));
}

}  // namespace
