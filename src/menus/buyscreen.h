// Buying items and hiring heroes from a shop's stock.
#pragma once

#include "world/gamestate.h"

struct ShopDefinition;

// Mode 0 buys the items, mode 1 hires the heroes of shop `shop`'s stock,
// whose entries run to the definition's last stock entry.
void buyscreen(int shop, int mode, const ShopDefinition& definition, Party& slots);
