// BMP writing and reading: our own round trips, files written and read by
// ImageMagick, run-length data, corrupt headers and colour matching.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfxtest.h"
#include "graphics/bmp.h"
#include "graphics/draw.h"
#include "testfolder.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Channels run red, green, blue, the reverse of PaletteColor and of the bytes in a BMP, so
// conversions name the fields or swap the order. Ints let tests compute values such as v * 16
// without casts.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

class BmpTest : public TestFolder {
 protected:
  BmpTest() : TestFolder("pictures_bmp_") {}
  LogCapture log;
};

// Reads four little-endian bytes. The top byte is widened to unsigned before the shift, because an
// int shifted by 24 could run into its sign bit. Nothing checks the range, so at + 3 must lie
// inside b.
uint32_t u32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Overwrites four bytes that must already exist, low byte first; it never grows b.
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP with a 40-byte info header and the given colour table and data.
Bytes makebmp(int w, int h, int bits, int compression, const std::vector<Rgb>& table, const Bytes& data) {
  // 14 bytes of file header plus 40 of info header. Fields not set below stay zero.
  Bytes b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  // Pixel data follows the table directly: 16 colours give 54 + 64 = 118, an empty table gives 54.
  // The table size is not tied to bits, so tests can build an 8-bit file with no colours.
  const uint32_t offset = static_cast<uint32_t>(54 + 4 * table.size());
  put32(b, 2, static_cast<uint32_t>(offset + data.size()));
  put32(b, 10, offset);
  put32(b, 14, 40);
  put32(b, 18, static_cast<uint32_t>(w));
  put32(b, 22, static_cast<uint32_t>(h));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(bits);
  put32(b, 30, static_cast<uint32_t>(compression));
  put32(b, 34, static_cast<uint32_t>(data.size()));
  for (const Rgb& c : table) {
    b.push_back(static_cast<uint8_t>(c.b));
    b.push_back(static_cast<uint8_t>(c.g));
    b.push_back(static_cast<uint8_t>(c.r));
    b.push_back(0);
  }
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

std::vector<Rgb> colourtable(const Bytes& b) {
  std::vector<Rgb> table;
  // The table runs from the end of the info header, whose size the file states, to the pixel data.
  // With a 40-byte header and data at 118, entries start at 54, 58 and so on to 114, which makes
  // 16. The size check stops a table that claims more than the file holds.
  const size_t start = 14 + u32(b, 14), end = u32(b, 10);
  for (size_t at = start; at + 3 < end + 1 && at + 3 <= b.size(); at += 4) table.push_back({b[at + 2], b[at + 1], b[at]});
  return table;
}

// The shell returns 0 only when both tools are found, so a machine with just one of them counts as
// having neither.
bool imagemagick() { return std::system("command -v convert >/dev/null 2>&1 && command -v identify >/dev/null 2>&1") == 0; }

// Collects standard output only. If the command cannot start, the result is empty and the caller's
// search for text fails.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// The RGB pixels of any picture as ImageMagick reads it, row by row from the top.
std::vector<Rgb> imagemagickpixels(const std::string& file, int count) {
  const std::string raw = file + ".rgb";
  // One byte per channel and no header, so three bytes make a pixel. The single quotes keep spaces
  // in the path together but would break on a path holding a quote. On failure the empty result
  // trips the caller's size check.
  if (std::system(("convert '" + file + "' -depth 8 'rgb:" + raw + "'").c_str()) != 0) return {};
  std::ifstream in(raw, std::ios::binary);
  Bytes b((std::istreambuf_iterator<char>(in)), {});
  std::vector<Rgb> px;
  for (size_t i = 0; i + 2 < b.size() && static_cast<int>(px.size()) < count; i += 3) px.push_back({b[i], b[i + 1], b[i + 2]});
  return px;
}

// A picture of distinct colours, as a plain PPM for ImageMagick to convert.
std::vector<Rgb> writeppm(const std::string& file, int w, int h, int colours) {
  std::vector<Rgb> px;
  std::ofstream out(file);
  out << "P3\n" << w << " " << h << "\n255\n";
  for (int i = 0; i < w * h; ++i) {
    // 7 shares no factor with 30 or 6, so the first 30 or 6 pixels each get a different k.
    // Multiplying by the odd 37 modulo 256 keeps red different for each k. Pixel 1 with 30 colours
    // has k = 7 and becomes 3, 145, 59.
    const int k = (i * 7) % colours;
    const Rgb c{(k * 37) % 256, (k * 91 + 20) % 256, (k * 53 + 200) % 256};
    px.push_back(c);
    out << c.r << " " << c.g << " " << c.b << "\n";
  }
  return px;
}

// The value at (x, y) is 3x + 5y + 1 modulo the limit, so (2, 1) holds 12. Neighbours differ both
// ways, which makes shifted, mirrored or swapped rows show up. Modulo 16 keeps values within four
// bits.
FrameRef pattern(int w, int h, int modulo) {
  FrameRef f = frame_create(w, h, 1, true, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) putpixel(f.get(), x, y, (x * 3 + y * 5 + 1) % modulo);
  return f;
}

Palette testpalette() {
  Palette pal{};
  // The order is blue, green, red. Red equals the index, so no two entries match: entry 5 is red
  // 5, green 2, blue 250.
  for (int i = 0; i < 256; ++i) pal[i] = PaletteColor{static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), static_cast<uint8_t>(i), 0};
  return pal;
}

TEST_F(BmpTest, OwnFilesReadBackPixelForPixel) {
  const Palette pal = testpalette();
  std::array<uint8_t, 16> index{};
  // Sends 4-bit pixel value v to palette entry 200 + v, so a writer that ignored the index would
  // store the wrong table. Value 5 must come out as red 205, green 102, blue 50.
  for (int i = 0; i < 16; ++i) index[i] = static_cast<uint8_t>(200 + i);
  for (int bits : {8, 4})
    for (int w : {1, 2, 3, 4, 5, 8, 9}) {
      SCOPED_TRACE(std::to_string(bits) + "-bit, width " + std::to_string(w));
      const FrameRef src = pattern(w, 3, bits == 8 ? 256 : 16);
      const std::string file = path("own.bmp");
      if (bits == 8) writebmp8(file, src.get(), pal);
      else writebmp4(file, src.get(), pal, index);
      const Bytes b = readfile("own.bmp");
      ASSERT_GE(b.size(), 54u);
      // Rows are padded to whole groups of 32 bits. Five pixels take 4 bytes at 4 bits, since 20
      // bits fit one group, but 8 bytes at 8 bits, since 40 bits need two.
      const uint32_t stride = ((static_cast<uint32_t>(w) * bits + 31) / 32) * 4;
      // 54 header bytes plus 256 or 16 table entries of four bytes.
      EXPECT_EQ(u32(b, 10), bits == 8 ? 1078u : 118u);
      EXPECT_EQ(u32(b, 34), 3 * stride);
      EXPECT_EQ(u32(b, 2), u32(b, 10) + 3 * stride);
      EXPECT_EQ(b.size(), u32(b, 2));
      const std::vector<Rgb> table = colourtable(b);
      ASSERT_EQ(table.size(), bits == 8 ? 256u : 16u);
      const PaletteColor want = pal[bits == 8 ? 5 : index[5]];
      EXPECT_EQ(table[5], (Rgb{want.r, want.g, want.b}));
      FrameRef back = loadbmp(file);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(framerows(back), framerows(src));
    }
}

TEST_F(BmpTest, FourBitRowsOfFivePixelsUseThreeBytesAndOnePad) {
  FrameRef src = framefromrows({"12345", "6789a"});
  writebmp4(path("five.bmp"), src.get(), Palette{}, {});
  const Bytes b = readfile("five.bmp");
  ASSERT_EQ(b.size(), 118u + 8u);
  // Bottom row first, the left pixel in the high half, an odd width ends in a low half of 0.
  EXPECT_EQ(b[118], 0x67);
  EXPECT_EQ(b[119], 0x89);
  EXPECT_EQ(b[120], 0xA0);
  // The pad byte at 121 completes the bottom row's four bytes, so the top row starts here.
  EXPECT_EQ(b[122], 0x12);
  EXPECT_EQ(b[124], 0x50);
}

TEST_F(BmpTest, OurFilesOpenInImageMagick) {
  if (!imagemagick()) GTEST_SKIP() << "ImageMagick is not installed";
  const FrameRef src = pattern(7, 5, 16);
  writebmp8(path("ours8.bmp"), src.get(), testpalette());
  writebmp4(path("ours4.bmp"), src.get(), testpalette(), {});
  const std::string id8 = run("identify '" + path("ours8.bmp") + "'");
  const std::string id4 = run("identify '" + path("ours4.bmp") + "'");
  EXPECT_NE(id8.find(" 7x5 "), std::string::npos) << id8;
  EXPECT_NE(id8.find("8-bit"), std::string::npos) << id8;
  EXPECT_NE(id4.find(" 7x5 "), std::string::npos) << id4;
  EXPECT_NE(id4.find("4-bit"), std::string::npos) << id4;
  // ImageMagick sees the colours our table gives the pixels.
  const Palette pal = testpalette();
  // ImageMagick lists pixels from the top row down, so i % 7 is the column and i / 7 the row.
  const std::vector<Rgb> seen = imagemagickpixels(path("ours8.bmp"), 35);
  ASSERT_EQ(seen.size(), 35u);
  for (int i = 0; i < 35; ++i) {
    const PaletteColor c = pal[static_cast<size_t>(readpixel(src.get(), i % 7, i / 7))];
    EXPECT_EQ(seen[static_cast<size_t>(i)], (Rgb{c.r, c.g, c.b})) << i;
  }
}

TEST_F(BmpTest, ImageMagickFilesOfEachDepthReadCorrectly) {
  if (!imagemagick()) GTEST_SKIP() << "ImageMagick is not installed";
  struct Case {
    const char* name;
    int colours;
    const char* options;
    // Thirty colours are too many for a 4-bit table, while six fit one.
    int bits;
  } cases[] = {{"im24", 30, "-type truecolor", 24}, {"im8", 30, "-type palette -compress none", 8}, {"im4", 6, "-type palette -compress none", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = 7, h = 4;
    const std::vector<Rgb> px = writeppm(path(std::string(c.name) + ".ppm"), w, h, c.colours);
    const std::string bmp = path(std::string(c.name) + ".bmp");
    ASSERT_EQ(std::system(("convert '" + path(std::string(c.name) + ".ppm") + "' " + c.options + " 'BMP3:" + bmp + "'").c_str()), 0);
    const Bytes b = readfile(std::string(c.name) + ".bmp");
    // Without this check a file saved at another depth would exercise the wrong reader.
    ASSERT_EQ(b[28], c.bits) << "ImageMagick chose another depth";
    if (c.bits == 24) {
      // Pixel i's colour goes to entry i + 1, which gives the 24-bit loader an exact match for
      // each pixel. The test then compares colours instead of indices, so it does not matter which
      // of several equal entries is picked.
      Palette pal{};
      for (size_t i = 0; i < px.size(); ++i)
        pal[i + 1] = PaletteColor{static_cast<uint8_t>(px[i].b), static_cast<uint8_t>(px[i].g), static_cast<uint8_t>(px[i].r), 0};
      FrameRef f = loadbmp24(bmp, pal);
      ASSERT_NE(f, nullptr);
      for (int i = 0; i < w * h; ++i) {
        const PaletteColor got = pal[static_cast<size_t>(readpixel(f.get(), i % w, i / w))];
        EXPECT_EQ((Rgb{got.r, got.g, got.b}), px[static_cast<size_t>(i)]) << i;
      }
      continue;
    }
    // ImageMagick decides the order of its colour table, so pixel values are compared through the
    // file's own table.
    const std::vector<Rgb> table = colourtable(b);
    FrameRef f = loadbmp(bmp);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->w, w);
    ASSERT_EQ(f->h, h);
    for (int i = 0; i < w * h; ++i) {
      const size_t v = static_cast<size_t>(readpixel(f.get(), i % w, i / w));
      ASSERT_LT(v, table.size());
      EXPECT_EQ(table[v], px[static_cast<size_t>(i)]) << i;
    }
  }
}

// Run-length 4-bit data: a run, end of line, a delta, an absolute run with its
// pad byte, and the end of the bitmap.
Bytes rle4sample() {
  // A nonzero first byte is a pixel count, and the next byte's two halves alternate as colours.
  // After a zero, 0 ends the line, 1 ends the bitmap, 2 is a delta, and 3 or more counts literal
  // pixels, padded to an even number of bytes. Row 1 stops at column 2, so the delta lands at
  // column 4 of row 2, where 5 6 7 go.
  return {0x03, 0x12,              // row 0: 1 2 1
          0x00, 0x00,              // end of line
          0x02, 0x34,              // row 1: 3 4
          0x00, 0x02, 0x02, 0x01,  // delta: 2 right, 1 up
          0x00, 0x03, 0x56, 0x70,  // absolute run 5 6 7 (2 bytes, even: no pad)
          0x00, 0x00,              // end of line
          0x00, 0x05, 0x9A, 0xBC, 0xD0, 0x00,  // row 3: absolute 9 a b c d, 3 bytes + pad
          0x00, 0x01,              // end of bitmap
          0x00, 0x00};             // ImageMagick reads two bytes past the end code
}

std::vector<Rgb> greys16() {
  std::vector<Rgb> t;
  // Value v becomes grey 16v, so a colour seen by ImageMagick leads straight back to one pixel
  // value.
  for (int i = 0; i < 16; ++i) t.push_back({i * 16, i * 16, i * 16});
  return t;
}

TEST_F(BmpTest, RunLengthFourBitWithDeltaAndAbsoluteRuns) {
  writefile("rle.bmp", makebmp(8, 4, 4, 2, greys16(), rle4sample()));
  FrameRef f = loadbmp(path("rle.bmp"));
  ASSERT_NE(f, nullptr);
  // Rows from the top; the file's row 0 is the bottom.
  EXPECT_EQ(framerows(f),
            "9abcd...|"
            "....567.|"
            "34......|"
            "121.....");
  f.reset();
  // A plain return lets the test pass without ImageMagick, as our reader has already been checked
  // against the expected rows.
  if (!imagemagick()) return;
  const std::vector<Rgb> seen = imagemagickpixels(path("rle.bmp"), 32);
  ASSERT_EQ(seen.size(), 32u);
  FrameRef again = loadbmp(path("rle.bmp"));
  for (int i = 0; i < 32; ++i) {
    const int v = readpixel(again.get(), i % 8, i / 8);
    EXPECT_EQ(seen[static_cast<size_t>(i)], (Rgb{v * 16, v * 16, v * 16})) << "pixel " << i;
  }
}

TEST_F(BmpTest, TopDownRowsAreRead) {
  Bytes data = {1, 2, 0, 0, 3, 4, 0, 0};
  Bytes b = makebmp(2, 2, 8, 0, {}, data);
  // A negative height means the first stored row is the top one. Read with height 2, the same data
  // would give 34 above 12. Each row is two pixels and two pad bytes.
  put32(b, 22, static_cast<uint32_t>(-2));
  writefile("topdown.bmp", b);
  FrameRef f = loadbmp(path("topdown.bmp"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(framerows(f), "12|34");
}

TEST_F(BmpTest, BadFilesAreRefusedOrCutWithoutWritingPastTheImage) {
  const Bytes plain8 = makebmp(4, 2, 8, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8});
  // Takes the bytes by value, so each case changes one field of its own copy and plain8 stays
  // intact. Offsets 10, 18 and 22 are the data offset, width and height.
  const auto withfield = [](Bytes b, size_t at, uint32_t v) {
    put32(b, at, v);
    return b;
  };
  // Uncompressed data must hold its rows, but the final padding may be absent: 3x2 needs 4 + 3 = 7
  // bytes and loads, while 4x2 with 6 of its 8 bytes is refused. Run-length data that starts to
  // load keeps what was drawn before the trouble: a run of 255 fills the four columns and stops,
  // and a delta missing its last byte leaves the 3 before it. Height 0x80000000 is the one
  // negative int that has no positive counterpart.
  struct Case {
    const char* name;
    Bytes file;
    bool loads;
    const char* rows;  // expected picture when it loads
  } cases[] = {
      {"not BM", Bytes{'B', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, ""},
      {"short header", Bytes{'B', 'M', 1, 2, 3}, false, ""},
      {"width 0", withfield(plain8, 18, 0), false, ""},
      {"negative width", withfield(plain8, 18, static_cast<uint32_t>(-4)), false, ""},
      {"height 0", withfield(plain8, 22, 0), false, ""},
      {"absurd width", withfield(plain8, 18, 1u << 30), false, ""},
      {"absurd height", withfield(plain8, 22, 0x80000000u), false, ""},
      {"8-bit run-length", makebmp(4, 2, 8, 1, {}, {4, 1, 0, 1}), false, ""},
      {"1-bit", makebmp(8, 1, 1, 0, {}, {0xFF, 0, 0, 0}), false, ""},
      {"24-bit through loadbmp", makebmp(1, 1, 24, 0, {}, {1, 2, 3, 0}), false, ""},
      {"data offset past the end", withfield(plain8, 10, 5000), false, ""},
      {"truncated rows", makebmp(4, 2, 8, 0, {}, {1, 2, 3, 4, 5, 6}), false, ""},
      {"last row without its padding", makebmp(3, 2, 8, 0, {}, {1, 2, 3, 0, 4, 5, 6}), true, "456|123"},
      {"a bare header asking for 256 MiB", makebmp(16384, 16384, 8, 0, {}, {}), false, ""},
      {"4-bit rows asking for far more", makebmp(16384, 16384, 4, 0, {}, Bytes(4096, 0x11)), false, ""},
      {"run-length data too small for its size", makebmp(16384, 16384, 4, 2, {}, {0xFF, 0x12, 0, 1}), false, ""},
      {"run-length header alone", makebmp(4, 2, 4, 2, {}, {}), false, ""},
      {"run past the row end", makebmp(4, 2, 4, 2, {}, {0xFF, 0x12, 0, 1}), true, "....|1212"},
      {"delta far outside", makebmp(4, 2, 4, 2, {}, {0, 2, 200, 0, 2, 0x11, 0, 2, 0, 250, 4, 0x22}), true, "....|...."},
      {"absolute run cut short", makebmp(4, 2, 4, 2, {}, {0, 8, 0x12}), true, "....|12.."},
      {"delta cut short", makebmp(4, 2, 4, 2, {}, {0x01, 0x30, 0, 2, 1}), true, "....|3..."},
      {"4-bit other compression", makebmp(4, 2, 4, 3, {}, {0x12, 0x34, 0, 0}), true, "....|...."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writefile("bad.bmp", c.file);
    FrameRef f = loadbmp(path("bad.bmp"));
    EXPECT_EQ(f != nullptr, c.loads);
    if (f) {
      EXPECT_EQ(framerows(f), c.rows);
    }
    // That case is a well-formed 24-bit file, which loadbmp24 may accept. The others have a broken
    // header or another depth, so it must refuse them too.
    if (std::string(c.name) != "24-bit through loadbmp") {
      EXPECT_EQ(loadbmp24(path("bad.bmp"), Palette{}), nullptr);
    }
  }
  EXPECT_EQ(loadbmp(path("missing.bmp")), nullptr);
}

// A 24-bit file whose rows cannot all be in it is refused before any Frame
// is made; one missing only its last row's padding still reads.
TEST_F(BmpTest, TwentyFourBitFilesMustHoldTheirRows) {
  Palette pal{};
  pal[3] = PaletteColor{30, 20, 10, 0};
  // Two 3-byte pixels pad to 8 bytes a row, so two rows need 16. Only 8 are here, making the
  // 62-byte file named in the log message.
  writefile("short24.bmp", makebmp(2, 2, 24, 0, {}, {30, 20, 10, 30, 20, 10, 0, 0}));  // bottom row only
  EXPECT_EQ(loadbmp24(path("short24.bmp"), pal), nullptr);
  EXPECT_TRUE(log.contains("short24.bmp: 2x2 pixels cannot be in its 62 bytes"));
  writefile("huge24.bmp", makebmp(16384, 16384, 24, 0, {}, {}));
  EXPECT_EQ(loadbmp24(path("huge24.bmp"), pal), nullptr);
  // The second row lacks only its two pad bytes: 8 + 6 = 14. Its last pixel is black, which
  // matches entry 0 and shows as a dot.
  writefile("nopad24.bmp", makebmp(2, 2, 24, 0, {}, {30, 20, 10, 30, 20, 10, 0, 0, 30, 20, 10, 0, 0, 0}));
  FrameRef f = loadbmp24(path("nopad24.bmp"), pal);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(framerows(f), "3.|33");
}

TEST_F(BmpTest, HeaderReaderCopiesTheInfoHeader) {
  // Nine rows of 8 bytes would need 72, yet 24 are given: reading the header does not depend on
  // the pixel data being complete.
  writefile("h.bmp", makebmp(6, 9, 8, 0, {}, Bytes(24, 0)));
  std::array<uint8_t, 40> header{};
  EXPECT_EQ(readbmpheader(path("h.bmp"), header), -1);
  // The copy starts at file offset 14, so width, at 18 in the file, is at 4 here. Success is -1
  // and failure 0.
  EXPECT_EQ(header[4], 6);  // width
  EXPECT_EQ(header[8], 9);  // height
  EXPECT_EQ(header[14], 8);
  writefile("n.bmp", Bytes(60, 'x'));
  EXPECT_EQ(readbmpheader(path("n.bmp"), header), 0);
  EXPECT_EQ(readbmpheader(path("none.bmp"), header), 0);
}

TEST_F(BmpTest, RgbPixelsAndColourTablesMatchedToThePalette) {
  Bytes data;
  for (int i = 0; i < 16; ++i)  // bottom row first: stored row i is picture row 15 - i
    for (int x = 0; x < 16; ++x) {
      data.push_back(static_cast<uint8_t>(x));       // blue
      data.push_back(static_cast<uint8_t>(15 - i));  // green: the picture row
      data.push_back(200);                           // red
    }
  writefile("rgb.bmp", makebmp(16, 16, 24, 0, {}, data));
  std::array<PaletteColor, 256> rgb{};
  ASSERT_TRUE(loadbmprgb16(path("rgb.bmp"), rgb));
  // Entries follow the picture from the top, 16 to a row, so this is row 3, column 5. The file
  // stores that row as i = 12.
  EXPECT_EQ(rgb[3 * 16 + 5].b, 5);
  EXPECT_EQ(rgb[3 * 16 + 5].g, 3);
  EXPECT_EQ(rgb[3 * 16 + 5].r, 200);
  // The 16 bytes fill both rows, so this file is refused for its dimensions and not for missing
  // data.
  writefile("small.bmp", makebmp(2, 2, 24, 0, {}, Bytes(16, 0)));
  EXPECT_FALSE(loadbmprgb16(path("small.bmp"), rgb));
  Palette master{};
  // 250 against the file's 255 makes the match a nearest one, not an exact one. Red sits at 9 and
  // blue at 4, so mixing up the channel order would swap the two results.
  master[9] = PaletteColor{0, 0, 250, 0};
  master[4] = PaletteColor{250, 0, 0, 0};
  writefile("table.bmp", makebmp(2, 1, 4, 0, {{255, 0, 0}, {0, 0, 255}, {0, 0, 0}}, Bytes(4, 0)));
  std::array<uint8_t, 256> indices{};
  ASSERT_TRUE(convertbmppalette(path("table.bmp"), master, indices));
  EXPECT_EQ(indices[0], 9);  // red
  EXPECT_EQ(indices[1], 4);  // blue
  EXPECT_EQ(indices[2], 0);
  // A 24-bit file made without a colour table has nothing to convert.
  EXPECT_FALSE(convertbmppalette(path("rgb.bmp"), master, indices));
}

TEST(ClosestColor, ExactMatchesAndTiesGoToTheLowestIndex) {
  Palette pal{};
  // Grey 200 keeps the unset entries far from the colours asked for, so black entries cannot win.
  for (auto& c : pal) c = PaletteColor{200, 200, 200, 0};
  pal[7] = pal[9] = PaletteColor{3, 2, 1, 0};  // blue 3, green 2, red 1
  pal[3] = PaletteColor{0, 0, 100, 0};
  pal[4] = PaletteColor{0, 0, 120, 0};
  EXPECT_EQ(closestcolor(pal, 1, 2, 3), 7);
  // Red 110 is 10 away from both 100 and 120, so the lower index wins; 119 is nearer to 120.
  EXPECT_EQ(closestcolor(pal, 110, 0, 0), 3);
  EXPECT_EQ(closestcolor(pal, 119, 0, 0), 4);
}

}  // namespace
