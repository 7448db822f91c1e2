#include "battle/enemyai.h"

void enemyai(Battle& b) {
  // Stand-in: an enemy lets its turn pass until the enemy AI is built
  b.status.aienemy = -1;
}

int hasaiattacks(int, int, const Battle&) {
  // Stand-in: an enemy has no attacks until the enemy AI is built
  return 0;
}
