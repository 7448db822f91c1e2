/*
 * Keeps a table of attack records that is reused and never shrunk: filling an entry takes it and
 * clearing gives it back. queueaddentry only finds a place and leaves it marked free, so a fill
 * has to follow before the next search, as queuedelayedattack does in one expression. An index
 * stays good when the table grows; a reference into it may not.
 */
#include "battle/attackqueue.h"

#include <algorithm>

#include "base/debuglog.h"

namespace {

// Room kept for this many entries, so that a battle's growth does not
// allocate in its ticks.
constexpr size_t kQueueRoom = 256;

bool inqueue(const Battle& b, int i) { return i >= 0 && static_cast<size_t>(i) < b.queue.size(); }

}  // namespace

void queueclear(Battle& b) {
  if (b.queue.capacity() < kQueueRoom) b.queue.reserve(kQueueRoom);
  for (size_t i = 0; i < b.queue.size(); ++i) queueclearentry(b, static_cast<int>(i));
}

int queueaddentry(Battle& b) {
  const auto isfree = [](const QueuedAttack& e) { return e.used == 0; };
  const auto found = std::find_if(b.queue.begin(), b.queue.end(), isfree);
  if (found != b.queue.end()) return static_cast<int>(found - b.queue.begin());
  const size_t first = b.queue.size();
  // With 16 entries all in use, first is 16, the table grows to 32 and entry 16 is returned.
  b.queue.resize(first + kQueueGrowth);
  for (size_t i = first; i < b.queue.size(); ++i) queueclearentry(b, static_cast<int>(i));
  return static_cast<int>(first);
}

void queuefillentry(Battle& b, int i, int attack, int attacker, const std::array<int, kQueueTargets>& targets,
                    int blocking) {
  if (!inqueue(b, i)) {
    debug("queuefillentry: no entry " + std::to_string(i));
    return;
  }
  QueuedAttack& e = b.queue[static_cast<size_t>(i)];
  e.used = -1;
  e.attack = attack;
  e.attacker = attacker;
  e.targets = targets;
  e.blocking = blocking;
}

void queueclearentry(Battle& b, int i) {
  if (!inqueue(b, i)) return;
  QueuedAttack& e = b.queue[static_cast<size_t>(i)];
  e.used = 0;
  e.attack = -1;
  e.attacker = -1;
  e.targets.fill(-1);
  e.blocking = -1;
}

void queuedelayedattack(Battle& b, int slot) {
  if (!iscombatant(slot)) return;
  const BattleSlot& s = b.slots[static_cast<size_t>(slot)];
  std::array<int, kQueueTargets> targets{};
  std::copy(s.targets.begin(), s.targets.end(), targets.begin());
  // The place after the last combatant's holds targetsend, so the entry carries it along with the
  // list.
  targets[kCombatantCount] = s.targetsend;
  queuefillentry(b, queueaddentry(b), s.pendingattack - 1, slot, targets, -1);
}
