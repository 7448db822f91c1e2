#include <gtest/gtest.h>

#include <limits>

#include "slices/slice.h"
#include "slices/slicelayout.h"

namespace {

struct LayoutCase {
  const char* name;
  int alignh, alignv, anchorh, anchorv, x, y, w, h, fill;
  int expectX, expectY, expectW, expectH;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Parent at (10, 20), 312x60 with paddings l4 r4 t3 b3 (inner 304x54).
class SliceLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SliceLayout, PositionsChildInPaddedBox) {
  InitScreenSlice();
  const LayoutCase& c = GetParam();
  OwnedSlice p = NewTopSlice();
  p->X = 10; p->Y = 20; p->Width = 312; p->Height = 60;
  p->PaddingLeft = 4; p->PaddingRight = 4; p->PaddingTop = 3; p->PaddingBottom = 3;
  Slice* ch = NewSlice(p);
  ch->AlignHoriz = c.alignh; ch->AlignVert = c.alignv;
  ch->AnchorHoriz = c.anchorh; ch->AnchorVert = c.anchorv;
  ch->X = c.x; ch->Y = c.y; ch->Width = c.w; ch->Height = c.h; ch->Fill = c.fill;
  DrawSlice(p, -1);  // positions without drawing anything (no Draw methods)
  EXPECT_EQ(ch->ScreenX, c.expectX);
  EXPECT_EQ(ch->ScreenY, c.expectY);
  EXPECT_EQ(ch->Width, c.expectW);
  EXPECT_EQ(ch->Height, c.expectH);
  DeleteSlice(p);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SliceLayout,
    ::testing::Values(
        LayoutCase{"topleft", 0, 0, 0, 0, 5, 6, 10, 10, 0, 19, 29, 10, 10},
        LayoutCase{"centre", 1, 1, 1, 1, 0, 0, 11, 11, 0, 10 + 4 + 152 - 5, 20 + 3 + 27 - 5, 11, 11},
        LayoutCase{"flushright", 2, 2, 2, 2, 0, 0, 10, 10, 0, 10 + 312 - 4 - 10, 20 + 60 - 3 - 10, 10, 10},
        LayoutCase{"fill", 2, 2, 2, 2, 99, 99, 1, 1, -1, 14, 23, 304, 54},
        LayoutCase{"badalign", 7, 7, 7, 7, 3, 4, 1, 1, 0, 3, 4, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SliceLayoutEdges, CentreDropsHalfPixel) {
  Slice p;
  p.Width = 5;
  Slice c;
  c.AlignHoriz = 1;
  EXPECT_EQ(SliceXAlign(&c, &p), 2);
  p.Width = -5;
  EXPECT_EQ(SliceXAlign(&c, &p), -2);
}

TEST(SliceLayoutEdges, InvisibleParentKeepsChildPosition) {
  InitScreenSlice();
  OwnedSlice p = NewTopSlice();
  Slice* ch = NewSlice(p);
  ch->X = 50;
  ch->ScreenX = -7;
  p->Visible = 0;
  DrawSlice(p, -1);
  EXPECT_EQ(ch->ScreenX, -7);
  UpdateSliceScreenPos(p);  // attached to the screen: unchanged
  EXPECT_EQ(p->ScreenX, 0);
  DeleteSlice(p);
}

TEST(SliceHitTests, CollideAndPoint) {
  Slice a, b;
  a.Width = a.Height = b.Width = b.Height = 10;
  b.ScreenX = 10;
  EXPECT_FALSE(SliceCollide(&a, &b));
  b.ScreenX = 9;
  EXPECT_TRUE(SliceCollide(&a, &b));
  b.ScreenX = 2000000000;
  b.Width = 2000000000;
  EXPECT_FALSE(SliceCollide(&a, &b));  // no overflow on huge values
  EXPECT_TRUE(SliceCollidePoint(&a, 9, 9));
  EXPECT_FALSE(SliceCollidePoint(&a, 10, 0));
}

TEST(SliceHitTests, FindAtPointCountsInTreeOrder) {
  InitScreenSlice();
  OwnedSlice p = NewTopSlice();
  p->Width = 100; p->Height = 100;
  Slice* first = NewSliceByType(slContainer, p, 1);
  first->Width = 50; first->Height = 50;
  Slice* inner = NewSliceByType(slContainer, first, 2);
  inner->Width = 10; inner->Height = 10;
  Slice* second = NewSliceByType(slContainer, p, 3);
  second->Width = 50; second->Height = 50;
  Slice* special = NewSlice(p);  // Special slices are never hits
  special->Width = 50; special->Height = 50;
  int n = 1;
  EXPECT_EQ(FindSliceAtPoint(p, 5, 5, n, 0), second);
  n = 1;
  EXPECT_EQ(FindSliceAtPoint(p, 5, 5, n, 1), inner);
  n = 5;
  EXPECT_EQ(FindSliceAtPoint(p, 5, 5, n, 1), nullptr);
  EXPECT_EQ(n, 2);
  int m = 0;
  EXPECT_EQ(FindSliceCollision(p, first, m, 0), second);
  DeleteSlice(p);
}

TEST(SliceHitTests, ClampAndContains) {
  InitScreenSlice();
  OwnedSlice outer = NewTopSlice();
  outer->Width = 100; outer->Height = 100;
  Slice* inner = NewSlice(outer);
  inner->Width = 20; inner->Height = 20;
  inner->X = 95; inner->Y = -10;
  SliceClamp(outer, inner);
  EXPECT_EQ(inner->X, 80);
  EXPECT_EQ(inner->Y, 0);
  UpdateSliceScreenPos(inner);
  EXPECT_TRUE(SliceContains(outer, inner));
  inner->Width = 150;
  inner->X = 10;
  SliceClamp(outer, inner);  // larger than outer: left edges meet
  EXPECT_EQ(inner->X, 0);
  // Script-set sizes at the limits of the integers are compared without overflow.
  OwnedSlice far = NewTopSlice();
  far->ScreenX = far->ScreenY = std::numeric_limits<int>::max() - 5;
  far->Width = far->Height = 10;
  OwnedSlice edge = NewTopSlice();
  edge->ScreenX = edge->ScreenY = std::numeric_limits<int>::max();
  edge->Width = edge->Height = 2;
  EXPECT_TRUE(SliceContains(far, edge));
  edge->Width = std::numeric_limits<int>::max();
  EXPECT_FALSE(SliceContains(far, edge));
  DeleteSlice(edge);
  DeleteSlice(far);
  DeleteSlice(outer);
}

}  // namespace

// Positions come down the whole chain of parents, however long: chains of
// up to 32 are walked without the heap, longer ones with it, and both give
// every slice its parent's position plus its own offset.
TEST(SliceLayoutEdges, LongParentChainsPositionEveryLevel) {
  InitScreenSlice();
  for (int depth : {1, 31, 32, 33, 80}) {
    OwnedSlice top = NewTopSlice();
    top->ScreenX = 1000;  // the top slice itself is placed by whoever draws it
    Slice* deepest = top;
    for (int i = 0; i < depth; ++i) {
      deepest = NewSlice(deepest);
      deepest->X = i + 1;
      deepest->Y = 2;
    }
    UpdateSliceScreenPos(deepest);
    EXPECT_EQ(deepest->ScreenX, 1000 + depth * (depth + 1) / 2) << depth;
    EXPECT_EQ(deepest->ScreenY, 2 * depth) << depth;
    DeleteSlice(top);
  }
}
