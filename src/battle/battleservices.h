// What the map world needs of battles: running one and the battle's value
// stack.
#pragma once
#include <array>
#include <vector>

#include "world/gamestate.h"

// The battle's value stack: capacity in 16-bit values, -1 while it has no storage.
extern int bstackcapacity;
extern std::vector<int16_t> bstackstorage;
constexpr int kBattleStackValues = 16384;  // 32768 bytes

// Runs one battle against the formation (0-based); 1 won, 0 ran away or
// lost; partydead becomes 1 when the party died.
int runbattle(int& formation, int& partydead, Party& slots);
// Allocates the stack storage, zeroed.
void bstack_create();
// Frees the storage; harmless when there is none.
void bstack_release();
// Pushes a value; false (logged) when the stack is full or has no storage.
bool bstack_push(int value);
// Pops a value; 0 (logged) when the stack is empty.
int bstack_pop();
int bstack_size();
