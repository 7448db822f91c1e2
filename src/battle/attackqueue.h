// The delayed-attack queue: a battle-wide table of the attacks heroes
// confirmed and every re-aiming, read only by the battle's debug view. The
// slots' own pending attacks are what runs.
#pragma once
#include <array>

#include "battle/battlerecords.h"

// Frees every entry.
void queueclear(Battle& b);
// The first free entry, the table growing by 16 cleared entries when none
// is free.
int queueaddentry(Battle& b);
void queuefillentry(Battle& b, int i, int attack, int attacker, const std::array<int, kQueueTargets>& targets,
                    int blocking);
void queueclearentry(Battle& b, int i);
// An entry for the slot's pending attack and its targets (attack -1 when
// none is pending).
void queuedelayedattack(Battle& b, int slot);
