/*
 * Supplies the queries and small state changes that battle routines share, working on a Battle,
 * slot or status the caller passes in. Attack records come from a cache that loads each one on
 * first request and keeps it until it is replaced or the cache is reset. The slot range tests
 * guard the functions that take a slot number, so a bad number yields zero or no change instead of
 * an index outside the arrays.
 */
#include "battle/battlerecords.h"

#include <algorithm>
#include <utility>

#include "base/debuglog.h"
#include "gamedata/general.h"

namespace {

bool inrange(int v, int first, int count) { return v >= first && v < first + count; }

}  // namespace

void AttackCache::reset() {
  records_.clear();
  logged_.clear();
}

bool AttackCache::valid(int id) { return id >= 0 && id <= gen[genMaxAttack]; }

const AttackRecord& AttackCache::get(int id) {
  static const AttackRecord none;
  if (!valid(id)) {
    if (std::find(logged_.begin(), logged_.end(), id) == logged_.end()) {
      logged_.push_back(id);
      debug("battle: attack id " + std::to_string(id) + " out of range");
    }
    return none;
  }
  const size_t at = static_cast<size_t>(id);
  // Sized to the last attack id plus one, so a valid id always fits. Growing the vector moves only
  // the pointers, so references handed out earlier stay good.
  if (at >= records_.size()) records_.resize(static_cast<size_t>(gen[genMaxAttack]) + 1);
  if (!records_[at]) {
    records_[at] = std::make_unique<AttackRecord>();
    loadattackrecord(*records_[at], id);
  }
  return *records_[at];
}

void AttackCache::put(int id, AttackRecord record) {
  if (!valid(id)) {
    debug("battle: attack id " + std::to_string(id) + " out of range");
    return;
  }
  const size_t at = static_cast<size_t>(id);
  if (at >= records_.size()) records_.resize(static_cast<size_t>(gen[genMaxAttack]) + 1);
  // Replacing a record destroys the old one, which ends any reference get returned for this id.
  records_[at] = std::make_unique<AttackRecord>(std::move(record));
}

bool isheroslot(int slot) { return inrange(slot, 0, kHeroSlotCount); }
bool isenemyslot(int slot) { return inrange(slot, kFirstEnemySlot, kEnemySlotCount); }
bool iscombatant(int slot) { return inrange(slot, 0, kCombatantCount); }

bool registeractive(const BattleSlot& s, int reg) {
  // The count works out to 4, so registers 12 to 15 pass and any other stat reads as inactive.
  if (!inrange(reg, bstatPoison, bstatMute - bstatPoison + 1)) return false;
  return s.stat[0][static_cast<size_t>(reg)] < s.stat[1][static_cast<size_t>(reg)];
}

int enemyword(const Battle& b, int slot, int word) {
  if (!isenemyslot(slot) || !inrange(word, 0, kEnemyWords)) return 0;
  return b.enemydata[static_cast<size_t>(slot - kFirstEnemySlot)][static_cast<size_t>(word)];
}

void hurtpose(Battle& b, int heroslot) {
  if (!isheroslot(heroslot) || b.victory.state != 0) return;
  BattleSlot& s = b.slots[static_cast<size_t>(heroslot)];
  // Dividing by 5.0 keeps the fraction: with a maximum of 52 the limit is 10.4, so 10 HP shows the
  // pose, which whole-number division would miss.
  if (s.stat[0][bstatHP] < s.stat[1][bstatHP] / 5.0) s.frame = kHurtFrame;
}

int livingenemycount(const Battle& b, bool ignoreflag) {
  int n = 0;
  for (int i = kFirstEnemySlot; i < kCombatantCount; ++i) {
    const BattleSlot& s = b.slots[static_cast<size_t>(i)];
    if (s.stat[0][bstatHP] > 0 && s.visible == 1 && !(ignoreflag && s.ignoredwhenalone)) ++n;
  }
  return n;
}

int dyingcount(const Battle& b) {
  int n = 0;
  for (int i = kFirstEnemySlot; i < kCombatantCount; ++i) n += b.slots[static_cast<size_t>(i)].dissolve > 0;
  return n;
}

int enemyblocksrunning(const Battle& b) {
  for (int i = kFirstEnemySlot; i < kCombatantCount; ++i) {
    const BattleSlot& s = b.slots[static_cast<size_t>(i)];
    if (s.stat[0][bstatHP] > 0 && s.visible == 1 && s.cannotrun) return 1;
  }
  return 0;
}

void setbattlecaption(BattleStatus& s, const std::string& text, int ticks, int delay) {
  s.caption = text;
  s.captionticks = ticks;
  s.captiondelay = delay;
}

void dropnextattack(Battle& b, int slot) {
  if (!iscombatant(slot)) return;
  const size_t at = static_cast<size_t>(slot);
  b.slots[at].pendingattack = 0;
  b.lmplevel[at] = 0;
  b.itemslot[at] = -1;
}

void removetarget(BattleSlot& s, int dead) {
  s.targetsend = -1;
  if (!iscombatant(dead) || s.targetmarks[static_cast<size_t>(dead)]) return;
  // Closes the gap in order and drops duplicates too: removing 4 from 5, 4, 6, -1 gives 5, 6, -1,
  // -1. The fill is needed because std::remove leaves the tail unspecified.
  auto kept = std::remove(s.targets.begin(), s.targets.end(), dead);
  std::fill(kept, s.targets.end(), -1);
}

bool attackrunsaway(const AttackRecord&) { return false; }
bool attackerasesrewards(const AttackRecord&) { return false; }
bool attackcancelstarget(const AttackRecord&) { return false; }
bool attackcannotbecancelled(const AttackRecord&) { return false; }
bool attacknodeathspawn(const AttackRecord&) { return false; }
