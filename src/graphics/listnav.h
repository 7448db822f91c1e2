// Keyboard widgets of lists and menus: cursor movement, number entry and a
// plain text list with a blinking cursor row. Each call handles the keys of
// the current tick and returns 1 when something changed.
#pragma once
#include <span>
#include <string>

#include "graphics/input.h"

// The cursor of an open menu or list.
struct MenuCursorState {
  int active = 0;
  int pt = 0;     // the cursor's entry
  int top = 0;    // the first visible entry
  int first = 0;  // the entry range
  int last = 0;
  int size = 0;   // visible rows minus 1
  int need_update = 0;  // -1: lay the view out again before the next input
  int tog = 0;          // blink phase, 0 or 1, flipped at every draw
};

// An entry of a runtime menu as the skipping navigation reads it.
struct MenuEntry {
  std::string caption;
  int selectable = -1;  // 0: stepped over (headings, disabled entries)
};

// The scan codes read by these widgets, under the names they have here.
namespace scancode {
constexpr int up = scUp, down = scDown, pageup = scPageUp, pagedown = scPageDown, home = scHome, end = scEnd;
constexpr int enter = scEnter, space = scSpace, backspace = scBackspace, digit1 = sc1, digit0 = sc0;
constexpr int minus = scMinus, equals = scEquals, keypadminus = scNumpadMinus, keypadplus = scNumpadPlus;
constexpr int ctrl = scCtrl, leftshift = scLeftShift, rightshift = scRightShift, insert = scInsert, del = scDelete,
              keyc = scC, keyv = scV;
}  // namespace scancode

// Number clipboard of the copy and paste keys of editnumber.
extern int numberclipboard;
// Cursor blink phase, 0 or 1, toggled by every drawstandardmenu.
extern int cursorblink;

int listnavkeys(int& pt, int& top, int& first, int& last, int& size);
int menustatenavkeys(MenuCursorState& state);
// Entries whose element is 0 are stepped over; elements past the array's end
// count as not selectable.
int listnavkeysskip(MenuCursorState& state, std::span<const int> selectable);
int menunavkeysskip(MenuCursorState& state, std::span<const MenuEntry> entries);
void scrolltocursor(MenuCursorState& state);
// A key code of 0 means no such key.
int editnumber(int& value, int min, int max, int less = 0, int more = 0);
int editnumberornone(int& value, int min, int max, int less = 0, int more = 0);
int editnumbertwoways(int& value, int upperstart, int upperend, int lowerend, int lowerstart, int less = 0,
                      int more = 0);
int confirmkeyhit();
void drawstandardmenu(std::span<const std::string> texts, int last, int size, int cursor, int top, int x, int y,
                      int page, bool outlined, int width);
void drawmenustate(std::span<const std::string> texts, const MenuCursorState& state, int x, int y, int page,
                   bool outlined, bool hidecursor, int width);
