/*
 * Turns the key states of the moment into cursor moves and number edits, and draws lists as text
 * rows eight pixels apart. The menu functions pass a MenuCursorState on to listnavkeys or to
 * navskip, which takes the test for a selectable entry as a callable. The editors for optional and
 * two-sided values map their value onto a plain number, let editnumber change it and map the
 * result back. All number editors therefore share one clipboard, and every list drawn flips the
 * same blink phase.
 */
#include "graphics/listnav.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/utils.h"
#include "graphics/input.h"
#include "graphics/text.h"
#include "gamedata/binsize.h"
#include "graphics/listnav.h"
#include "graphics/pages.h"

int numberclipboard = 0;
int cursorblink = 0;

namespace {

// Code 0 is refused before keystatus is asked, so less and more can be left out. A status of 2 or
// more is needed here, while held also accepts 1.
bool pressed(int code) { return code != 0 && keystatus(code) > 1; }
bool held(int code) { return keystatus(code) > 0; }

bool anydigitpressed() {
  // Relies on the scan codes of 1 to 9 and then 0 being consecutive.
  for (int code = scancode::digit1; code <= scancode::digit0; ++code)
    if (pressed(code)) return true;
  return false;
}

// The skipping walk over any table of selectable flags.
template <typename Selectable>
int navskip(MenuCursorState& s, Selectable selectable) {
  const int oldpt = s.pt, oldtop = s.top;
  // d is the direction of a walk to the next selectable entry, 0 for no walk; scroll is the
  // direction in which the view is moved afterwards.
  int d = 0, scroll = 0;
  if (pressed(scancode::up)) d = -1;
  if (pressed(scancode::down)) d = 1;
  if (pressed(scancode::pageup)) {
    // Jumps by size and slides on to a selectable entry: from 15 with size 10 it lands on 5, and
    // on 3 if 5 and 4 are headings. If even the first entry is not selectable, d turns the search
    // round. Page down mirrors this.
    s.pt = std::max(s.pt - s.size, s.first);
    while (!selectable(s.pt) && s.pt > s.first) --s.pt;
    if (!selectable(s.pt)) d = 1;
    scroll = -1;
  }
  if (pressed(scancode::pagedown)) {
    s.pt = std::min(s.pt + s.size, s.last);
    while (!selectable(s.pt) && s.pt < s.last) ++s.pt;
    if (!selectable(s.pt)) d = -1;
    scroll = 1;
  }
  if (pressed(scancode::home)) {
    // Home starts on the last entry and walks forward, so the wrap brings it to the first
    // selectable one: with 0..9 and a heading at 0, pt goes 9, 0, 1. End does the reverse.
    s.pt = s.last;
    d = 1;
  }
  if (pressed(scancode::end)) {
    s.pt = s.first;
    d = -1;
  }
  if (d != 0 && s.last >= s.first) {
    scroll = d;
    const int startpt = s.pt, starttop = s.top;
    // One full wrap of first..last at most: with nothing selectable the
    // cursor stays where it was before this step.
    const long long entries = static_cast<long long>(s.last) - s.first + 1;
    bool found = false;
    for (long long tries = 0; tries < entries; ++tries) {
      s.top = clampint(s.top, s.pt - s.size, s.pt);
      s.pt = wraprange(s.pt, s.first, s.last, d);
      if (selectable(s.pt)) {
        found = true;
        break;
      }
    }
    if (!found) {
      s.pt = startpt;
      s.top = starttop;
    }
  }
  if (scroll != 0) {
    // When the cursor's own entry is not selectable, the view looks further along for one that is.
    // The walk can leave the range by one step, which the next line corrects.
    int i = s.pt;
    while (i >= s.first && i <= s.last && !selectable(i)) i += scroll;
    i = std::min(std::max(i, s.first), s.last);
    s.top = clampint(s.top, i - s.size, i);
  }
  // Comes after all scrolling so that the cursor ends within the size + 1 visible rows: pt 12 with
  // size 9 allows a top of 3 to 12.
  s.top = clampint(s.top, s.pt - s.size, s.pt);
  return s.pt != oldpt || s.top != oldtop ? 1 : 0;
}

}  // namespace

int listnavkeys(int& pt, int& top, int& first, int& last, int& size) {
  const int oldpt = pt, oldtop = top;
  if (pressed(scancode::up)) pt = wraprange(pt, first, last, -1);
  if (pressed(scancode::down)) pt = wraprange(pt, first, last, 1);
  if (pressed(scancode::pageup)) pt -= size;
  if (pressed(scancode::pagedown)) pt += size;
  if (pressed(scancode::home)) pt = first;
  if (pressed(scancode::end)) pt = last;
  // Page steps may overshoot either end. In an empty list, where last is below first, the outer
  // min wins and pt becomes last.
  pt = std::min(std::max(pt, first), last);
  top = clampint(top, pt - size, pt);
  return pt != oldpt || top != oldtop ? 1 : 0;
}

int menustatenavkeys(MenuCursorState& state) {
  return listnavkeys(state.pt, state.top, state.first, state.last, state.size);
}

int listnavkeysskip(MenuCursorState& state, std::span<const int> selectable) {
  return navskip(state, [&](int i) {
    return i >= 0 && i < static_cast<int>(selectable.size()) && selectable[static_cast<size_t>(i)] != 0;
  });
}

int menunavkeysskip(MenuCursorState& state, std::span<const MenuEntry> entries) {
  return navskip(state, [&](int i) {
    return i >= 0 && i < static_cast<int>(entries.size()) && entries[static_cast<size_t>(i)].selectable != 0;
  });
}

void scrolltocursor(MenuCursorState& state) {
  // Moves the view no further than needed: with size 9 and top 0, a cursor at 12 gives top 3.
  if (state.pt < state.top) state.top = state.pt;
  else if (state.pt > state.top + state.size) state.top = state.pt - state.size;
}

int editnumber(int& value, int min, int max, int less, int more) {
  const int old = value;
  // A step key wraps within the range and returns at once, so digits, sign and clipboard keys of
  // the same call are ignored.
  if (pressed(more)) {
    value = wraprange(value, min, max, 1);
    return value != old ? 1 : 0;
  }
  if (pressed(less)) {
    value = wraprange(value, min, max, -1);
    return value != old ? 1 : 0;
  }
  // 64-bit, with the magnitude capped, so typed digits never overflow.
  constexpr int64_t cap = int64_t{1} << 32;
  int sign = value < 0 ? -1 : value > 0 ? 1 : 0;
  // Digits work on the magnitude with the sign kept apart, so typing 5 after -12 gives -125 rather
  // than -115.
  int64_t v = value < 0 ? -static_cast<int64_t>(value) : value;
  if (pressed(scancode::backspace)) v /= 10;
  for (int d = 1; d <= 9; ++d)
    if (pressed(scancode::digit1 + d - 1)) v = std::min(v * 10 + d, cap);
  if (pressed(scancode::digit0)) v = std::min(v * 10, cap);
  if (min < 0 && 0 < max) {
    if (pressed(scancode::minus) || pressed(scancode::keypadminus)) sign = -sign;
    if ((pressed(scancode::equals) || pressed(scancode::keypadplus)) && sign < 0) sign = -sign;
  }
  // In a range that ends at 0 a typed number can only be negative: with -50..0, typing 7 on 0
  // gives -7.
  if (min < 0 && (sign < 0 || max == 0)) v = -v;
  const bool ctrl = held(scancode::ctrl);
  const bool shift = held(scancode::leftshift) || held(scancode::rightshift);
  if ((ctrl && pressed(scancode::insert)) || (shift && held(scancode::del)) || (ctrl && pressed(scancode::keyc)))
    numberclipboard = static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  if ((shift && pressed(scancode::insert)) || (ctrl && pressed(scancode::keyv))) v = numberclipboard;
  // Typed and pasted numbers are both limited here, after the paste: 12 followed by 5 gives 99
  // when max is 99.
  v = std::min<int64_t>(std::max<int64_t>(min, v), max);
  value = static_cast<int>(v);
  return value != old ? 1 : 0;
}

int editnumberornone(int& value, int min, int max, int less, int more) {
  const int old = value;
  int n = value - 1;
  // The stored value is the number plus 1, with 0 for none. A digit typed on none starts from
  // number 0 instead of -1, so 5 gives n = 5 and value 6.
  if (n < 0 && anydigitpressed()) n = 0;
  editnumber(n, min, max, less, more);
  value = n + 1;
  if (old == 1 && pressed(scancode::backspace)) value = 0;
  return value != old ? 1 : 0;
}

int editnumbertwoways(int& value, int upperstart, int upperend, int lowerend, int lowerstart, int less, int more) {
  const int a = value;
  const int U1 = upperstart, U2 = upperend, L2 = lowerend, L1 = lowerstart;
  // Positive values count up from U1 and negative ones down from L2. With an upper range of 10..50
  // and a lower one of -5..-20, value 3 is number 12 and value -2 is number -6.
  int n = a > 0 ? U1 + a - 1 : a < 0 ? L2 + a + 1 : 0;
  editnumber(n, L1, U2, less, more);
  const bool signkey = pressed(scancode::minus) || pressed(scancode::equals) || pressed(scancode::keypadminus) ||
                       pressed(scancode::keypadplus);
  if (a > 0) {
    // The edited number may fall between the ranges, which gives 0. A sign key crosses to the
    // other side instead: with U1 1 and L2 -1, minus on value 1 gives n = -1 and value -1.
    if (U1 <= n && n <= U2) value = n - U1 + 1;
    else if ((0 <= n && n < U1) || (n == -1 && !signkey)) value = 0;
    else value = std::min(n - L2 - 1, 0);
  } else if (a < 0) {
    if (L1 <= n && n <= L2) value = n - L2 - 1;
    else if ((L2 < n && n <= 0) || (n == 1 && !signkey)) value = 0;
    else value = std::max(n - U1 + 1, 0);
  } else {
    if (n < 0) value = -1;
    else if (n > 0) value = pressed(more) || n < U1 ? 1 : n + 1 - U1;
    else value = 0;
  }
  if (value >= -1 && value <= 1 && pressed(scancode::backspace)) value = 0;
  return value != a ? 1 : 0;
}

int confirmkeyhit() { return pressed(scancode::enter) || pressed(scancode::space) ? -1 : 0; }

void drawstandardmenu(std::span<const std::string> texts, int last, int size, int cursor, int top, int x, int y,
                      int page, bool outlined, int width) {
  cursorblink = cursorblink ? 0 : 1;
  for (int i = top; i <= top + size && i <= last; ++i) {
    // An entry without a text leaves its row empty; the rows after it keep their place, since y is
    // computed from i.
    if (i < 0 || i >= static_cast<int>(texts.size())) continue;
    std::string text = texts[static_cast<size_t>(i)];
    int colour = uicolor(uiMenuItem);
    if (i == cursor) {
      colour = uicolor(uiSelectedItem + cursorblink);
      // The cursor row shows its last width characters; a width of 0 or less cuts nothing.
      if (width > 0 && text.size() > static_cast<size_t>(width)) text = text.substr(text.size() - static_cast<size_t>(width));
    }
    const int row = y + (i - top) * 8;
    if (outlined) {
      printoutlined(text, x, row, colour, page);
    } else {
      setprintcolors(colour, 0);
      printtext(text, x, row, page);
    }
  }
}

void drawmenustate(std::span<const std::string> texts, const MenuCursorState& state, int x, int y, int page,
                   bool outlined, bool hidecursor, int width) {
  // Hiding the cursor passes an entry just before the range, which matches no row while top is at
  // first or later.
  drawstandardmenu(texts, state.last, state.size, hidecursor ? state.first - 1 : state.pt, state.top, x, y, page,
                   outlined, width);
}
