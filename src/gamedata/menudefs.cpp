/*
 * Loads, stores and copies menus, whose header lives in one file and whose items are scattered
 * through another, tied to their menu by an owner word. Loading gathers the items by sort order
 * into a list that owns them, then builds a vector of pointers into that list as the display
 * order. That view must be rebuilt whenever the list or an item's disabled or hiding state
 * changes. Storing frees the menu's old item records before reusing or appending some. The highest
 * item record number is shared through gen, which loading corrects and storing raises.
 */
#include "gamedata/menudefs.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"

namespace {

constexpr int kMenuBinId = 5;
constexpr int kMenuItemBinId = 6;
constexpr int kMenuWrittenBytes = 46;  // bytes 46.. of a record are reserved
constexpr int kItemWrittenBytes = 64;

// The record size a file stores; 0 (no entry in "binsize.bin") would put
// every record at byte 0, so the current size stands in for it.
int recordbytes(int id) {
  // The size comes from the game's own table, so a record may be shorter or longer than the bytes
  // handled here; callers must allow for both.
  int size = getbinsize(id);
  return size > 0 ? size : curbinsize(id);
}

// The position in this array is the flag's bit number in the stored word, so reordering it would
// change the meaning of existing files. The pointers refer into m and are valid only while it
// stays in place.
std::array<int*, kMenuFlagCount> menuflags(MenuDefinition& m) {
  return {&m.translucent,    &m.no_scrollbar, &m.allow_gameplay,
          &m.suspend_player, &m.no_box,       &m.no_close,
          &m.no_controls,    &m.prevent_main_menu, &m.advance_textbox};
}

// Same order as the eight stored words at bytes 30 to 44; loading, storing, copying and clearing
// all go through it.
std::array<int*, 8> layoutwords(MenuDefinition& m) {
  return {&m.offset_x, &m.offset_y, &m.anchor_x, &m.anchor_y,
          &m.textalign, &m.min_chars, &m.max_chars, &m.bordersize};
}

// A 16-bit length, then `max` bytes, zero-padded.
void putbytestring(std::vector<uint8_t>& rec, int at, int max, const std::string& text) {
  // The field takes max + 2 bytes: a menu name at byte 0 with max 20 ends at byte 21, and the next
  // word starts at 22.
  int n = std::min<int>(max, static_cast<int>(text.size()));
  writele16(&rec[at], n);
  for (int i = 0; i < max; ++i) rec[at + 2 + i] = i < n ? static_cast<uint8_t>(text[i]) : 0;
}

std::string getbytestring(const std::vector<uint8_t>& rec, int at, int max) {
  // The stored length is held to 0..max, so a bad one can't read past the field.
  int n = std::clamp(readle16(&rec[at]), 0, max);
  return std::string(reinterpret_cast<const char*>(&rec[at + 2]), static_cast<size_t>(n));
}

// The record at byte `at`; bytes past the end of the file read as 0. False
// when no byte of it is there.
bool readat(std::FILE* f, int64_t at, std::vector<uint8_t>& rec) {
  // Callers reuse one buffer for many records, so it is cleared first; otherwise a short read
  // would leave bytes of the previous record.
  std::fill(rec.begin(), rec.end(), 0);
  ByteReader r = ByteReader::wholefile(f);
  return r.seek(at) && r.readsome(rec) > 0;
}

bool writeat(std::FILE* f, int64_t at, const std::vector<uint8_t>& rec) {
  if (std::fseek(f, static_cast<long>(at), SEEK_SET) != 0) return false;
  return std::fwrite(rec.data(), 1, rec.size(), f) == rec.size();
}

// Gives the raw owner word: menu id + 1, or 0 for a free record. A record past the end of the file
// reads as 0 and so counts as free.
int itemowner(std::FILE* f, int record) {
  std::vector<uint8_t> w(2, 0);
  readat(f, static_cast<int64_t>(record) * recordbytes(kMenuItemBinId), w);
  return readle16(w.data());
}

// The owner word is at 0, the caption field at 2..41 and eleven words at 42..63. A menuid of -1
// writes owner 0, which marks the record free.
std::vector<uint8_t> itembytes(const MenuItemDefinition& item, int menuid, int sortorder) {
  std::vector<uint8_t> rec(kItemWrittenBytes, 0);
  writele16(&rec[0], menuid + 1);
  putbytestring(rec, 2, kMenuItemCaptionChars, item.caption);
  const int words[] = {sortorder, item.kind, item.sub, item.tag1, item.tag2, item.settag,
                       item.togtag, pack_item_bits(item), item.extra[0], item.extra[1],
                       item.extra[2]};
  for (int i = 0; i < 11; ++i) writele16(&rec[42 + 2 * i], words[i]);
  return rec;
}

bool writeitem(std::FILE* f, const MenuItemDefinition& item, int record, int menuid, int sortorder) {
  std::vector<uint8_t> rec = itembytes(item, menuid, sortorder);
  int size = recordbytes(kMenuItemBinId);
  // A stored record smaller than ours must not spill into the next record.
  if (size < kItemWrittenBytes) rec.resize(static_cast<size_t>(size));
  return writeat(f, static_cast<int64_t>(record) * size, rec);
}

}  // namespace

MenuDefinition::MenuDefinition(const MenuDefinition& other) { *this = other; }

MenuDefinition& MenuDefinition::operator=(const MenuDefinition& other) {
  // Without this test, clearing items below would also empty other.items, and the view would not
  // be rebuilt.
  if (this == &other) return *this;
  record = other.record;
  handle = other.handle;
  name = other.name;
  boxstyle = other.boxstyle;
  textcolor = other.textcolor;
  maxrows = other.maxrows;
  itemlist = other.itemlist;
  std::array<int*, kMenuFlagCount> to = menuflags(*this);
  // The const_cast only lets the shared pointer table be used; other is read, not changed.
  std::array<int*, kMenuFlagCount> from = menuflags(const_cast<MenuDefinition&>(other));
  for (int i = 0; i < kMenuFlagCount; ++i) *to[i] = *from[i];
  x = other.x;
  y = other.y;
  wide = other.wide;
  high = other.high;
  std::array<int*, 8> lto = layoutwords(*this);
  std::array<int*, 8> lfrom = layoutwords(const_cast<MenuDefinition&>(other));
  for (int i = 0; i < 8; ++i) *lto[i] = *lfrom[i];
  // The copied pointers would lead into other's list, so the view is built anew. If other had no
  // view, the copy gets none either, even when its list has items.
  items.clear();
  if (!other.items.empty()) rebuild_menu_items(*this);
  return *this;
}

// Any nonzero flag sets its bit: translucent (bit 0) and no_box (bit 4) give 1 + 16 = 17.
int pack_menu_bits(const MenuDefinition& menu) {
  std::array<int*, kMenuFlagCount> flags = menuflags(const_cast<MenuDefinition&>(menu));
  int bits = 0;
  for (int b = 0; b < kMenuFlagCount; ++b)
    if (*flags[b]) bits |= 1 << b;
  return bits;
}

void unpack_menu_bits(MenuDefinition& menu, int bits) {
  std::array<int*, kMenuFlagCount> flags = menuflags(menu);
  for (int b = 0; b < kMenuFlagCount; ++b) *flags[b] = (bits >> b) & 1 ? -1 : 0;
}

int pack_item_bits(const MenuItemDefinition& item) {
  return (item.hide_if_disabled ? 1 : 0) | (item.close_if_selected ? 2 : 0);
}

void unpack_item_bits(MenuItemDefinition& item, int bits) {
  item.hide_if_disabled = bits & 1 ? -1 : 0;
  item.close_if_selected = bits & 2 ? -1 : 0;
}

// Both go together, since the view's pointers would dangle once the list nodes are gone.
void free_menu_items(MenuDefinition& menu) {
  menu.items.clear();
  menu.itemlist.clear();
}

// Two passes keep the list order within each group. With items A, B, C and B disabled and hidden
// while disabled, the view becomes A, C, B. The list itself, and so the stored order, does not
// change.
void rebuild_menu_items(MenuDefinition& menu) {
  menu.items.clear();
  for (MenuItemDefinition& it : menu.itemlist)
    if (!(it.disabled && it.hide_if_disabled)) menu.items.push_back(&it);
  for (MenuItemDefinition& it : menu.itemlist)
    if (it.disabled && it.hide_if_disabled) menu.items.push_back(&it);
}

void clear_menu_def(MenuDefinition& menu) {
  menu.record = -1;
  menu.handle = 0;
  menu.name.clear();
  menu.boxstyle = menu.textcolor = menu.maxrows = 0;
  for (int* w : layoutwords(menu)) *w = 0;
  free_menu_items(menu);
  unpack_menu_bits(menu, 0);
}

void load_menu_def(const MenuFiles& files, MenuDefinition& menu, int id, bool noitems) {
  if (id < 0 || id > gen[genMaxMenu]) {
    clear_menu_def(menu);
    return;
  }
  menu.record = id;
  // Starts as zeros, so a missing file gives a blank menu that still carries the requested record
  // number.
  std::vector<uint8_t> rec(kMenuWrittenBytes, 0);
  if (FileHandle f = openforread(files.menufile))
    readat(f.get(), static_cast<int64_t>(id) * recordbytes(kMenuBinId), rec);
  int size = recordbytes(kMenuBinId);
  // Words a shorter stored record lacks read as 0.
  if (size < kMenuWrittenBytes) std::fill(rec.begin() + std::max(size, 0), rec.end(), 0);
  menu.name = getbytestring(rec, 0, kMenuNameChars);
  menu.boxstyle = readle16(&rec[22]);
  menu.textcolor = readle16(&rec[24]);
  menu.maxrows = readle16(&rec[26]);
  unpack_menu_bits(menu, readle16(&rec[28]));
  std::array<int*, 8> layout = layoutwords(menu);
  for (int i = 0; i < 8; ++i) *layout[i] = readle16(&rec[30 + 2 * i]);
  free_menu_items(menu);
  if (!noitems) load_menu_items(files, menu, id);
}

void load_menu_items(const MenuFiles& files, MenuDefinition& menu, int id) {
  // Done before opening, so a missing item file leaves the menu without items rather than with old
  // ones.
  free_menu_items(menu);
  FileHandle f = openforread(files.itemfile);
  if (!f) return;
  int size = recordbytes(kMenuItemBinId);
  int64_t length = filelength(f.get());
  // Rounding to nearest counts a last record that is more than half there: 250 bytes at 64 each
  // gives 3.9, so 4.
  int count = static_cast<int>(std::nearbyint(static_cast<double>(length) / size));
  if (count != gen[genMaxMenuItem] + 1) {
    debug("menuitem.bin record count sanity check failed " + std::to_string(gen[genMaxMenuItem]) + "->" +
          std::to_string(count - 1));
    // The file wins over gen, and the corrected value also bounds the scan below and later stores.
    gen[genMaxMenuItem] = count - 1;
  }
  // By sort order; a later record with the same order replaces an earlier one.
  std::map<int, MenuItemDefinition> found;
  int top = 0;
  std::vector<uint8_t> rec(kItemWrittenBytes, 0);
  for (int r = 0; r <= gen[genMaxMenuItem]; ++r) {
    readat(f.get(), static_cast<int64_t>(r) * size, rec);
    if (size < kItemWrittenBytes) std::fill(rec.begin() + size, rec.end(), 0);
    if (readle16(&rec[0]) != id + 1) continue;
    int order = readle16(&rec[42]);
    // A negative sort order has no place in the menu.
    if (order < 0) {
      debug("menu " + std::to_string(id) + " item record " + std::to_string(r) +
            " has negative sort order " + std::to_string(order));
      continue;
    }
    MenuItemDefinition item;
    item.caption = getbytestring(rec, 2, kMenuItemCaptionChars);
    item.kind = readle16(&rec[44]);
    item.sub = readle16(&rec[46]);
    item.tag1 = readle16(&rec[48]);
    item.tag2 = readle16(&rec[50]);
    item.settag = readle16(&rec[52]);
    item.togtag = readle16(&rec[54]);
    unpack_item_bits(item, readle16(&rec[56]));
    for (int i = 0; i < 3; ++i) item.extra[i] = readle16(&rec[58 + 2 * i]);
    found[order] = item;
    top = std::max(top, order);
  }
  // Gaps in the sort orders are skipped. One line per menu tells of them:
  // a single item with a large sort order would otherwise log every gap.
  int next = 0, firstgap = -1;
  for (const auto& [order, item] : found) {
    // Only the first gap is remembered. Orders 0, 1, 3, 7 give firstgap 2, top 7 and 8 - 4 = 4
    // missing orders. The list closes the gaps, so the next store numbers these items 0 to 3.
    if (order != next && firstgap < 0) firstgap = next;
    menu.itemlist.push_back(item);
    next = order + 1;
  }
  const int gaps = top + 1 - static_cast<int>(found.size());
  // With no items found, top is 0 and gaps is 1; testing top keeps an empty menu from being
  // logged.
  if (top > 0 && gaps > 0) {
    std::string line = "menu " + std::to_string(id) + " item " + std::to_string(firstgap) +
                       " could not be found in " + files.itemfile;
    if (gaps > 1) line += " (" + std::to_string(gaps) + " sort orders missing)";
    debug(line);
  }
  rebuild_menu_items(menu);
}

bool store_menu_def(const MenuFiles& files, MenuDefinition& menu, int record) {
  if (record < 0) {
    debug("store_menu_def: invalid menu record " + std::to_string(record));
    return false;
  }
  std::vector<uint8_t> rec(kMenuWrittenBytes, 0);
  putbytestring(rec, 0, kMenuNameChars, menu.name);
  writele16(&rec[22], menu.boxstyle);
  writele16(&rec[24], menu.textcolor);
  writele16(&rec[26], menu.maxrows);
  writele16(&rec[28], pack_menu_bits(menu));
  std::array<int*, 8> layout = layoutwords(menu);
  for (int i = 0; i < 8; ++i) writele16(&rec[30 + 2 * i], *layout[i]);
  int size = recordbytes(kMenuBinId);
  if (size < kMenuWrittenBytes) rec.resize(static_cast<size_t>(size));
  FileHandle f = openforreadwrite(files.menufile);
  if (!f || !writeat(f.get(), static_cast<int64_t>(record) * size, rec)) {
    debug("store_menu_def: could not write " + files.menufile);
    return false;
  }
  // Lets go of the menu file before the item file is opened. A failed menu write has already
  // returned, leaving the items as they were.
  f.reset();
  return store_menu_items(files, menu, record);
}

// Relies on gen[genMaxMenuItem] matching the file: if it were too low, appended items would land
// on existing records.
bool store_menu_items(const MenuFiles& files, const MenuDefinition& menu, int id) {
  FileHandle f = openforreadwrite(files.itemfile);
  if (!f) {
    debug("store_menu_items: could not write " + files.itemfile);
    return false;
  }
  const MenuItemDefinition blank;
  bool ok = true;
  // Every old record is freed before any is reused, so a shorter menu leaves no stale items.
  // Calling writeitem ahead of `&& ok` keeps going after a failure while still remembering it.
  for (int r = 0; r <= gen[genMaxMenuItem]; ++r)
    if (itemowner(f.get(), r) == id + 1) ok = writeitem(f.get(), blank, r, -1, 0) && ok;
  auto next = menu.itemlist.begin();
  int order = 0;
  // Free records are filled lowest first. With three items, records 2 and 4 free and a maximum of
  // 5, they go to 2, 4 and a new record 6, with sort orders 0, 1 and 2.
  for (int r = 0; r <= gen[genMaxMenuItem] && next != menu.itemlist.end(); ++r) {
    if (itemowner(f.get(), r) != 0) continue;
    ok = writeitem(f.get(), *next++, r, id, order++) && ok;
  }
  for (; next != menu.itemlist.end(); ++next) {
    // Raised before the write because the new maximum is also the number of the record being
    // appended.
    gen[genMaxMenuItem] += 1;
    ok = writeitem(f.get(), *next, gen[genMaxMenuItem], id, order++) && ok;
  }
  return ok;
}
