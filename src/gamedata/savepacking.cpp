/*
 * Copies NPC instances and inventory slots between their arrays and a flat save buffer, with the
 * caller's position passed from one call to the next. Packing and unpacking must run in the same
 * order with the same counts and slot ranges, because the buffer carries no markers to realign on.
 * Going in, array sizes limit what is copied; coming out, items pass checkslot and NPCs pass
 * checknpcplacement before the game uses them.
 */
#include "gamedata/savepacking.h"

#include <algorithm>

#include "base/debuglog.h"
#include "gamedata/general.h"

namespace {

const std::string kEmptySlotText(11, ' ');

// Buffer access that never leaves the buffer: reads outside give 0.
int getat(std::span<const int> buf, int pos) {
  return pos >= 0 && pos < static_cast<int>(buf.size()) ? buf[pos] : 0;
}

void putat(std::span<int> buf, int pos, int v) {
  if (pos >= 0 && pos < static_cast<int>(buf.size())) buf[pos] = v;
}

// Limits the loop to instances that exist; a negative count gives 0.
int npccount(size_t size, int count) { return std::clamp(count, 0, static_cast<int>(size)); }

// The slots first..min(599, last) that the array has, last -1 its end.
std::pair<int, int> slotrange(size_t size, int first, int last) {
  // An empty array gives top = -1 and so the range 0..-1, over which the callers' loops do not
  // run.
  int top = static_cast<int>(size) - 1;
  if (last == -1 || last > top) last = top;
  return {std::max(first, 0), std::min(last, kInventorySlots - 1)};
}

// An item id from a save indexes item data later: an unknown id empties the
// slot. Counts are kept as stored, large ones too; only a count that cannot
// be one (0 or less) empties the slot.
void checkslot(InventoryEntry& e, int slot) {
  if (!e.used) return;
  // The highest item id itself is still valid.
  if (e.id < 0 || e.id > gen[genMaxItem]) {
    debug("inventory slot " + std::to_string(slot) + " holds bad item id " + std::to_string(e.id));
    e.used = 0;
    e.id = -1;
    e.num = 0;
    return;
  }
  if (e.num <= 0) {
    e.used = 0;
    e.num = 0;
  }
}

}  // namespace

void packnpcinstances(std::span<const NpcInstance> npcs, int& pos, std::span<int> buf,
                      int count, int xoffset, int yoffset) {
  int n = npccount(npcs.size(), count);
  for (int i = 0; i < n; ++i) {
    const NpcInstance& npc = npcs[i];
    const int values[7] = {npc.x - xoffset, npc.y - yoffset, npc.id,  npc.dir,
                           npc.wtog,        npc.xgo,         npc.ygo};
    // Values are stored field by field, not NPC by NPC: first all x, then all y, and so on. With
    // count = 300, the id (field 2) of NPC 5 lies at pos + 605. The stride is the requested count,
    // not n, so a shorter array leaves the layout unchanged.
    for (int c = 0; c < 7; ++c) putat(buf, pos + c * count + i, values[c]);
  }
  // Moves by the full requested size, even when fewer instances were copied, so that the next
  // block is found where it belongs.
  pos += 7 * std::max(count, 0);
}

void unpacknpcinstances(std::span<NpcInstance> npcs, int& pos, std::span<const int> buf,
                        int count, int xoffset, int yoffset) {
  int n = npccount(npcs.size(), count);
  for (int i = 0; i < n; ++i) {
    NpcInstance& npc = npcs[i];
    npc.x = getat(buf, pos + i) + xoffset;
    npc.y = getat(buf, pos + count + i) + yoffset;
    npc.id = getat(buf, pos + 2 * count + i);
    npc.dir = getat(buf, pos + 3 * count + i);
    npc.wtog = getat(buf, pos + 4 * count + i);
    npc.xgo = getat(buf, pos + 5 * count + i);
    npc.ygo = getat(buf, pos + 6 * count + i);
    checknpcplacement(npc, i, "saved game");
  }
  pos += 7 * std::max(count, 0);
}

void clearnpcinstances(std::span<NpcInstance> npcs, int count) {
  int n = count == -1 ? static_cast<int>(npcs.size()) : npccount(npcs.size(), count);
  for (int i = 0; i < n; ++i) npcs[i] = NpcInstance{};
}

void packoldinventory(std::span<InventoryEntry> inv, int& pos, std::span<int> buf) {
  putat(buf, pos, 1);
  int slots = std::min<int>(kOldInventorySlots, static_cast<int>(inv.size()));
  for (int s = 0; s < slots; ++s) {
    const InventoryEntry& e = inv[s];
    // Packs the count into the high byte and id + 1 into the low byte, leaving 0 for an empty
    // slot. Item 4 with count 3 gives 3 * 256 + 5 = 773.
    putat(buf, pos + 3 + s, e.used ? ((e.num & 255) << 8) | ((e.id + 1) & 255) : 0);
  }
  for (int s = 0; s < slots; ++s) {
    InventoryEntry& e = inv[s];
    // Resets the text of an empty slot in the array itself, which is why this packer takes a
    // writable span.
    if (!e.used) e.text = kEmptySlotText;
    for (int i = 0; i < 12; ++i) {
      int c = i < static_cast<int>(e.text.size()) ? static_cast<unsigned char>(e.text[i]) : 0;
      // Texts take 12 words a slot, one character a word, padded with 0. The 198 slots fill words
      // 239 to 2614 of the block.
      putat(buf, pos + 239 + 12 * s + i, c);
    }
  }
  pos += kOldInventoryWords;
}

void unpackoldinventory(std::span<InventoryEntry> inv, int& pos, std::span<const int> buf) {
  int slots = std::min<int>(kOldInventorySlots, static_cast<int>(inv.size()));
  for (int s = 0; s < slots; ++s) {
    InventoryEntry& e = inv[s];
    int w = getat(buf, pos + 3 + s);
    // The count is the unsigned high byte (an arithmetic shift would turn
    // 128..255 negative).
    e.num = (w >> 8) & 255;
    e.id = (w & 255) - 1;
    // A stored 0 gives id -1 and an unused slot, which checkslot then passes over without logging.
    e.used = e.id >= 0 ? -1 : 0;
    checkslot(e, s);
  }
  pos += kOldInventoryWords;
}

void packinventory(std::span<const InventoryEntry> inv, int& pos, std::span<int> buf,
                   int first, int last) {
  auto [from, to] = slotrange(inv.size(), first, last);
  for (int s = from; s <= to; ++s) {
    const InventoryEntry& e = inv[s];
    // Empty slots are written too, as -1 and 0, because a slot's number is known only from its
    // place in the sequence.
    putat(buf, pos, e.used ? e.id : -1);
    putat(buf, pos + 1, e.used ? e.num : 0);
    pos += 2;
  }
}

void unpackinventory(std::span<InventoryEntry> inv, int& pos, std::span<const int> buf,
                     int first, int last) {
  auto [from, to] = slotrange(inv.size(), first, last);
  for (int s = from; s <= to; ++s) {
    InventoryEntry& e = inv[s];
    e.id = getat(buf, pos);
    e.num = getat(buf, pos + 1);
    // The count is tested first so that an empty slot, stored with id -1, is not reported as a bad
    // item.
    if (e.num <= 0) {
      e.used = 0;
      e.num = 0;
    } else {
      e.used = -1;
    }
    checkslot(e, s);
    pos += 2;
  }
}

// Leaves id and num as they were, so used has to be tested before they are read.
void emptyinventory(std::span<InventoryEntry> inv) {
  for (InventoryEntry& e : inv) {
    e.used = 0;
    e.text = kEmptySlotText;
  }
}

int maxinventoryslot() {
  int n = gen[genMaxInventory];
  if (n == 0) return kInventorySlots - 1;
  // Floor division, so negative settings stay negative before the clamp.
  int q = (n + 3) >= 0 ? (n + 3) / 3 : -((-(n + 3) + 2) / 3);
  // Settings of 600 and more (or below 0) would index past the 600 slots.
  return std::clamp(3 * q - 1, 0, kInventorySlots - 1);
}
