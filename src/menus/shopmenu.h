// The shop menu, the hub of a shop's entries (buy, sell, hire, inn, equip,
// save, map, team), and the inn.
#pragma once

#include "world/gamestate.h"

// Runs shop `shop` (from 0) of the game's shops until it is left. The fade
// counter is the game's fadeinpending: the menu counts it down and fades
// in as it reaches 0, and an inn stay sets it again. Controls 4 and 5 are 0
// afterwards.
void shopmenu(int shop, int& fadecounter, Party& slots);
// The inn: pay `price` or cancel. `choice` comes in as 0 (pay) and goes out
// as the last choice; -1 when the party paid (the price is then taken from
// money), else 0. The caller decides what the stay does. `backgroundpage`
// is drawn under every frame.
int innscreen(int& choice, int price, int& fadecounter, Party& slots, int backgroundpage);
