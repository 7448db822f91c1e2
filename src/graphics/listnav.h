// Keyboard widgets of lists and menus: cursor movement, number entry and a
// plain text list with a blinking cursor row. Each call handles the keys of
// the current tick and returns 1 when something changed.
#pragma once
#include <span>
#include <string>

// The cursor of an open menu or list.
struct MenuCursorState {
  int active = 0;
  int pt = 0;     // the cursor's entry
  int top = 0;    // the first visible entry
  int first = 0;  // the entry range
  int last = 0;
  int size = 0;   // visible rows minus 1
};

// An entry of a runtime menu as the skipping navigation reads it.
struct MenuEntry {
  std::string caption;
  int selectable = -1;  // 0: stepped over (headings, disabled entries)
};

// Scan codes read by these widgets.
namespace scancode {
constexpr int up = 72, down = 80, pageup = 73, pagedown = 81, home = 71, end = 79;
constexpr int enter = 28, space = 57, backspace = 14, digit1 = 2, digit0 = 11;
constexpr int minus = 12, equals = 13, keypadminus = 74, keypadplus = 78;
constexpr int ctrl = 29, leftshift = 42, rightshift = 54, insert = 82, del = 83, keyc = 46, keyv = 47;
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
