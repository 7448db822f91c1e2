// The equip screen: putting weapons and armour on the heroes of the active
// party and taking them off, with a preview of what each changes.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "graphics/listnav.h"
#include "world/gamestate.h"

// Rows of the slot column: the five equipment slots, then the two commands.
constexpr int kEquipRemoveRow = 5, kEquipExitRow = 6;
constexpr int kEquipColumnRows = 7;
constexpr int kEquipNameChars = 11;  // the default weapon's and "Nothing"'s row

// What the equip screen keeps while it is open.
struct EquipScreenState {
  int mode = 0;   // 0 choosing an equipment slot, 1 choosing an item for it
  int hero = 0;   // party slot being equipped (0..3)
  int slot = 0;   // cursor in the slot column: 0..4 equipment, then -REMOVE-, -EXIT-
  MenuCursorState items;  // the item list; size 17 (18 rows)
  int defaultweapon = 0;  // item id + 1 of the hero's default weapon
  std::string defaulttext;
  std::string nothingtext;
  // Per equipment slot, the used inventory entries whose item this hero may
  // wear there, in inventory order.
  std::array<std::vector<int>, equipslots> lists;
  std::array<int, 12> preview{};  // the change to each stat the item under the cursor makes
  std::array<std::string, kEquipColumnRows> texts;  // the slot column's rows
};

// Fills the default weapon, the slot column's item names and the lists for
// the state's hero.
void buildequiplists(EquipScreenState& state);
// The preview of the entry under the item cursor (the row after the list:
// the default weapon for the weapon slot, nothing for armour) against what
// the slot holds, each change limited to its stat's cap.
void equippreview(EquipScreenState& state);

// Starts on active slot `slot` (a slot without a hero shows nothing); the
// player can switch heroes inside. Equipping goes through equipitem and
// removeequipment.
void equipscreen(int slot, Party& slots);
