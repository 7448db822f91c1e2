// The frame around built-in commands: the chain of command sets a command
// node's id is handed to, and what a command is carried out with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gamedata/tilemaps.h"
#include "scripts/commandids.h"

struct RunningScript;

// What a command is carried out with: the argument storage (the node's
// arguments first; the entries after them keep older values), how many
// arguments the node carries, the command's result (0 when it starts) and
// the instance running it.
struct CommandCall {
  std::span<int> args;
  int argc;
  int& result;
  RunningScript& script;

  // Argument n (0..32).
  int arg(int n) const { return args[static_cast<size_t>(n)]; }
  // Puts the instance into the wait state with that wait argument; the
  // runner then tests the condition that belongs to the command's id.
  void wait(int waitarg) const;
};

using CommandFn = void (*)(const CommandCall&);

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
  // It only reads and writes values and strings: it never waits, starts,
  // loads or ends a script, nor changes an instance other than by a report.
  bool plain = false;
};
constexpr bool kVariadic = true;
constexpr bool kPlainCommand = true;

// The command being carried out, -1 outside a command.
extern int currentcommand;

// The command chain, for a command node of `script` whose `argc` arguments
// (0..33, as the loader lets through) are in scriptargs: scriptresult = 0, then the set that owns the id runs
// it. An id no set owns does nothing.
void runcommand(int id, int argc, RunningScript& script);
// The row the chain carries out the id with, null when no set owns the id.
const CommandRow* commandrow(int id);
// True when the id's command is built.
bool commandexists(int id);
// Every row of every set, in the order the chain consults them.
std::vector<const CommandRow*> commandrows();

// Command groups, one per file, gathered into the sets of the chain.
std::span<const CommandRow> maploopcommands();  // main set: requests to the map loop
std::span<const CommandRow> equipcommands();    // main set: equipment, level-MP, field cure
std::span<const CommandRow> mapviewcommands();  // main set: backdrop, value text, text box, screens
std::span<const CommandRow> mapnpccommands();   // main set: NPC definitions and wall tests
std::span<const CommandRow> menucommands();     // main set: menus on the menu stack
std::span<const CommandRow> screenmaincommands();   // main set: the save and load pickers
std::span<const CommandRow> npccommands();      // NPC set: NPC instances, the camera following one
std::span<const CommandRow> mapblockcommands(); // main set: map tiles, pass map, layer tilesets
std::span<const CommandRow> waitcommands();     // general set: waits
std::span<const CommandRow> stringcommands();   // general set: plot strings
std::span<const CommandRow> slotcommands();     // general set: inventory slots, timers
std::span<const CommandRow> suspendcommands();  // general set: suspension flags
std::span<const CommandRow> timercommands();    // general set: script timers
std::span<const CommandRow> clockcommands();    // general set: clock, play time, random seed
std::span<const CommandRow> keycommands();      // general set: keys and joystick
std::span<const CommandRow> misccommands();     // general set: noop, globals, death script, runscriptbyid
std::span<const CommandRow> formationcommands();  // general set: formations, enemy data, formation sets
std::span<const CommandRow> slicegeometrycommands();  // general set: slice position, size, edges, overlaps
std::span<const CommandRow> spritecommands();   // general set: sprite slices
std::span<const CommandRow> npcpositioncommands();  // positions set: NPC pixel positions
std::span<const CommandRow> cameracommands();   // general set: camera modes, map size
std::span<const CommandRow> walkaboutcommands();  // general set: heroes walking by rank
std::span<const CommandRow> positioncommands();   // positions set: hero and camera pixels
std::span<const CommandRow> gendatacommands();    // positions set: general and map data
std::span<const CommandRow> mousecommands();      // positions set: the mouse
std::span<const CommandRow> soundcommands();    // general set: songs, sound effects, music volume
std::span<const CommandRow> palettecommands();  // general set: the master palette and fades
std::span<const CommandRow> partycommands();    // general set: the leader, ranks, slots, locks, equipment
std::span<const CommandRow> herostatcommands(); // hero set: joining, leaving, swaps, stats, pictures
std::span<const CommandRow> herolevelcommands();  // hero set: levels and experience
std::span<const CommandRow> slicetreecommands();      // general set: slice tree, searches, freeing
std::span<const CommandRow> slicelookcommands();      // general set: rectangle and text slices
std::span<const CommandRow> tagitemcommands();    // general set: tags, items, money
std::span<const CommandRow> spellcommands();      // general set: spell lists
std::span<const CommandRow> saveslotcommands();   // general set: save slots, their globals
std::span<const CommandRow> savegamecommands();   // main set: saving, loading a slot
std::span<const CommandRow> mapstatecommands();   // main set: map-state files
std::span<const CommandRow> screengeneralcommands();  // general set: the hero picker and naming
std::span<const CommandRow> screenherocommands();   // hero set: status, spells, equipment, order and team

// Tiles as map pixels, wrapping in 32 bits as the script math does.
inline int tilestopixels(int tiles) {
  return static_cast<int32_t>(static_cast<uint32_t>(tiles) * static_cast<uint32_t>(kTileSize));
}

// A direction argument as a facing 0..3: its size modulo 4 (no overflow for INT_MIN).
inline int facingof(int direction) {
  const int64_t d = direction < 0 ? -int64_t{direction} : int64_t{direction};
  return static_cast<int>(d % 4);
}
