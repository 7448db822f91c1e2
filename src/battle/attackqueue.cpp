#include "battle/attackqueue.h"

void queueclear(Battle&) {
  // Stand-in: the queue keeps what it holds until the delayed-attack queue is built
}

int queueaddentry(Battle&) {
  // Stand-in: entry 0 is handed out until the delayed-attack queue is built
  return 0;
}

void queuefillentry(Battle&, int, int, int, const std::array<int, kQueueTargets>&, int) {
  // Stand-in: an entry is not filled until the delayed-attack queue is built
}

void queueclearentry(Battle&, int) {
  // Stand-in: an entry is not cleared until the delayed-attack queue is built
}

void queuedelayedattack(Battle&, int) {
  // Stand-in: no attack is recorded until the delayed-attack queue is built
}
