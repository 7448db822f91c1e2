// Random battles: the current map's foemap gives each tile a formation set
// (1..255, 0 none); each step the leader arrives on a zone tile takes that
// set's step rate off the battle countdown, and at 0 the next zone tile
// starts a battle against a formation picked from the set.
#pragma once
#include <cstdint>
#include <vector>

// The foemap of the current map, read when the map is prepared.
struct Foemap {
  bool open = false;
  int wide = 0, high = 0;           // from the foemap's own header
  std::vector<uint8_t> bytes;       // the whole lump
};
extern Foemap foemap;

// The entry (0..19) chosen last from any formation set; kept for the whole
// run of the program.
extern int formationcursor;

// Reads map `map`'s foemap; a missing one is reported and leaves no foemap
// open, so every zone is 0.
void openfoemap(int map);
void closefoemap();
// The formation set of a tile (0..255); 0 outside the foemap or without one.
int foemapzone(int tx, int ty);
// A new random-battle countdown, 40..159 steps.
int newbattlecountdown();
// A formation of set `set` (0-based), or -1 when the set has none.
int pickformation(int set);
// The countdown decrement of the leader's arrival on a tile.
void battlecountdownstep();
// The random-battle test of the tick: a battle (or the map's instead-of-
// battle script) when the countdown is 0 and the leader stands in a zone.
void randombattletest();
