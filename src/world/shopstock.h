// How many of each shop's stock entries are left (the game record's
// shopstock, saved with the game): 0 not yet set, negative unlimited, v
// above 0 means v - 1 left (1 is sold out).
#pragma once

#include "gamedata/shops.h"

// Shop 0..99 with stock counters.
bool shophascounters(int shop);
// The counter of entry 0..49 of shop 0..99 (callers check both).
int& stockcounter(int shop, int entry);
// Sets the unset counters of entries 0..last_stock from their starting stock
// (n in stock: n + 1; negative: unlimited). Nothing for a shop without counters.
void initshopstock(int shop, const ShopDefinition& definition, const ShopStock& stock);
