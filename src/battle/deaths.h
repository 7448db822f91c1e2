// Deaths: poison and regen damage, a combatant starting to die (dissolving,
// running off, the dead hero's pose), the death step that takes the dead
// out of play and decides the outcome, and the step after an attack's
// program.
#pragma once

#include "battle/battlerecords.h"

// Poison (or, negative, regen) damage to a slot, capped and shown.
void tickdamage(Battle& b, int slot, int amount);
// A slot at 0 HP starts to die.
void deathsetup(Battle& b, int slot);
// Takes every combatant at 0 HP out of play and decides the outcome
// (killingattack -1: none).
void deathstep(Battle& b, int killingattack);
// After an attack's program ended: its caption, the death step.
void afterprogramstep(Battle& b, const AttackRecord& K);
