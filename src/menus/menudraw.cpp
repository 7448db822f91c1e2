/*
 * Turns a menu definition and its cursor state into pixels on a page. setup_menu_state fixes the
 * range of rows from the item list; render_menu then lays the box out anew in every call, because
 * the captions take their positions from the menu's x, y and wide. A row's label is built before
 * its position, since centred and right-aligned text depends on its length. The cursor state
 * carries the blink phase from one draw to the next.
 */
#include "menus/menudraw.h"

#include <algorithm>
#include <cmath>

#include "base/utils.h"
#include "graphics/boxes.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "menus/menudefinitions.h"
#include "world/gamestate.h"

namespace {

constexpr int kVolumeBarStep = 3;  // pixels per step of the music volume

bool hidden(const MenuItemDefinition& item) { return item.disabled && item.hide_if_disabled; }

int padof(const MenuDefinition& menu) { return menu.bordersize + kMenuMargin; }

int captionwidth(const std::string& caption) { return static_cast<int>(caption.size()) * kMenuCharWidth; }

// The volume item: left and right change the music volume.
bool isvolumeitem(const MenuItemDefinition& item) { return item.kind == 1 && item.sub == 11; }

}  // namespace

void setup_menu_state(MenuCursorState& state, const MenuDefinition& menu) {
  state.first = 0;
  state.last = visible_item_count(menu) - 1;
  // A negative row count from the file counts as no limit, so the clamps
  // below never get a low end above their high end.
  state.size = menu.maxrows > 0 ? menu.maxrows - 1 : kMenuDefaultSize;
  // With nothing to show, last is -1 and pt becomes -1 too, so no item is selected.
  state.pt = std::min(std::max(state.pt, state.first), state.last);
  // size is one less than the row count. With 12 visible items and maxrows 5, last is 11 and size
  // is 4, so top stops at 7 and rows 7 to 11 fill the final page.
  state.top = clampint(state.top, 0, std::max(state.last - state.size, 0));
}

int anchor_offset(int anchor, int size) {
  if (anchor == 0) return size / 2;
  if (anchor == 1) return size;
  return 0;
}

void calc_menu_layout(MenuDefinition& menu, int page) {
  const Frame* f = pageframe(page);
  const int pagew = f ? f->w : kPageWidth, pageh = f ? f->h : kPageHeight;
  const int pad = padof(menu);
  menu.wide = 2 * pad;
  menu.high = 2 * pad;
  for (const MenuItemDefinition* item : menu.items) {
    // A hidden item still counts towards the width, though not the height, so the box keeps its
    // width when the item appears.
    menu.wide = std::max(menu.wide, captionwidth(menu_item_label(*item, menu)) + 2 * pad);
    if (!hidden(*item)) menu.high += kMenuRowHeight;
  }
  menu.wide = std::max(menu.wide, menu.min_chars * kMenuCharWidth + 2 * pad);
  // The page limit comes after min_chars and so wins over it.
  menu.wide = std::min(menu.wide, pagew);
  menu.high = std::min(menu.high, pageh);
  if (menu.maxrows > 0) menu.high = std::min(menu.high, menu.maxrows * kMenuRowHeight + 2 * pad);
  // On a page 320 wide with no offset, a menu 100 wide gets x 110 for anchor 0, 60 for anchor 1
  // and 160 for other anchors.
  menu.x = pagew / 2 + menu.offset_x - anchor_offset(menu.anchor_x, menu.wide);
  menu.y = pageh / 2 + menu.offset_y - anchor_offset(menu.anchor_y, menu.high);
}

void menu_item_position(const MenuDefinition& menu, const std::string& caption, int row, MenuPosition& pos) {
  const int pad = padof(menu);
  const int n = static_cast<int>(caption.size());
  switch (menu.textalign) {
    case -1: pos.x = menu.x + pad; break;
    // Half of 8 pixels a character is 4: five characters in a box at x 100, 120 wide, start at 160
    // - 20 = 140.
    case 0: pos.x = roundhalfeven(menu.x + menu.wide / 2.0 - 4.0 * n); break;
    case 1: pos.x = menu.x + menu.wide - pad - kMenuCharWidth * n; break;
    default: break;
  }
  pos.y = menu.y + pad + kMenuRowHeight * row;
}

int menu_row_colour(const MenuDefinition& menu, const MenuCursorState& state, int index) {
  const bool selected = index == state.pt && state.active;
  int col = menu.textcolor != 0 ? menu.textcolor : uicolor(uiMenuItem);
  if (selected) col = uicolor(uiSelectedItem + state.tog);
  if (index >= 0 && index < static_cast<int>(menu.items.size()) && menu.items[static_cast<size_t>(index)]->disabled)
    col = uicolor(selected ? uiSelectedDisabled + state.tog : uiDisabledItem);
  return col;
}

void render_menu(MenuDefinition& menu, MenuCursorState& state, int page) {
  calc_menu_layout(menu, page);
  // A style outside the 15 styles is reported by the box, which draws nothing;
  // its scroll bar and volume bar draw nothing either.
  if (!menu.no_box)
    edgeboxstyle(menu.x, menu.y, menu.wide, menu.high, menu.boxstyle, page, menu.translucent != 0, false);
  if (!menu.no_scrollbar) menuscrollbar(state, menu, page);
  state.tog ^= 1;
  const int count = static_cast<int>(menu.items.size());
  // Rows past the item array show nothing, so they are not visited.
  for (int r = 0; r <= state.size; ++r) {
    const int index = state.top + r;
    if (index < 0) continue;
    if (index >= count) break;
    const MenuItemDefinition& item = *menu.items[static_cast<size_t>(index)];
    if (hidden(item)) continue;
    const int col = menu_row_colour(menu, state, index);
    const std::string caption = menu_item_label(item, menu);
    MenuPosition pos;
    menu_item_position(menu, caption, r, pos);
    // The bar is drawn before the caption, which therefore stays readable on top of it.
    if (isvolumeitem(item))
      edgeboxstyle(pos.x, pos.y, kVolumeBarStep * musicvolume, kMenuRowHeight, menu.boxstyle, page, false, true);
    printoutlined(caption, pos.x, pos.y, col, page);
  }
}
