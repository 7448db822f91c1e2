// Menu definitions ("menus.bin") and their items ("menuitem.bin").
#pragma once
#include <array>
#include <list>
#include <string>
#include <vector>

constexpr int kMenuNameChars = 20;
constexpr int kMenuItemCaptionChars = 38;
constexpr int kMenuFlagCount = 9;

struct MenuFiles {
  std::string menufile;  // working folder + "/menus.bin"
  std::string itemfile;  // working folder + "/menuitem.bin"
};

struct MenuItemDefinition {
  int handle = 0;
  int disabled = 0;
  std::string caption;  // up to 38 characters
  int kind = 0;         // 0 caption, 1 special screen, 2 menu, 3 text box, 4 script
  int sub = 0;
  int tag1 = 0, tag2 = 0;
  int settag = 0, togtag = 0;
  std::array<int, 3> extra{};
  int hide_if_disabled = 0;
  int close_if_selected = 0;
  bool operator==(const MenuItemDefinition&) const = default;
};

struct MenuDefinition {
  MenuDefinition() = default;
  // A copy gets its own items: `items` is rebuilt to point into the copy's list.
  MenuDefinition(const MenuDefinition& other);
  MenuDefinition& operator=(const MenuDefinition& other);
  MenuDefinition(MenuDefinition&&) = default;  // list nodes move with the list
  MenuDefinition& operator=(MenuDefinition&&) = default;

  int record = 0;  // record in "menus.bin", -1 none
  int handle = 0;
  std::string name;  // up to 20 characters
  int boxstyle = 0;
  int textcolor = 0;
  int maxrows = 0;
  // Items in the stored order (the list owns them) and the view of them
  // that shows the hidden-while-disabled ones last; empty = no array.
  std::list<MenuItemDefinition> itemlist;
  std::vector<MenuItemDefinition*> items;
  int translucent = 0, no_scrollbar = 0, allow_gameplay = 0, suspend_player = 0,
      no_box = 0, no_close = 0, no_controls = 0, prevent_main_menu = 0,
      advance_textbox = 0;
  int x = 0, y = 0, wide = 0, high = 0;  // laid-out rectangle
  int offset_x = 0, offset_y = 0;
  int anchor_x = 0, anchor_y = 0;
  int textalign = 0;
  int min_chars = 0, max_chars = 0;
  int bordersize = 0;
};

// The nine flags as bits 0..8 (translucent first), and back (-1 or 0).
int pack_menu_bits(const MenuDefinition& menu);
void unpack_menu_bits(MenuDefinition& menu, int bits);
int pack_item_bits(const MenuItemDefinition& item);
void unpack_item_bits(MenuItemDefinition& item, int bits);

void clear_menu_def(MenuDefinition& menu);
void free_menu_items(MenuDefinition& menu);
void rebuild_menu_items(MenuDefinition& menu);

void load_menu_def(const MenuFiles& files, MenuDefinition& menu, int id, bool noitems);
void load_menu_items(const MenuFiles& files, MenuDefinition& menu, int id);
// Returns false when a file cannot be written.
bool store_menu_def(const MenuFiles& files, MenuDefinition& menu, int record);
bool store_menu_items(const MenuFiles& files, const MenuDefinition& menu, int id);
