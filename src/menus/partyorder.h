// The order and team menus: rearranging the active party, and moving heroes
// between it and the reserve.
#pragma once

#include "world/gamestate.h"

// Mode 0 swaps the four active slots; mode 1 also shows the reserve, where
// locked heroes neither go nor come from. Runs until cancelled; controls 4
// and 5 are 0 afterwards.
void partyordermenu(int mode, Party& slots);
