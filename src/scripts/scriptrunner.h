// The per-tick runner: steps the top instance and tests waits. The requests
// the scripts leave for the map loop are carried out by the tick loop right
// after it (world/maprequests.h).
#pragma once
#include "scripts/scriptslots.h"

// Runs the scripts for one tick.
void tickscripts();
// Whether the wait of an instance in the wait state is over (tested once
// per call; some waits count down).
bool waitover(RunningScript& s);
