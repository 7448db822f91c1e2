#include "battle/enemyslots.h"

void loadenemy(Battle&, int, bool) {
  // Stand-in: a formation slot's enemy stays out of the battle until battle set-up is built
}

void changefoe(Battle&, int, int, int, int) {
  // Stand-in: an enemy is never transformed until battle set-up is built
}

void carrystat(BattleSlot&, int, int, int) {
  // Stand-in: a transformed enemy's stats stay as they were until battle set-up is built
}

int freeformationslot(const Battle&) {
  // Stand-in: no formation slot is free until battle set-up is built
  return -1;
}

void deathspawn(Battle&, int, int) {
  // Stand-in: a death spawns no enemy until enemy spawning is built
}

void spawnonhit(Battle&, int, const AttackRecord&) {
  // Stand-in: a hit spawns no enemy until enemy spawning is built
}

void enemyspoils(Battle&, int, int) {
  // Stand-in: a killed enemy leaves nothing and keeps its slot until enemy spawning is built
}
