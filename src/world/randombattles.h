// Random battles: the current map's foemap gives each tile a formation set
// (1..255, 0 none); each step the leader arrives on a zone tile takes that
// set's step rate off the battle countdown, and at 0 the next zone tile
// starts a battle against a formation picked from the set.
#pragma once

// The entry (0..19) chosen last from any formation set; kept for the whole
// run of the program.
extern int formationcursor;

// A formation of set `set` (0-based), or -1 when the set has none.
int pickformation(int set);
// The countdown decrement of the leader's arrival on a tile.
void battlecountdownstep();
// The random-battle test of the tick: a battle (or the map's instead-of-
// battle script) when the countdown is 0 and the leader stands in a zone.
void randombattletest();
