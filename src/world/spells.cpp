/*
 * Fills empty entries of a party slot's own spell lists from the matching positions in its hero's
 * definition.
 */
#include "world/spells.h"

#include <string>

#include "base/debuglog.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"

int trylearn(Party& slots, int slot, int attack, int learnvalue) {
  if (slot < 0 || slot >= partyslots) return 0;
  PartySlot& p = slots[static_cast<size_t>(slot)];
  if (p.hero < 1) {
    debug("trylearn fail on empty party slot " + std::to_string(slot));
    return 0;
  }
  // An empty entry "receiving" no attack is not learning one.
  if (attack < 1 || p.hero - 1 > gen[genMaxHero]) return 0;
  HeroDef def;
  loadherodef(def, p.hero - 1);
  int learnt = 0;
  for (int list = 0; list < spelllistcount; ++list)
    for (int e = 0; e < spellsperlist; ++e) {
      const HeroSpell& sp = def.spells[static_cast<size_t>(list)][static_cast<size_t>(e)];
      int& entry = p.spelllists[static_cast<size_t>(list)][static_cast<size_t>(e)];
      // Both the attack and the learn value must match, and a filled entry is never overwritten,
      // so repeating a successful call returns 0 unless a matching entry has been emptied since.
      if (entry == 0 && sp.attack == attack && sp.learn == learnvalue) {
        entry = attack;
        learnt = 1;
      }
    }
  return learnt;
}
