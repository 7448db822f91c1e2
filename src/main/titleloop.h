// The title loop of an opened game: each pass resets the playthrough, shows
// the title and the load menu unless the game skips them, starts a new game
// or loads one, runs the tick loop and decides whether to go round again or
// to leave the game.
#pragma once
#include <string>

// Set when the game came from the command line or lay beside the program.
extern int chosenoutsidebrowser;
// The title screen and the load menu as the title loop shows them (showtitle
// and saveslotpicker; tests put their own in).
extern int (*titlescreen)();
extern int (*loadmenu)(int mode);

void resetgamerecord();
// Copies the enemy and formation lumps to the temporary folder for battles;
// false (logged) when a copy failed.
bool copyworkingdata();
// The number of used slots (version word 2 or 3, as the reader reads) among
// slots 0..3.
int countsavedslots(const std::string& savefile);
// -1 when the slot of the save file holds a game the reader reads (version
// word 2 or 3).
int saveslotused(int slot);
// Loads a save slot and starts the game's load script.
void loadsavedgame(int slot);
// Clears the playthrough's state: scripts, menus, strings and timers.
void resetgamestate();
// The start of each playthrough: palette and UI colours, text colours, the
// party's start position, the game record, the requests and the text box.
void resetplaythrough();
// A new game: the first hero joins, the new-game script starts and the map
// is prepared.
void newgame();
// After a new or a loaded game: the tag bindings and hero tags, the fade-in
// and one hero step with the arrival events of the start tile.
void beginplay();
// Runs playthroughs until the game is left; the caller then opens the next game.
void runtitleloop();
// Leaving the game: frees its resources and, for a game from the command line,
// ends the program.
void leavegame();
