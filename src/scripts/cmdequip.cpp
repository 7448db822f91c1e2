// The party's equipment, default weapons and level-MP, and attacks used on
// the party outside battle.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "gamedata/general.h"
#include "menus/fieldattacks.h"
#include "scripts/commandframe.h"
#include "scripts/scriptslots.h"
#include "scripts/validators.h"
#include "world/equipment.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/tags.h"

namespace {

constexpr int kLastMpLevel = 7;
constexpr int kNoAttacker = -1;  // the party's average stands in for the attacker

bool partyslotok(int slot) { return slot >= 0 && slot < partyslots; }

int& defaultweaponof(int slot) { return party[static_cast<size_t>(slot)].stats[0][statDefaultWeapon]; }

// An equipment slot argument 1..5 as the slot 0..4, clamped into range.
int equipslotarg(const CommandCall& cmd, int n) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{cmd.arg(n)} - 1, 0, kEquipSlots - 1));
}

void unequip(const CommandCall& cmd) {
  const int slot = cmd.arg(0);
  if (partyslotok(slot)) removeequipment(slot, equipslotarg(cmd, 1), defaultweaponof(slot), party, true);
  updateitemtags();
}

void forceequip(const CommandCall& cmd) {
  const int slot = cmd.arg(0);
  if (valid_hero_party(slot) && valid_item(cmd.arg(2)) && partyslotok(slot)) {
    const int where = equipslotarg(cmd, 1);
    removeequipment(slot, where, defaultweaponof(slot), party, false);
    equipitem(cmd.arg(2) + 1, slot, where, defaultweaponof(slot), party);
  }
  updateitemtags();
}

void getdefaultweapon(const CommandCall& cmd) {
  // The word minus 1, kept inside the 32-bit range whatever the word holds.
  if (partyslotok(cmd.arg(0)))
    cmd.result = static_cast<int>(std::max<int64_t>(int64_t{defaultweaponof(cmd.arg(0))} - 1, INT_MIN));
}

// The weapon slot keeps what it held unless that was the old default, which
// is replaced by the new one; neither default passes through the inventory.
void setdefaultweapon(const CommandCall& cmd) {
  const int slot = cmd.arg(0);
  if (!valid_hero_party(slot) || !valid_item(cmd.arg(1)) || !partyslotok(slot)) return;
  const int newdefault = cmd.arg(1) + 1;
  const int olddefault = defaultweaponof(slot);
  const int weapon = party[static_cast<size_t>(slot)].eqstuff[kWeaponSlot];
  defaultweaponof(slot) = newdefault;
  removeequipment(slot, kWeaponSlot, olddefault, party, false);
  // A held copy of the new default went to the inventory above; putting it
  // back on takes it from there again, or the party would gain one.
  const bool heldcopy = weapon == newdefault && weapon != olddefault;
  equipitem(weapon == olddefault ? newdefault : weapon, slot, kWeaponSlot, heldcopy ? olddefault : newdefault,
            party);
}

bool levelmpargsok(const CommandCall& cmd) {
  return valid_hero_party(cmd.arg(0)) && check_arg_bounds(cmd.arg(1), 0, kLastMpLevel, "mp level", "", 1) &&
         cmd.arg(0) < partyslots;
}

void getlevelmp(const CommandCall& cmd) {
  if (levelmpargsok(cmd)) cmd.result = party[static_cast<size_t>(cmd.arg(0))].lmp[static_cast<size_t>(cmd.arg(1))];
}

void setlevelmp(const CommandCall& cmd) {
  if (levelmpargsok(cmd)) party[static_cast<size_t>(cmd.arg(0))].lmp[static_cast<size_t>(cmd.arg(1))] = cmd.arg(2);
}

void outsidebattlecure(const CommandCall& cmd) {
  if (!check_arg_bounds(cmd.arg(0), 0, gen[genMaxAttack], "attack ID", "", 1) || !valid_hero_party(cmd.arg(1)) ||
      !valid_hero_party(cmd.arg(2), kNoAttacker))
    return;
  int target = cmd.arg(1);
  cmd.result = applyfieldattack(cmd.arg(0), target, cmd.arg(2), party, 0) != 0 ? 1 : 0;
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
