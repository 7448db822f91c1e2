// The frame around built-in commands: the chain of command sets a command
// node's id is handed to, and what a command may do with its instance.
#pragma once
#include <span>
#include <vector>

#include "scripts/commandids.h"
#include "world/gamestate.h"

using CommandFn = void (*)();

// One built-in command: its id, its name in the built-in name table ("cmd" +
// id where the table has none), the arguments its node carries (with
// `variadic`, the fixed ones before a tail of any length) and what carries it
// out, null while the command is still to be built.
struct CommandRow {
  int id;
  const char* name;
  int argc;
  CommandFn run;
  bool variadic = false;
};
constexpr bool kVariadic = true;

// Argument n (0..32) of the command being carried out.
inline int arg(int n) { return scriptargs[static_cast<size_t>(n)]; }

// The command being carried out, -1 outside a command.
extern int currentcommand;

// The command chain: scriptresult = 0, then the set that owns the id runs
// it; an id no set owns does nothing.
void runcommand(int id);
// The row the chain carries out the id with, null when no set owns the id.
const CommandRow* commandrow(int id);
// True when the id's command is built.
bool commandexists(int id);
// Every row of every set, in the order the chain consults them.
std::vector<const CommandRow*> commandrows();
// Puts the top instance into the wait state with that wait argument; the
// runner tests the condition of the command being carried out.
void waitoncommand(int waitarg);

// Command groups, one per file, gathered into the sets of the chain.
std::span<const CommandRow> maploopcommands();  // main set: requests to the map loop
std::span<const CommandRow> equipcommands();    // main set: equipment, level-MP, field cure
std::span<const CommandRow> mapviewcommands();  // main set: backdrop, value text, text box, screens
std::span<const CommandRow> mapnpccommands();   // main set: NPC definitions and wall tests
std::span<const CommandRow> menucommands();     // main set: menus on the menu stack
std::span<const CommandRow> waitcommands();     // general set: waits
std::span<const CommandRow> stringcommands();   // general set: plot strings
std::span<const CommandRow> slotcommands();     // general set: inventory slots, timers
std::span<const CommandRow> suspendcommands();  // general set: suspension flags
std::span<const CommandRow> timercommands();    // general set: script timers
std::span<const CommandRow> clockcommands();    // general set: clock, play time, random seed
std::span<const CommandRow> keycommands();      // general set: keys and joystick
std::span<const CommandRow> misccommands();     // general set: noop, globals, death script, runscriptbyid
// The rows of the commands still to be built, one group per set.
std::span<const CommandRow> plannedmaincommands();
std::span<const CommandRow> plannednpccommands();
std::span<const CommandRow> plannedgeneralcommands();
std::span<const CommandRow> plannedpositioncommands();
std::span<const CommandRow> plannedherocommands();
