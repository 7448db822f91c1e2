// Boxes in box styles with border sprites, scrollbars and notifications.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/fonts.h"
#include "graphics/text.h"
#include "pictures_game.h"
#include "world/gamestate.h"

namespace {

class Boxes : public PicturesGame {
 protected:
  ScopedPages pages{1, kPageWidth, kPageHeight};
  void SetUp() override {
    PicturesGame::SetUp();
    uicolorset.assign(kUiColorCount, 0);
    for (int s = 0; s < BOXSTYLECOUNT; ++s) {
      uicolorset[static_cast<size_t>(uiBoxFill + 2 * s)] = 20 + s;  // fill
      uicolorset[static_cast<size_t>(uiBoxEdge + 2 * s)] = 40 + s;  // edge
    }
    uicolorset[uiBackground] = 5;
    uicolorset[uiText] = 13;
    uicolorset[uiOutline] = 14;
    freeboxborders();
  }
  void TearDown() override {
    freeboxborders();
    uicolorset.clear();
    PicturesGame::TearDown();
  }
  // Box Border record 0: frame i is solid pixel value i + 1 (frame 15 shares
  // 15 with frame 14), drawn through a palette mapping v to 100 + v, so
  // piece i shows as colour 101 + i.
  void borderrecord() {
    std::vector<uint8_t> b;
    for (int f = 0; f < 16; ++f) {
      const uint8_t v = static_cast<uint8_t>(f < 15 ? f + 1 : 15);
      b.insert(b.end(), 128, static_cast<uint8_t>(v << 4 | v));
    }
    writebytes(lump(".pt7"), b);
    std::vector<uint8_t> p;
    for (int i = 0; i < 16; ++i) p.push_back(static_cast<uint8_t>(100 + i));
    writepalettes({p});
    writebytes(workfolder + "/defpal7.bin", {0, 0});
    uicolorset[uiBoxBorder + 1] = 1;  // style 1 uses record 0
  }
  static int piece(int x, int y) {
    const int v = readpixel(x, y, 0);
    return v >= 101 && v <= 115 ? v - 101 : -1;
  }
};

TEST_F(Boxes, CentredBoxWithFillAndEdge) {
  centerbox(160, 100, 31, 20, 1, 0);
  EXPECT_EQ(readpixel(144, 90, 0), 40);  // left nearest(144.5) = 144, top 90
  EXPECT_EQ(readpixel(174, 109, 0), 40);
  EXPECT_EQ(readpixel(150, 95, 0), 20);
  EXPECT_EQ(readpixel(143, 90, 0), 0);
  EXPECT_EQ(readpixel(175, 100, 0), 0);
  fillpage(0, 0);
  centerboxtrans(160, 100, 31, 20, 2, 0);
  EXPECT_EQ(readpixel(144, 90, 0), 41);
  int filled = 0;
  for (int x = 146; x < 150; ++x) filled += readpixel(x, 95, 0) == 21;
  EXPECT_EQ(filled, 2);  // checkered
}

TEST_F(Boxes, InvalidStylesAreReportedAndNotDrawn) {
  for (int style : {0, 16}) {
    centerbox(160, 100, 40, 40, style, 0);
    EXPECT_TRUE(log.contains("Warning: invalid box style " + std::to_string(style) + " in centerbox"));
    EXPECT_TRUE(log.contains("edgeboxstyle: invalid boxstyle " + std::to_string(style - 1)));
  }
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(readpixel(x, y, 0), 0);
}

TEST_F(Boxes, NoFillAndNoBorderDrawsOnlyTheEdge) {
  fillpage(0, 9);
  drawboxonpage(10, 10, 30, 20, 3, 4, 0, BOXNOFILL, -1);
  EXPECT_EQ(readpixel(10, 10, 0), 4);
  EXPECT_EQ(readpixel(39, 29, 0), 4);
  EXPECT_EQ(readpixel(20, 20, 0), 9);
  // A border style without a record: the edge line and no pieces.
  drawboxonpage(60, 10, 30, 20, 3, 4, 0, BOXSOLID, 5);
  EXPECT_EQ(readpixel(60, 10, 0), 4);
  EXPECT_EQ(readpixel(52, 2, 0), 9);
}

TEST_F(Boxes, BorderPiecesAlongTheTopEdge) {
  borderrecord();
  struct Case {
    int width;
    std::vector<std::pair<int, int>> spans;  // {first column, piece} along the top row, from x - 8
  } cases[] = {
      {100, {{42, 0}, {58, 1}, {74, 2}, {125, 2}, {126, 3}, {141, 3}, {142, 4}, {157, 4}}},
      {20, {{42, 0}, {57, 0}, {58, 2}, {61, 2}, {62, 4}, {77, 4}}},
      {16, {{42, 0}, {57, 0}, {58, 4}, {73, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    fillpage(0, 0);
    edgeboxstyle(50, 50, c.width, 60, 1, 0, false, false);
    for (const auto& [x, want] : c.spans) EXPECT_EQ(piece(x, 42), want) << "column " << x;
    EXPECT_EQ(piece(41, 42), -1);
    EXPECT_EQ(piece(50 + c.width + 8, 42), -1);
  }
  // Left edge pieces run down from y + 8; the bottom-left corner sits on the bottom line.
  fillpage(0, 0);
  edgeboxstyle(50, 50, 100, 100, 1, 0, false, false);
  EXPECT_EQ(piece(42, 58), 5);
  EXPECT_EQ(piece(42, 74), 7);
  EXPECT_EQ(piece(42, 126), 9);
  EXPECT_EQ(piece(42, 142), 11);
  EXPECT_EQ(readpixel(157, 157, 0), 115);  // frame 15: no other piece reaches this corner
  EXPECT_EQ(piece(100, 157), 13);
  EXPECT_EQ(readpixel(100, 100, 0), 21);  // the fill inside the border
}

TEST_F(Boxes, ThickRectangle) {
  drawthickrect(10, 10, 20, 10, 7, 2, 0);
  EXPECT_EQ(readpixel(10, 10, 0), 7);
  EXPECT_EQ(readpixel(11, 11, 0), 7);
  EXPECT_EQ(readpixel(12, 12, 0), 0);
  EXPECT_EQ(readpixel(28, 18, 0), 7);
  EXPECT_EQ(readpixel(29, 19, 0), 7);
  EXPECT_EQ(readpixel(30, 19, 0), 0);
}

TEST_F(Boxes, ScrollbarOnlyWhenNotEverythingShows) {
  MenuCursorState s;
  s.first = 0;
  s.top = 0;
  s.size = 9;
  s.last = 9;
  listscrollbar(s, RectType{0, 0, 100, 100}, 3, 0);
  EXPECT_EQ(readpixel(95, 50, 0), 0);
  s.last = 19;
  s.top = 10;
  listscrollbar(s, RectType{0, 0, 100, 100}, 3, 0);
  // Track x + w - 6 .. + 3 from y + 2, 96 high; thumb from 2 + 48, 48 long, in the style's edge colour.
  EXPECT_EQ(readpixel(94, 2, 0), 5);
  EXPECT_EQ(readpixel(97, 49, 0), 5);
  EXPECT_EQ(readpixel(94, 50, 0), 43);
  EXPECT_EQ(readpixel(97, 97, 0), 43);
  EXPECT_EQ(readpixel(94, 98, 0), 0);
  EXPECT_EQ(readpixel(98, 50, 0), 0);
  // Too short a rectangle for a track draws nothing.
  fillpage(0, 0);
  listscrollbar(s, RectType{0, 0, 100, 4}, 3, 0);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(readpixel(95, y, 0), 0);
}

TEST_F(Boxes, NotificationLinesAndHeight) {
  std::array<int, 1024> font{};
  copydefaultfont(font);
  installfont(font);
  EXPECT_EQ(drawnotification(std::string(80, 'I'), 0), 34);
  EXPECT_EQ(readpixel(4, 83, 0), 42);  // style 2's edge at y 100 - 17
  EXPECT_EQ(readpixel(4, 116, 0), 42);
  // Lines at y 86, 94 and 102: each "I" row starts one pixel lower with the outline offset.
  for (int y : {87, 95, 103}) EXPECT_EQ(readpixel(10, y, 0), 13) << y;
  fillpage(0, 0);
  EXPECT_EQ(drawnotification("", 0), 18);
  font_unload(&normalfont);
  font_unload(&outlinefont);
}

}  // namespace
