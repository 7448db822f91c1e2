// The party: 41 slots (0..3 the active party, 4..40 the reserve) with their
// stats, spells, equipment and bits; putting a hero into a slot, slot
// searches and swaps, healing, the walkabout graphics of the active party,
// and the inventory routines that take items away and count them.
#pragma once

#include "world/experience.h"
#include "world/gamestate.h"

constexpr int kBattleMenuItems = -10;   // bmenu entry: the items menu

// The level-MP charges of a slot for a level.
void levelmpfromlevel(int slot, int level);
// The rounded average level of the filled slots 0..3, 0 when none is filled.
int averagepartylevel(const Party& slots);
// Puts hero definition hero - 1 into the slot at the level (-1: the
// definition's starting level). Out-of-range heroes and slots are logged.
void newpartyhero(int hero, int slot, Party& slots, int level);
// The first slot from first toward last by step holding the hero (hero id
// + 1; 0 an empty slot, -1 any hero), or -1.
int partyslotofhero(int hero, int first, int last, int step);
// partyslotofhero for the hero with that id (definition number); -1 for
// an id no hero can have.
int partyslotofheroid(int heroid, int first, int last, int step);
// How many of slots 0..last hold a hero.
int partyherocount(int last);
// The previous (step -1) or next (step +1) slot of the active party 0..3
// from `slot` that holds a hero, wrapping and skipping empty slots: `slot`
// itself when it holds the only hero, -1 when no active slot holds one.
int steppartyslot(int slot, int step);
// Exchanges everything two slots hold (nothing for a slot with itself),
// then reloads the walkabouts.
void swappartyslots(int a, int b, Party& slots);
// The walkabout sprite and palette of each filled active slot, in slot order.
void loadpartywalkabouts(const Party& slots);
// Restores HP, MP and level-MP of the active party (the dead too unless
// general bit 101/4 keeps them dead).
void healparty(Party& slots);
// 1 when no filled slot among 0..3 holds a living hero (also when none is filled).
int partywipedout(const Party& slots);
// How many of the 24 entries of a slot's spell list hold a spell; 0 for a
// slot or list out of range.
int spellsinlist(int slot, int list);

// Lock bit of a party slot (hmask).
bool slotlocked(int slot);
void setslotlocked(int slot, bool locked);

// Inventory. useupitem takes one from a slot: -1 when it became empty.
int useupitem(int slot);
int itemtotal(int item);
// Removes up to count of the item (id + 1); count is reduced by what was taken.
void removeitems(int item, int& count);
void refreshinventorytexts();
