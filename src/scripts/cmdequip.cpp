// The party's equipment, default weapons and level-MP, and attacks used on
// the party outside battle.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "gamedata/general.h"
#include "menus/equipment.h"
#include "menus/fieldattacks.h"
#include "scripts/commandframe.h"
#include "scripts/scriptslots.h"
#include "scripts/validators.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/tags.h"

namespace {

constexpr int kLastMpLevel = 7;
constexpr int kNoAttacker = -1;  // the party's average stands in for the attacker

bool partyslotok(int slot) { return slot >= 0 && slot < partyslots && slot < static_cast<int>(herostats.size()); }

int& defaultweaponof(int slot) { return herostats[static_cast<size_t>(slot)][0][statDefaultWeapon]; }

// An equipment slot argument 1..5 as the slot 0..4, clamped into range.
int equipslotarg(int n) { return static_cast<int>(std::clamp<int64_t>(int64_t{arg(n)} - 1, 0, kEquipSlots - 1)); }

void unequip() {
  const int slot = arg(0);
  if (partyslotok(slot)) removeequipment(slot, equipslotarg(1), defaultweaponof(slot), herostats, true);
  updateitemtags();
}

void forceequip() {
  const int slot = arg(0);
  if (valid_hero_party(slot) && valid_item(arg(2)) && partyslotok(slot)) {
    const int where = equipslotarg(1);
    removeequipment(slot, where, defaultweaponof(slot), herostats, false);
    equipitem(arg(2) + 1, slot, where, defaultweaponof(slot), herostats);
  }
  updateitemtags();
}

void getdefaultweapon() {
  // The word minus 1, kept inside the 32-bit range whatever the word holds.
  if (partyslotok(arg(0))) scriptresult = static_cast<int>(std::max<int64_t>(int64_t{defaultweaponof(arg(0))} - 1, INT_MIN));
}

// The weapon slot keeps what it held unless that was the old default, which
// is replaced by the new one; neither default passes through the inventory.
void setdefaultweapon() {
  const int slot = arg(0);
  if (!valid_hero_party(slot) || !valid_item(arg(1)) || !partyslotok(slot)) return;
  const int newdefault = arg(1) + 1;
  const int olddefault = defaultweaponof(slot);
  const int weapon = eqstuff[static_cast<size_t>(slot)][kWeaponSlot];
  defaultweaponof(slot) = newdefault;
  removeequipment(slot, kWeaponSlot, olddefault, herostats, false);
  // A held copy of the new default went to the inventory above; putting it
  // back on takes it from there again, or the party would gain one.
  const bool heldcopy = weapon == newdefault && weapon != olddefault;
  equipitem(weapon == olddefault ? newdefault : weapon, slot, kWeaponSlot, heldcopy ? olddefault : newdefault,
            herostats);
}

bool levelmpargsok() {
  return valid_hero_party(arg(0)) && check_arg_bounds(arg(1), 0, kLastMpLevel, "mp level", "", 1) &&
         arg(0) < static_cast<int>(lmp.size());
}

void getlevelmp() {
  if (levelmpargsok()) scriptresult = lmp[static_cast<size_t>(arg(0))][static_cast<size_t>(arg(1))];
}

void setlevelmp() {
  if (levelmpargsok()) lmp[static_cast<size_t>(arg(0))][static_cast<size_t>(arg(1))] = arg(2);
}

void outsidebattlecure() {
  if (!check_arg_bounds(arg(0), 0, gen[genMaxAttack], "attack ID", "", 1) || !valid_hero_party(arg(1)) ||
      !valid_hero_party(arg(2), kNoAttacker))
    return;
  int target = arg(1);
  scriptresult = applyfieldattack(arg(0), target, arg(2), herostats, 0) != 0 ? 1 : 0;
}

constexpr CommandRow commands[] = {
    {cmdUnequip, "unequip", 2, unequip},
    {cmdForceEquip, "forceequip", 3, forceequip},
    {cmdGetDefaultWeapon, "getdefaultweapon", 1, getdefaultweapon},
    {cmdSetDefaultWeapon, "setdefaultweapon", 2, setdefaultweapon},
    {cmdGetLevelMp, "getlevelmp", 2, getlevelmp},
    {cmdSetLevelMp, "setlevelmp", 3, setlevelmp},
    {cmdOutsideBattleCure, "outsidebattlecure", 3, outsidebattlecure},
};

}  // namespace

std::span<const CommandRow> equipcommands() { return commands; }
