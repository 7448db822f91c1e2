// The per-tick runner: steps the top instance, tests waits, then carries out
// the requests scripts left for the map loop.
#pragma once
#include "scripts/scriptslots.h"

// Runs the scripts for one tick, then the requests: text box, door, battle,
// map preparation, NPC use.
void tickscripts();
// Whether the wait of an instance in the wait state is over (tested once
// per call; some waits count down).
bool waitover(RunningScript& s);
// Carries out and clears the pending map-loop requests.
void runpendingrequests();
