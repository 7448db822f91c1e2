// Tag bits, tag conditions, and the automatic tags of heroes and items with
// their bindings.
#pragma once

#include "world/gamestate.h"

// The number of tags, 0..kTagCount - 1.
constexpr int kTagCount = 16 * tagwords;
// The one-time tags of NPCs start here (tag 1000 + the NPC's usetag).
constexpr int kOneTimeTagBase = 1000;

// A tag condition: 0 gives the default, 1 never, -1 always, n > 1 tag n is
// on, n < -1 tag -n is off; conditions beyond the tag array give the default.
// Result -1 (true) or 0.
int tagcheck(int condition, int defaultvalue);

// A set-or-clear tag value: t > 1 sets tag t, t < -1 clears tag -t, other
// values do nothing.
void settag(int t);
// Sets tag n on (value nonzero) or off.
void settag(int n, int value);

// The hero tags (has the hero, alive, leads, in the active party) of every
// hero definition, from the party slots.
void updateherotags(const Party& slots);
// The item tags (have it, in the inventory, equipped, equipped by an active
// hero) of every item, from the inventory and the equipment.
void updateitemtags();
// The tags driven by hero definitions and items, from their records.
void refreshtagbindings();
