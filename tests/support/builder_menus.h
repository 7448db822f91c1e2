// Test-game builder: menus ("menus.bin", 48-byte records) and menu items
// ("menuitem.bin", 64-byte records), written from their layouts.
#pragma once

#include "gamebuilder.h"
#include "gamedata/menudefs.h"

// Record `id` of "menus.bin": name (length word, 20 bytes), box style, text
// colour, rows, flag bits 0..8, the eight layout words.
void setmenurecord(GameBuilder& game, int id, const MenuDefinition& menu,
                   size_t recordbytes = 48, int namelength = -1);
// Record `record` of "menuitem.bin": owner menu + 1, caption (length word,
// 38 bytes), sort order, kind, sub, tags, flag bits, extras.
// A menu item with a caption, kind and subtype, the rest default.
MenuItemDefinition menuitem(const std::string& caption, int kind = 0, int sub = 0);
void setmenuitemrecord(GameBuilder& game, int record, int menuid, int sortorder,
                       const MenuItemDefinition& item, size_t recordbytes = 64);
