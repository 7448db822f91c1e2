// What the rest of the player needs of the script subsystem: the error
// reports and their start-up hook-up, the per-tick runner with the
// requests scripts queue, script timers, starting scripts and the tag
// bindings and NPC visibility that follow tag changes.
#pragma once
#include <string>

#include "base/utils.h"

// Name of the script command being interpreted, empty when none runs.
extern std::string currentcommandname;

// The newest running script instance, -1 when none.
extern int currentscript;
// The script debugger's mode, 0..2.
extern int scriptdebugmode;
// Counters of the script cache.
extern int scriptcachecount;
extern int scriptcachewords;
// The interpreter's operand stack.
extern ValueStack scriptstack;

// Reports an error a script can cause. Outside a script command it is only
// logged; while a command runs it is prefixed with the command's name and
// passed on to the script error report at the given level. Lower layers reach
// it through slice_scripterror_hook.
void script_cmd_error(const std::string& message, int level);

// Points the hooks of lower subsystems (the slices' error report) at the
// script error reports; called once at start-up.
void init_script_services();

// The script error report: logs the error; levels above the suppression level
// would also be shown to the user.
void Scripterr(const std::string& message, int level);

// -1 when minimum <= value <= maximum; otherwise reports
// context + ": invalid " + what + " " + value (as a script error of level 4
// when scripterror is non-zero, else as a log line) and returns 0.
int check_arg_bounds(int value, int minimum, int maximum, const std::string& what,
                     const std::string& context, int scripterror);

// Runs the scripts for one tick, then carries out the requests they queued:
// text box, door, battle, map preparation, NPC use.
void tickscripts();
// Advances the 16 script timers by one tick (battle flag 0 on the map).
void tickscripttimers(int battle);
// Timers marked during a battle (negative speed) start again from 0.
void fixtimersafterbattle();
// Stops every script and empties the script cache.
void resetscripts();
// Ends every running script; the loaded scripts stay cached.
void stopallscripts();
// Starts a script: 1 started, 2 nothing to do, 0 failed.
int startscript(int id, int slot, int doubletrigger, const std::string& label, int kind);
// Sets argument `argument` of the newest script, when it is one of its locals.
void storescriptarg(int argument, int value);
// Stops in the script debugger when its step mode asks for it.
void checkdebugbreak(int& mode, int callspot);
// Draws the script debugger over the frame while the mode is not 0.
void drawscriptdebugger(int& mode, int flag);
// Starts the map's key-press script when a control, key or mouse button is down.
void checkkeytrigger(int script);
// The tags driven by hero definitions and items, from their records.
void refreshtagbindings();
// Enables the NPC instances whose definitions' tag conditions hold, hides the rest.
void updatenpcvisibility();
