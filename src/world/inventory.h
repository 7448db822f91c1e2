// The party's inventory (inventoryslots of the game state): adding items,
// the display text of a stack, and the swaps and sorting of the items screen.
#pragma once
#include <vector>

// Items in one stack, at most.
constexpr int kMaxStack = 99;
// Characters of a stack's display text: an 8-character name, the count
// mark (character 1, a small cross in the built-in font) and 2 digits.
constexpr int kStackNameChars = 8;
constexpr int kStackTextChars = 11;
constexpr char kCountMark = '\x01';

// Bit sets of the items screen, one bit per entry + 3 (the command row owns
// bits 0..2), 16 bits per int.
using EntryBits = std::vector<int>;
EntryBits newentrybits();
int entrybit(const EntryBits& bits, int entry);
void setentrybit(EntryBits& bits, int entry, int value);

// Adds `count` items of item id + 1 `itemidplus1`, topping up its stacks
// first, then filling empty entries; what does not fit is dropped. A count
// below 1 or an item below 1 does nothing.
void additems(int itemidplus1, int count);
// Rebuilds the display text of an entry from used, id and num.
void inventoryslottext(int slot);
// Exchanges two entries whole, and their bits in both bit sets.
void swapinventoryslots(int a, int b, EntryBits& usable, EntryBits& nodiscard);
// Moves the stacks forward, the usable ones first; plays the accept sound
// when anything moved, else the cancel sound.
void autosortinventory(EntryBits& usable, EntryBits& nodiscard);
