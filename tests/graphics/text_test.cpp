// Text drawing with the built-in font: plain, outlined and shadowed glyphs
// pixel for pixel, the clip stop, centring and line cutting.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "gfxtest.h"
#include "graphics/bmp.h"
#include "graphics/data/builtinfont.h"
#include "graphics/draw.h"
#include "graphics/fonts.h"
#include "graphics/text.h"
#include "world/gamestate.h"

namespace {

// The font is 256 characters of four words each, in the int array form that installfont and
// font_create8x8 accept.
std::array<int, 1024> builtinarray() {
  std::array<int, 1024> a{};
  copydefaultfont(a);
  return a;
}

// Pixel (column j, row k) of character c in the built-in font.
bool glyphbit(int c, int j, int k) {
  // A word holds two columns of eight rows: the even column in its low byte, the odd one in its
  // high byte, with bit k as row k from the top. For 'A' the first word is 0x7C78, so column 0
  // (0x78) has rows 3 to 6 set and column 1 (0x7C) rows 2 to 6.
  const std::array<uint16_t, 1024> words = builtinfontwords();
  const int word = words[static_cast<size_t>(c * 4 + j / 2)];
  return ((j % 2 ? word >> 8 : word) >> k) & 1;
}

// Fonts, UI colours and print colours are global, so each test installs the built-in font afresh
// and empties the fonts and UI colours afterwards. Tests on shared layers count on normalfont and
// outlinefont being the two fonts installed here.
class TextTest : public ::testing::Test {
 protected:
  LogCapture log;
  void SetUp() override {
    uicolorset.assign(kUiColorCount, 0);
    // Every other UI colour is 0, so a pixel of 14 points to the outline.
    uicolorset[uiOutline] = 14;
    installfont(builtinarray());
    setprintcolors(0, 0);
  }
  void TearDown() override {
    font_unload(&normalfont);
    font_unload(&outlinefont);
    uicolorset.clear();
  }
};

TEST_F(TextTest, BuiltinFontHoldsTheDocumentedLetterA) {
  const std::array<int, 1024> a = builtinarray();
  // Read column by column the bytes are 78, 7C, 16, 13, 16, 7C, 78, 00: a shape symmetrical about
  // column 3, with column 7 left blank as spacing.
  EXPECT_EQ(a[65 * 4 + 0], 0x7C78);
  EXPECT_EQ(a[65 * 4 + 1], 0x1316);
  EXPECT_EQ(a[65 * 4 + 2], 0x7C16);
  EXPECT_EQ(a[65 * 4 + 3], 0x0078);
  // Printable ASCII has pictures; space, 0, 31 and 127 are blank.
  for (int c = 33; c <= 126; ++c) {
    int bits = 0;
    // The combined bits are zero only if all 64 pixels of the character are clear.
    for (int i = 0; i < 4; ++i) bits |= a[static_cast<size_t>(c * 4 + i)];
    EXPECT_NE(bits, 0) << "character " << c;
  }
  for (int c : {0, 32, 31, 127, 200, 255})
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[static_cast<size_t>(c * 4 + i)], 0) << "character " << c;
}

TEST_F(TextTest, PlainTextTransparentAndWithBackground) {
  // Background 0 means transparent, so unset pixels in the cell keep the page's 99; background 7
  // paints them.
  for (int background : {0, 7}) {
    SCOPED_TRACE(background);
    const FrameRef page = frame_create(10, 10, 1, true, false);
    frame_fill(page.get(), 99);
    setprintcolors(15, background);
    printtext("A", 1, 1, page.get());
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool cell = x >= 1 && x < 9 && y >= 1 && y < 9;
        int want = 99;
        if (cell && glyphbit('A', x - 1, y - 1)) want = 15;
        else if (cell && background) want = background;
        EXPECT_EQ(readpixel(page.get(), x, y), want) << x << "," << y;
      }
  }
}

TEST_F(TextTest, OutlinedGlyphAndItsOutlineExactly) {
  const FrameRef page = frame_create(12, 12, 1, true, false);
  frame_fill(page.get(), 99);
  printoutlined("A", 0, 0, 15, page.get());
  // Pixels outside the glyph must count as clear, because glyphbit does not check its range:
  // column 8 would read the first word of the next character.
  const auto bit = [](int j, int k) { return j >= 0 && j < 8 && k >= 0 && k < 8 && glyphbit('A', j, k); };
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // The glyph sits at (1, 1); the outline takes the 4-neighbours of its pixels.
      const int j = x - 1, k = y - 1;
      int want = 99;
      // The glyph is tested first because it covers the outline where both fall on one pixel.
      // Diagonal neighbours are left out, so a pixel touching the glyph only at a corner stays 99.
      if (bit(j, k)) want = 15;
      else if (bit(j - 1, k) || bit(j + 1, k) || bit(j, k - 1) || bit(j, k + 1)) want = 14;
      EXPECT_EQ(readpixel(page.get(), x, y), want) << x << "," << y;
    }
  // Outline pixels stay inside the 10 x 10 cell from (0, 0).
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(readpixel(page.get(), 10, i), 99);
    EXPECT_EQ(readpixel(page.get(), i, 10), 99);
  }
  // printoutlined leaves the plain text colours at its colour on a transparent background.
  EXPECT_EQ(textforeground, 15);
  EXPECT_EQ(textbackground, 0);
}

TEST_F(TextTest, ShadowFontDrawsTheDisplacedShapeUnderTheGlyph) {
  Font shadow;
  createshadowfont(&shadow, &normalfont, 1, 1);
  ASSERT_TRUE(shadow.layers[0] && shadow.layers[1]);
  EXPECT_EQ(shadow.cols, 2);
  const FrameRef page = frame_create(10, 10, 1, true, false);
  // Entry 0 is the transparent background, entry 1 colours the glyph and entry 2 the shadow.
  const uint8_t palette[3] = {0, 15, 3};
  drawtext("A", 0, 0, shadow, palette, page.get());
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool glyph = x < 8 && y < 8 && glyphbit('A', x, y);
      // The shadow is the same glyph moved by the (1, 1) given to createshadowfont, so it reaches
      // column and row 8, one past the glyph's own cell.
      const bool shade = x >= 1 && y >= 1 && x < 9 && y < 9 && glyphbit('A', x - 1, y - 1);
      EXPECT_EQ(readpixel(page.get(), x, y), glyph ? 15 : shade ? 3 : 0) << x << "," << y;
    }
  font_unload(&shadow);
}

TEST_F(TextTest, HighCharacterCodesUseTheirOwnGlyphs) {
  const FrameRef page = frame_create(16, 8, 1, true, false);
  setprintcolors(5, 0);
  // Where char is signed these two bytes are negative, yet they must select glyphs 130 and 233.
  printtext("\x82\xE9", 0, 0, page.get());  // 130 has a picture, 233 is blank
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(readpixel(page.get(), x, y), x < 8 && glyphbit(130, x, y) ? 5 : 0) << x << "," << y;
}

TEST_F(TextTest, LayerStopsOnceThePenPassesTheClipEdge) {
  // A font whose "C" is a solid block drawn 16 pixels left of its pen: at
  // pen 24 it would land on columns 8..15.
  std::array<int, 1024> arr{};
  for (int i = 0; i < 4; ++i) arr[static_cast<size_t>('C' * 4 + i)] = 0xFFFF;
  Font font;
  font_create8x8(&font, arr);
  // Layer 1 holds the glyphs themselves. The pointer shares the layer with the font, so the edit
  // below changes what the font draws.
  auto layer = font.layers[1];
  layer->glyphs['C'].offx = -16;
  const uint8_t palette[2] = {0, 9};
  struct Case {
    int clipright;
    bool reached;
  } cases[] = {{39, true}, {11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipright);
    const FrameRef page = frame_create(40, 8, 1, true, false);
    cliprect(0, 0, c.clipright, 9999, page.get());
    // The blank letters advance the pen by 8 each, to 24 for the "C". A clip edge of 39 lies
    // beyond that and the block is drawn. With the edge at 11 the pen has passed it by 16, so the
    // layer stops, although columns 8 to 11 of the block would lie inside the clip.
    drawtext("aaaC", 0, 0, font, palette, page.get());
    EXPECT_EQ(readpixel(page.get(), 9, 3), c.reached ? 9 : 0);
  }
  font_unload(&font);
}

TEST_F(TextTest, AllZeroFontDrawsNothingButAdvances) {
  std::array<int, 1024> zeros{};
  Font font;
  font_create8x8(&font, zeros);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(font.w[c], 8);
  const FrameRef page = frame_create(24, 8, 1, true, false);
  const uint8_t palette[2] = {3, 9};  // opaque background paints each cell
  // Three cells of 8 cover the 24 columns exactly, so a wrong advance would leave a pixel at 0
  // instead of 3.
  drawtext("abc", 0, 0, font, palette, page.get());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) EXPECT_EQ(readpixel(page.get(), x, y), 3);
  font_unload(&font);
}

TEST_F(TextTest, SignExtendedFontWordsKeepTheirTwoBytes) {
  std::array<int, 1024> arr{};
  arr['X' * 4] = -1;         // 0xFFFF read as a signed word: columns 0 and 1 full
  arr['X' * 4 + 1] = -32768;  // 0x8000: column 3 holds row 7 only
  Font font;
  // As ints both words have their upper 16 bits set as well; only the low 16 are pixels. The
  // second word's low byte is 0, so column 2 stays empty, and its high byte 0x80 sets just row 7
  // of column 3.
  font_create8x8(&font, arr);
  const FrameRef page = frame_create(8, 8, 1, true, false);
  const uint8_t palette[2] = {0, 6};
  drawtext("X", 0, 0, font, palette, page.get());
  EXPECT_EQ(framerows(page.get()), "66......|66......|66......|66......|66......|66......|66......|66.6....");
  font_unload(&font);
}

TEST_F(TextTest, FontConstructorsRefuseMissingSources) {
  Font target;
  // The target first gets a real outline, so that each refused call below can be seen to leave it
  // alone.
  createedgefont(&target, &normalfont);
  ASSERT_TRUE(target.layers[0]);
  // Holding this copy keeps the old layer alive, so a replacement could not reuse its address and
  // pass for it.
  const auto before = target.layers[0];
  Font blank;
  createedgefont(&target, &blank);
  EXPECT_TRUE(log.contains("createedgefont was passed a blank font!"));
  EXPECT_EQ(target.layers[0], before);
  createedgefont(&target, nullptr);
  EXPECT_TRUE(log.contains("createedgefont wasn't passed a font!"));
  createshadowfont(&target, &blank, 1, 1);
  EXPECT_TRUE(log.contains("createshadowfont was passed a blank font!"));
  createshadowfont(&target, nullptr, 1, 1);
  EXPECT_TRUE(log.contains("createshadowfont wasn't passed a font!"));
  EXPECT_EQ(target.layers[0], before);
  font_unload(&target);
}

TEST_F(TextTest, FontLayersAreSharedAndFreedWithTheLastFont) {
  Font outline;
  createedgefont(&outline, &normalfont);
  EXPECT_EQ(outline.layers[1], normalfont.layers[1]);
  // An edge font adds only an outline layer of its own and shares the source's glyph layer, so
  // unloading it drops one count and leaves the other two fonts intact.
  EXPECT_EQ(normalfont.layers[1].use_count(), 3);  // normalfont, outlinefont, outline
  font_unload(&outline);
  EXPECT_EQ(normalfont.layers[1].use_count(), 2);
}

TEST(TextLayout, CentringKeepsTextOnScreen) {
  // Text is 8 pixels a character and starts at centre - 4 * length, raised to 0 if negative and
  // then lowered to at most 319 - 8 * length. The upper limit comes last and wins: 45 characters
  // give -20, then 0, then 319 - 360 = -41. One character at 400 gives 396, lowered to 311.
  struct Case {
    int length, centre, want;
  } cases[] = {{10, 160, 120}, {10, 10, 0}, {45, 160, -41}, {40, 160, -1}, {0, 160, 160}, {1, 400, 311}};
  for (const Case& c : cases)
    EXPECT_EQ(centertextx(std::string(static_cast<size_t>(c.length), 'x'), c.centre), c.want)
        << c.length << " at " << c.centre;
}

TEST(TextLayout, PiecesOfFixedWidth) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", {}},
      {std::string(38, 'a'), {std::string(38, 'a')}},
      {std::string(38, 'a') + "b", {std::string(38, 'a'), "b"}},
      {std::string(80, 'c'), {std::string(38, 'c'), std::string(38, 'c'), "cccc"}},
      {"two words here", {"two words here"}},
  };
  // Full pieces are cut off until the rest fits, so 80 characters become 38 + 38 + 4. Exactly 38
  // leave no empty piece behind, and empty text gives no piece at all.
  for (const Case& c : cases) EXPECT_EQ(textpieces(c.text, 38), c.pieces) << c.text;
}

// font_loadbmps is given no folder and finds its pictures in testfont under the current directory,
// so the fixture moves the whole process into a folder of its own and moves it back afterwards.
class BmpFontTest : public TextTest {
 protected:
  std::filesystem::path old;
  std::filesystem::path dir;
  void SetUp() override {
    TextTest::SetUp();
    old = std::filesystem::current_path();
    // The test's name is part of the path, so tests do not find each other's pictures, and
    // removing the folder first clears those of an earlier run.
    dir = std::filesystem::path(VELD_TEST_TMP) /
          ("pictures_bmpfont_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "testfont");
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(old);
    TextTest::TearDown();
  }
  void writeglyph(int c, int w, int h) {
    const FrameRef pic = frame_create(w, h, 1, true, false);
    // Pixels whose x + y is odd are set, so (0, 0) is clear and (1, 0) is set.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) putpixel(pic.get(), x, y, (x + y) % 2 ? 1 : 0);
    writebmp8("testfont/" + std::to_string(c) + ".bmp", pic.get(), Palette{});
  }
};

TEST_F(BmpFontTest, GlyphsFromFilesAndTheFallback) {
  writeglyph(65, 3, 2);
  writeglyph(66, 126, 4);  // too large for an outline: the fallback's glyph is used
  Font font;
  font_loadbmps(&font, &normalfont);
  ASSERT_TRUE(font.layers[1]);
  EXPECT_EQ(font.h, 6);
  EXPECT_EQ(font.w['A'], 3);
  EXPECT_EQ(font.layers[1]->glyphs['A'].w, 3);
  EXPECT_EQ(font.layers[1]->glyphs['A'].h, 2);
  EXPECT_EQ(font.w['B'], 8);
  EXPECT_EQ(font.w['z'], 8);
  EXPECT_TRUE(log.contains("126"));
  const FrameRef page = frame_create(16, 8, 1, true, false);
  const uint8_t palette[2] = {0, 4};
  // The "A" advances by its picture's width of 3, not by 8, so the fallback's "z" fills columns 3
  // to 10.
  drawtext("Az", 0, 0, font, palette, page.get());
  EXPECT_EQ(readpixel(page.get(), 1, 0), 4);  // (1, 0) of the checker picture is set
  EXPECT_EQ(readpixel(page.get(), 0, 0), 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(readpixel(page.get(), 3 + x, y), glyphbit('z', x, y) ? 4 : 0);
  // An outline of the file font fits its glyph tables.
  Font outline;
  createedgefont(&outline, &font);
  // An outline adds one pixel on each side, taking 3 to 5; the 126-pixel picture would have become
  // 128 wide.
  EXPECT_EQ(outline.layers[0]->glyphs['A'].w, 5);
  font_unload(&outline);
  font_unload(&font);
}

TEST_F(BmpFontTest, MissingGlyphWithoutFallbackLeavesTheFontEmpty) {
  // Only character 0 has a picture, so the others find neither a file nor a fallback. The load is
  // then dropped as a whole, and the glyph that was available is not kept in the font.
  writeglyph(0, 2, 2);
  Font font;
  font_loadbmps(&font, nullptr);
  EXPECT_FALSE(font.layers[0]);
  EXPECT_FALSE(font.layers[1]);
  EXPECT_TRUE(log.contains("font_loadbmps: fallback font not provided"));
}

}  // namespace
