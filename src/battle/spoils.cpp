#include "battle/spoils.h"

void countspoils(Battle&, int) {
  // Stand-in: a killed enemy leaves no gold, experience or items until the spoils are built
}

void addspoilitem(BattleSpoils&, int) {
  // Stand-in: no item enters the spoils until the spoils are built
}
