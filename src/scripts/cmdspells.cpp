// Commands of the party's spell lists: teaching, forgetting, reading and
// writing entries, and asking what a hero knows or could still learn. An
// entry holds the attack id + 1 (0 empty); the commands take and give
// attacks in that form.
#include <algorithm>
#include <span>
#include <string>

#include "base/utils.h"
#include "gamedata/heroes.h"
#include "scripts/commandframe.h"
#include "scripts/scripterrors.h"
#include "world/gamestate.h"
#include "world/spells.h"

namespace {

constexpr int kLastPartySlot = partyslots - 1;

int clampedslot(int slot) { return clampint(slot, 0, kLastPartySlot); }

PartySlot& slotat(int slot) { return party[static_cast<size_t>(slot)]; }

bool inrange(int v, int count) { return v >= 0 && v < count; }

// The entry at list, position of a slot; null when any index is out of range.
int* entryat(int slot, int list, int position) {
  if (!inrange(slot, partyslots) || !inrange(list, spelllistcount) || !inrange(position, spellsperlist))
    return nullptr;
  return &slotat(slot).spelllists[static_cast<size_t>(list)][static_cast<size_t>(position)];
}

void teachspell(const CommandCall& cmd) {
  cmd.result = trylearn(party, clampedslot(cmd.arg(0)), cmd.arg(1), cmd.arg(2));
}

// An attack below 1 names no spell: clearing empty entries forgets nothing.
void forgetspell(const CommandCall& cmd) {
  const int attack = cmd.arg(1);
  if (attack < 1) return;
  for (auto& list : slotat(clampedslot(cmd.arg(0))).spelllists)
    for (int& entry : list)
      if (entry == attack) {
        entry = 0;
        cmd.result = 1;
      }
}

void readspell(const CommandCall& cmd) {
  if (const int* entry = entryat(cmd.arg(0), cmd.arg(1), cmd.arg(2))) cmd.result = *entry;
}

void writespell(const CommandCall& cmd) {
  int* entry = entryat(cmd.arg(0), cmd.arg(1), cmd.arg(2));
  if (entry && cmd.arg(3) >= 0) *entry = cmd.arg(3);
}

void knowsspell(const CommandCall& cmd) {
  const int attack = cmd.arg(1);
  if (attack < 1) return;
  for (const auto& list : slotat(clampedslot(cmd.arg(0))).spelllists)
    if (std::ranges::find(list, attack) != list.end()) cmd.result = 1;
}

// Whether an empty entry of the slot is one its definition fills with this
// attack at this learn value.
void canlearnspell(const CommandCall& cmd) {
  const int slot = clampedslot(cmd.arg(0));
  const int attack = cmd.arg(1), learn = cmd.arg(2);
  const PartySlot& p = slotat(slot);
  if (p.hero < 1) {
    Scripterr("can learn spell: fail on empty party slot " + std::to_string(slot), errBadArgument);
    return;
  }
  if (attack < 1) return;
  HeroDef def;
  loadherodef(def, p.hero - 1);
  for (int list = 0; list < spelllistcount; ++list)
    for (int e = 0; e < spellsperlist; ++e) {
      const HeroSpell& sp = def.spells[static_cast<size_t>(list)][static_cast<size_t>(e)];
      if (p.spelllists[static_cast<size_t>(list)][static_cast<size_t>(e)] == 0 && sp.attack == attack &&
          sp.learn == learn)
        cmd.result = 1;
    }
}

constexpr CommandRow commands[] = {
    {cmdTeachSpell, "teachspell", 3, teachspell},
    {cmdForgetSpell, "forgetspell", 2, forgetspell},
    {cmdReadSpell, "readspell", 3, readspell},
    {cmdWriteSpell, "writespell", 4, writespell},
    {cmdKnowsSpell, "knowsspell", 2, knowsspell},
    {cmdCanLearnSpell, "canlearnspell", 3, canlearnspell},
};

}  // namespace

std::span<const CommandRow> spellcommands() { return commands; }
