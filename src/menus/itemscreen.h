// The items screen: the inventory in three columns under the command row
// "DONE", "AUTOSORT", "TRASH", drawn over the picture on screen. Stacks are
// swapped, thrown away and used outside battle (teaching a spell, casting an
// attack or asking for a text box).
#pragma once
#include <string>

#include "graphics/listnav.h"
#include "world/inventory.h"

// Entries of the command row.
constexpr int kItemsDone = -3, kItemsAutosort = -2, kItemsTrash = -1;
constexpr int kItemsNoSelection = -4;

struct ItemScreenState {
  int cursor = kItemsDone;     // entry under the cursor
  int sel = kItemsNoSelection; // entry picked for a swap or for TRASH
  int top = kItemsDone;        // first entry shown, a multiple of 3
  std::string info;            // the info line at the bottom
  int reuse = 0;               // -1: use the item under the cursor again next frame
  int textbox = -1;            // text box the screen returns, -1 none
  int quit = 0;                // -1 ends the screen
  MenuCursorState scroll;      // rows of three, for the scroll bar and page moves
  int refresh = 0;             // -1: rebuild the info line after this frame's input
};

// Entries shown at once: 21 rows of 3.
constexpr int kItemsShownEntries = 63;

void iteminfoline(ItemScreenState& state, const EntryBits& nodiscard);
void useinventoryitem(int slot, ItemScreenState& state, EntryBits& usable);
void inventoryscreeninput(ItemScreenState& state, EntryBits& usable, EntryBits& nodiscard);
// Runs the screen until it is left; returns the text box an item asked
// for (above 0), or 0. Controls 4 and 5 are 0 afterwards.
int inventoryscreen();
