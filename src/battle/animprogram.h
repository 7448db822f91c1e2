// Running an attack's animation program, one tick at a time, and the
// instruction that inflicts the attack on a target.
#pragma once

#include "battle/battlerecords.h"

// Runs the program above the stack's mark until an instruction waits or the
// program ends; at its end the after-program step, the discard and the
// chains follow.
void runattackanim(Battle& b);
// The acting combatant's attack (currentattack, which runattackanim sets to
// the attack it runs) on the target slot; lasttarget is the index of the
// attack's last target.
void inflict(Battle& b, int target, int lasttarget);
