// Menu definitions beyond their stored records: edits of a menu's item list,
// the caption each item shows, the fields scripts read and write by number,
// the cached menu names and the built-in main menu. The records themselves
// and their files are gamedata/menudefs.
#pragma once
#include <string>
#include <vector>

#include "base/utils.h"
#include "gamedata/menudefs.h"

// Items a menu shows: those not both disabled and hidden while disabled.
int visible_item_count(const MenuDefinition& menu);

// Appends a new zeroed item to the end of the item list; in `items` it stands
// in front of the trailing hidden ones. Returns its index in `items`. The
// caller gives it its handle.
int new_menu_item(MenuDefinition& menu, const std::string& caption, int kind, int sub);
// Unlinks and frees the item (it must belong to the menu), then rebuilds `items`.
void remove_menu_item(MenuDefinition& menu, const MenuItemDefinition* item);
// remove_menu_item of items[index]; an index outside `items` does nothing.
void delete_menu_item_at(MenuDefinition& menu, int index);
// Items a.items[ia] and b.items[ib] exchange their places in the item lists
// (of one menu or of two), then both `items` arrays are rebuilt. Indices
// outside the arrays do nothing.
void exchange_menu_items(MenuDefinition& a, int ia, MenuDefinition& b, int ib);

// Fields by number, for the menu script commands. Unknown numbers are
// logged; reads give 0 and writes change nothing.
int read_menu_int(const MenuDefinition& menu, int field);
void write_menu_int(MenuDefinition& menu, int field, int value);
int read_menu_item_int(const MenuItemDefinition& item, int field);
void write_menu_item_int(MenuItemDefinition& item, int field, int value);

// The caption of a special-screen item (kind 1) of that subtype.
std::string special_item_caption(int sub);
// The caption the menu shows for the item: its own, else one by its kind,
// with its text codes expanded, cut to the menu's max_chars.
std::string menu_item_label(const MenuItemDefinition& item, const MenuDefinition& menu);

// Names of menus by id, read from "menus.bin" of the working folder and
// kept in a small cache that another game empties.
extern std::vector<IntStringEntry> menunamecache;
std::string menu_name(int id);

// Fills the definition with the built-in main menu.
void default_main_menu(MenuDefinition& menu);
