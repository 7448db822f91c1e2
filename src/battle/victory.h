// The victory: music, money, the shared experience and the level-ups, then
// the four stages of the victory display, the items entering the inventory
// as they are shown.
#pragma once

#include "battle/battlerecords.h"

// VictoryDisplay::state.
enum VictoryState {
  victoryidle = 0,
  victorygold = 1,     // gold and experience won
  victorylevels = 2,   // the heroes that gained levels
  victoryspells = 3,   // each spell learnt
  victoryitems = 4,    // each item found
  victoryfinished = -1,
  victoryended = -2,   // the battle may end as won
};

// The display's nine texts from the game's global texts.
void loadvictorytexts(VictoryDisplay& v);
// Starts the victory: the victory song, the gold into the money, the
// experience shared and given, the level-ups applied (the heroes' battle
// HP and MP take the refill); the display starts at its first stage.
void victorystart(Battle& b);
// One tick of the display, drawn on the page: a stage waits for use or
// cancel when it shows something, and passes at once when not.
void victorystep(Battle& b, int page);
// Party slots 0-3 whose hero's battle slot has HP above 0.
int livingbattleheroes(const Battle& b);
