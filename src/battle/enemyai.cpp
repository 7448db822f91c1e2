#include "battle/enemyai.h"

#include <string>

#include "base/debuglog.h"
#include "base/utils.h"
#include "battle/enemyslots.h"
#include "battle/resolution.h"
#include "battle/targeting.h"
#include "gamedata/general.h"

namespace {

// Enemy record words the AI reads.
constexpr int kFirstAttackListWord = 92; // 92-96 normal, 97-101 desperation, 102-106 alone: attack id + 1
constexpr int kAttacksPerList = 5;

enum AiMode { aiNormal = 0, aiDesperate = 1, aiAlone = 2 };
constexpr int kAiModes = 3;
constexpr int kAiTries = 100;

BattleSlot& slotof(Battle& b, int slot) { return b.slots[static_cast<size_t>(slot)]; }

bool desperate(const BattleSlot& s) { return s.stat[0][bstatHP] < s.stat[1][bstatHP] / 5.0; }

int listword(const Battle& b, int slot, int mode, int entry) {
  return enemyword(b, slot, kFirstAttackListWord + kAttacksPerList * mode + entry);
}

// An attack word naming an attack the game has; anything else counts as an
// empty entry.
bool namesattack(int word) { return word > 0 && AttackCache::valid(word - 1); }

// Alone, the enemy calls its company into free formation slots.
void spawnwhenalone(Battle& b, int slot) {
  const int spawn = enemyword(b, slot, ewSpawnWhenAlone);
  if (spawn == 0) return;
  if (spawn < 1 || spawn - 1 > gen[genMaxEnemy]) {
    debug("enemy ai: spawn-when-alone enemy " + std::to_string(spawn - 1) + " out of range");
    return;
  }
  const int count = enemyword(b, slot, ewSpawnCount);
  for (int n = 0; n < count; ++n)
    if (spawnenemy(b, spawn) < 0) return;  // no free slot, or the turn's budget is used up
}

int choosemode(const Battle& b, int slot) {
  const bool low = desperate(b.slots[static_cast<size_t>(slot)]);
  int mode = low ? aiDesperate : aiNormal;
  if (livingenemycount(b, true) == 1) mode = aiAlone;
  return mode;
}

// An empty list falls back to the normal one, then (when low) to the
// desperation one.
int fallbackmode(const Battle& b, int slot, int mode) {
  if (hasaiattacks(mode, slot, b) > 0) return mode;
  mode = aiNormal;
  if (hasaiattacks(aiNormal, slot, b) == 0 && desperate(b.slots[static_cast<size_t>(slot)])) {
    mode = aiDesperate;
    if (hasaiattacks(aiDesperate, slot, b) == 0) mode = aiNormal;
  }
  return mode;
}

void endturn(Battle& b, int slot) {
  slotof(b, slot).ready = 0;
  b.readymeter[static_cast<size_t>(slot)] = 0;
}

void chooseattack(Battle& b, int slot) {
  SpawnEvent event(b);  // the turn's spawns, with all they bring, share one budget
  int mode = choosemode(b, slot);
  if (mode == aiAlone) spawnwhenalone(b, slot);
  mode = fallbackmode(b, slot, mode);
  if (hasaiattacks(mode, slot, b) == 0) return;  // nothing to do: the meter stays full
  BattleSlot& E = slotof(b, slot);
  bool logged = false;
  for (int attempt = 0; attempt < kAiTries; ++attempt) {
    const int word = listword(b, slot, mode, randomint(kAttacksPerList));
    E.pendingattack = word;
    if (!namesattack(word)) {
      if (word != 0 && !logged) {
        debug("enemy ai: " + E.name + " has attack " + std::to_string(word - 1) + ", out of range");
        logged = true;
      }
      E.pendingattack = 0;
      continue;
    }
    const AttackRecord& K = b.attacks.get(word - 1);
    if (attackusable(K, slot, 0, 0, b)) {
      E.pendingdelay = K.v[atkDelay];
      retarget(b, slot, K);
      endturn(b, slot);
      return;
    }
    E.pendingattack = 0;
    if (E.stat[0][bstatMP] < K.v[atkMpCost] && E.givesup) {
      endturn(b, slot);
      return;
    }
  }
}

}  // namespace

void enemyai(Battle& b) {
  const int slot = b.status.aienemy;
  if (isenemyslot(slot)) chooseattack(b, slot);
  b.status.aienemy = -1;
}

int hasaiattacks(int mode, int slot, const Battle& b) {
  if (mode < 0 || mode >= kAiModes) return 0;
  int n = 0;
  for (int entry = 0; entry < kAttacksPerList; ++entry) n += namesattack(listword(b, slot, mode, entry));
  return n;
}
