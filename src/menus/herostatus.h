// The status screen of one hero of the active party: stats, elements and
// the way to the naming screen, on three pages.
#pragma once

#include "world/gamestate.h"

// Shows the hero of active slot `slot` (a slot without a hero shows
// nothing); left and right switch heroes, and the slot ends on the hero
// shown last. Controls 4 and 5 are 0 afterwards.
void herostatusscreen(int& slot, Party& slots);
