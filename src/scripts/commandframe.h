// The frame around built-in commands: the chain of command sets a command
// node's id is handed to, and what a command may do with its instance.
#pragma once
#include <span>

#include "scripts/commandids.h"
#include "world/gamestate.h"

using CommandFn = void (*)();
struct CommandEntry {
  int id;
  CommandFn run;
};

// Argument n (0..32) of the command being carried out.
inline int arg(int n) { return scriptargs[static_cast<size_t>(n)]; }

// The command being carried out, -1 outside a command.
extern int currentcommand;

// The command chain: scriptresult = 0, then the set that owns the id runs
// it; an id no set owns does nothing.
void runcommand(int id);
// True when some command set owns the id.
bool commandexists(int id);
// Puts the top instance into the wait state with that wait argument; the
// runner tests the condition of the command being carried out.
void waitoncommand(int waitarg);

// Command groups, one per file, gathered into the sets of the chain.
std::span<const CommandEntry> maploopcommands();  // main set: requests to the map loop
std::span<const CommandEntry> equipcommands();    // main set: equipment, level-MP, field cure
std::span<const CommandEntry> mapviewcommands();  // main set: backdrop, value text, text box, screens
std::span<const CommandEntry> mapnpccommands();   // main set: NPC definitions and wall tests
std::span<const CommandEntry> menucommands();     // main set: menus on the menu stack
std::span<const CommandEntry> waitcommands();     // general set: waits
std::span<const CommandEntry> stringcommands();   // general set: plot strings
std::span<const CommandEntry> slotcommands();     // general set: inventory slots, timers
std::span<const CommandEntry> suspendcommands();  // general set: suspension flags
std::span<const CommandEntry> timercommands();    // general set: script timers
std::span<const CommandEntry> clockcommands();    // general set: clock, play time, random seed
std::span<const CommandEntry> keycommands();      // general set: keys and joystick
std::span<const CommandEntry> misccommands();     // general set: noop, globals, death script, runscriptbyid
