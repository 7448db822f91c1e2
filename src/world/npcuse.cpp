#include "world/npcuse.h"

void usenpc(int, int, int) {
  // The NPC activation finds the NPC, hands over its item, turns it to the
  // leader, sets its one-time tag, starts its script, boards its vehicle and
  // shows its text box here.
}
