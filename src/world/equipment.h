// Putting equipment on and taking it off: the item moves between the
// inventory and one of a party slot's five equipment slots, and its twelve
// stat bonuses are folded into (or out of) the hero's maximum stats. The
// default weapon is put back on instead of leaving the weapon slot empty
// when asked, and it never enters or leaves the inventory.
#pragma once
#include <span>

#include "world/gamestate.h"

// Equipment slots of a party slot: 0 the weapon, 1..4 armour.
constexpr int kEquipSlots = equipslots;
constexpr int kWeaponSlot = 0;

// Puts item id + 1 `item` into the equipment slot: the bonuses are added
// (HP and MP keep their current value, the other stats rise to the new
// maximum), the stat caps of the general data applied, the weapon's picture
// and attack taken for the weapon slot, and one of the item taken from the
// inventory unless it is the default weapon going into the weapon slot. It
// does not take off what the slot held. Item 0 (nothing) adds no bonuses and
// takes nothing from the inventory, but in the weapon slot it still clears
// the picture and sets attack 1. Nothing happens for an item below 0 or a
// party or equipment slot out of range.
void equipitem(int item, int slot, int where, int defaultweapon, Party& slots);
// Takes off what the equipment slot holds: the bonuses are subtracted (no
// caps), the item goes back to the inventory unless it is the default
// weapon in the weapon slot, and with `reequip` an emptied weapon slot gets
// the default weapon. An empty slot (or one out of range) does nothing.
void removeequipment(int slot, int where, int defaultweapon, Party& slots, bool reequip);
// Whether the hero definition `heroid` may wear the item of that record: bit
// heroid of its wear bits (word 66 on). False for an id outside the bits the
// 100-word record holds (0..543), or beyond the words given.
bool itemwearable(std::span<const int> item, int heroid);
