// What the rest of the player needs of the script subsystem: the runner and
// instances, timers, errors and argument checks, the debugger's entry
// points, the start-up hook-up and the key-press trigger.
#pragma once
#include <string>

#include "scripts/debugbreak.h"
#include "scripts/scriptcache.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptrunner.h"
#include "scripts/scriptslots.h"
#include "scripts/scripttimers.h"
#include "scripts/validators.h"
#include "scripts/valuestack.h"

// Points the hooks of lower subsystems (the slices' error report) at the
// script error reports; called once at start-up.
void init_script_services();
// Starts the map's key-press script when a control, key or mouse button is
// down, unless the top script waits for a key.
void checkkeytrigger(int script);
