#include <gtest/gtest.h>

#include <cstring>

#include "graphics/draw.h"
#include "graphics/frame.h"
#include "gfxtest.h"

TEST(Frame, CreateGivesArrayOfCountedFrames) {
  Frame* f = frame_create(3, 2, 3, true, true);
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f[i].w, 3);
    EXPECT_EQ(f[i].pitch, 3);
    EXPECT_EQ(f[i].refc, 1);
    EXPECT_EQ(f[i].arraylen, 3);
    EXPECT_EQ(f[i].aelem, i > 0);
    ASSERT_NE(f[i].msk, nullptr);
    EXPECT_EQ(framerows(&f[i]), "...|...");
  }
  EXPECT_NE(f[0].img, f[1].img);
  frame_release(f);
  EXPECT_EQ(f, nullptr);
}

TEST(Frame, CreateRejectsBadSizes) {
  LogCapture log;
  struct Case { int w, h, count; } cases[] = {{-1, 5, 1}, {5, -1, 1}, {5, 5, 0}, {70000, 70000, 1}};
  for (const auto& c : cases) EXPECT_EQ(frame_create(c.w, c.h, c.count, true, false), nullptr) << c.w << "x" << c.h;
  EXPECT_TRUE(log.contains("frame_create: bad size"));
}

TEST(Frame, SubviewClipsToSource) {
  Frame* f = frame_create(100, 100, 1, true, false);
  struct Case { int x, y, w, h, vw, vh; long off; } cases[] = {
      {-5, 0, 10, 10, 5, 10, 0},       // negative x shrinks the width
      {100, 0, 10, 10, 0, 0, 0},       // at the right edge: empty
      {95, 98, 10, 10, 5, 2, 98 * 100 + 95},
      {10, 10, 0, 5, 0, 0, 0},
      {0, -20, 10, 10, 0, 0, 0},       // entirely above
  };
  for (const auto& c : cases) {
    Frame* v = frame_subview(f, c.x, c.y, c.w, c.h);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->w, c.vw) << c.x << "," << c.y;
    EXPECT_EQ(v->h, c.vh) << c.x << "," << c.y;
    EXPECT_EQ(v->pitch, 100);
    EXPECT_TRUE(v->view);
    EXPECT_EQ(v->base, f);
    if (c.vw) {
      EXPECT_EQ(v->img, f->img + c.off);
    }
    frame_release(v);
  }
  EXPECT_EQ(f->refc, 1);
  frame_release(f);
}

TEST(Frame, ViewOfViewSharesBaseAndOutlivesInner) {
  Frame* f = frame_create(10, 10, 1, true, false);
  Frame* outer = frame_subview(f, 2, 2, 6, 6);
  Frame* inner = frame_subview(outer, 1, 1, 3, 3);
  EXPECT_EQ(inner->base, f);
  EXPECT_EQ(f->refc, 3);
  frame_release(f);  // the creator lets go; the views keep the pixels
  frame_release(inner);
  putpixel(outer, 0, 0, 9);
  EXPECT_EQ(outer->base->img[2 * 10 + 2], 9);
  frame_release(outer);  // frees the base too (checked by the sanitizer build)
}

TEST(Frame, CopyPixelsAndMasks) {
  Frame* src = framefromrows({"1.2", "..3"});
  Frame* plain = frame_copy(src, false, false);
  Frame* masked = frame_copy(src, false, true);
  Frame* cleared = frame_copy(src, true, true);
  EXPECT_EQ(framerows(plain), "1.2|..3");
  EXPECT_EQ(plain->msk, nullptr);
  ASSERT_NE(masked->msk, nullptr);
  EXPECT_EQ(0, std::memcmp(masked->msk, masked->img, 6));  // a mask made from the pixels
  EXPECT_EQ(framerows(cleared), "...|...");
  EXPECT_EQ(cleared->msk[0], 0);
  // A view copies into a packed Frame.
  Frame* v = frame_subview(src, 1, 0, 2, 2);
  Frame* vc = frame_copy(v, false, false);
  EXPECT_EQ(vc->pitch, 2);
  EXPECT_EQ(framerows(vc), ".2|.3");
  EXPECT_EQ(frame_copy(nullptr, false, false), nullptr);
  for (Frame* f : {src, plain, masked, cleared, v, vc}) frame_release(f);
}

TEST(Frame, ReleaseMessagesAndNonCountedFrames) {
  LogCapture log;
  Frame* arr = frame_create(2, 2, 2, true, false);
  Frame* elem = &arr[1];
  frame_release(elem);
  EXPECT_EQ(elem, &arr[1]) << "an element's variable is kept";
  EXPECT_TRUE(log.contains("arrayelem with refcount = 0"));
  frame_release(arr);
  EXPECT_FALSE(log.contains("array elem freed with bad refcount"));

  Frame* nc = frame_create(2, 2, 1, true, false);
  nc->refc = FRAME_NOREFC;
  EXPECT_EQ(frame_addref(nc), nc);
  EXPECT_TRUE(log.contains("tried to reference a non-refcounted sprite!"));
  EXPECT_EQ(nc->refc, FRAME_NOREFC);
  Frame* view = frame_subview(nc, 0, 0, 1, 1);  // takes no reference on it
  EXPECT_EQ(nc->refc, FRAME_NOREFC);
  frame_release(view);  // gives back no reference it did not take
  frame_release(nc);    // freed at once
  EXPECT_EQ(nc, nullptr);

  Frame* f = frame_create(1, 1, 1, true, false);
  frame_freemem(&f[0]);  // fine for the head
  Frame* a2 = frame_create(1, 1, 2, true, false);
  frame_freemem(&a2[1]);
  EXPECT_TRUE(log.contains("can't free arrayelem!"));
  frame_release(a2);
}

TEST(Frame, ReleasingTheClipTargetForgetsIt) {
  Frame* f = frame_create(8, 8, 1, true, false);
  cliprect(1, 1, 5, 5, f);
  EXPECT_EQ(cliptarget, f);
  frame_release(f);
  EXPECT_EQ(cliptarget, nullptr);
  // The next drawing makes its own destination the target again.
  Frame* g = frame_create(4, 4, 1, true, false);
  rectangle(0, 0, 4, 4, 7, g);
  EXPECT_EQ(framerows(g), "7777|7777|7777|7777");
  frame_release(g);
}

TEST(Frame, MirrorFlipRotate) {
  LogCapture log;
  Frame* f = framefromrows({"12.", "..3"}, true);
  f->msk[0] = 5;
  frame_mirror(f);
  EXPECT_EQ(framerows(f), ".21|3..");
  EXPECT_EQ(f->msk[2], 5);
  frame_flip(f);
  EXPECT_EQ(framerows(f), "3..|.21");
  EXPECT_EQ(f->msk[5], 5);
  Frame* l = frame_rotateleft(f);  // (x, y) -> (y, w - 1 - x)
  EXPECT_EQ(framerows(l), ".1|.2|3.");
  EXPECT_NE(l->msk, nullptr);
  Frame* r = frame_rotateright(f);  // (x, y) -> (h - 1 - y, x)
  EXPECT_EQ(framerows(r), ".3|2.|1.");
  frame_addref(f);
  frame_mirror(f);
  frame_flip(f);
  EXPECT_EQ(framerows(f), "3..|.21");
  EXPECT_TRUE(log.contains("illegal hflip on '(0x"));
  EXPECT_TRUE(log.contains("illegal vflip on '(0x"));
  Frame* second = f;
  frame_release(f);
  frame_release(second);
  frame_release(l);
  frame_release(r);
  EXPECT_EQ(frame_rotateleft(nullptr), nullptr);
}

TEST(Frame, FillClearsMaskAndRespectsViews) {
  Frame* f = frame_create(4, 3, 1, true, true);
  std::memset(f->msk, 1, 12);
  Frame* v = frame_subview(f, 1, 1, 2, 1);
  frame_fill(v, 4);
  EXPECT_EQ(framerows(f), "....|.44.|....");
  frame_fill(f, 2);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(f->msk[i], 0);
  frame_release(v);
  frame_release(f);
}

TEST(Frame, DescribeAndValidity) {
  LogCapture log;
  EXPECT_EQ(frame_describe(nullptr), "'(null)'");
  Frame* f = frame_create(3, 2, 1, true, false);
  const std::string d = frame_describe(f);
  EXPECT_NE(d.find(") 1x3x2 img=0x"), std::string::npos) << d;
  EXPECT_NE(d.find(" msk=0x0 pitch=3 cached=0 aelem=0 view=0 base=0x0 refc=1' "), std::string::npos) << d;
  EXPECT_EQ(frame_isvalid(f), -1);
  EXPECT_EQ(frame_isvalid(nullptr), 0);
  f->pitch = 2;
  EXPECT_EQ(frame_isvalid(f), 0);
  EXPECT_TRUE(log.contains("Invalid sprite '(0x"));
  f->pitch = 3;
  frame_release(f);
}

TEST(Frame, DrawClipsScalesAndMaps) {
  ScopedPages pages(1, 6, 4);
  Frame* src = framefromrows({"12", "3."});
  const uint8_t map[16] = {0, 9, 8, 7};
  struct Case { int x, y, scale; bool trans; const uint8_t* pal; const char* want; } cases[] = {
      {0, 0, 1, false, nullptr, "12....|3.....|......|......"},
      {-1, -1, 1, false, nullptr, "......|......|......|......"},  // only the 0 pixel lands
      {5, 3, 1, false, nullptr, "......|......|......|.....1"},
      {0, 0, 1, false, map, "98....|7.....|......|......"},
      {1, 1, 2, false, nullptr, "......|.1122.|.1122.|.33..."},
      {-1, 0, 3, true, nullptr, "11222.|11222.|11222.|33...."},
  };
  for (const auto& c : cases) {
    Frame* dest = pageframe(0);
    frame_fill(dest, 0);
    if (c.trans) std::memset(dest->img, 0, 24);
    frame_draw(src, c.pal, c.x, c.y, c.scale, c.trans, dest);
    EXPECT_EQ(framerows(dest), c.want) << c.x << "," << c.y << " x" << c.scale;
  }
  frame_release(src);
}

TEST(Frame, BlitOfNullFrameLogs) {
  LogCapture log;
  ScopedPages pages(1, 2, 2);
  frame_blit(nullptr, nullptr, 0, 0, 1, false, 0);
  EXPECT_TRUE(log.contains("trying to draw null frame"));
}
