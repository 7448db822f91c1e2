/*
 * Runs the inventory as a grid of three columns whose entry numbers begin at -3, so the command
 * row and the stacks share one cursor. inventoryscreeninput changes the ItemScreenState once per
 * step; the step function then ends the screen if textbox or quit was set, and drawing reads the
 * same state. Two bit sets, built on entry, tell which entries can be used and which cannot be
 * discarded. Code that empties or moves a stack has to keep them in line with it.
 */
#include "menus/itemscreen.h"

#include <algorithm>
#include <array>

#include "audio/music.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/items.h"
#include "gamedata/savepacking.h"
#include "gamedata/texts.h"
#include "graphics/boxes.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "menus/fieldattacks.h"
#include "menus/screenparts.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/screenloop.h"

namespace {

// Words of an item record read here.
constexpr int kItemDescription = 9;   // length, then up to 35 characters
constexpr int kItemDescriptionChars = 35;
constexpr int kItemTeaches = 50;      // attack id + 1 taught when used
constexpr int kItemUse = 51;          // attack id + 1 cast, or minus a text box
constexpr int kItemConsumption = 73;  // 1 used up per use, 2 cannot be discarded
constexpr int kConsumedPerUse = 1;
constexpr int kNotDiscardable = 2;

constexpr int kColumns = 3;
constexpr int kColumnWidth = 96;
constexpr int kRowHeight = 8;
constexpr int kListX = 20, kListY = 12;
// Together with the three columns this gives a page of 20 * 3 + 3 = 63 entries, equal to
// kItemsShownEntries; the two must agree for paging and drawing to match.
constexpr int kScrollRows = 20;  // rows shown minus one
constexpr int kCommandChars = 11;

// The UI colours of the entries, named by their use here.
constexpr int kColourPlain = 1, kColourUnusable = 2, kColourFixed = 5, kColourPick = 7, kColourCursor = 8;
constexpr int kColourCursorUsable = 13, kColourCursorFixed = 16, kColourInfo = 13;

// The highest slot in use is capped by the array size, so a slot that passes validentry can index
// inventoryslots.
int lastentry() { return std::min(maxinventoryslot(), static_cast<int>(inventoryslots.size()) - 1); }

bool validentry(int slot) { return slot >= 0 && slot <= lastentry(); }

// Has no range check of its own: the command row and kItemsNoSelection are negative, so test with
// validentry first.
InventoryEntry& entry(int slot) { return inventoryslots[static_cast<size_t>(slot)]; }

std::array<int, kItemWords> itemrecord(int id) {
  std::array<int, kItemWords> record{};
  loaditemdata(record, id);
  return record;
}

// Floor division by 3, so the command row (-3..-1) is row -1.
int rowof(int entry) { return entry >= 0 ? entry / kColumns : -((-entry + kColumns - 1) / kColumns); }

bool newpress(int control) { return controls[static_cast<size_t>(control)] > 1; }

// Takes one item from the entry, emptying it at 0; true when it emptied.
// (The map world's useupitem does the same for the other callers.)
bool takeoneitem(int slot) {
  // A reference, so the count and the reset below change the inventory itself. The slot's text is
  // renewed in both outcomes, after the entry has its new contents.
  InventoryEntry& e = entry(slot);
  e.num -= 1;
  if (e.num <= 0) {
    e = InventoryEntry{};
    inventoryslottext(slot);
    return true;
  }
  inventoryslottext(slot);
  return false;
}

// An emptied slot must lose its usable bit. The nodiscard bit needs no care: an item is consumed
// only if its consumption word is 1, while that bit is set only for 2.
void consumeone(int slot, EntryBits& usable) {
  if (takeoneitem(slot)) setentrybit(usable, slot, 0);
}

// Padding to 11 characters gives the three captions the same width, so the cursor's background
// colour is equally wide on each.
std::array<std::string, kColumns> commandcaptions() {
  return {padright(getglobaltext(35, "DONE", 10), " ", kCommandChars),
          padright(getglobaltext(36, "AUTOSORT", 10), " ", kCommandChars),
          padright(getglobaltext(37, "TRASH", 10), " ", kCommandChars)};
}

// Only sets bits and never clears one, so it expects fresh sets. The three commands count as
// usable, which gives them the plain colour instead of the unusable one.
void buildbits(EntryBits& usable, EntryBits& nodiscard) {
  for (int e = kItemsDone; e <= kItemsTrash; ++e) setentrybit(usable, e, 1);
  for (int slot = 0; slot <= lastentry(); ++slot) {
    const InventoryEntry& e = entry(slot);
    if (!e.used) continue;
    const std::array<int, kItemWords> record = itemrecord(e.id);
    if (record[kItemTeaches] > 0 || record[kItemUse] != 0) setentrybit(usable, slot, 1);
    if (record[kItemConsumption] == kNotDiscardable) setentrybit(nodiscard, slot, 1);
  }
}

void drawentries(const ItemScreenState& state, const EntryBits& usable, const EntryBits& nodiscard,
                 const std::array<std::string, kColumns>& commands, int blink, int page) {
  const int last = lastentry();
  for (int e = state.top; e <= std::min(state.top + kItemsShownEntries - 1, last); ++e) {
    // Later tests override earlier ones: a fixed item hides whether it is usable, the cursor
    // replaces both colours, and the picked entry replaces even the cursor's.
    int fg = uicolor(kColourUnusable), bg = 0;
    const bool canuse = entrybit(usable, e), fixed = entrybit(nodiscard, e);
    if (canuse) fg = uicolor(kColourPlain);
    if (fixed) fg = uicolor(kColourFixed);
    if (e == state.cursor) {
      fg = uicolor(canuse ? kColourCursorUsable : kColourPlain);
      if (fixed) fg = uicolor(kColourCursorFixed);
      bg = uicolor(kColourCursor);
    }
    if (e == state.sel) {
      fg = uicolor(e == state.cursor ? uiSelectedItem + blink : kColourPlain);
      bg = uicolor(kColourPick + blink);
    }
    setprintcolors(fg, bg);
    // Commands map to captions by e + 3: -3 is caption 0 and -1 is caption 2.
    const std::string& text = e < 0 ? commands[static_cast<size_t>(e - kItemsDone)] : entry(e).text;
    // Adding 3 before the remainder keeps the column from going negative: entry -2 is column 1, x
    // 116. With top at -3, entry 5 is on row 8 / 3 = 2, y 28.
    printtext(text, ((e + kColumns) % kColumns) * kColumnWidth + kListX,
              (e - state.top) / kColumns * kRowHeight + kListY, page);
  }
}

}  // namespace

void iteminfoline(ItemScreenState& state, const EntryBits& nodiscard) {
  state.info.clear();
  // The command row is never a valid entry, so this case and the item description below exclude
  // each other.
  if (state.sel >= 0 && state.cursor == kItemsTrash && validentry(state.sel) && entry(state.sel).used) {
    const std::string& text = entry(state.sel).text;
    state.info = getglobaltext(41, "Discard", 10) + " " + text;
    if (entrybit(nodiscard, state.sel)) state.info = getglobaltext(42, "Cannot", 10) + " " + text + "!";
  }
  if (validentry(state.cursor) && entry(state.cursor).used) {
    const std::array<int, kItemWords> record = itemrecord(entry(state.cursor).id);
    state.info = readunpackedstring(record, kItemDescription, kItemDescriptionChars);
  }
}

// Teaching takes precedence over the use word, and a positive use word casts while a negative one
// asks for a text box. An item with neither does nothing.
void useinventoryitem(int slot, ItemScreenState& state, EntryBits& usable) {
  if (!validentry(slot) || !entry(slot).used) return;
  const std::array<int, kItemWords> record = itemrecord(entry(slot).id);
  const bool consumable = record[kItemConsumption] == kConsumedPerUse;
  const std::string caption = entry(slot).text;
  if (record[kItemTeaches] > 0) {
    restartsfx(gen[genAcceptSFX]);
    // A result of 0 from the picker leaves the item unspent and does not ask for another use.
    if (fieldtargetpicker(-1, record[kItemTeaches] - 1, caption, 0) == 0) return;
    // Makes the next input step use the item under the cursor again. The repetition ends when the
    // picker returns 0, or when the stack has run out and the check at the top returns.
    state.reuse = -1;
    if (consumable) {
      consumeone(slot, usable);
      state.refresh = -1;
    }
  } else if (record[kItemUse] > 0) {
    restartsfx(gen[genAcceptSFX]);
    if (fieldtargetpicker(record[kItemUse] - 1, -1, caption, 0) != 0) {
      state.reuse = -1;
      if (consumable) consumeone(slot, usable);
    }
    state.refresh = -1;
  } else if (record[kItemUse] < 0) {
    if (consumable) consumeone(slot, usable);
    // The sign marks the kind of use: a word of -7 asks for text box 7. The step function sees a
    // value of 0 or more and closes the screen.
    state.textbox = -record[kItemUse];
    restartsfx(gen[genAcceptSFX]);
  }
}

// Expects a selection to be either kItemsNoSelection or a slot. Several branches return early so
// that one press of use does a single thing and no cursor move follows in the same step.
void inventoryscreeninput(ItemScreenState& state, EntryBits& usable, EntryBits& nodiscard) {
  const int last = lastentry();
  const int page = state.scroll.size * kColumns + kColumns;
  state.refresh = 0;
  if (state.reuse) {
    // Cleared before the call because useinventoryitem may set it again. Keys are not looked at in
    // this step. The cursor still stands on the item, since the first use needs cursor and
    // selection on the same entry.
    state.reuse = 0;
    useinventoryitem(state.cursor, state, usable);
    return;
  }
  if (newpress(ccCancel)) {
    // The first cancel drops the selection; only a cancel without one leaves the screen.
    if (state.sel >= 0) {
      state.sel = kItemsNoSelection;
      restartsfx(gen[genCancelSFX]);
    } else {
      state.quit = -1;
    }
  }
  if (newpress(ccUse)) {
    if (state.cursor == kItemsDone) state.quit = -1;
    if (state.cursor == kItemsAutosort) autosortinventory(usable, nodiscard);
    if (state.cursor == kItemsTrash && validentry(state.sel) && !entrybit(nodiscard, state.sel)) {
      if (entry(state.sel).used) restartsfx(gen[genAcceptSFX]);
      // Throws away the whole stack. The selection is needed as the index for all of this, so it
      // is reset last.
      entry(state.sel) = InventoryEntry{};
      inventoryslottext(state.sel);
      setentrybit(usable, state.sel, 0);
      state.sel = kItemsNoSelection;
      state.refresh = -1;
      return;
    }
    if (validentry(state.sel) && validentry(state.cursor)) {
      // Kept in a copy because the selection is dropped before the swap or use. Pressing use twice
      // on one entry uses it, while a different second entry swaps the two.
      const int picked = state.sel;
      state.sel = kItemsNoSelection;
      if (picked != state.cursor) {
        swapinventoryslots(picked, state.cursor, usable, nodiscard);
        state.refresh = -1;
        restartsfx(gen[genAcceptSFX]);
      } else if (entry(picked).used && entrybit(usable, picked)) {
        useinventoryitem(picked, state, usable);
      }
      return;
    }
    // The first press only picks. An empty entry can be picked too, so a stack can also be swapped
    // with it from that side.
    if (state.sel == kItemsNoSelection && validentry(state.cursor)) {
      state.sel = state.cursor;
      restartsfx(gen[genAcceptSFX]);
      return;
    }
  }
  // The test stops the command row from moving up; entry 1 goes to -2, the middle command.
  if (newpress(ccUp) && state.cursor >= 0) {
    restartsfx(gen[genCursorSFX]);
    state.cursor -= kColumns;
    state.refresh = -1;
    if (state.cursor < state.top) state.top -= kColumns;
  }
  // A move of one row down must still land on an existing entry, hence the limit of last - 3.
  if (newpress(ccDown) && state.cursor <= last - kColumns) {
    restartsfx(gen[genCursorSFX]);
    state.cursor += kColumns;
    state.refresh = -1;
    if (state.cursor > state.top + kItemsShownEntries - 1) state.top += kColumns;
  }
  if (newpress(ccLeft)) {
    restartsfx(gen[genCursorSFX]);
    // The remainder keeps the dividend's sign, so DONE (-3) counts as a first column.
    if (state.cursor % kColumns == 0)
      state.cursor += kColumns - 1;
    else
      state.cursor -= 1;
    state.refresh = -1;
  }
  if (newpress(ccRight)) {
    restartsfx(gen[genCursorSFX]);
    // Adding 3 lets -1 count as a last column, since -1 % 3 is -1 but 2 % 3 is 2. Right from there
    // wraps to -3, as 5 wraps to 3.
    if ((state.cursor + kColumns) % kColumns == kColumns - 1)
      state.cursor -= kColumns - 1;
    else if (state.cursor + 1 <= last)
      state.cursor += 1;
    state.refresh = -1;
  }
  if (keystatus(scPageUp) > 1) {
    restartsfx(gen[genCursorSFX]);
    // Overshoot is taken back in whole rows so the column stays: entry 10 goes to -53 and then up
    // in threes to -2, again the middle column.
    state.cursor -= page;
    while (state.cursor < kItemsDone) state.cursor += kColumns;
    while (state.cursor < state.top) state.top -= kColumns;
    state.refresh = -1;
  }
  if (keystatus(scPageDown) > 1) {
    restartsfx(gen[genCursorSFX]);
    // With last at 98, entry 50 goes to 113 and back to 98, the same column. A top of -3 then
    // rises to 36, the first multiple of 3 that shows entry 98.
    state.cursor += page;
    while (state.cursor > last) state.cursor -= kColumns;
    while (state.cursor >= state.top + page) state.top += kColumns;
    state.refresh = -1;
  }
}

int inventoryscreen() {
  const int last = lastentry();
  ItemScreenState state;
  // Row -1 is the command row, so the scroll range covers it as well as the stacks.
  state.scroll.first = -1;
  state.scroll.last = rowof(last);
  state.scroll.size = kScrollRows;
  const std::array<std::string, kColumns> commands = commandcaptions();

  EntryBits usable = newentrybits(), nodiscard = newentrybits();
  buildbits(usable, nodiscard);
  iteminfoline(state, nodiscard);
  restartsfx(gen[genAcceptSFX]);
  refreshkeys();

  int result = 0;
  int blink = 0;
  // Drawn over the screen as it was.
  ModalScreen screen = gamescreen(ScreenShow::overlay, ScreenExit::clearusecancel);
  screen.step = [&] {
    blink ^= 1;
    inventoryscreeninput(state, usable, nodiscard);
    // Tested before quit, so a requested text box is handed back as the result.
    if (state.textbox >= 0) {
      result = state.textbox;
      return true;
    }
    if (state.quit) {
      restartsfx(gen[genCancelSFX]);
      return true;
    }
    return false;
  };
  screen.draw = [&](int page) {
    // Input in the same frame sets refresh, so the item record is read again only when something
    // changed, not at every redraw.
    if (state.refresh) iteminfoline(state, nodiscard);
    state.scroll.pt = rowof(state.cursor);
    state.scroll.top = rowof(state.top);
    // The box grows by 8 for each full row up to a height of 180: 30 entries give 10 * 8 + 20 =
    // 100.
    edgeboxstyle(8, 5, 304, std::min(180, (last + 1) / kColumns * kRowHeight + 20), 0, page, false, false);
    drawentries(state, usable, nodiscard, commands, blink, page);
    centerboxtrans(160, 192, 312, 16, 4, page);
    printoutlined(state.info, centertextx(state.info, 160), 187, uicolor(kColourInfo), page);
    listscrollbar(state.scroll, RectType{20, 12, 287, 168}, 0, page);
  };
  // A repeated use of the item does not wait a frame.
  screen.waitframe = [&] { return !state.reuse; };
  runscreen(screen);
  return result;
}
