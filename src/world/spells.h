// Teaching a hero a spell of its definition's spell lists.
#pragma once

#include "world/gamestate.h"

// The hero in party slot `slot` (0..40) learns attack `attack` (attack id
// + 1) wherever its definition lists it with learn value `learnvalue` and
// its own list entry there is empty: every such entry, not only the first.
// 1 when any entry was filled, else 0. An empty slot logs "trylearn fail on
// empty party slot N"; a slot out of range, a hero past the game's last
// definition or an attack below 1 learn nothing.
int trylearn(Party& slots, int slot, int attack, int learnvalue);
