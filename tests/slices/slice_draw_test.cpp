#include <gtest/gtest.h>

#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "slices/slice.h"
#include "slices/slicelayout.h"

namespace {

// A test slice type that fills its rectangle with the colour kept in Extra[0].
void fillDraw(Slice* sl, int page) {
  rectangle(sl->ScreenX, sl->ScreenY, sl->Width, sl->Height, sl->Extra[0], page);
}

const SliceTypeMethods kFillMethods{.Draw = fillDraw, .ChildRefresh = DefaultChildRefresh, .ChildDraw = DefaultChildDraw};

// Makes sl a filled slice at (x, y), w by h.
Slice* filled(Slice* sl, int x, int y, int w, int h, int colour) {
  sl->X = x; sl->Y = y; sl->Width = w; sl->Height = h;
  sl->Extra[0] = colour;
  sl->Methods = &kFillMethods;
  return sl;
}

std::string row(int page, int y, int x0, int x1) {
  std::string out;
  for (int x = x0; x < x1; ++x) out += static_cast<char>('0' + readpixel(x, y, page));
  return out;
}

TEST(SliceDraw, ClippingPartlyOffThePageCutsAtTheEdges) {
  InitScreenSlice();
  int page = newpage(12, 4);
  ASSERT_GE(page, 0);
  // A clipping container starting 3 pixels left of the page, 8 wide, padding 1.
  OwnedSlice box = NewTopSlice();
  filled(box, -3, 0, 8, 4, 1);
  box->Clip = -1;
  box->PaddingLeft = 1;
  box->PaddingRight = 1;
  // A child wider than the clip box: only its part inside the padded box lands.
  filled(NewSlice(box), 0, 1, 20, 2, 2);
  DrawSlice(box, page);
  EXPECT_EQ(row(page, 0, 0, 12), "111110000000");
  EXPECT_EQ(row(page, 1, 0, 12), "222210000000");
  EXPECT_EQ(slicedrawoffset.x, 0);
  EXPECT_EQ(slicedrawoffset.y, 0);
  // A clip box wholly off the page draws no children, yet still positions
  // them: the child's screen place follows the box.
  Slice* child = box->FirstChild;
  EXPECT_EQ(child->ScreenX, -2);
  box->X = -30;
  fillpage(page, 0);
  DrawSlice(box, page);
  EXPECT_EQ(row(page, 0, 0, 12), "000000000000");
  EXPECT_EQ(row(page, 1, 0, 12), "000000000000");
  EXPECT_EQ(child->ScreenX, -29);
  EXPECT_EQ(slicedrawoffset.x, 0);
  releasepage(page);
}

TEST(SliceDraw, LaterChildrenDrawOverEarlierAndInvisibleSkipsSubtree) {
  InitScreenSlice();
  int page = newpage(6, 1);
  OwnedSlice top = NewTopSlice();
  filled(NewSlice(top), 0, 0, 4, 1, 3);
  Slice* over = filled(NewSlice(top), 2, 0, 4, 1, 4);
  filled(NewSlice(over), 0, 0, 1, 1, 5);
  DrawSlice(top, page);
  EXPECT_EQ(row(page, 0, 0, 6), "335444");
  fillpage(page, 0);
  over->Visible = 0;
  DrawSlice(top, page);
  EXPECT_EQ(row(page, 0, 0, 6), "333300");
  releasepage(page);
}

}  // namespace
