#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/backends/blit.h"
#include "gfxtest.h"

namespace {

std::vector<uint8_t> frompattern(const std::vector<std::string>& rows) {
  std::vector<uint8_t> v;
  for (const auto& r : rows)
    for (char c : r) v.push_back(c == '#' ? 5 : c == '.' ? 0 : static_cast<uint8_t>(c - '0'));
  return v;
}

std::vector<std::string> topattern(const std::vector<uint8_t>& v, int w) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < v.size(); i += w) {
    std::string r;
    for (int x = 0; x < w; ++x) r += v[i + x] == 5 ? '#' : v[i + x] == 0 ? '.' : static_cast<char>('0' + v[i + x]);
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

TEST(Blit, PageEnlargerZoomAndSmoothing) {
  struct Case {
    std::vector<std::string> page;
    int zoom, smooth;
    std::vector<std::string> want;
  } cases[] = {
      {{"..#", ".#.", "#.."}, 2, 1, {"....##", "...###", "..##..", ".##...", "##....", "##...."}},
      {{"#..", ".#.", "..#"}, 2, 1, {"##....", "#.....", "..##..", "......", "....##", "....##"}},
      {{"#..", ".#.", "..#"}, 2, 0, {"##....", "##....", "..##..", "..##..", "....##", "....##"}},
      {{"12", "34"}, 1, 1, {"12", "34"}},
      {{"12", "34"}, 3, 0, {"111222", "111222", "111222", "333444", "333444", "333444"}},
      {{"#.", ".."}, 4, 1, {"####....", "####....", "####....", "####....", "........", "........", "........", "........"}},
      // Straight edges are left alone.
      {{"##", ".."}, 2, 1, {"####", "####", "....", "...."}},
      {{"#.", "#."}, 3, 1, {"###...", "###...", "###...", "###...", "###...", "###..."}},
  };
  for (const auto& c : cases) {
    const int w = static_cast<int>(c.page[0].size()), h = static_cast<int>(c.page.size());
    const auto src = frompattern(c.page);
    const int outw = w * c.zoom, pitch = outw + 3;  // a pitch wider than the row
    std::vector<uint8_t> out(static_cast<size_t>(pitch) * h * c.zoom, 9);
    enlargepage8(src.data(), out.data(), w, h, pitch, c.zoom, c.smooth);
    std::vector<uint8_t> packed;
    for (int y = 0; y < h * c.zoom; ++y) {
      packed.insert(packed.end(), out.begin() + y * pitch, out.begin() + y * pitch + outw);
      EXPECT_EQ(out[y * pitch + outw], 9) << "wrote past the row";
    }
    EXPECT_EQ(topattern(packed, outw), c.want) << "zoom " << c.zoom << " smooth " << c.smooth;

    // The 32-bit enlarger gives the same picture through the colour table.
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | (i * 0x010203u);
    std::vector<uint32_t> out32(static_cast<size_t>(outw + 1) * h * c.zoom, 7);
    enlargepage32(src.data(), out32.data(), w, h, outw + 1, c.zoom, c.smooth, colours);
    for (int y = 0; y < h * c.zoom; ++y)
      for (int x = 0; x < outw; ++x) ASSERT_EQ(out32[y * (outw + 1) + x], colours[packed[y * outw + x]]);
  }
}

// Every output pixel of the 32-bit enlarger is the colour of the source pixel
// it lies over, for every row width up to past two of the widest vector steps
// and every zoom, with the pitch wider than the row and nothing written beside
// it; with the widest vectors this processor has and without them.
TEST(Blit, PageEnlarger32EveryWidthAndZoom) {
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = 0x80000000u ^ (static_cast<uint32_t>(i) * 0x9E3779B1u);
  constexpr uint32_t kUntouched = 0x12345678u;
  for (bool wide : {true, false}) {
    SCOPED_TRACE(enlargeusewidevectors(wide) ? "32-byte vectors" : "16-byte vectors");
    for (int zoom = 1; zoom <= 4; ++zoom)
      for (int w = 1; w <= 19; ++w)
        for (int h : {1, 3}) {
          std::vector<uint8_t> src(static_cast<size_t>(w) * h);
          for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 37 + 11);
          const int outw = w * zoom, pitch = outw + 5;
          std::vector<uint32_t> out(static_cast<size_t>(pitch) * h * zoom, kUntouched);
          enlargepage32(src.data(), out.data(), w, h, pitch, zoom, 0, colours);
          for (int y = 0; y < h * zoom; ++y)
            for (int x = 0; x < pitch; ++x) {
              const uint32_t want =
                  x < outw ? colours[src[static_cast<size_t>(y / zoom) * w + x / zoom]] : kUntouched;
              ASSERT_EQ(out[static_cast<size_t>(y) * pitch + x], want)
                  << "zoom " << zoom << " width " << w << " at " << x << "," << y;
            }
        }
  }
  enlargeusewidevectors(true);
}

TEST(Blit, ClippedBlitterTransparencyAndMap) {
  FrameRef src = framefromrows({"1.2.3", "4.5.6"});
  FrameRef masked = framefromrows({"1.2.3", "4.5.6"}, true);
  for (int i = 0; i < 10; ++i) masked->msk[i] = (i % 2 == 1);  // opaque where the pixel is 0 and beyond
  const uint8_t map[16] = {7, 8, 9, 1, 2, 3, 4};
  // The destination starts as 9s so that skipped pixels show.
  struct Case { Frame* f; const uint8_t* map; bool trans; int offset, sx, sy, ex, ey; const char* want; } cases[] = {
      {src.get(), nullptr, false, 0, 0, 0, 4, 1, "1.2.39|4.5.69|999999"},
      {src.get(), nullptr, true, 0, 1, 1, 5, 2, "999999|919293|949596"},
      {src.get(), map, false, 1, 0, 0, 3, 0, "797199|999999|999999"},
      {src.get(), map, true, 0, 0, 0, 4, 0, "899919|999999|999999"},
      {masked.get(), nullptr, true, 0, 0, 0, 4, 1, "9.9.99|495969|999999"},
      {src.get(), nullptr, false, 6, 0, 2, 2, 2, "999999|999999|.5.999"},
  };
  FrameRef dest = frame_create(6, 3, 1, true, false);
  for (const auto& c : cases) {
    frame_fill(dest.get(), 9);
    blitclipped(*c.f, *dest, c.map, c.offset, c.sx, c.sy, c.ex, c.ey, c.trans);
    EXPECT_EQ(framerows(dest), c.want) << "offset " << c.offset << " trans " << c.trans;
  }
}

TEST(Blit, ScaledBlitterMakesBlocks) {
  FrameRef src = framefromrows({"12", "34"});
  FrameRef dest = frame_create(17, 17, 1, true, false);
  blitscaled(*src, *dest, nullptr, 10, 10, 10, 10, 15, 15, false, 3);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 17; ++x) {
      int want = 0;
      if (x >= 10 && x <= 15 && y >= 10 && y <= 15) want = 1 + (x - 10) / 3 + 2 * ((y - 10) / 3);
      ASSERT_EQ(dest->img[y * 17 + x], want) << x << "," << y;
    }
  // Limited to part of the picture, the blocks stay anchored at the corner.
  frame_fill(dest.get(), 0);
  blitscaled(*src, *dest, nullptr, 10, 10, 12, 11, 13, 11, false, 3);
  EXPECT_EQ(dest->img[11 * 17 + 12], 1);
  EXPECT_EQ(dest->img[11 * 17 + 13], 2);
  EXPECT_EQ(dest->img[11 * 17 + 11], 0);
}

namespace {

// Deterministic pixels with many zeros, so transparent rows mix both kinds.
struct Pixels {
  uint32_t state;
  uint8_t next() {
    state = state * 1664525u + 1013904223u;
    const uint8_t v = static_cast<uint8_t>(state >> 24);
    return v % 3 == 0 ? 0 : v;
  }
};

FrameRef noisyframe(int w, int h, bool withmask, uint32_t seed) {
  FrameRef f = frame_create(w, h, 1, false, withmask);
  Pixels p{seed};
  for (int i = 0; i < w * h; ++i) f->img[i] = p.next();
  if (withmask)
    for (int i = 0; i < w * h; ++i) f->msk[i] = p.next();
  return f;
}

bool samepixels(const Frame* a, const Frame* b) {
  return a->w == b->w && a->h == b->h && std::equal(a->img, a->img + a->w * a->h, b->img);
}

// Both families of row routines: the one this processor prefers and the
// one every processor has.
class BlitFamilies : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!blitusemaskedstores(GetParam()) && GetParam()) GTEST_SKIP() << "no byte-masked stores here";
  }
  void TearDown() override { blitusemaskedstores(true); }
};

}  // namespace

// Every width from 1 to 70 at several positions, opaque and transparent,
// with and without a mask and a colour map: the fast blit gives the
// reference's pixels and leaves everything outside the rectangle alone.
TEST_P(BlitFamilies, FastRowsMatchTheReference) {
  const uint8_t map[256] = {3, 0, 9, 250, 7, 1, 2, 4};
  for (bool withmask : {false, true}) {
    FrameRef src = noisyframe(80, 7, withmask, 11);
    for (int n = 1; n <= 70; ++n)
      for (int sx : {0, 3, 9})
        for (int kind = 0; kind < 4; ++kind) {
          const bool trans = kind & 1;
          const uint8_t* m = kind & 2 ? map : nullptr;
          FrameRef fast = noisyframe(90, 9, false, 5);
          FrameRef want = noisyframe(90, 9, false, 5);
          const int offset = 1 + (n % 5) * 80;
          const int rows = n % 3 + 1;
          blitclipped(*src, *fast, m, offset % (80 * (7 - rows) + 1), sx, 2, sx + n - 1, 1 + rows, trans);
          blitclippedreference(*src, *want, m, offset % (80 * (7 - rows) + 1), sx, 2, sx + n - 1, 1 + rows, trans);
          ASSERT_TRUE(samepixels(fast.get(), want.get()))
              << "width " << n << " at " << sx << " trans " << trans << " map " << (m != nullptr) << " mask "
              << withmask;
        }
  }
}

// A view of a page drawn onto the same page a pixel further on: the rows
// overlap, and the blit takes the reference's memmove and forward order.
TEST_P(BlitFamilies, OverlappingSourceKeepsTheReferenceOrder) {
  for (bool trans : {false, true}) {
    FrameRef fast = noisyframe(40, 6, false, 3);
    FrameRef want = noisyframe(40, 6, false, 3);
    FrameRef fastview = frame_subview(fast.get(), 0, 1, 30, 4);
    FrameRef wantview = frame_subview(want.get(), 0, 1, 30, 4);
    blitclipped(*fastview, *fast, nullptr, 0, 1, 1, 30, 4, trans);
    blitclippedreference(*wantview, *want, nullptr, 0, 1, 1, 30, 4, trans);
    EXPECT_TRUE(samepixels(fast.get(), want.get())) << "trans " << trans;
  }
}

namespace {

// A sprite of 4-bit pixels (every value 0..15; over five rows a 0 in every
// column), keyed on its pixels or with a mask whose zeros fall elsewhere.
FrameRef nibbleframe(int w, int h, bool withmask) {
  FrameRef f = frame_create(w, h, 1, false, withmask);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      f->img[y * f->pitch + x] = static_cast<uint8_t>((x + 2 * y) % 5 == 0 ? 0 : 1 + (x * 7 + y * 5) % 15);
      if (withmask) f->msk[y * f->pitch + x] = static_cast<uint8_t>((x + y) % 3 != 0);
    }
  return f;
}

}  // namespace

// Palette-mapped sprites of widths 1 to 40 cut by each edge of the page, with
// shuffled rows allowed or not: frame_draw gives the reference's pixels. The
// maps are exactly as long as the pixels need (16 entries, or 2 for pixels 0
// and 1 as text has), so a read past them shows in the sanitizer build.
TEST_P(BlitFamilies, PaletteSpritesMatchTheReference) {
  std::vector<uint8_t> palette16(16), palette2(2);
  for (int i = 0; i < 16; ++i) palette16[static_cast<size_t>(i)] = static_cast<uint8_t>(200 + i * 3);
  palette2 = {41, 42};
  constexpr int W = 48, H = 12, SH = 5;
  for (bool shuffle : {true, false}) {
    blitusebyteshuffle(shuffle);
    for (bool withmask : {false, true})
      for (bool trans : {false, true})
        for (int w = 1; w <= 40; ++w) {
          FrameRef sprite = nibbleframe(w, SH, withmask);
          FrameRef twocolour = nibbleframe(w, SH, withmask);
          for (int i = 0; i < w * SH; ++i) twocolour->img[i] &= 1;
          const int xs[] = {-w + 1, -w / 2, -1, 0, 3, W - w, W - w + 1, W - 1};
          const int ys[] = {-SH + 1, -2, 0, H - SH, H - 2};
          for (const Frame* f : {sprite.get(), twocolour.get()})
            for (int x : xs)
              for (int y : ys) {
                const uint8_t* map = f == sprite.get() ? palette16.data() : palette2.data();
                FrameRef fast = noisyframe(W, H, false, 9);
                FrameRef want = noisyframe(W, H, false, 9);
                frame_draw(f, map, x, y, 1, trans, fast.get());
                const int sx = std::max(x, 0), sy = std::max(y, 0);
                const int ex = std::min(x + w - 1, W - 1), ey = std::min(y + SH - 1, H - 1);
                blitclippedreference(*f, *want, map, (sy - y) * f->pitch + (sx - x), sx, sy, ex, ey, trans);
                ASSERT_TRUE(samepixels(fast.get(), want.get()))
                    << "width " << w << " at " << x << "," << y << " trans " << trans << " mask " << withmask
                    << " colours " << (f == sprite.get() ? 16 : 2) << " shuffle " << shuffle;
              }
        }
  }
  blitusebyteshuffle(true);
}

INSTANTIATE_TEST_SUITE_P(Blit, BlitFamilies, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Preferred" : "Plain"; });
