// Save games: slot s of the save file is bytes 60000 s .. 60000 s + 59999,
// two records of 15000 little-endian 16-bit words holding the party, its
// stats, spells, equipment and inventory, tags, globals, the map, the
// position, money and the vehicle. A slot is in use when its first word, the
// version, is one the reader reads (3, or the old 2). Saves replace the whole
// file in one step, so a failed save leaves the previous file as it was.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "world/gamestate.h"
#include "world/money.h"

constexpr int kSaveRecordWords = 15000;
constexpr int kSaveSlotBytes = 60000;
constexpr int kLastSaveSlot = 32;      // 0..3 the menus, 0..31 scripts, 32 the debug keys
constexpr int kSaveVersion = 3;        // written
constexpr int kOldSaveVersion = 2;     // still read

// The game's path with ".sav", set when a game is opened.
extern std::string savefilepath;

// The two records of a slot as words (each 15000, low 16 bits meaningful).
struct SaveSlotWords {
  std::vector<int> first = std::vector<int>(kSaveRecordWords, 0);
  std::vector<int> second = std::vector<int>(kSaveRecordWords, 0);
};

// The map pixel that saved party positions are relative to: words 20 and 21
// of the map's record, in tiles, times the tile size.
struct MapOrigin {
  int x = 0, y = 0;
};

// A party slot's fields into a save slot's words and back, over one table of
// where each lies (the spells just learned are not saved). Slot 0..40. The
// picture and hero-bit fields are read only when their sections' marks are
// there; without them the record keeps its values.
void packpartyslot(const PartySlot& p, int slot, SaveSlotWords& w);
void unpackpartyslot(const SaveSlotWords& w, int slot, PartySlot& p);
// The trail point of walking hero `member` (0..3, trail slot 5 x member):
// its position relative to the origin and its facing; its height is not saved.
void packwalkerpoint(const TrailPoint& t, int member, MapOrigin origin, SaveSlotWords& w);
void unpackwalkerpoint(const SaveSlotWords& w, int member, MapOrigin origin, TrailPoint& t);

// What a slot's words say about the game saved in it: its map, its play
// time (days, hours, minutes), and whether the party's pictures were saved
// (without them they come from the hero definitions).
int savedmap(const SaveSlotWords& w);
std::array<int, 3> savedplaytime(const SaveSlotWords& w);
bool savedpictures(const SaveSlotWords& w);

// Builds a slot from the game state.
SaveSlotWords packsaveslot(const Party& slots);
// Reads a slot's words into the game state (gen is reloaded first by
// loadsaveslot; this takes back only the restored gen words). False when the
// version is not 2 or 3 (nothing read).
bool unpacksaveslot(const SaveSlotWords& words, Party& slots);

// Writes the slot (0..32) into savefilepath; false, logged, when the slot is
// out of range or the file could not be replaced (what went wrong, naming
// the file and the system's reason, then in *problem when given).
bool writesaveslot(int slot, const Party& slots, std::string* problem = nullptr);
// Reads the slot into the game state; false, logged, when the slot or the file
// is unusable. A short slot reads zeros past the file's end (and logs it).
bool loadsaveslot(int slot, Party& slots);
// The version word of a slot, 0 when absent or out of range.
int saveslotversion(const std::string& savefile, int slot);
// True for the versions a slot is read in (kSaveVersion and kOldSaveVersion):
// a slot holding one is in use.
constexpr bool readablesaveversion(int version) { return version == kSaveVersion || version == kOldSaveVersion; }

// Marks slot (0..32) of savefilepath empty: its version word becomes 0 and
// every other byte of the file stays. Nothing happens when the file does not
// reach the slot; the file never grows. False, logged, when the slot is out
// of range or the file could not be replaced.
bool erasesaveslot(int slot);

// Globals first..last straight from or into a slot of savefilepath.
void readglobalsfromslot(int slot, int first, int last);
bool writeglobalstoslot(int slot, int first, int last);

// The map world's part of a game-state reset: the map number, the leader's
// position, the countdown, camera and money, gen reloaded; every party slot,
// NPC instance and the vehicle as fresh records; tags, stock, lock bits,
// globals and the inventory emptied; the map-state files, the walkabout
// graphics and the box borders released. The walking heroes' steps and
// speeds, the rest of the trail and the game's doors and step rates are kept.
void resetworldstate(Party& slots);
