// What one killed enemy leaves the party: its gold, experience and item
// drops, counted into the battle's spoils.
#pragma once

#include "battle/battlerecords.h"

// The spoils of the enemy in formation slot k: gold, experience (at most
// 1,000,000 in all) and its item or rare item by their chances.
void countspoils(Battle& b, int k);
// One more of the item in the spoils: the first free entry or the entry
// holding the item, whichever comes first; lost when all 17 hold others.
// An id past the game's last item is not added.
void addspoilitem(BattleSpoils& s, int item);
