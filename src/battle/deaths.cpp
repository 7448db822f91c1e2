#include "battle/deaths.h"

void tickdamage(Battle&, int, int) {
  // Stand-in: poison and regen change no HP until deaths are built
}

void deathsetup(Battle&, int) {
  // Stand-in: no combatant starts to die until deaths are built
}

void deathstep(Battle& b, int) {
  // Stand-in: nobody is taken out of play, and the outcome is decided from the HP alone, until deaths are built
  bool enemiesgone = true, heroesgone = true;
  for (int i = kFirstEnemySlot; i < kCombatantCount; ++i) {
    const BattleSlot& s = b.slots[static_cast<size_t>(i)];
    enemiesgone &= s.stat[0][bstatHP] <= 0 || s.untargetablebyheroes || s.notforvictory;
  }
  for (int i = 0; i < kHeroSlotCount; ++i) heroesgone &= b.slots[static_cast<size_t>(i)].stat[0][bstatHP] <= 0;
  if (enemiesgone) b.status.outcome = 1;
  if (heroesgone) b.status.outcome = 2;
}

void afterprogramstep(Battle&, const AttackRecord&) {
  // Stand-in: nothing follows an attack's program until deaths are built
}
