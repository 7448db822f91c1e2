// List navigation, number entry and the standard menu, driven by key states.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "gfxtest.h"
#include "graphics/draw.h"
#include "graphics/fonts.h"
#include "graphics/input.h"
#include "graphics/listnav.h"
#include "graphics/text.h"
#include "world/gamestate.h"

namespace sc = scancode;

namespace {

// Keys of one tick: pressed keys read 6 (held, new press), held ones 1.
void keys(std::initializer_list<int> pressed, std::initializer_list<int> held = {}) {
  // Clears the keys of the tick before, which would otherwise still count. A key in both lists
  // ends up held, as the second loop runs last.
  resetinputstate();
  for (int k : pressed) keystate[k] = 6;
  for (int k : held) keystate[k] = 1;
}

// size is the number of visible rows less one: with top 5 and size 4, entries 5 to 9 show.
struct Nav {
  int pt, top, first, last, size;
};

MenuCursorState state(const Nav& n) {
  MenuCursorState s;
  s.pt = n.pt;
  s.top = n.top;
  s.first = n.first;
  s.last = n.last;
  s.size = n.size;
  return s;
}

TEST(ListNav, PlainCursorMoves) {
  // A cursor past the bottom row pulls top to pt - size: down from 12 gives 13, and 13 - 4 = 9.
  // Moves in one tick add up: up and page down from 5 give 5 - 1 + 4 = 8.
  struct Case {
    const char* name;
    Nav start;
    std::vector<int> pressed;
    int pt, top, changed;
  } cases[] = {
      {"down from last wraps to first", {9, 5, 0, 9, 4}, {sc::down}, 0, 0, 1},
      {"up from first wraps to last", {0, 0, 0, 9, 4}, {sc::up}, 9, 5, 1},
      {"page down stops at last", {5, 0, 0, 8, 9}, {sc::pagedown}, 8, 0, 1},
      {"page up stops at first", {3, 0, 0, 20, 9}, {sc::pageup}, 0, 0, 1},
      {"home and end", {5, 2, 0, 20, 4}, {sc::end}, 20, 16, 1},
      {"up and page down both act", {5, 0, 0, 30, 4}, {sc::up, sc::pagedown}, 8, 4, 1},
      {"no key", {5, 3, 0, 20, 4}, {}, 5, 3, 0},
      {"top follows the cursor", {12, 0, 0, 20, 4}, {sc::down}, 13, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetinputstate();
    for (int k : c.pressed) keystate[k] = 6;
    MenuCursorState s = state(c.start);
    // The result tells whether the cursor moved; only the case without a key expects 0.
    EXPECT_EQ(menustatenavkeys(s), c.changed);
    EXPECT_EQ(s.pt, c.pt);
    EXPECT_EQ(s.top, c.top);
  }
}

TEST(ListNav, SkippingUnselectableEntries) {
  // A step that lands on an entry with flag 0 goes on in the same direction, wrapping at the ends:
  // up from 1 passes 0, wraps to 5, which is 0 too, and stops at 4. Page down from 0 with size 3
  // lands on 3, passes 4 and stops at 5, so top becomes 5 - 3 = 2. Entries past the end of a short
  // array count as unselectable, so with two flags down from 1 comes round to 0.
  struct Case {
    const char* name;
    Nav start;
    std::vector<int> selectable;
    std::vector<int> pressed;
    int pt, top;
  } cases[] = {
      {"home lands on the first selectable", {2, 0, 0, 5, 9}, {0, 1, 1, 0, 1, 1}, {sc::home}, 1, 0},
      {"end lands on the last selectable", {1, 0, 0, 5, 9}, {0, 1, 1, 0, 1, 0}, {sc::end}, 4, 0},
      {"down steps over a heading", {2, 0, 0, 5, 9}, {0, 1, 1, 0, 1, 1}, {sc::down}, 4, 0},
      {"up wraps past unselectable ends", {1, 0, 0, 5, 9}, {0, 1, 1, 0, 1, 0}, {sc::up}, 4, 0},
      {"down wins over up", {1, 0, 0, 5, 9}, {1, 1, 1, 1, 1, 1}, {sc::up, sc::down}, 2, 0},
      {"nothing selectable leaves the cursor", {2, 1, 0, 5, 3}, {0, 0, 0, 0, 0, 0}, {sc::down}, 2, 2},
      {"array shorter than the range", {1, 0, 0, 40, 9}, {1, 1}, {sc::down}, 0, 0},
      {"page down onto a heading moves on", {0, 0, 0, 9, 3}, {1, 1, 1, 0, 0, 1, 1, 1, 1, 1}, {sc::pagedown}, 5, 2},
      {"up over a gap", {5, 5, 0, 9, 2}, {0, 1, 1, 1, 0, 1, 1, 1, 1, 1}, {sc::up}, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetinputstate();
    for (int k : c.pressed) keystate[k] = 6;
    MenuCursorState s = state(c.start);
    listnavkeysskip(s, c.selectable);
    EXPECT_EQ(s.pt, c.pt);
    EXPECT_EQ(s.top, c.top);
  }
  // Menu entries skip on their selectable flag the same way.
  std::vector<MenuEntry> entries = {{"Heading", 0}, {"One", -1}, {"Two", -1}};
  // Down from the last entry wraps to the heading at 0, which is skipped, so the cursor ends on 1.
  MenuCursorState s = state({2, 0, 0, 2, 9});
  keys({sc::down});
  EXPECT_EQ(menunavkeysskip(s, entries), 1);
  EXPECT_EQ(s.pt, 1);
}

TEST(ListNav, ScrollToCursor) {
  // 15 lies below the last visible row, 0 + 9, so top moves just far enough: 15 - 9 = 6.
  MenuCursorState s = state({15, 0, 0, 20, 9});
  scrolltocursor(s);
  EXPECT_EQ(s.top, 6);
  // Now the cursor is above top 6, so top drops to the cursor itself.
  s.pt = 2;
  scrolltocursor(s);
  EXPECT_EQ(s.top, 2);
}

TEST(NumberEntry, KeysChangeTheValue) {
  // A digit key makes value * 10 + digit, then the range applies: 37 and 5 give 375, or 100 when
  // max is 100. 999999999 and 9 would give 9999999999, more than an int holds, and must stop at
  // INT32_MAX instead of wrapping to a negative number.
  struct Case {
    const char* name;
    int value, min, max;
    std::vector<int> pressed, held;
    int want;
  } cases[] = {
      {"backspace drops a digit", 37, 0, 1000, {sc::backspace}, {}, 3},
      {"a digit is appended", 37, 0, 1000, {sc::digit1 + 4}, {}, 375},
      {"then limited to max", 37, 0, 100, {sc::digit1 + 4}, {}, 100},
      {"zero key", 4, 0, 1000, {sc::digit0}, {}, 40},
      {"minus negates", 12, -100, 100, {sc::minus}, {}, -12},
      {"equals makes positive", -12, -100, 100, {sc::equals}, {}, 12},
      {"keypad minus", 12, -100, 100, {sc::keypadminus}, {}, -12},
      {"minus on 0 does nothing", 0, -100, 100, {sc::minus}, {}, 0},
      {"minus without negative range", 12, 0, 100, {sc::minus}, {}, 12},
      {"a range up to 0 types negatives", 0, -10, 0, {sc::digit1 + 4}, {}, -5},
      {"more key wraps", 10, 0, 10, {sc::keyc + 20}, {}, 0},
      {"digits never overflow", 999999999, INT32_MIN, INT32_MAX, {sc::digit1 + 8}, {}, INT32_MAX},
      {"the lowest number", INT32_MIN, INT32_MIN, INT32_MAX, {sc::digit0}, {}, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetinputstate();
    for (int k : c.pressed) keystate[k] = 6;
    for (int k : c.held) keystate[k] = 1;
    int v = c.value;
    // Every case passes this key but only the wrap case presses it: from max 10 it goes round to
    // min 0.
    const int more = sc::keyc + 20;  // some key used as "more" by the wrap case
    const int changed = editnumber(v, c.min, c.max, 0, more);
    EXPECT_EQ(v, c.want);
    // The result follows the value, not the key: a digit typed at INT32_MIN is limited back to the
    // same number and must return 0.
    EXPECT_EQ(changed, c.want != c.value ? 1 : 0);
  }
}

TEST(NumberEntry, CopyAndPasteBetweenFields) {
  int a = 321, b = 5;
  // The copied number has to outlive the reset of the key state in keys(), since copy and paste
  // happen in different ticks and on different variables.
  keys({sc::keyc}, {sc::ctrl});
  // Copying leaves the value alone, hence 0.
  EXPECT_EQ(editnumber(a, 0, 1000), 0);
  keys({sc::keyv}, {sc::ctrl});
  EXPECT_EQ(editnumber(b, 0, 1000), 1);
  EXPECT_EQ(b, 321);
  keys({}, {sc::leftshift, sc::del});  // shift + delete copies too
  int c = 77, d = 0;
  editnumber(c, 0, 1000);
  // Either shift key works. Reading 77 and not 321 also shows that the second copy replaced the
  // first.
  keys({sc::insert}, {sc::rightshift});
  editnumber(d, 0, 1000);
  EXPECT_EQ(d, 77);
}

TEST(NumberEntry, NoneAndTwoWays) {
  // 0 means none and a number n is stored as n + 1, so that the number 0 can be told from none.
  int v = 0;
  keys({sc::digit1 + 3});
  EXPECT_EQ(editnumberornone(v, 0, 100), 1);
  EXPECT_EQ(v, 5);  // the number 4
  // Stored 1 is the number 0; with no digit left to drop, backspace goes on to none.
  v = 1;
  keys({sc::backspace});
  EXPECT_EQ(editnumberornone(v, 0, 100), 1);
  EXPECT_EQ(v, 0);
  // Upper range 10..20 as 1..11, lower range -20..-10 as -1..-11.
  struct Case {
    const char* name;
    int value;
    std::vector<int> pressed;
    int want;
  } cases[] = {
      {"none, a digit picks the upper start", 0, {sc::digit1 + 2}, 1},
      {"upper, backspace leaves the range", 3, {sc::backspace}, 0},  // 12 -> 1
      {"upper, a digit inside", 1, {sc::digit1 + 4}, 11},            // 10 -> 105 -> 20
      {"upper to lower with minus", 2, {sc::minus}, -2},             // 11 -> -11
      {"lower to upper with equals", -2, {sc::equals}, 2},           // -11 -> 11
      {"none, minus gives lower end", 0, {sc::minus}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetinputstate();
    for (int k : c.pressed) keystate[k] = 6;
    int w = c.value;
    // The lower range is passed with the end nearest 0 first, so -10 is stored as -1 and -20 as
    // -11. From none, the digit 3 is below 10 and is raised to it, stored as 1. Backspace on 12
    // leaves 1, which is outside the range and turns into none.
    editnumbertwoways(w, 10, 20, -10, -20);
    EXPECT_EQ(w, c.want);
  }
}

TEST(NumberEntry, ConfirmKeys) {
  keys({sc::enter});
  EXPECT_EQ(confirmkeyhit(), -1);
  keys({sc::space});
  EXPECT_EQ(confirmkeyhit(), -1);
  // A key still held from an earlier tick must not confirm; only a new press does.
  keys({}, {sc::enter});
  EXPECT_EQ(confirmkeyhit(), 0);
}

TEST(StandardMenu, CursorRowBlinksAndShowsItsTail) {
  ScopedPages pages(1, 64, 40);
  uicolorset.assign(kUiColorCount, 0);
  // Three different colours on a page of 0, so the first pixel found in a row tells how that row
  // was drawn.
  uicolorset[uiMenuItem] = 1;
  uicolorset[uiSelectedItem] = 3;
  uicolorset[uiSelectedItem2] = 4;
  std::array<int, 1024> font{};
  copydefaultfont(font);
  installfont(font);
  const std::vector<std::string> texts = {"Alpha", "Beta", "Gamma", "Delta"};
  // Text rows are 8 pixels high; 0 means nothing was drawn in the row.
  const auto colourat = [](int row) {
    for (int y = row * 8; y < row * 8 + 8; ++y)
      for (int x = 0; x < 64; ++x)
        if (int v = readpixel(x, y, 0)) return v;
    return 0;
  };
  // The rightmost drawn pixel shows how much text fits: two letters of 8 pixels stay below 16,
  // while "Gamma" in full passes 32. An empty row gives -1.
  const auto columnsused = [](int row) {
    int right = -1;
    for (int y = row * 8; y < row * 8 + 8; ++y)
      for (int x = 0; x < 64; ++x)
        if (readpixel(x, y, 0)) right = std::max(right, x);
    return right;
  };
  // Fixes the blink phase for the first draw. The test does not touch it again, so the change from
  // colour 4 to 3 on the second draw comes from drawing the menu itself.
  cursorblink = 0;
  drawstandardmenu(texts, 3, 2, 2, 1, 0, 0, 0, false, 2);
  EXPECT_EQ(colourat(0), 1);  // "Beta"
  EXPECT_EQ(colourat(1), 4);  // the cursor on "Gamma", first blink phase
  EXPECT_LT(columnsused(1), 16);  // cut to "ma"
  EXPECT_EQ(colourat(2), 1);
  EXPECT_EQ(colourat(3), 0);  // size 2: three rows only
  // Without clearing, pixels of the previous draw could be taken for those of the next.
  fillpage(0, 0);
  drawstandardmenu(texts, 3, 2, 2, 1, 0, 0, 0, false, 2);
  EXPECT_EQ(colourat(1), 3);
  fillpage(0, 0);
  drawstandardmenu(texts, 3, 2, 2, 1, 0, 0, 0, false, 0);  // no width: the whole text
  EXPECT_GT(columnsused(1), 32);
  // A hidden cursor draws every row in the plain colour.
  fillpage(0, 0);
  // Size 3 from top 0 fills rows 0 to 3; the cursor on row 2 would stand out if it were drawn.
  MenuCursorState s = state({2, 0, 0, 3, 3});
  drawmenustate(texts, s, 0, 0, 0, false, true, 10);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(colourat(row), 1) << row;
  // Fonts and colours are globals that ScopedPages does not put back, so the test drops them
  // itself.
  font_unload(&normalfont);
  font_unload(&outlinefont);
  uicolorset.clear();
}

}  // namespace
