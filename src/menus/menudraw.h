// Laying out and drawing an open configurable menu: its cursor state, the box
// on the page, the caption rows with the blinking selection, the scroll bar
// and the bar of the volume item.
#pragma once
#include <string>

#include "gamedata/menudefs.h"
#include "graphics/listnav.h"

// Rows are 10 pixels apart; captions are 8 pixels a character; the margin
// inside the box is 8 pixels plus the menu's border size.
constexpr int kMenuRowHeight = 10;
constexpr int kMenuCharWidth = 8;
constexpr int kMenuMargin = 8;
// Rows shown at once by a menu without a row limit, minus one.
constexpr int kMenuDefaultSize = 17;

struct MenuPosition {
  int x = 0, y = 0;
};

// Sets first, last and size from the menu and keeps pt and top in range.
void setup_menu_state(MenuCursorState& state, const MenuDefinition& menu);
// size / 2 for anchor 0, size for anchor 1, 0 otherwise.
int anchor_offset(int anchor, int size);
// Computes x, y, wide and high of the menu on the page.
void calc_menu_layout(MenuDefinition& menu, int page);
// Where a caption is printed in row `row` (0 = the first row shown). For an
// alignment outside -1..1, x keeps the value it came in with.
void menu_item_position(const MenuDefinition& menu, const std::string& caption, int row, MenuPosition& pos);
// The colour of the caption of items[index]: the text colour (UI colour 1
// for 0), the blinking highlight on the selected row of the active menu, and
// the disabled colours over both.
int menu_row_colour(const MenuDefinition& menu, const MenuCursorState& state, int index);
// Lays the menu out on the page and draws it; flips the state's blink phase.
void render_menu(MenuDefinition& menu, MenuCursorState& state, int page);
