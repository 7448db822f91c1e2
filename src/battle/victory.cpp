#include "battle/victory.h"

void victorystart(Battle& b) {
  // Stand-in: a victory goes straight to the end of its display until the victory is built
  b.victory.state = -1;
}

void victorystep(Battle& b, int) {
  // Stand-in: the victory display ends at once until the victory is built
  b.victory.state = -1;
}

int livingbattleheroes(const Battle&) {
  // Stand-in: no hero counts as living until the victory is built
  return 0;
}
