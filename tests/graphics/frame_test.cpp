/*
 * Checks how Frames are created, viewed, copied, turned, drawn and given back. The count in refc
 * decides when a Frame is freed: a FrameRef holds one reference, and a view holds one on its base
 * unless that base is not counted. The tests drop handles in a chosen order to show who keeps the
 * pixels. A freed Frame cannot be read, so its end is seen through cliptarget, which turns null.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/draw.h"
#include "graphics/frame.h"
#include "gfxtest.h"

TEST(Frame, CreateGivesArrayOfCountedFrames) {
  FrameRef f = frame_create(3, 2, 3, true, true);
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f[i].w, 3);
    EXPECT_EQ(f[i].pitch, 3);
    EXPECT_EQ(f[i].refc, 1);
    EXPECT_EQ(f[i].arraylen, 3);
    // aelem is 0 for the head and 1 for the rest. The handle holds the head, because a later
    // element cannot be freed by itself.
    EXPECT_EQ(f[i].aelem, i > 0);
    ASSERT_NE(f[i].msk, nullptr);
    EXPECT_EQ(framerows(&f[i]), "...|...");
  }
  EXPECT_NE(f[0].img, f[1].img);
  f.reset();
  EXPECT_EQ(f, nullptr);
}

TEST(Frame, CreateRejectsBadSizes) {
  LogCapture log;
  // 70000 x 70000 is 4.9 billion pixels, more than a 32-bit int can hold, so a plain int product
  // could not be trusted to show that it is too big.
  struct Case { int w, h, count; } cases[] = {{-1, 5, 1}, {5, -1, 1}, {5, 5, 0}, {70000, 70000, 1}};
  for (const auto& c : cases) EXPECT_EQ(frame_create(c.w, c.h, c.count, true, false), nullptr) << c.w << "x" << c.h;
  EXPECT_TRUE(log.contains("frame_create: bad size"));
}

TEST(Frame, SubviewClipsToSource) {
  FrameRef f = frame_create(100, 100, 1, true, false);
  // A view is the overlap with the source, and an overlap empty in one direction is reported as 0
  // x 0: width 0 with height 5 gives height 0 too. The offset uses the source's pitch, so (95, 98)
  // starts at 98 * 100 + 95 = 9895.
  struct Case { int x, y, w, h, vw, vh; long off; } cases[] = {
      {-5, 0, 10, 10, 5, 10, 0},       // negative x shrinks the width
      {100, 0, 10, 10, 0, 0, 0},       // at the right edge: empty
      {95, 98, 10, 10, 5, 2, 98 * 100 + 95},
      {10, 10, 0, 5, 0, 0, 0},
      {0, -20, 10, 10, 0, 0, 0},       // entirely above
  };
  for (const auto& c : cases) {
    FrameRef v = frame_subview(f.get(), c.x, c.y, c.w, c.h);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->w, c.vw) << c.x << "," << c.y;
    EXPECT_EQ(v->h, c.vh) << c.x << "," << c.y;
    EXPECT_EQ(v->pitch, 100);
    EXPECT_TRUE(v->view);
    EXPECT_EQ(v->base, f);
    if (c.vw) {
      EXPECT_EQ(v->img, f->img + c.off);
    }
  }
  EXPECT_EQ(f->refc, 1);
}

TEST(Frame, ViewOfViewSharesBaseAndOutlivesInner) {
  FrameRef f = frame_create(10, 10, 1, true, false);
  FrameRef outer = frame_subview(f.get(), 2, 2, 6, 6);
  FrameRef inner = frame_subview(outer.get(), 1, 1, 3, 3);
  EXPECT_EQ(inner->base, f);
  // One reference for the creator and one for each view: inner counts on f, not on outer, so
  // either view may go first.
  EXPECT_EQ(f->refc, 3);
  f.reset();  // the creator lets go; the views keep the pixels
  inner.reset();
  putpixel(outer.get(), 0, 0, 9);
  EXPECT_EQ(outer->base->img[2 * 10 + 2], 9);
  outer.reset();  // frees the base too (checked by the sanitizer build)
}

TEST(Frame, CopyPixelsAndMasks) {
  const FrameRef src = framefromrows({"1.2", "..3"});
  const FrameRef plain = frame_copy(src.get(), false, false);
  const FrameRef masked = frame_copy(src.get(), false, true);
  const FrameRef cleared = frame_copy(src.get(), true, true);
  EXPECT_EQ(framerows(plain), "1.2|..3");
  EXPECT_EQ(plain->msk, nullptr);
  ASSERT_NE(masked->msk, nullptr);
  EXPECT_EQ(0, std::memcmp(masked->msk, masked->img, 6));  // a mask made from the pixels
  EXPECT_EQ(framerows(cleared), "...|...");
  EXPECT_EQ(cleared->msk[0], 0);
  // A view copies into a packed Frame.
  const FrameRef v = frame_subview(src.get(), 1, 0, 2, 2);
  const FrameRef vc = frame_copy(v.get(), false, false);
  EXPECT_EQ(vc->pitch, 2);
  EXPECT_EQ(framerows(vc), ".2|.3");
  EXPECT_EQ(frame_copy(nullptr, false, false), nullptr);
}

TEST(Frame, ReleaseMessagesAndNonCountedFrames) {
  LogCapture log;
  FrameRef arr = frame_create(2, 2, 2, true, false);
  Frame* elem = &arr[1];
  frame_release(elem);  // a release the element's variable never held
  EXPECT_EQ(elem, &arr[1]) << "an element's variable is kept";
  EXPECT_TRUE(log.contains("arrayelem with refcount = 0"));
  arr.reset();
  EXPECT_FALSE(log.contains("array elem freed with bad refcount"));

  FrameRef nc = frame_create(2, 2, 1, true, false);
  // FRAME_NOREFC takes a Frame out of counting. The value is a marker, so taking or giving back a
  // reference must leave it as it is.
  nc->refc = FRAME_NOREFC;
  EXPECT_EQ(frame_addref(nc.get()), nc);
  EXPECT_TRUE(log.contains("tried to reference a non-refcounted sprite!"));
  EXPECT_EQ(nc->refc, FRAME_NOREFC);
  FrameRef view = frame_subview(nc.get(), 0, 0, 1, 1);  // takes no reference on it
  EXPECT_EQ(nc->refc, FRAME_NOREFC);
  view.reset();  // gives back no reference it did not take
  nc.reset();    // freed at once
  EXPECT_EQ(nc, nullptr);

  // release gives up the handle's ownership without freeing, so the memory is not freed a second
  // time by the handle.
  frame_freemem(frame_create(1, 1, 1, true, false).release());  // fine for the head
  const FrameRef a2 = frame_create(1, 1, 2, true, false);
  frame_freemem(&a2[1]);
  EXPECT_TRUE(log.contains("can't free arrayelem!"));
}

TEST(Frame, ReleasingTheClipTargetForgetsIt) {
  FrameRef f = frame_create(8, 8, 1, true, false);
  cliprect(1, 1, 5, 5, f.get());
  EXPECT_EQ(cliptarget, f.get());
  f.reset();
  EXPECT_EQ(cliptarget, nullptr);
  // The next drawing makes its own destination the target again.
  const FrameRef g = frame_create(4, 4, 1, true, false);
  // If the freed address were kept and g were given the same one, the old clip would seem to
  // belong to g and cut off row 0 and column 0.
  rectangle(0, 0, 4, 4, 7, g.get());
  EXPECT_EQ(framerows(g), "7777|7777|7777|7777");
}

TEST(Frame, MirrorFlipRotate) {
  LogCapture log;
  const FrameRef f = framefromrows({"12.", "..3"}, true);
  // The mask must move with the pixels: index 0 goes to 2 in the mirror, then to 3 + 2 = 5 in the
  // flip.
  f->msk[0] = 5;
  frame_mirror(f.get());
  EXPECT_EQ(framerows(f), ".21|3..");
  EXPECT_EQ(f->msk[2], 5);
  frame_flip(f.get());
  EXPECT_EQ(framerows(f), "3..|.21");
  EXPECT_EQ(f->msk[5], 5);
  const FrameRef l = frame_rotateleft(f.get());  // (x, y) -> (y, w - 1 - x)
  EXPECT_EQ(framerows(l), ".1|.2|3.");
  EXPECT_NE(l->msk, nullptr);
  const FrameRef r = frame_rotateright(f.get());  // (x, y) -> (h - 1 - y, x)
  EXPECT_EQ(framerows(r), ".3|2.|1.");
  // With two owners, a change in place would alter what the other one sees, so mirror and flip
  // just log and leave the pixels. The rotations above return new Frames instead.
  const FrameRef second = f;
  frame_mirror(f.get());
  frame_flip(f.get());
  EXPECT_EQ(framerows(f), "3..|.21");
  EXPECT_TRUE(log.contains("illegal hflip on '(0x"));
  EXPECT_TRUE(log.contains("illegal vflip on '(0x"));
  EXPECT_EQ(frame_rotateleft(nullptr), nullptr);
}

TEST(Frame, FillClearsMaskAndRespectsViews) {
  const FrameRef f = frame_create(4, 3, 1, true, true);
  std::memset(f->msk, 1, 12);
  const FrameRef v = frame_subview(f.get(), 1, 1, 2, 1);
  frame_fill(v.get(), 4);
  EXPECT_EQ(framerows(f), "....|.44.|....");
  frame_fill(f.get(), 2);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(f->msk[i], 0);
}

TEST(Frame, DescribeAndValidity) {
  LogCapture log;
  EXPECT_EQ(frame_describe(nullptr), "'(null)'");
  const FrameRef f = frame_create(3, 2, 1, true, false);
  const std::string d = frame_describe(f.get());
  EXPECT_NE(d.find(") 1x3x2 img=0x"), std::string::npos) << d;
  EXPECT_NE(d.find(" msk=0x0 pitch=3 cached=0 aelem=0 view=0 base=0x0 refc=1' "), std::string::npos) << d;
  EXPECT_EQ(frame_isvalid(f.get()), -1);
  EXPECT_EQ(frame_isvalid(nullptr), 0);
  // A row of 3 pixels does not fit a pitch of 2. Note that a valid Frame gives -1, not 1.
  f->pitch = 2;
  EXPECT_EQ(frame_isvalid(f.get()), 0);
  EXPECT_TRUE(log.contains("Invalid sprite '(0x"));
  f->pitch = 3;
}

TEST(Frame, DrawClipsScalesAndMaps) {
  ScopedPages pages(1, 6, 4);
  const FrameRef src = framefromrows({"12", "3."});
  const uint8_t map[16] = {0, 9, 8, 7};
  // The map replaces value v by map[v], so 1 becomes 9. At scale 2 from (1, 1), the second source
  // row starts at y 3 and its lower half falls off the page. At scale 3 from x -1, one of the
  // three columns of the 1 is cut, which leaves 11222.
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
    frame_draw(src.get(), c.pal, c.x, c.y, c.scale, c.trans, dest);
    EXPECT_EQ(framerows(dest), c.want) << c.x << "," << c.y << " x" << c.scale;
  }
}

TEST(Frame, BlitOfNullFrameLogs) {
  LogCapture log;
  ScopedPages pages(1, 2, 2);
  frame_blit(nullptr, nullptr, 0, 0, 1, false, 0);
  EXPECT_TRUE(log.contains("trying to draw null frame"));
}

TEST(FrameRef, CopiesAddOneReferenceAndMovesNone) {
  FrameRef a = frame_create(2, 2);
  ASSERT_EQ(a->refc, 1);
  {
    const FrameRef b = a;
    EXPECT_EQ(a->refc, 2) << "a copy adds one reference";
    EXPECT_EQ(b, a);
  }
  EXPECT_EQ(a->refc, 1) << "destroying the copy removes it";

  FrameRef c;
  c = a;
  EXPECT_EQ(a->refc, 2);
  c = a;  // the Frame it already holds
  EXPECT_EQ(a->refc, 2);
  const FrameRef& alias = c;
  // Self-assignment through another name: the handle must not lose its own reference on the way.
  c = alias;
  EXPECT_EQ(a->refc, 2);

  {
    FrameRef to = std::move(c);
    EXPECT_FALSE(c);
    EXPECT_EQ(a->refc, 2) << "moving adds none";
    c.reset();
    EXPECT_EQ(a->refc, 2) << "a moved-from handle releases nothing";
  }
  EXPECT_EQ(a->refc, 1);

  FrameRef other = frame_create(1, 1);
  FrameRef from = a;
  // The 1 x 1 Frame held by other is released here and the reference in from moves across, leaving
  // a and other as the two owners.
  other = std::move(from);
  EXPECT_EQ(from, nullptr);
  EXPECT_EQ(other, a);
  EXPECT_EQ(a->refc, 2);
}

TEST(FrameRef, LastOwnerFreesTheFrame) {
  FrameRef first = frame_create(4, 4);
  cliprect(0, 0, 3, 3, first.get());  // freeing a Frame makes the clip forget it
  FrameRef second = first;
  first.reset();
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(cliptarget, second.get()) << "another owner still holds it";
  // The new Frame is created before the old one is freed and is not made the clip target, so the
  // null below comes from the release.
  second = frame_create(2, 2);
  EXPECT_EQ(cliptarget, nullptr) << "assigning over the last owner frees the old Frame";
  cliprect(0, 0, 1, 1, second.get());
  {
    const FrameRef gone = std::move(second);
  }
  EXPECT_EQ(cliptarget, nullptr) << "the handle it was moved to freed it";
}

TEST(FrameRef, AdoptTakesOverAndShareAddsAReference) {
  Frame* raw = frame_create(2, 2).release();  // the reference is now carried by raw
  ASSERT_EQ(raw->refc, 1);
  // From here adopted owns the reference that raw carried, and raw may be used only as long as
  // some handle keeps the Frame.
  const FrameRef adopted = FrameRef::adopt(raw);
  EXPECT_EQ(raw->refc, 1) << "adopting takes no reference of its own";
  {
    const FrameRef shared = FrameRef::share(raw);
    EXPECT_EQ(raw->refc, 2);
  }
  EXPECT_EQ(raw->refc, 1);
  EXPECT_EQ(FrameRef::share(nullptr), nullptr);
  EXPECT_TRUE(adopted);
}
