// The victory: music, money, the shared experience and the level-ups, then
// the four stages of the victory display, the items entering the inventory
// as they are shown.
#pragma once

#include "battle/battlerecords.h"

void victorystart(Battle& b);
// One tick of the display, drawn on the page.
void victorystep(Battle& b, int page);
// Party slots 0-3 whose hero's battle slot has HP above 0.
int livingbattleheroes(const Battle& b);
