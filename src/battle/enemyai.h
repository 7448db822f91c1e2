// The enemy AI: an enemy whose meter is full picks an attack from its
// normal, desperation or alone list, spawns company when alone, and aims.
#pragma once

#include "battle/battlerecords.h"

// The choice of status.aienemy; always ends with aienemy -1.
void enemyai(Battle& b);
// How many of the 5 attacks of the mode's list (0 normal, 1 desperation,
// 2 alone) the enemy in slot has.
int hasaiattacks(int mode, int slot, const Battle& b);
