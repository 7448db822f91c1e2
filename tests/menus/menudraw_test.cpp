// Menu layout and drawing: the cursor state, where the box and captions lie,
// the colours of the rows and what a drawn menu shows.
#include <gtest/gtest.h>

#include <set>

#include "gamedata/uicolors.h"
#include "graphics/fonts.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "menus/menudefinitions.h"
#include "menus/menudraw.h"
#include "menutest.h"
#include "world/gamestate.h"

namespace {

class MenuDraw : public MenuTest {
 protected:
  // An expected colour of 101 in these tests therefore means entry 1 of the set, 102 entry 2, and
  // so on.
  void SetUp() override {
    MenuTest::SetUp();
    open();
    // Distinct colours, so every rule shows in the result.
    for (int i = 0; i < kUiColorCount; ++i) uicolorset[static_cast<size_t>(i)] = 100 + i;
  }
};

// A hidden row still becomes an item of the menu; menuof gives it both flags that hiding needs.
struct Row {
  std::string caption;
  bool hidden = false;
};

// Builds a menu with the hidden rows last. new_menu_item appends to itemlist, so back() is the row
// just added; the flags are set there directly, which is why the items array must be rebuilt
// before the menu is used.
MenuDefinition menuof(const std::vector<Row>& rows) {
  MenuDefinition m;
  clear_menu_def(m);
  for (const Row& r : rows) {
    new_menu_item(m, r.caption, 0, 0);
    if (r.hidden) m.itemlist.back().disabled = m.itemlist.back().hide_if_disabled = -1;
  }
  rebuild_menu_items(m);
  return m;
}

std::vector<Row> rowsof(int n, const std::string& caption) { return std::vector<Row>(static_cast<size_t>(n), {caption}); }

TEST_F(MenuDraw, StateFollowsTheShownItems) {
  // size is the number of rows in view less one, so 18 rows give 17. pt is held within 0 to last,
  // and top within 0 to last - size: with 25 rows and five in view, a top of 30 becomes 24 - 4 =
  // 20, even though the cursor stays on row 3. With nothing shown, last and pt are both -1.
  const struct {
    const char* what;
    int shown, hidden, maxrows, pt, top;
    int last, size, wantpt, wanttop;
  } cases[] = {
      {"no row limit scrolls 18 rows", 25, 0, 0, 0, 0, 24, 17, 0, 0},
      {"five rows", 25, 0, 5, 3, 30, 24, 4, 3, 20},
      {"nothing shown", 0, 3, 0, 2, 4, -1, 17, -1, 0},
      {"cursor past the end", 10, 2, 0, 40, 30, 9, 17, 9, 0},
      {"negative cursor", 4, 0, 2, -5, -1, 3, 1, 0, 0},
      {"negative row count counts as no limit", 25, 0, -3, 24, 30, 24, 17, 24, 7},
  };
  for (const auto& c : cases) {
    std::vector<Row> rows = rowsof(c.shown, "Row");
    for (int i = 0; i < c.hidden; ++i) rows.push_back({"Gone", true});
    MenuDefinition m = menuof(rows);
    m.maxrows = c.maxrows;
    MenuCursorState st;
    st.pt = c.pt;
    st.top = c.top;
    setup_menu_state(st, m);
    EXPECT_EQ(st.first, 0) << c.what;
    EXPECT_EQ(st.last, c.last) << c.what;
    EXPECT_EQ(st.size, c.size) << c.what;
    EXPECT_EQ(st.pt, c.wantpt) << c.what;
    EXPECT_EQ(st.top, c.wanttop) << c.what;
  }
}

TEST_F(MenuDraw, LayoutPositions) {
  const std::vector<Row> three = {{"Items"}, {"Spells"}, {"Quit"}};
  std::vector<Row> withhidden = three;
  withhidden.push_back({"A very long hidden caption", true});
  // A box is its longest caption times 8 pixels plus 16, and its rows times 10 plus 16. "Spells"
  // gives 6 * 8 + 16 = 64 and three rows give 46, so centring on (160, 100) puts the corner at
  // 128, 77. A border of 4 adds 8 both ways. Width and height are capped at 320 and 200 before the
  // anchor is applied, so a capped box anchored left still starts at 160.
  const struct {
    const char* what;
    std::vector<Row> rows;
    int bordersize, minchars, maxrows, anchorx, anchory, offx, offy, align;
    int x, y, wide, high, captionx, captiony;
  } cases[] = {
      {"centred", three, 0, 0, 0, 0, 0, 0, 0, 0, 128, 77, 64, 46, 140, 85},
      {"at least 14 characters", three, 0, 14, 0, 0, 0, 0, 0, 0, 96, 77, 128, 46, 140, 85},
      {"border adds to the margin", three, 4, 0, 0, 0, 0, 0, 0, -1, 124, 73, 72, 54, 136, 85},
      {"anchored right and top, offset", three, 0, 0, 0, 1, -1, 10, -20, 1, 106, 80, 64, 46, 122, 88},
      {"two rows at most", three, 0, 0, 2, 0, 0, 0, 0, 0, 128, 82, 64, 36, 140, 90},
      {"hidden items widen but add no row", withhidden, 0, 0, 0, 0, 0, 0, 0, -1, 48, 77, 224, 46, 56, 85},
      {"wider than the page", three, 0, 50, 0, 0, 0, 0, 0, 0, 0, 77, 320, 46, 140, 85},
      {"wider than the page, left anchor", three, 0, 50, 0, -1, 0, 0, 0, -1, 160, 77, 320, 46, 168, 85},
      {"five rows of 25", rowsof(25, "Row"), 0, 0, 5, 0, 0, 0, 0, 0, 140, 67, 40, 66, 148, 75},
      {"taller than the page", rowsof(25, "Row"), 0, 0, 0, 0, 0, 0, 0, 0, 140, 0, 40, 200, 148, 8},
      {"unknown alignment leaves x", three, 0, 0, 0, 0, 0, 0, 0, 5, 128, 77, 64, 46, 0, 85},
  };
  for (const auto& c : cases) {
    MenuDefinition m = menuof(c.rows);
    m.bordersize = c.bordersize;
    m.min_chars = c.minchars;
    m.maxrows = c.maxrows;
    m.anchor_x = c.anchorx;
    m.anchor_y = c.anchory;
    m.offset_x = c.offx;
    m.offset_y = c.offy;
    m.textalign = c.align;
    calc_menu_layout(m, drawpage);
    EXPECT_EQ(m.x, c.x) << c.what;
    EXPECT_EQ(m.y, c.y) << c.what;
    EXPECT_EQ(m.wide, c.wide) << c.what;
    EXPECT_EQ(m.high, c.high) << c.what;
    MenuPosition pos;
    // The caption is passed as text because its length decides the x of centred and right-aligned
    // captions. With an unknown alignment pos.x keeps its starting value of 0.
    menu_item_position(m, menu_item_label(*m.items[0], m), 0, pos);
    EXPECT_EQ(pos.x, c.captionx) << c.what;
    EXPECT_EQ(pos.y, c.captiony) << c.what;
  }
}

TEST_F(MenuDraw, CentredCaptionsRoundHalvesToEven) {
  MenuDefinition m;
  // An odd width puts the centre on half a pixel. "abc" is 24 pixels wide: from x 100 it starts at
  // 100 + 45.5 - 12 = 133.5, rounded to 134, and from x 101 at 134.5, also rounded to 134.
  // Rounding halves up would give 135 for the second.
  m.wide = 91;
  const struct {
    int x;
    std::string caption;
    int row, wantx, wanty;
  } cases[] = {{100, "abc", 0, 134, 108}, {101, "abc", 2, 134, 128}, {100, "a", 1, 142, 118}, {100, "", 0, 146, 108}};
  for (const auto& c : cases) {
    m.x = c.x;
    m.y = 100;
    MenuPosition pos;
    menu_item_position(m, c.caption, c.row, pos);
    EXPECT_EQ(pos.x, c.wantx) << c.x << " " << c.caption;
    EXPECT_EQ(pos.y, c.wanty) << c.x << " " << c.caption;
  }
}

TEST_F(MenuDraw, RowColours) {
  MenuDefinition m = menuof({{"On"}, {"Off"}});
  // Disabled but not asking to be hidden, so "Off" stays a shown row at index 1.
  m.items[1]->disabled = -1;
  // The menu's own textcolor replaces the plain colour alone; selected and disabled rows ignore
  // it. The selection counts only while the menu is active, and tog then picks one of two blinking
  // colours: 103 or 104 for an enabled row, 105 or 106 for a disabled one.
  const struct {
    const char* what;
    int textcolor, index, pt, active, tog, want;
  } cases[] = {
      {"plain row", 0, 0, 1, -1, 0, 101},
      {"the menu's text colour", 44, 0, 1, -1, 0, 44},
      {"selected, active", 44, 0, 0, -1, 0, 103},
      {"selected, active, blinking", 0, 0, 0, -1, 1, 104},
      {"selected in a menu below the top", 0, 0, 0, 0, 1, 101},
      {"disabled", 44, 1, 0, -1, 1, 102},
      {"disabled and selected", 0, 1, 1, -1, 0, 105},
      {"disabled and selected, blinking", 0, 1, 1, -1, 1, 106},
      {"disabled, selected below the top", 0, 1, 1, 0, 1, 102},
  };
  for (const auto& c : cases) {
    m.textcolor = c.textcolor;
    MenuCursorState st;
    st.pt = c.pt;
    st.active = c.active;
    st.tog = c.tog;
    EXPECT_EQ(menu_row_colour(m, st, c.index), c.want) << c.what;
  }
}

// True when the band of a row (8 pixels from y) holds a pixel of that colour.
bool rowholds(int page, int y, int colour) {
  // Pixels are addressed by the frame's pitch, which need not equal its width. The band is cut off
  // at the bottom of the page.
  const Frame* f = pageframe(page);
  for (int yy = y; yy < y + 8 && yy < f->h; ++yy)
    for (int x = 0; x < f->w; ++x)
      if (f->img[yy * f->pitch + x] == colour) return true;
  return false;
}

TEST_F(MenuDraw, DrawsTheRowsInViewAndTheVolumeBar) {
  // Captions need glyphs to leave any pixels, so the default font is installed before drawing.
  std::vector<int> font(1024, 0);
  copydefaultfont(font);
  installfont(font);
  MenuDefinition m = menuof(rowsof(25, "Row"));
  m.no_box = -1;
  MenuCursorState st;
  // Keeps the row under the cursor in the plain colour. In an active menu row 0 would be drawn in
  // a selection colour and the search for 101 would miss it.
  st.active = 0;
  setup_menu_state(st, m);
  fillpage(drawpage, 0);
  render_menu(m, st, drawpage);
  EXPECT_EQ(st.tog, 1);
  EXPECT_EQ(m.y, 0);
  // Row r starts at 8 + 10 * r. Row 18 would start at 188 and still fit on the page, so its
  // absence shows the limit of 18 rows, not the edge of the page.
  for (int r = 0; r <= 18; ++r) EXPECT_EQ(rowholds(drawpage, 8 + 10 * r, 101), r < 18) << "row " << r;

  // The volume item: a bar 3 pixels per volume step under its caption.
  MenuDefinition vol = menuof({});
  new_menu_item(vol, "", 1, 11);
  vol.no_box = -1;
  vol.boxstyle = 2;
  musicvolume = 5;
  setup_menu_state(st, vol);
  // Wipes the rows of the first menu, so pixels found from here on belong to the volume menu.
  fillpage(drawpage, 0);
  render_menu(vol, st, drawpage);
  MenuPosition pos;
  // The item's own caption is empty, so the built-in "Volume" is given here to find where the
  // centred text begins.
  menu_item_position(vol, "Volume", 0, pos);
  const Frame* f = pageframe(drawpage);
  auto pixel = [&](int x, int y) { return static_cast<int>(f->img[y * f->pitch + x]); };
  // Volume 5 makes a bar of 15 pixels, at offsets 0 to 14, so offset 15 is blank. Each box style
  // takes two edge colours, which makes style 2 use uiBoxEdge + 4.
  EXPECT_EQ(pixel(pos.x + 7, pos.y + 9), uicolor(uiBoxEdge + 4));
  EXPECT_EQ(pixel(pos.x + 14, pos.y + 9), uicolor(uiBoxEdge + 4));
  EXPECT_EQ(pixel(pos.x + 15, pos.y + 9), 0);
  EXPECT_TRUE(rowholds(drawpage, pos.y, 101));
}

// A box style outside the 15 styles is reported by the box; neither the box
// nor its scroll bar is drawn, only the captions. The last style draws both.
TEST_F(MenuDraw, AStyleOutOfRangeDrawsNeitherBoxNorScrollBar) {
  std::vector<int> font(1024, 0);
  copydefaultfont(font);
  installfont(font);
  const int caption = uicolor(uiMenuItem), outline = uicolor(uiOutline);
  const int lastedge = uicolor(uiBoxEdge + 2 * 14), trough = uicolor(uiBackground);
  // 15 and -1 lie just outside the range on either side; 14 is the last valid style.
  for (int style : {15, -1, 14}) {
    SCOPED_TRACE(style);
    MenuDefinition m = menuof(rowsof(25, "Row"));
    m.maxrows = 5;  // 5 of 25 rows: a scroll bar is due
    m.boxstyle = style;
    MenuCursorState st;
    // An inactive menu draws no selection, whose colour would otherwise upset the exact set of
    // colours compared below.
    st.active = 0;
    setup_menu_state(st, m);
    fillpage(drawpage, 0);
    takelog();
    render_menu(m, st, drawpage);
    const bool valid = style == 14;
    EXPECT_EQ(has(takelog(), "edgeboxstyle: invalid boxstyle " + std::to_string(style)), !valid);
    std::set<int> colours;
    const Frame* f = pageframe(drawpage);
    for (int y = 0; y < f->h; ++y)
      for (int x = 0; x < f->w; ++x) colours.insert(f->img[y * f->pitch + x]);
    if (valid) {
      EXPECT_TRUE(colours.contains(lastedge));
      EXPECT_TRUE(colours.contains(trough));
    } else {
      // The whole page may hold just the fill colour 0 and the two colours of the caption text. A
      // single pixel of box or scroll bar would add another.
      EXPECT_EQ(colours, (std::set<int>{0, caption, outline}));
    }
  }
}

}  // namespace
