/*
 * Edits the global inventoryslots array in place and rebuilds a stack's display text whenever its
 * count changes. Adding and sorting stop at the last slot in use, while swapping and text
 * rebuilding accept any index within the array. The items screen's two bit sets travel with the
 * entries in a swap, so the sort can go on testing the usable bits while it moves stacks.
 */
#include "world/inventory.h"

#include <algorithm>

#include "audio/music.h"
#include "base/binfile.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/savepacking.h"
#include "gamedata/texts.h"
#include "world/gamestate.h"

namespace {

constexpr int kCommandEntries = 3;  // the command row: entries -3..-1

// The last entry in use, within the array.
int lastentry() { return std::min(maxinventoryslot(), static_cast<int>(inventoryslots.size()) - 1); }

InventoryEntry& entry(int i) { return inventoryslots[static_cast<size_t>(i)]; }

}  // namespace

// The added 1 rounds up, so the last entry's bit, kInventorySlots + 2, still has an int to live
// in.
EntryBits newentrybits() { return EntryBits((kInventorySlots + kCommandEntries) / 16 + 1, 0); }

int entrybit(const EntryBits& bits, int entry) { return readbit(bits, 0, entry + kCommandEntries); }

void setentrybit(EntryBits& bits, int entry, int value) { setbit(bits, 0, entry + kCommandEntries, value); }

void additems(int itemidplus1, int count) {
  // Counts come from game data and scripts: nothing below 1 is added.
  if (count < 1 || itemidplus1 < 1) return;
  const int id = itemidplus1 - 1;
  const int last = lastentry();
  int remaining = count;
  for (int i = 0; i <= last; ++i) {
    InventoryEntry& e = entry(i);
    if (!e.used || e.id != id || e.num >= kMaxStack) continue;
    const int room = kMaxStack - e.num;
    // A stack of 95 with 10 to add has room for 4: it fills to 99 and 6 go on to later stacks.
    if (room < remaining) {
      e.num = kMaxStack;
      inventoryslottext(i);
      remaining -= room;
      continue;
    }
    e.num += remaining;
    inventoryslottext(i);
    return;
  }
  // What is left can take several empty entries: 150 becomes stacks of 99 and 51.
  for (int i = 0; i <= last; ++i) {
    InventoryEntry& e = entry(i);
    if (e.used) continue;
    e.used = -1;
    e.id = id;
    e.num = std::min(remaining, kMaxStack);
    remaining -= e.num;
    inventoryslottext(i);
    if (remaining == 0) return;
  }
}

void inventoryslottext(int slot) {
  if (slot < 0 || slot >= static_cast<int>(inventoryslots.size())) return;
  InventoryEntry& e = entry(slot);
  if (!e.used) {
    e.text = std::string(kStackTextChars, ' ');
    return;
  }
  const std::string name = padright(loaditemname(e.id).substr(0, kStackNameChars), " ", kStackNameChars);
  const std::string count = spacesignstr(e.num);
  e.text = name + kCountMark + count.substr(count.size() - 2);
}

void swapinventoryslots(int a, int b, EntryBits& usable, EntryBits& nodiscard) {
  const int n = static_cast<int>(inventoryslots.size());
  if (a < 0 || b < 0 || a >= n || b >= n) return;
  std::swap(entry(a), entry(b));
  for (EntryBits* bits : {&usable, &nodiscard}) {
    const int bita = entrybit(*bits, a), bitb = entrybit(*bits, b);
    setentrybit(*bits, a, bitb);
    setentrybit(*bits, b, bita);
  }
}

void autosortinventory(EntryBits& usable, EntryBits& nodiscard) {
  const int last = lastentry();
  bool moved = false;
  // Each gap takes the nearest stack after it, so this pass keeps the stacks' order.
  for (int i = 0; i < last; ++i) {
    if (entry(i).used) continue;
    for (int j = i + 1; j <= last; ++j) {
      if (!entry(j).used) continue;
      swapinventoryslots(i, j, usable, nodiscard);
      moved = true;
      break;
    }
  }
  // This pass may reorder the rest: with A and B not usable and C usable, A, B, C becomes C, B, A.
  for (int i = 0; i < last; ++i) {
    if (entrybit(usable, i)) continue;
    for (int j = i + 1; j <= last; ++j) {
      if (!entrybit(usable, j)) continue;
      swapinventoryslots(i, j, usable, nodiscard);
      moved = true;
      break;
    }
  }
  restartsfx(gen[moved ? genAcceptSFX : genCancelSFX]);
}
