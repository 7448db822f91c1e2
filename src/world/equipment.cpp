#include "world/equipment.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "gamedata/general.h"
#include "gamedata/items.h"
#include "world/inventory.h"
#include "world/party.h"

namespace {

// Item record words.
constexpr int kItemAttackWord = 48;      // the weapon's attack
constexpr int kItemPictureWord = 52;     // the weapon's battle picture
constexpr int kItemPaletteWord = 53;     //   and its palette
constexpr int kItemStatBonusWord = 54;   // 54..65: bonuses to stats 0..11
constexpr int kItemWearBitsWord = 66;    // 66..99: one bit per hero definition
constexpr int kBitsPerWord = 16;
// General data words 65..76: caps of stats 0..11, none when 0 or less.
constexpr int kStatCapWord = 65;
// Stats from this one on follow their maximum; HP and MP keep their current value.
constexpr int kFirstFollowingStat = 2;

using ItemRecord = std::array<int, kItemWords>;

bool slotinrange(int slot, int where, const Party& slots) {
  return slot >= 0 && slot < static_cast<int>(slots.size()) && where >= 0 && where < kEquipSlots;
}

// Item id + 1 `item`'s record; nothing (0) has a record of zeros.
ItemRecord itemrecord(int item) {
  ItemRecord rec{};
  if (item >= 1) loaditemdata(rec, item - 1);
  return rec;
}

int bonus(const ItemRecord& rec, int stat) { return rec[static_cast<size_t>(kItemStatBonusWord + stat)]; }

// a + b kept inside the 32-bit range: scripts may leave any stat value.
int addstat(int a, int64_t b) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX));
}

// Adds (sign 1) or takes away (sign -1) the item's bonuses to the slot's
// maximum stats; the stats from kFirstFollowingStat on follow their maximum,
// and with `caps` the general data's caps hold.
void addbonuses(Party& slots, int slot, const ItemRecord& rec, int sign, bool caps) {
  auto& current = slots[static_cast<size_t>(slot)].stats[0];
  auto& maximum = slots[static_cast<size_t>(slot)].stats[1];
  for (int i = 0; i < kStatCount; ++i) {
    int& cur = current[static_cast<size_t>(i)];
    int& max = maximum[static_cast<size_t>(i)];
    max = addstat(max, sign * int64_t{bonus(rec, i)});
    if (i >= kFirstFollowingStat) cur = max;
    cur = std::min(cur, max);
    const int cap = gen[static_cast<size_t>(kStatCapWord + i)];
    if (caps && cap > 0) {
      cur = std::min(cur, cap);
      max = std::min(max, cap);
    }
  }
}

}  // namespace

void equipitem(int item, int slot, int where, int defaultweapon, Party& slots) {
  // Nothing (0) still passes through the steps below: put into the weapon
  // slot, as a hero without a default weapon gets when the weapon is taken
  // off, it clears the weapon's picture and attack.
  if (item < 0 || !slotinrange(slot, where, slots)) return;
  const ItemRecord rec = itemrecord(item);
  addbonuses(slots, slot, rec, 1, true);
  PartySlot& p = slots[static_cast<size_t>(slot)];
  if (where == kWeaponSlot) {
    p.stats[0][statWeaponPic] = rec[kItemPictureWord];
    p.stats[1][statWeaponPic] = rec[kItemPaletteWord];
    p.bmenu[0] = std::max(rec[kItemAttackWord], 1);
  }
  p.eqstuff[static_cast<size_t>(where)] = item;
  if (item == 0 || (where == kWeaponSlot && item == defaultweapon)) return;
  int count = 1;
  removeitems(item, count);
}

void removeequipment(int slot, int where, int defaultweapon, Party& slots, bool reequip) {
  if (!slotinrange(slot, where, slots)) return;
  int& held = slots[static_cast<size_t>(slot)].eqstuff[static_cast<size_t>(where)];
  const int item = held;
  if (item < 1) return;
  addbonuses(slots, slot, itemrecord(item), -1, false);
  if (!(where == kWeaponSlot && item == defaultweapon)) additems(item, 1);
  held = 0;
  if (where == kWeaponSlot && reequip) equipitem(defaultweapon, slot, kWeaponSlot, defaultweapon, slots);
}

bool itemwearable(std::span<const int> item, int heroid) {
  const int lastbit = (kItemWords - kItemWearBitsWord) * kBitsPerWord - 1;
  if (heroid < 0 || heroid > lastbit) return false;
  const size_t word = static_cast<size_t>(kItemWearBitsWord + heroid / kBitsPerWord);
  if (word >= item.size()) return false;
  return (item[word] >> (heroid % kBitsPerWord) & 1) != 0;
}
