// Page files (planar 320 x 200 records) and the old int-array images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfxtest.h"
#include "graphics/draw.h"
#include "graphics/pagefiles.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder named after it, so a file from an earlier run cannot satisfy or
// upset a check. With no TearDown, the files stay on disk until the same test runs again.
class PageFileTest : public ::testing::Test {
 protected:
  LogCapture log;
  fs::path dir;
  void SetUp() override {
    dir = fs::path(VELD_TEST_TMP) /
          ("pictures_pagefile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  void writebytes(const std::string& name, const std::vector<uint8_t>& b) const {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

TEST_F(PageFileTest, PlanarLayoutOfARecord) {
  std::vector<uint8_t> file(2 * PAGERECORDBYTES, 0);
  // Each plane holds every fourth pixel of a row, so plane p, byte i is x = 4 * i + p. Plane 1,
  // byte 1 of row 3 is therefore pixel (5, 3).
  file[PAGERECORDBYTES + 16000 * 1 + 3 * 80 + 1] = 77;  // record 1, plane 1, row 3, i 1
  // Plane 3, row 199, byte 79 is pixel (319, 199). Its offset is 64000 + 48000 + 15920 + 79 =
  // 127999, the last byte of the file, so this also checks the far end of a record.
  file[PAGERECORDBYTES + 16000 * 3 + 199 * 80 + 79] = 66;
  writebytes("screens.mxs", file);
  FrameRef f = loadpage(path("screens.mxs"), 1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->w, 320);
  EXPECT_EQ(f->h, 200);
  EXPECT_EQ(readpixel(f.get(), 5, 3), 77);
  EXPECT_EQ(readpixel(f.get(), 319, 199), 66);
  EXPECT_EQ(readpixel(f.get(), 4, 3), 0);
}

TEST_F(PageFileTest, StoreKeepsOtherRecordsAndReadsBack) {
  FrameRef a = frame_create(kPageWidth, kPageHeight, 1, true, false);
  FrameRef b = frame_create(kPageWidth, kPageHeight, 1, true, false);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // The two pictures use different patterns, so a record read from or written to the wrong
      // place shows up as a mismatch.
      putpixel(a.get(), x, y, (x + y) & 0xFF);
      putpixel(b.get(), x, y, (x * 7 + y * 3) & 0xFF);
    }
  storepage(path("p.til"), 0, a.get());
  // The file holds only record 0 here, so storing record 2 has to extend it over the gap left for
  // record 1.
  storepage(path("p.til"), 2, b.get());
  storepage(path("p.til"), 0, a.get());  // rewriting record 0 leaves record 2
  // The size also shows that rewriting record 0 did not truncate the file: three records are
  // 192000 bytes.
  EXPECT_EQ(fs::file_size(dir / "p.til"), 3u * PAGERECORDBYTES);
  FrameRef back = loadpage(path("p.til"), 2);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(framerows(back), framerows(b));
  back = loadpage(path("p.til"), 0);
  EXPECT_EQ(framerows(back), framerows(a));
}

TEST_F(PageFileTest, MissingRecordsAndUnfitFrames) {
  writebytes("two.mxs", std::vector<uint8_t>(2 * PAGERECORDBYTES, 5));
  FrameRef given = frame_create(kPageWidth, kPageHeight, 1, true, false);
  putpixel(given.get(), 0, 0, 9);
  // Page 2 would start at byte 128000, exactly the file's size, so it is the first page that does
  // not exist. The caller gets its own Frame back even though nothing was loaded.
  EXPECT_EQ(loadpageinto(path("two.mxs"), 2, given.get()), given);
  EXPECT_TRUE(log.contains("loadpage: wanted page 2; " + path("two.mxs") + " is only 128000 bytes"));
  EXPECT_EQ(readpixel(given.get(), 0, 0), 9);  // the old picture stays
  EXPECT_EQ(loadpage(path("two.mxs"), -1), nullptr);
  EXPECT_TRUE(log.contains("loadpage: wanted page -1;"));
  // 40000 * 64000 is 2,560,000,000, more than a signed 32-bit offset can hold. The load must fail
  // instead of wrapping round to some other position.
  EXPECT_EQ(loadpage(path("two.mxs"), 40000), nullptr);  // past 2^31 bytes
  EXPECT_EQ(loadpage(path("none.mxs"), 0), nullptr);
  // A Frame smaller than a page is neither filled nor stored from.
  FrameRef small = frame_create(100, 100, 1, true, false);
  EXPECT_EQ(loadpageinto(path("two.mxs"), 0, small.get()), small);
  // Every byte of the file is 5, so a 0 here proves that not even part of the page was copied.
  EXPECT_EQ(readpixel(small.get(), 0, 0), 0);
  storepage(path("small.mxs"), 0, small.get());
  EXPECT_FALSE(fs::exists(dir / "small.mxs"));
}

// A packed sprite: w, h, then 4-bit pixels column by column, the first in the high bits.
TEST(PackedSprite, UnpacksColumnByColumn) {
  // Nine pixels at four to an element take three elements, the last using only its high four bits.
  // The stream 1 to 9 fills the columns 123, 456 and 789, which read across as 147, 258 and 369.
  const std::vector<int> sprite = {3, 3, 0x1234, 0x5678, 0x9000};
  FrameRef f = unpacksprite(sprite, 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(framerows(f), "147|258|369");
  struct Case {
    const char* name;
    std::vector<int> array;
    int start;
  } bad[] = {
      {"height 0", {3, 0, 0x1111}, 0},
      {"width 0", {0, 3, 0x1111}, 0},
      {"negative size", {-3, 3, 0x1111}, 0},
      {"stream past the array", {4, 4, 0x1111, 0x1111}, 0},
      {"start past the array", {1, 1, 0x1000}, 5},
      {"negative start", {1, 1, 0x1000}, -1},
  };
  // Each bad size, start or length has to give null, not a partly filled Frame. The 4 x 4 case
  // needs 16 pixels, or four elements, but has only two after its header.
  for (const Case& c : bad) EXPECT_EQ(unpacksprite(c.array, c.start), nullptr) << c.name;
}

TEST(PackedSprite, PalettesTwoBytesPerElement) {
  const std::vector<int> pal = {0x0201, 0x0403, 0x0605, 0x0807, 0x0A09, 0x0C0B, 0x0E0D, 0x100F, 0x1211, 0x1413};
  const std::array<uint8_t, 16> a = unpackpalette(pal, 0);
  const std::array<uint8_t, 16> b = unpackpalette(pal, 3);
  for (int j = 0; j < 16; ++j) {
    EXPECT_EQ(a[j], j + 1);
    // The start counts bytes, not elements, with the low byte of each element first. Byte 3 is the
    // high half of 0x0403, which is 4, and the sixteenth value is byte 18, the low half of 0x1413,
    // which is 19.
    EXPECT_EQ(b[j], j + 4);
  }
  // The ten elements hold 20 bytes and this entry would be byte 25, so it reads as 0.
  EXPECT_EQ(unpackpalette(pal, 10)[15], 0);  // past the array
}

// A small page, a sprite and a palette shared by the drawing calls. Sprite colour 0 maps to 10,
// which is visible, so a skipped pixel can be told from one drawn through the palette.
class OldSpriteDraw : public ::testing::Test {
 protected:
  ScopedPages pages{1, 16, 12};
  LogCapture log;
  // 2 x 3: columns (1, 0, 2) and (3, 4, 5).
  std::vector<int> sprite = {2, 3, 0x1023, 0x4500};
  std::vector<int> pal = {0x0B0A, 0x0D0C, 0x0F0E, 0, 0, 0, 0, 0};  // 0..5 -> 10..15
};

TEST_F(OldSpriteDraw, DrawsThroughThePaletteAtEachScale) {
  // The background of 1 is a colour the palette never yields, so each 1 left in the result is a
  // pixel that was not drawn.
  fillpage(0, 1);
  drawoldsprite1x(sprite, 0, pal, 0, 0, 0, 0, true);
  // Without the transparent flag, colour 0 is drawn as 10, giving the "aa" pairs in the third and
  // fourth rows. The other two calls leave the background showing there.
  drawoldsprite2x(sprite, pal, 0, 4, 0, 0, false);
  drawoldspritemirrored(sprite, 0, pal, 0, 10, 0, 0, true);
  EXPECT_EQ(framerows(pageframe(0)),
            "bd11bbdd11db1111|"
            "1e11bbdd11e11111|"
            "cf11aaee11fc1111|"
            "1111aaee11111111|"
            "1111ccff11111111|"
            "1111ccff11111111|"
            "1111111111111111|"
            "1111111111111111|"
            "1111111111111111|"
            "1111111111111111|"
            "1111111111111111|"
            "1111111111111111");
}

TEST(OldSpriteStore, CapturesAndStaysInsideTheArray) {
  ScopedPages pages(1, 8, 4);
  Frame* page = pageframe(0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) putpixel(page, x, y, x + y * 3);
  std::vector<int> arr(6, -1);
  // The rectangle at (1, 1) is 3 wide and 2 high. With x + y * 3 its rows are 4, 5, 6 and 7, 8, 9,
  // and unpacking the array must give them back.
  storeoldsprite(arr, 0, 1, 1, 3, 2, 0);
  EXPECT_EQ(arr[0], 3);
  EXPECT_EQ(arr[1], 2);
  FrameRef f = unpacksprite(arr, 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(framerows(f), "456|789");
  f.reset();
  // A rectangle larger than the array keeps to the array; pixels off the page read 0.
  std::vector<int> tiny(3, -1);
  // A 4 x 4 sprite needs four elements of pixels, but only one is left after the size. The header
  // still records the full size.
  storeoldsprite(tiny, 0, 6, 0, 4, 4, 0);
  EXPECT_EQ(tiny[0], 4);
  EXPECT_EQ(tiny[1], 4);
  EXPECT_EQ(tiny[2], 0x69CF);  // column 6: 6, 9, 12, 15
}

// A block of w x h holds (w x h + 1) / 2 pixels: 5 for 3 x 3.
TEST(LinearBlock, ThreeByThreeMovesFivePixelsAcrossTheRowEnd) {
  ScopedPages pages(1, kPageWidth, kPageHeight);
  // Each element holds two pixels, the high byte first. The fifth pixel is the high half of
  // 0x0506, so the 6 and everything after it must stay undrawn.
  const std::vector<int> block = {3, 3, 0x0102, 0x0304, 0x0506, 0x0708, 0x0900};
  loadlinearblock(block, 0, 318, 0, 0);
  const int want[][3] = {{318, 0, 1}, {319, 0, 2}, {0, 1, 3}, {1, 1, 4}, {2, 1, 5}, {3, 1, 0}};
  for (const auto& w : want) EXPECT_EQ(readpixel(w[0], w[1], 0), w[2]) << w[0] << "," << w[1];

  // Storing moves the same five pixels; the elements past the block stay.
  for (int x = 3; x < 9; ++x) putpixel(x, 1, 0x40 + x, 0);
  std::vector<int> back(7, -1);
  storelinearblock(back, 0, 318, 0, 3, 3, 0);
  EXPECT_EQ(back, (std::vector<int>{3, 3, 0x0102, 0x0304, 0x0500, -1, -1}));
}

TEST(LinearBlock, CountsAndLimits) {
  ScopedPages pages(1, kPageWidth, kPageHeight);
  struct Case {
    int w, h;
    int pixels;
  } cases[] = {{4, 4, 8}, {1, 1, 1}, {2, 1, 1}, {5, 1, 3}, {0, 7, 0}};
  for (const Case& c : cases) {
    // Pixels left by a larger case would otherwise be counted in the next one.
    frame_fill(pageframe(0), 0);
    const std::vector<int> block = {c.w, c.h, 0x0A0B, 0x0C0D, 0x0E0F, 0x1011, 0x1213};
    loadlinearblock(block, 0, 100, 10, 0);
    int drawn = 0;
    // All the block's bytes are nonzero, so counting nonzero pixels counts exactly those written.
    // For 5 x 1 that is (5 + 1) / 2 = 3.
    for (int x = 100; x < 112; ++x) drawn += readpixel(x, 10, 0) != 0;
    EXPECT_EQ(drawn, c.pixels) << c.w << "x" << c.h;
  }
  // Past the last row nothing is written; an array too short stops the walk.
  frame_fill(pageframe(0), 0);
  const std::vector<int> three = {3, 3, 0x0102, 0x0304, 0x0500};
  // Starting on the page's last pixel leaves room for just the first of the five.
  loadlinearblock(three, 0, 319, 199, 0);
  EXPECT_EQ(readpixel(319, 199, 0), 1);
  const std::vector<int> cut = {4, 4, 0x0A0B};
  loadlinearblock(cut, 0, 100, 10, 0);
  EXPECT_EQ(readpixel(100, 10, 0), 10);
  EXPECT_EQ(readpixel(101, 10, 0), 11);
  EXPECT_EQ(readpixel(102, 10, 0), 0);
  // Storing into an array shorter than the block keeps to the array.
  std::vector<int> small(3, -1);
  // This reads back the 10 and 11 that the cut block left on the page, so it relies on that
  // drawing coming first.
  storelinearblock(small, 0, 100, 10, 4, 4, 0);
  EXPECT_EQ(small, (std::vector<int>{4, 4, 0x0A0B}));
}

}  // namespace
