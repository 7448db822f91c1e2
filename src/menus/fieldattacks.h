// Attacks used on the party outside battle.
#pragma once

#include "world/gamestate.h"

// Applies attack `attack` to party slot `target` (all != 0: to every valid
// slot of 0..3), with the stats of party slot `attacker`, or of the party's
// average for -1. -1 when the attack was applied to anyone, else 0.
int applyfieldattack(int attack, int& target, int attacker, Party& slots, int all);
