/*
 * Edits menu definitions in memory and works out the text their items show. A menu owns its items
 * in `itemlist`, while `items` holds pointers into that list for access by index, so functions
 * that add, remove or move nodes call rebuild_menu_items afterwards. Numbered field access goes
 * through menufield and itemfield, with the flags packed and unpacked apart from them. Labels come
 * from the item's caption or, when that is empty, from its kind and sub; menu names needed for
 * this are read from file and cached.
 */
#include "menus/menudefinitions.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/scriptnames.h"
#include "gamedata/texts.h"
#include "menus/screentexts.h"
#include "world/textboxes.h"

std::vector<IntStringEntry> menunamecache(33);

namespace {

constexpr int kScriptTriggerKind = 1;
constexpr int kMenuLabelMaxBytes = 1 << 20;

// Field numbers of read_menu_int / write_menu_int.
enum MenuField {
  // The others count up from here, so their order is part of the numbering: mfFlags is 15 and
  // mfBordersize 23. Inserting a name in the middle would shift those after it.
  mfBoxstyle = 12,
  mfTextcolor,
  mfMaxrows,
  mfFlags,
  mfOffsetX,
  mfOffsetY,
  mfAnchorX,
  mfAnchorY,
  mfTextalign,
  mfMinChars,
  mfMaxChars,
  mfBordersize,
};

// Field numbers of the item fields: their word offsets in "menuitem.bin".
enum MenuItemField {
  mifKind = 22,
  mifSub,
  mifTag1,
  mifTag2,
  mifSettag,
  mifTogtag,
  mifFlags,
  mifExtra0,
  mifExtra1,
  mifExtra2,
};

// Returns a pointer into the menu, or null for an unknown number. mfFlags also gives null, because
// the flags have no single int to point at; callers must handle it first.
int* menufield(MenuDefinition& m, int field) {
  switch (field) {
    case mfBoxstyle: return &m.boxstyle;
    case mfTextcolor: return &m.textcolor;
    case mfMaxrows: return &m.maxrows;
    case mfOffsetX: return &m.offset_x;
    case mfOffsetY: return &m.offset_y;
    case mfAnchorX: return &m.anchor_x;
    case mfAnchorY: return &m.anchor_y;
    case mfTextalign: return &m.textalign;
    case mfMinChars: return &m.min_chars;
    case mfMaxChars: return &m.max_chars;
    case mfBordersize: return &m.bordersize;
    default: return nullptr;
  }
}

// Follows the same rule as menufield: mifFlags gives null here and is handled by the callers.
int* itemfield(MenuItemDefinition& it, int field) {
  switch (field) {
    case mifKind: return &it.kind;
    case mifSub: return &it.sub;
    case mifTag1: return &it.tag1;
    case mifTag2: return &it.tag2;
    case mifSettag: return &it.settag;
    case mifTogtag: return &it.togtag;
    case mifExtra0: return &it.extra[0];
    case mifExtra1: return &it.extra[1];
    case mifExtra2: return &it.extra[2];
    default: return nullptr;
  }
}

void badfield(const std::string& routine, int field) {
  debug(routine + ": " + std::to_string(field) + " is an invalid integer offset");
}

// Compares addresses, not contents, so two items with equal captions are told apart. The result is
// end() when the item belongs to another menu.
std::list<MenuItemDefinition>::iterator findinlist(MenuDefinition& menu, const MenuItemDefinition* item) {
  for (auto it = menu.itemlist.begin(); it != menu.itemlist.end(); ++it)
    if (&*it == item) return it;
  return menu.itemlist.end();
}

// Checks a position in `items`, the indexed view, not in the owning list.
bool validindex(const MenuDefinition& menu, int index) {
  return index >= 0 && index < static_cast<int>(menu.items.size());
}

}  // namespace

// An item is left out only if it is both disabled and set to hide; a disabled item without that
// setting still counts.
int visible_item_count(const MenuDefinition& menu) {
  int n = 0;
  for (const MenuItemDefinition* it : menu.items)
    if (!(it->disabled && it->hide_if_disabled)) ++n;
  return n;
}

int new_menu_item(MenuDefinition& menu, const std::string& caption, int kind, int sub) {
  MenuItemDefinition& item = menu.itemlist.emplace_back();
  item.caption = caption;
  item.kind = kind;
  item.sub = sub;
  rebuild_menu_items(menu);
  // A new item is shown, so it ends the run of shown items.
  return visible_item_count(menu) - 1;
}

void remove_menu_item(MenuDefinition& menu, const MenuItemDefinition* item) {
  auto it = findinlist(menu, item);
  if (it == menu.itemlist.end()) {
    debug("remove_menu_item: the item is not in menu " + std::to_string(menu.record));
    return;
  }
  // Erasing destroys the item, so `item` must not be used afterwards. The pointer to it in `items`
  // goes stale too, until the rebuild.
  menu.itemlist.erase(it);
  rebuild_menu_items(menu);
}

void delete_menu_item_at(MenuDefinition& menu, int index) {
  if (!validindex(menu, index)) return;
  remove_menu_item(menu, menu.items[static_cast<size_t>(index)]);
}

void exchange_menu_items(MenuDefinition& a, int ia, MenuDefinition& b, int ib) {
  if (!validindex(a, ia) || !validindex(b, ib)) return;
  auto ita = findinlist(a, a.items[static_cast<size_t>(ia)]);
  auto itb = findinlist(b, b.items[static_cast<size_t>(ib)]);
  if (ita == itb) return;
  if (&a != &b) {
    // Both successors are taken before anything moves, because a moved node's neighbours change.
    // Each item then lands in front of the successor of the one it replaces, which may be end().
    auto aftera = std::next(ita), afterb = std::next(itb);
    a.itemlist.splice(aftera, b.itemlist, itb);
    b.itemlist.splice(afterb, a.itemlist, ita);
  } else if (std::next(ita) == itb) {
    // Neighbours need their own case: the successor of the first would be the second item itself,
    // and the general steps below would leave the order unchanged.
    a.itemlist.splice(ita, a.itemlist, itb);
  } else {
    // Nodes move, so the items keep their addresses (and their handles).
    auto aftera = std::next(ita);
    // Exchanging 1 and 3 in the list 1 2 3 4 gives 2 1 3 4 after this line and 3 2 1 4 after the
    // next.
    a.itemlist.splice(itb, a.itemlist, ita);
    a.itemlist.splice(aftera, a.itemlist, itb);
  }
  rebuild_menu_items(a);
  if (&a != &b) rebuild_menu_items(b);
}

int read_menu_int(const MenuDefinition& menu, int field) {
  if (field == mfFlags) return pack_menu_bits(menu);
  // The const_cast only lets menufield serve both directions; the value is read through a pointer
  // to const. An unknown field is logged and reads as 0.
  if (const int* p = menufield(const_cast<MenuDefinition&>(menu), field)) return *p;
  badfield("read_menu_int", field);
  return 0;
}

void write_menu_int(MenuDefinition& menu, int field, int value) {
  if (field == mfFlags) {
    unpack_menu_bits(menu, value);
    return;
  }
  if (int* p = menufield(menu, field)) {
    *p = value;
    return;
  }
  // An unknown field is logged and the menu stays as it was.
  badfield("write_menu_int", field);
}

int read_menu_item_int(const MenuItemDefinition& item, int field) {
  if (field == mifFlags) return pack_item_bits(item);
  if (const int* p = itemfield(const_cast<MenuItemDefinition&>(item), field)) return *p;
  badfield("read_menu_item_int", field);
  return 0;
}

void write_menu_item_int(MenuItemDefinition& item, int field, int value) {
  if (field == mifFlags) {
    unpack_item_bits(item, value);
    return;
  }
  if (int* p = itemfield(item, field)) {
    *p = value;
    return;
  }
  badfield("write_menu_item_int", field);
}

std::string special_item_caption(int sub) {
  switch (sub) {
    case 0: return screentext(kTextItems);
    case 1: return screentext(kTextSpells);
    case 2: return screentext(kTextStatus);
    case 3: return screentext(kTextEquip);
    case 4: return screentext(kTextOrder);
    case 5: return screentext(kTextTeam);
    case 6:
      // This sub takes the caption of sub 5 or sub 4, depending on a bit in the general data.
      if (readbit(std::span<const int>(gen.data(), gen.size()), genBits, genbitteammenu))
        return screentext(kTextTeam);
      return screentext(kTextOrder);
    case 7:
    case 12: return screentext(kTextMap);
    case 8:
    case 13: return screentext(kTextSave);
    case 9: return "Load";
    case 10: return screentext(kTextQuit);
    case 11: return screentext(kTextVolume);
    default: return "";
  }
}

// The order matters: a missing caption is filled in first, codes are expanded next, and the cut
// comes last, so max_chars counts the characters shown and not those of the codes.
std::string menu_item_label(const MenuItemDefinition& item, const MenuDefinition& menu) {
  std::string text = item.caption;
  if (text.empty()) {
    switch (item.kind) {
      case 1: text = special_item_caption(item.sub); break;
      case 2:
        text = menu_name(item.sub);
        if (text.empty()) text = "Menu " + std::to_string(item.sub);
        break;
      case 3: text = "Text Box " + std::to_string(item.sub); break;
      case 4: text = getscriptname(item.sub, kScriptTriggerKind); break;
      default: break;
    }
  }
  // The text codes (heroes, plot strings, globals) are expanded in full; only
  // max_chars cuts what is shown. The bound lies far past anything a menu
  // can show; it keeps a caption of many long plot-string codes from
  // growing without end.
  expandtextcodes(text, kMenuLabelMaxBytes);
  if (menu.max_chars > 0 && static_cast<int>(text.size()) > menu.max_chars) {
    // The positive test above makes the conversion to size_t valid and lets 0 mean no limit.
    // Alignment 1 keeps the end of the text: "Inventory" cut to 4 gives "tory", otherwise "Inve".
    const size_t keep = static_cast<size_t>(menu.max_chars);
    text = menu.textalign == 1 ? text.substr(text.size() - keep) : text.substr(0, keep);
  }
  return text;
}

// The cache is asked first; on a miss the definition is loaded into a temporary menu, so no menu
// in use is touched.
std::string menu_name(int id) {
  std::string name = lookupcachedstring(menunamecache, id, gameprefix);
  if (!name.empty()) return name;
  MenuFiles files{joinpath(workfolder, "menus.bin"), joinpath(workfolder, "menuitem.bin")};
  MenuDefinition menu;
  load_menu_def(files, menu, id, true);
  // Only names are kept: an empty one is read again next time.
  if (!menu.name.empty()) cachestring(menunamecache, id, menu.name);
  return menu.name;
}

// Discards whatever the menu held. The captions stay empty, so menu_item_label finds them from the
// sub when they are needed.
void default_main_menu(MenuDefinition& menu) {
  clear_menu_def(menu);
  auto special = [&](int sub, int hide) {
    new_menu_item(menu, "", 1, sub);
    // The item just added is the last node of the list, as new_menu_item appends it.
    menu.itemlist.back().hide_if_disabled = hide;
  };
  for (int sub : {0, 1, 2, 3, 6}) special(sub, 0);
  // The -1 makes this item and the next, map and save, vanish while disabled; the others stay
  // visible.
  special(7, -1);
  special(8, -1);
  special(10, 0);
  special(11, 0);
  menu.translucent = -1;
  menu.min_chars = 14;
}
