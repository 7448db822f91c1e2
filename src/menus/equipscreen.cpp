/*
 * Lets the player change a hero's equipment, with one EquipScreenState passed between input and
 * drawing. In mode 0 slotinput moves through the slot column and switches heroes; choosing a slot
 * leads to mode 1, where iteminput picks from the items that fit, and both picking and cancelling
 * lead back. buildequiplists fills the names and lists, which hold inventory indexes, so it has to
 * run again after a change of hero or equipment. equippreview fills the stat differences that
 * drawstats adds to the hero's values.
 */
#include "menus/equipscreen.h"

#include <algorithm>

#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/items.h"
#include "gamedata/savepacking.h"
#include "gamedata/texts.h"
#include "graphics/boxes.h"
#include "graphics/input.h"
#include "graphics/text.h"
#include "menus/screenparts.h"
#include "menus/screentexts.h"
#include "world/controls.h"
#include "world/equipment.h"
#include "world/party.h"
#include "world/screenloop.h"
#include "world/tags.h"

namespace {

// Item record word: the equipment slot, 1 the weapon, 2..5 armour 1..4.
constexpr int kItemEquipSlotWord = 49;
// General data words 65..76: the caps of stats 0..11, none when 0 or less.
constexpr int kStatCapWord = 65;
// The list shows rows top to top + 17, which makes 18.
constexpr int kListRows = 17;     // rows of the item list minus 1
constexpr int kColumnChars = 8;   // the slot column's texts
constexpr int kCharWidth = 8;

// UI colours, named by their use here.
constexpr int kColourPlain = 1, kColourLower = 2, kColourHigher = 3, kColourBack = 7;
constexpr int kColourCursorBack = 8, kColourName = 13, kColourNothingBack = 18;

using ItemRecord = std::array<int, kItemWords>;

// Takes the item id + 1. For 0, no item, the record stays all zero, so its stat bonuses count as
// nothing in the preview.
ItemRecord itemrecord(int itemplus1) {
  ItemRecord rec{};
  if (itemplus1 >= 1) loaditemdata(rec, itemplus1 - 1);
  return rec;
}

int statcap(int stat) { return gen[static_cast<size_t>(kStatCapWord + stat)]; }

// The size is cast to int before 1 is taken off, so an empty inventory gives -1 and the loop over
// it does not run.
int lastentry() { return std::min(maxinventoryslot(), static_cast<int>(inventoryslots.size()) - 1); }

PartySlot& heroof(const EquipScreenState& state) { return party[static_cast<size_t>(state.hero)]; }

// The item id + 1 in an equipment slot, 0 when the slot is empty.
int held(const EquipScreenState& state, int where) { return heroof(state).eqstuff[static_cast<size_t>(where)]; }

// Valid only while the cursor is on an equipment slot: the remove and exit rows have no list, so
// callers check onequipslot or are in mode 1.
const std::vector<int>& listof(const EquipScreenState& state) { return state.lists[static_cast<size_t>(state.slot)]; }

bool onequipslot(const EquipScreenState& state) { return state.slot >= 0 && state.slot < equipslots; }

// An equipment slot that holds nothing and has nothing to put on.
bool nothingthere(const EquipScreenState& state, int where) {
  return held(state, where) == 0 && state.lists[static_cast<size_t>(where)].empty();
}

// The item id + 1 the row under the item cursor puts on.
int candidate(const EquipScreenState& state) {
  // The row after the last item stands for taking the equipment off. With three items, rows 0 to 2
  // give those items and row 3 gives the default weapon in the weapon slot or 0 in an armour slot.
  const std::vector<int>& list = listof(state);
  if (state.items.pt >= 0 && state.items.pt < static_cast<int>(list.size()))
    return inventoryslots[static_cast<size_t>(list[static_cast<size_t>(state.items.pt)])].id + 1;
  return state.slot == kWeaponSlot ? state.defaultweapon : 0;
}

// Used after a change of equipment. The inventory may have changed with it, so the old indexes in
// the lists must not be used again before the rebuild.
void leaveequiplist(EquipScreenState& state) {
  state.mode = 0;
  state.preview = {};
  buildequiplists(state);
}

// item is the id + 1, worked out by the caller before anything is removed; looking it up by list
// row after removeequipment could find a different inventory entry.
void equipfromlist(EquipScreenState& state, int item, Party& slots) {
  removeequipment(state.hero, state.slot, state.defaultweapon, slots, false);
  equipitem(item, state.hero, state.slot, state.defaultweapon, slots);
  leaveequiplist(state);
}

// Zeroes a control so that the press which ends this screen is not still set for code that reads
// the controls next.
void clearcontrol(int control) { controls[static_cast<size_t>(control)] = 0; }

// Mode 0: the slot column. True when the screen ends.
bool slotinput(EquipScreenState& state, Party& slots) {
  if (newlypressed(ccCancel)) {
    clearcontrol(ccUse);
    clearcontrol(ccCancel);
    return true;
  }
  // Left and right change the hero. A negative result from steppartyslot keeps the current one.
  // The lists are rebuilt because they depend on what the hero can wear.
  for (const auto& [control, step] : {std::pair{ccLeft, -1}, std::pair{ccRight, 1}}) {
    if (!newlypressed(control)) continue;
    const int next = steppartyslot(state.hero, step);
    if (next >= 0) state.hero = next;
    buildequiplists(state);
    interfacesound(genCursorSFX);
  }
  for (const auto& [control, step] : {std::pair{ccUp, -1}, std::pair{ccDown, 1}}) {
    if (!newlypressed(control)) continue;
    // Adding the row count keeps the remainder from going negative: up from row 0 gives the last
    // row.
    state.slot = (state.slot + step + kEquipColumnRows) % kEquipColumnRows;
    interfacesound(genCursorSFX);
  }
  if (!newlypressed(ccUse)) return false;
  if (onequipslot(state)) {
    // A slot opens when it holds something, even with no item to swap in, so that it can still be
    // emptied.
    if (!nothingthere(state, state.slot)) {
      state.mode = 1;
      // The list starts at its first row, and the preview is computed at once so that the first
      // draw in mode 1 already shows that row's changes.
      state.items.pt = state.items.top = 0;
      equippreview(state);
      interfacesound(genAcceptSFX);
    }
    updateitemtags();
  } else if (state.slot == kEquipRemoveRow) {
    interfacesound(genCancelSFX);
    for (int where = 0; where < equipslots; ++where)
      removeequipment(state.hero, where, state.defaultweapon, slots, true);
    buildequiplists(state);
    updateitemtags();
  } else {
    clearcontrol(ccUse);
    return true;
  }
  return false;
}

// Mode 1: the item list of the chosen slot.
void iteminput(EquipScreenState& state, Party& slots) {
  // count is also the number of the extra row below the items, so the cursor runs from 0 to count,
  // and use on that row takes the equipment off.
  const int count = static_cast<int>(listof(state).size());
  if (newlypressed(ccCancel)) {
    // Nothing was changed, so the lists still hold; only the preview is dropped, or mode 0 would
    // go on showing its differences.
    state.mode = 0;
    state.preview = {};
    interfacesound(genCancelSFX);
    return;
  }
  if (newlypressed(ccUp)) {
    state.items.pt = std::max(state.items.pt - 1, 0);
    if (state.items.pt < state.items.top) state.items.top -= 1;
    equippreview(state);
    interfacesound(genCursorSFX);
  }
  if (newlypressed(ccDown)) {
    state.items.pt = std::min(state.items.pt + 1, count);
    // The cursor moves one row at a time, so one row of scrolling is enough. From top 0, moving to
    // row 18 exceeds 0 + 17 and top becomes 1.
    if (state.items.pt > state.items.top + kListRows) state.items.top += 1;
    equippreview(state);
    interfacesound(genCursorSFX);
  }
  if (!newlypressed(ccUse)) return;
  if (state.items.pt >= count) {
    removeequipment(state.hero, state.slot, state.defaultweapon, slots, true);
    leaveequiplist(state);
    interfacesound(genCancelSFX);
  } else {
    equipfromlist(state, candidate(state), slots);
    interfacesound(genAcceptSFX);
  }
}

// The stat change as shown after the stat's name: "+n", "-n" or nothing.
std::string changetext(int change) {
  if (change > 0) return "+" + std::to_string(change);
  // to_string already writes the minus sign, so only a gain needs its sign added.
  if (change < 0) return std::to_string(change);
  return "";
}

// Shows each stat as it would be with the item under the cursor. In mode 0 the preview is zero, so
// the present values appear.
void drawstats(const EquipScreenState& state, int blink, int page) {
  const PartySlot& p = heroof(state);
  for (int i = 0; i < kStatCount; ++i) {
    const int y = 42 + 10 * i;
    const int change = state.preview[static_cast<size_t>(i)];
    const std::string name = i < static_cast<int>(statnames.size()) ? statnames[static_cast<size_t>(i)] : "";
    printoutlined(name + changetext(change), 20, y, uicolor(kColourPlain), page);
    int newmax = p.stats[1][static_cast<size_t>(i)] + change;
    // The sum is held to the stat's cap, but the change beside the name is not cut to fit: with a
    // cap of 99, a value of 95 and a change of 10, the row shows "+10" and 99.
    if (statcap(i) > 0) newmax = std::min(newmax, statcap(i));
    const int colour = change < 0 ? uicolor(kColourLower) : change > 0 ? blinkcolour(kColourHigher, blink) : uicolor(kColourPlain);
    printright(std::to_string(newmax), 148, y, colour, page);
  }
}

std::string slotcaption(int where) {
  return where == kWeaponSlot ? screentext(kTextWeapon) : armourslottext(where);
}

void drawslotcolumn(const EquipScreenState& state, int blink, int page) {
  for (int n = 0; n < kEquipColumnRows; ++n) {
    // The test of n comes first because the remove and exit rows have no entry in lists or
    // eqstuff.
    const bool empty = n < equipslots && nothingthere(state, n);
    // The cursor stops blinking on a slot with nothing to put on, held or not.
    const bool emptylist = n < equipslots && state.lists[static_cast<size_t>(n)].empty();
    if (n == state.slot)
      setprintcolors(emptylist ? uicolor(kColourHigher) : blinkcolour(kColourHigher, blink),
                     emptylist ? uicolor(kColourCursorBack) : blinkcolour(kColourBack, blink));
    else
      setprintcolors(uicolor(kColourPlain), uicolor(empty ? kColourNothingBack : kColourBack));
    printtext(state.texts[static_cast<size_t>(n)], 204, 45 + 9 * n, page);
  }
  if (!onequipslot(state)) return;
  const std::string caption = slotcaption(state.slot);
  const int length = static_cast<int>(caption.size());
  // Text and box share the centre 236. A caption of 6 characters starts at 212 and is 48 wide,
  // inside a box of 64.
  centerbox(236, 22, kCharWidth * length + 16, 16, 4, page);
  printoutlined(caption, 236 - 4 * length, 17, uicolor(kColourName), page);
}

void drawitemlist(const EquipScreenState& state, int blink, int page) {
  centerbox(236, 100, 96, 152, 4, page);
  const std::vector<int>& list = listof(state);
  const int count = static_cast<int>(list.size());
  // The bound is count itself, not count - 1, to include the row that takes the equipment off.
  for (int row = state.items.top; row <= std::min(state.items.top + kListRows, count); ++row) {
    std::string text;
    if (row < count)
      text = inventoryslots[static_cast<size_t>(list[static_cast<size_t>(row)])].text;
    else
      text = state.slot == kWeaponSlot ? state.defaulttext : state.nothingtext;
    if (row == state.items.pt)
      setprintcolors(blinkcolour(kColourHigher, blink), uicolor(kColourCursorBack));
    else
      setprintcolors(uicolor(kColourPlain), 0);
    printtext(text, 192, 28 + 8 * (row - state.items.top), page);
  }
}

// The large back box goes first and the panels over it. In mode 1 the list's taller box covers the
// panel that holds the slot column in mode 0.
void drawequipscreen(const EquipScreenState& state, int blink, int page) {
  centerboxtrans(160, 100, 304, 184, 1, page);
  centerbox(84, 18, 140, 16, 4, page);
  centerbox(84, 102, 140, 130, 4, page);
  centerbox(236, 75, 80, 78, 4, page);
  printcentred(heroof(state).name, 84, 13, uicolor(kColourName), page);
  drawstats(state, blink, page);
  if (state.mode == 0)
    drawslotcolumn(state, blink, page);
  else
    drawitemlist(state, blink, page);
}

}  // namespace

void buildequiplists(EquipScreenState& state) {
  const PartySlot& p = heroof(state);
  state.defaultweapon = p.stats[0][statDefaultWeapon];
  const std::string defaultname = state.defaultweapon >= 1 ? loaditemname(state.defaultweapon - 1) : "";
  // A default weapon without a visible name shows as the nothing text, so equipscreen must set
  // nothingtext before the first call.
  state.defaulttext = trimtrailingspace(defaultname).empty() ? state.nothingtext
                                                             : padright(defaultname, " ", kEquipNameChars);
  for (int where = 0; where < equipslots; ++where) {
    const int item = p.eqstuff[static_cast<size_t>(where)];
    // Padding to 8 characters gives each row a text background of equal width, and an empty slot
    // still shows as a bar.
    state.texts[static_cast<size_t>(where)] =
        item >= 1 ? padright(loaditemname(item - 1), " ", kColumnChars) : std::string(kColumnChars, ' ');
  }
  state.texts[kEquipRemoveRow] = padright(screentext(kTextEquipRemove), " ", kColumnChars);
  state.texts[kEquipExitRow] = padright(screentext(kTextEquipExit), " ", kColumnChars);
  for (auto& list : state.lists) list.clear();
  const int heroid = p.hero - 1;
  for (int e = 0; e <= lastentry(); ++e) {
    const InventoryEntry& entry = inventoryslots[static_cast<size_t>(e)];
    if (!entry.used) continue;
    const ItemRecord rec = itemrecord(entry.id + 1);
    // The record counts slots from 1, so an item that cannot be equipped, with 0, becomes -1 and
    // is skipped; a weapon becomes 0.
    const int where = rec[kItemEquipSlotWord] - 1;
    if (where < 0 || where >= equipslots || !itemwearable(rec, heroid)) continue;
    state.lists[static_cast<size_t>(where)].push_back(e);
  }
}

// Compares the bonuses of the item under the cursor with those of the item worn now: 5 against 3
// previews as 2. On the last row the comparison is with the default weapon or with no item, which
// shows what taking the equipment off would cost.
void equippreview(EquipScreenState& state) {
  if (!onequipslot(state)) return;
  const ItemRecord next = itemrecord(candidate(state));
  const ItemRecord now = itemrecord(held(state, state.slot));
  for (int i = 0; i < kStatCount; ++i) {
    int change = next[static_cast<size_t>(kItemStatBonusWord + i)] - now[static_cast<size_t>(kItemStatBonusWord + i)];
    if (statcap(i) > 0) change = std::min(change, statcap(i));
    state.preview[static_cast<size_t>(i)] = change;
  }
}

void equipscreen(int slot, Party& slots) {
  // An invalid slot or an empty one ends the call before any state is built, since the functions
  // here index the party by state.hero.
  if (slot < 0 || slot >= activeslots || slots[static_cast<size_t>(slot)].hero <= 0) return;
  EquipScreenState state;
  state.hero = slot;
  state.items.size = kListRows;
  state.nothingtext = padright(screentext(kTextNothing), " ", kEquipNameChars);
  buildequiplists(state);
  interfacesound(genAcceptSFX);
  refreshkeys();

  int blink = 0;
  ModalScreen screen = gamescreen(ScreenShow::overlay);
  screen.step = [&] {
    blink ^= 1;
    // Only slotinput can end the screen; cancelling in the item list just goes back to the slot
    // column.
    if (state.mode == 0) return slotinput(state, slots);
    iteminput(state, slots);
    return false;
  };
  screen.draw = [&](int page) { drawequipscreen(state, blink, page); };
  runscreen(screen);
  interfacesound(genCancelSFX);
  // iteminput does not update the item tags itself, so this call covers changes made from the item
  // list.
  updateitemtags();
}
