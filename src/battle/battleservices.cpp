/*
 * Stands in for a battle by noting the formation and the playing song and reporting 0 with nobody
 * dead. Beside that it keeps a fixed-size stack of 16-bit values, which takes pushes only after
 * bstack_create has succeeded.
 */
#include "battle/battleservices.h"

#include <new>

#include "base/debuglog.h"
#include "world/playstate.h"

int bstackcapacity = -1;
std::vector<int16_t> bstackstorage;

namespace {
int bstacktop = 0;
}

int runbattle(int& formation, int& dead, Party&) {
  lastformation = formation;
  gamerecord.prebattlemusic = playingsong;
  // Stand-in: every battle ends as if the party fled until the battle loop is built
  debug("No battle engine: formation " + std::to_string(formation) + " not fought");
  dead = 0;
  return 0;
}

void bstack_create() {
  try {
    bstackstorage.assign(kBattleStackValues, 0);
  } catch (const std::bad_alloc&) {
    debug("Not enough memory for stack");
    return;
  }
  // Set only once the storage exists; until then the capacity of -1 makes bstack_push refuse
  // values, because 0 >= -1.
  bstackcapacity = kBattleStackValues;
  bstacktop = 0;
}

void bstack_release() {
  if (bstackcapacity <= 0) return;
  bstackstorage.clear();
  bstackstorage.shrink_to_fit();
  bstackcapacity = -1;
  bstacktop = 0;
}

bool bstack_push(int value) {
  if (bstacktop >= bstackcapacity) {
    debug("Battle stack overflow");
    return false;
  }
  // Only the low 16 bits are kept, so 40000 is popped as -25536.
  bstackstorage[static_cast<size_t>(bstacktop++)] = static_cast<int16_t>(value);
  return true;
}

int bstack_pop() {
  if (bstacktop <= 0) {
    debug("Battle stack underflow");
    return 0;
  }
  return bstackstorage[static_cast<size_t>(--bstacktop)];
}

int bstack_size() { return bstacktop; }
