#include "battle/animprogram.h"

void runattackanim(Battle& b) {
  // Stand-in: a program ends at once, having done nothing, until attack programs are built
  b.status.animattack = -1;
}

void inflict(Battle&, int, int) {
  // Stand-in: an attack does nothing to its target until attack programs are built
}
