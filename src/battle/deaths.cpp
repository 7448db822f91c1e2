#include "battle/deaths.h"

void tickdamage(Battle&, int, int) {
  // Stand-in: poison and regen change no HP until deaths are built
}

void deathsetup(Battle&, int) {
  // Stand-in: no combatant starts to die until deaths are built
}

void deathstep(Battle&, int) {
  // Stand-in: nobody is taken out of play and the outcome stays open until deaths are built
}

void afterprogramstep(Battle&, const AttackRecord&) {
  // Stand-in: nothing follows an attack's program until deaths are built
}
