/*
 * Adds one enemy's gold, experience and at most one item to the running totals in b.spoils.
 * Nothing marks an enemy as counted, so a second call for the same slot pays again.
 */
#include "battle/spoils.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "world/savegame.h"

namespace {

// Enemy record words of the spoils.
constexpr int kGoldWord = 56, kExpWord = 57;
constexpr int kItemWord = 58, kItemChanceWord = 59;  // item id, its drop chance in percent
constexpr int kRareItemWord = 60, kRareChanceWord = 61;
constexpr int kMaxSpoilExp = 1000000;

}  // namespace

void countspoils(Battle& b, int k) {
  if (k < 0 || k >= kEnemySlotCount || b.formationwords[static_cast<size_t>(kWordsPerFormationSlot * k)] <= 0) return;
  const int slot = kFirstEnemySlot + k;
  BattleSpoils& s = b.spoils;
  // Summed wide: the money cap bounds the gold, so enough kills cannot wrap it.
  s.gold = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(s.gold) + enemyword(b, slot, kGoldWord),
                                                -kMaxMoney, kMaxMoney));
  // Capped only from above: 999,990 plus 50 gives 1,000,000.
  s.experience = static_cast<int>(
      std::min<int64_t>(static_cast<int64_t>(s.experience) + enemyword(b, slot, kExpWord), kMaxSpoilExp));
  // The rare item is rolled only after the common one fails: with chances 25 and 10 it drops in
  // 7.5% of cases.
  if (randomint(100) < enemyword(b, slot, kItemChanceWord))
    addspoilitem(s, enemyword(b, slot, kItemWord));
  else if (randomint(100) < enemyword(b, slot, kRareChanceWord))
    addspoilitem(s, enemyword(b, slot, kRareItemWord));
}

void addspoilitem(BattleSpoils& s, int item) {
  if (item < 0 || item > gen[genMaxItem]) {
    debug("spoils: item " + std::to_string(item) + " out of range");
    return;
  }
  // Count, not item, marks a free entry, since 0 is a valid id. Entries fill from the front, so
  // equal items share one.
  for (SpoilItem& e : s.items)
    if (e.count == 0 || e.item == item) {
      if (e.count == 0) e.item = item;
      ++e.count;
      return;
    }
}
