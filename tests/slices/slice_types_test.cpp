#include <gtest/gtest.h>

#include <numeric>

#include "graphics/draw.h"
#include "graphics/fonts.h"
#include "graphics/frame.h"
#include "graphics/text.h"
#include "graphics/pages.h"
#include "slices/contentslices.h"
#include "slices/layoutslices.h"
#include "slices/slicelayout.h"
#include "gamedata/tilemaps.h"
#include "world/gamestate.h"

namespace {

// UI colour n is 100 + n, so colours in a picture name the entry used.
class SliceTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    InitScreenSlice();
    saved = uicolorset;
    uicolorset.resize(kUiColorCount);
    for (int i = 0; i < kUiColorCount; ++i) uicolorset[i] = 100 + i;
    page = newpage(40, 30);
    std::vector<int> font(1024);
    copydefaultfont(font);
    installfont(font);
  }
  void TearDown() override {
    releasepage(page);
    uicolorset = saved;
  }
  int count(int colour) {
    Frame* f = pageframe(page);
    int n = 0;
    for (int y = 0; y < f->h; ++y)
      for (int x = 0; x < f->w; ++x) n += f->img[y * f->pitch + x] == colour;
    return n;
  }
  std::vector<int> saved;
  int page = -1;
};

TEST_F(SliceTypes, RectangleStyleWinsOverColours) {
  OwnedSlice r = NewTopSlice(slRectangle);
  ChangeRectangleSlice(r, 2, 5, -1, -3, -1);
  RectangleSliceData* d = GetRectangleSliceData(r);
  EXPECT_EQ(d->style, 2);
  EXPECT_EQ(d->bgcol, 100 + uiBoxFill + 2 * 2);
  EXPECT_EQ(d->fgcol, 100 + uiBoxEdge + 2 * 2);
  ChangeRectangleSlice(r, -2, -1, -1, -2, -1);
  EXPECT_EQ(d->style, -1);
  EXPECT_EQ(d->border, -2);
  EXPECT_EQ(d->bgcol, 100 + uiBoxFill + 2 * 2);
  ChangeRectangleSlice(r, 99, -1, -1, -3, -1);  // past the UI colour set: refused
  EXPECT_EQ(d->style, -1);
  DeleteSlice(r);
}

TEST_F(SliceTypes, RectangleDrawsFillAndOutline) {
  OwnedSlice r = NewTopSlice(slRectangle);
  r->X = 2; r->Y = 3; r->Width = 6; r->Height = 4;
  ChangeRectangleSlice(r, -2, 7, 9, -1, 0);
  DrawSlice(r, page);
  EXPECT_EQ(count(9), 2 * 6 + 2 * 2);  // the outline
  EXPECT_EQ(count(7), 4 * 2);          // the fill inside it
  EXPECT_EQ(readpixel(2, 3, page), 9);
  EXPECT_EQ(readpixel(1, 3, page), 0);
  DeleteSlice(r);
}

TEST_F(SliceTypes, TextLinesLimitsAndWrap) {
  OwnedSlice t = NewTopSlice(slText);
  ChangeTextSlice(t, "ab\ncdef\ng", 5, 0, 0, -1);
  EXPECT_EQ(t->Width, 32);
  EXPECT_EQ(t->Height, 30);
  TextSliceData* d = GetTextSliceData(t);
  d->line_limit = -1;
  DrawSlice(t, page);
  EXPECT_EQ(count(5), 0);  // nothing drawn, yet the height counts every line
  d->line_limit = 1;
  d->first_line = 1;
  DrawSlice(t, page);
  Frame* f = pageframe(page);
  int top = f->h, bottom = -1;
  for (int y = 0; y < f->h; ++y)
    for (int x = 0; x < f->w; ++x)
      if (f->img[y * f->pitch + x] == 5) { top = std::min(top, y); bottom = std::max(bottom, y); }
  EXPECT_GE(top, 0);
  EXPECT_GE(bottom, 0);
  EXPECT_LT(bottom, 10);  // only the second line, drawn at the slice's top
  d->first_line = -5;     // a negative first line is clamped, never read before the lines
  DrawSlice(t, page);
  // Wrapping a slice narrower than 8 pixels uses the room to the screen's right edge.
  OwnedSlice w = NewTopSlice(slText);
  w->X = 100;
  w->Width = 7;
  ChangeTextSlice(w, std::string(60, 'x'), -1, -1, 1, -1);
  std::vector<std::string> lines;
  WrapTextSliceLines(w, lines);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].size(), 27u);
  w->X = 400;  // no room at all: wrapping still ends
  WrapTextSliceLines(w, lines);
  EXPECT_FALSE(lines.empty());
  DeleteSlice(t);
  DeleteSlice(w);
}

TEST_F(SliceTypes, TextCursorAfterFirstLine) {
  OwnedSlice t = NewTopSlice(slText);
  ChangeTextSlice(t, "abc\nde", 5, 0, 0, -1);
  TextSliceData* d = GetTextSliceData(t);
  d->show_cursor = -1;
  d->cursor = 3;
  DrawSlice(t, page);  // phase flips to 1: UI colour 8
  EXPECT_EQ(readpixel(24, 0, page), 100 + uiHighlight + 1);
  EXPECT_EQ(readpixel(31, 7, page), 100 + uiHighlight + 1);
  DeleteSlice(t);
}

TEST_F(SliceTypes, SpriteTypeSetsSizeAndRangeChecks) {
  OwnedSlice s = NewTopSlice(slSprite);
  ChangeSpriteSlice(s, 4, -1, -2, -1, -2, -2);
  EXPECT_EQ(s->Width, 20);
  EXPECT_EQ(s->Height, 20);
  ChangeSpriteSlice(s, -1, -1, -2, 9, -2, -2);  // walkabouts have 8 frames: kept
  EXPECT_EQ(GetSpriteSliceData(s)->frame, 0);
  ChangeSpriteSlice(s, 42, -1, -2, -1, -2, -2);  // no such type: refused
  EXPECT_EQ(GetSpriteSliceData(s)->spritetype, 4);
  DrawSlice(s, page);  // no game loaded: reported, nothing drawn
  EXPECT_EQ(count(0), 40 * 30);
  DeleteSlice(s);
}

TEST_F(SliceTypes, GridCellsClipAndLines) {
  OwnedSlice g = NewTopSlice(slGrid);
  g->Width = 20; g->Height = 20;
  ChangeGridSlice(g, 2, 2);
  std::vector<Slice*> kids;
  for (int i = 0; i < 5; ++i) {
    Slice* r = NewSliceByType(slRectangle, g, 0);
    r->Width = 10; r->Height = 10;
    ChangeRectangleSlice(r, -2, 10 + i, 10 + i, -2, 0);
    kids.push_back(r);
  }
  DrawSlice(g, page);
  EXPECT_EQ(kids[3]->ScreenX, 10);
  EXPECT_EQ(kids[3]->ScreenY, 10);
  EXPECT_EQ(count(14), 100);  // unclipped: the fifth sits in row 2, below the grid
  EXPECT_EQ(kids[4]->ScreenY, 20);
  fillpage(page, 0);
  g->Clip = -1;
  DrawSlice(g, page);
  EXPECT_EQ(count(14), 0);
  EXPECT_EQ(count(13), 100);
  // Huge cell counts from a script draw only what can be seen.
  GetGridSliceData(g)->show = -1;
  GetGridSliceData(g)->rows = 2000000000;
  GetGridSliceData(g)->cols = 2000000000;
  DrawSlice(g, page);
  EXPECT_GT(count(100 + uiText), 0);
  DeleteSlice(g);
}

// A grid whose rows or columns were set to none has no cells: clipping to
// cells then draws no child, while unclipped children still draw.
TEST_F(SliceTypes, GridWithoutCellsClipsEveryChildAway) {
  struct Case {
    int rows, cols;
  };
  for (Case c : {Case{0, 2}, Case{2, 0}, Case{-3, -3}}) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
    fillpage(page, 0);
    OwnedSlice g = NewTopSlice(slGrid);
    g->Width = 20; g->Height = 20;
    GetGridSliceData(g)->rows = c.rows;
    GetGridSliceData(g)->cols = c.cols;
    Slice* r = NewSliceByType(slRectangle, g, 0);
    r->Width = 5; r->Height = 5;
    ChangeRectangleSlice(r, -2, 10, 10, -2, 0);
    g->Clip = -1;
    DrawSlice(g, page);
    EXPECT_EQ(count(10), 0);
    g->Clip = 0;
    DrawSlice(g, page);
    EXPECT_EQ(count(10), 25);
    DeleteSlice(g);
  }
}

TEST_F(SliceTypes, GridFillChildInThirdColumn) {
  OwnedSlice g = NewTopSlice(slGrid);
  g->Width = 100; g->Height = 10; g->PaddingLeft = 2;
  ChangeGridSlice(g, 1, 3);
  NewSlice(g);
  NewSlice(g);
  Slice* c = NewSlice(g);
  c->Fill = -1;
  DrawSlice(g, page);
  EXPECT_EQ(c->ScreenX, 66 + 2);
  EXPECT_EQ(c->Width, 33 - 2);
  DeleteSlice(g);
}

TEST_F(SliceTypes, MenuItemsBlinkAndItemsOutsideMenusAreSafe) {
  OwnedSlice m = NewTopSlice(slMenu);
  Slice* a = NewSliceByType(slMenuItem, m, 0);
  Slice* b = NewSliceByType(slMenuItem, m, 0);
  EXPECT_EQ(GetMenuItemSliceData(b)->ordinal, 1);
  GetMenuItemSliceData(a)->caption = "A";
  GetMenuItemSliceData(b)->caption = "B";
  GetMenuItemSliceData(b)->disabled = -1;
  b->X = 20;
  DrawSlice(m, page);
  EXPECT_GT(count(100 + uiSelectedItem2), 0);  // selected item in UI colour 3 + phase 1
  EXPECT_GT(count(100 + uiDisabledItem), 0);   // disabled item
  fillpage(page, 0);
  DrawSlice(m, page);
  EXPECT_GT(count(100 + uiSelectedItem), 0);
  OwnedSlice stray = NewTopSlice(slMenuItem);  // no menu parent
  GetMenuItemSliceData(stray)->caption = "S";
  DrawSlice(stray, page);
  DeleteSlice(stray);
  DeleteSlice(m);
}

// A clipping slice whose padded box is off the page or has no size draws
// nothing, but its children are still positioned and menus still blink.
TEST_F(SliceTypes, EmptyClipsStillPositionAndTickChildren) {
  struct Case {
    const char* what;
    int x, y, w, h;
  };
  const Case cases[] = {
      {"left of the page", -100, 5, 30, 20}, {"right of the page", 500, 5, 30, 20},
      {"below the page", 5, 300, 30, 20},    {"no width", 5, 5, 0, 20},
      {"no height", 5, 5, 30, 0},            {"negative size", 5, 5, -8, -8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fillpage(page, 0);
    OwnedSlice clip = NewTopSlice();
    clip->X = c.x; clip->Y = c.y; clip->Width = c.w; clip->Height = c.h;
    clip->Clip = -1;
    Slice* fill = NewSliceByType(slRectangle, clip, 0);
    fill->Fill = -1;
    ChangeRectangleSlice(fill, -2, 10, 10, -2, 0);
    Slice* menu = NewSliceByType(slMenu, clip, 0);
    Slice* item = NewSliceByType(slMenuItem, menu, 0);
    GetMenuItemSliceData(item)->caption = "A";
    item->X = 3;
    // A clipping grid inside: its second cell's child is placed too.
    Slice* grid = NewSliceByType(slGrid, clip, 0);
    grid->Width = 20; grid->Height = 10; grid->Clip = -1;
    ChangeGridSlice(grid, 1, 2);
    NewSliceByType(slRectangle, grid, 0);
    Slice* second = NewSliceByType(slRectangle, grid, 0);
    ChangeRectangleSlice(second, -2, 11, 11, -2, 0);
    second->Width = second->Height = 4;
    Slice* text = NewSliceByType(slText, clip, 0);
    ChangeTextSlice(text, "Hi\nthere", 5, -1, 0, 6);
    text->Y = 2;

    DrawSlice(clip, page);
    EXPECT_EQ(GetMenuSliceData(menu)->blinkphase, 1);
    DrawSlice(clip, page);
    EXPECT_EQ(GetMenuSliceData(menu)->blinkphase, 0);
    EXPECT_EQ(fill->ScreenX, c.x);
    EXPECT_EQ(fill->ScreenY, c.y);
    EXPECT_EQ(fill->Width, c.w);
    EXPECT_EQ(item->ScreenX, c.x + 3);
    EXPECT_EQ(second->ScreenX, c.x + 10);
    EXPECT_EQ(second->ScreenY, c.y);
    EXPECT_EQ(text->ScreenY, c.y + 2);
    EXPECT_EQ(count(0), 40 * 30);  // nothing drawn
    EXPECT_EQ(slicedrawoffset.x, 0);
    EXPECT_EQ(slicedrawoffset.y, 0);
    DeleteSlice(clip);
  }
}

TEST_F(SliceTypes, MapSliceChangeKeepsAndSizes) {
  OwnedSlice s = NewTopSlice(slMap);
  TileMap tm;
  tm.wide = 3; tm.high = 2; tm.data.assign(6, 1);
  ChangeMapSlice(s, &tm, 1, 2);
  EXPECT_EQ(s->Width, 60);
  EXPECT_EQ(s->Height, 40);
  ChangeMapSlice(s, kKeepTileMap, -2, 3);
  MapSliceData* d = GetMapSliceData(s);
  EXPECT_EQ(d->tiles, &tm);
  EXPECT_EQ(d->transparent, -1);
  EXPECT_EQ(d->overheadmode, 2);
  ChangeMapSlice(s, nullptr, -2, -1);
  EXPECT_EQ(s->Width, 0);
  DrawSlice(s, page);  // no map: draws nothing
  OwnedSlice notmap = NewTopSlice();
  ChangeMapSlice(notmap, &tm, 0, 0);  // wrong type: reported, unchanged
  EXPECT_EQ(notmap->Width, 0);
  DeleteSlice(notmap);
  DeleteSlice(s);
}

}  // namespace
