#include "world/experience.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <span>

#include "base/utils.h"
#include "base/binfile.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/items.h"

namespace {

constexpr int kFirstExpNeeded = 30;
constexpr int kFirstPlainStat = 2;  // stats set to their maximum at a level change


int clamptoint(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// One step of the curve: the need of the next level from this one's.
int nextneed(int need) { return std::min(roundhalfeven(need * 1.2 + 5), kMaxExpNeeded); }

bool genbit(int word, int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), word, bit) != 0; }

int& level(PartySlot& p) { return p.stats[0][statLevel]; }
int& levelsgained(PartySlot& p) { return p.stats[1][statLevel]; }

int learntbit(int list, int entry) { return list * spellsperlist + entry; }

// The hero definition of the slot's hero; false for an empty slot or a hero
// past the game's last.
bool herodefinition(const PartySlot& p, HeroDef& def) {
  if (p.hero < 1 || p.hero - 1 > gen[genMaxHero]) return false;
  loadherodef(def, p.hero - 1);
  return true;
}

void learnspells(PartySlot& p, const HeroDef& def, bool forget) {
  p.learnmask.fill(0);
  const int L = p.stats[0][statLevel];
  for (int list = 0; list < spelllistcount; ++list)
    for (int e = 0; e < spellsperlist; ++e) {
      const HeroSpell& sp = def.spells[static_cast<size_t>(list)][static_cast<size_t>(e)];
      int& entry = p.spelllists[static_cast<size_t>(list)][static_cast<size_t>(e)];
      if (entry == 0 && sp.attack > 0 && sp.learn > 0 && L >= sp.learn - 1) {
        entry = sp.attack;
        setbit(p.learnmask, 0, learntbit(list, e), 1);
      }
      if (forget && entry == sp.attack && L < sp.learn - 1) entry = 0;
    }
}

// What the equipped items add to stat k per level gained.
std::array<int, kStatCount> equipmentbonuses(const PartySlot& p) {
  std::array<int, kStatCount> sum{};
  std::array<int, kItemWords> item{};
  for (int e : p.eqstuff) {
    if (e <= 0) continue;
    loaditemdata(item, e - 1);
    for (size_t k = 0; k < sum.size(); ++k) sum[k] += item[kItemStatBonusWord + k];
  }
  return sum;
}

}  // namespace

int expneeded(int level) {
  int need = kFirstExpNeeded;
  for (int i = 0; i < level && need < kMaxExpNeeded; ++i) need = nextneed(need);
  return need;
}

int64_t levelsexperience(int level) {
  int64_t sum = 0;
  int need = kFirstExpNeeded;
  int k = 0;
  for (; k < level && need < kMaxExpNeeded; ++k, need = nextneed(need)) sum += need;
  if (k < level) sum += static_cast<int64_t>(level - k) * kMaxExpNeeded;  // every later level needs the cap
  return sum;
}

int experiencetolevel(int level) { return saturate32(levelsexperience(level)); }

int totalexperience(const PartySlot& p) { return saturate32(levelsexperience(p.stats[0][statLevel]) + p.exlev[0]); }

int statatlevel(int level, int s0, int s99) {
  if (level < 0) return 0;
  const double v = (level / 50.0 + 0.8) * level * ((static_cast<double>(s99) - s0) / 275.222) + s0 + 0.1;
  return roundhalfeven(v);
}

std::array<int, levelmplevels> levelmpcharges(int level) {
  // Charges go out in rounds of one to eight spell levels; a whole cycle of
  // eight rounds gives spell level l 8 - l charges, so a level of any size
  // leaves less than a cycle to deal out one by one.
  constexpr int kCycleCharges = levelmplevels * (levelmplevels + 1) / 2;
  std::array<int, levelmplevels> charges{};
  const int64_t total = int64_t{level} + 1;
  if (total <= 0) return charges;
  const int64_t cycles = total / kCycleCharges;
  for (int l = 0; l < levelmplevels; ++l)
    charges[static_cast<size_t>(l)] = static_cast<int>(cycles * (levelmplevels - l));
  int left = static_cast<int>(total % kCycleCharges);
  for (int round = 0; left > 0; round = (round + 1) % levelmplevels)
    for (int l = 0; l <= round && left > 0; ++l, --left) ++charges[static_cast<size_t>(l)];
  return charges;
}

void addheroexp(PartySlot& p, int amount) {
  levelsgained(p) = 0;
  if (p.hero <= 0 || level(p) >= kMaxLevel) return;
  // 64 bits: a script may give any amount, store any level, and a saved
  // need may be odd.
  int64_t gathered = static_cast<int64_t>(p.exlev[0]) + amount;
  int64_t L = level(p), gained = 0, need = p.exlev[1];
  while (gathered >= need && L < kMaxLevel) {
    gathered -= need;
    ++L;
    ++gained;
    need = expneeded(static_cast<int>(L));
    // Every level up to 0 needs the same: a level far below 0 climbs in one step.
    if (L < 0 && gathered >= need) {
      const int64_t steps = std::min(-L, gathered / need);
      gathered -= steps * need;
      L += steps;
      gained += steps;
    }
  }
  level(p) = static_cast<int>(L);
  levelsgained(p) = saturate32(gained);
  p.exlev[1] = static_cast<int>(need);
  p.exlev[0] = clamptoint(gathered);
}

void levelupstats(PartySlot& p, CombatStats* combatant, bool forget) {
  p.learnmask.fill(0);
  const int g = levelsgained(p);
  HeroDef def;
  if (g == 0 || !herodefinition(p, def)) return;
  const int L = level(p);
  const int before = saturate32(int64_t{L} - g);  // the level the change started from
  const std::array<int, kStatCount> bonus =
      genbit(genBits, genbitdebugswitch) ? equipmentbonuses(p) : std::array<int, kStatCount>{};
  for (size_t k = 0; k < kStatCount; ++k) {
    int& maximum = p.stats[1][k];
    const int a0 = def.lev0[k], a99 = def.lev99[k];
    maximum = clamptoint(static_cast<int64_t>(maximum) + statatlevel(L, a0, a99) - statatlevel(before, a0, a99) +
                         static_cast<int64_t>(g) * bonus[k]);
    const int cap = gen[genStatCap0 + k];
    if (cap > 0) maximum = std::min(maximum, cap);
  }
  if (!genbit(genBits, genbitnohprefill)) {
    p.stats[0][statHP] = p.stats[1][statHP];
    if (combatant) (*combatant)[0][statHP] = (*combatant)[1][statHP] = p.stats[1][statHP];
  }
  if (!genbit(genBits, genbitnomprefill)) {
    p.stats[0][statMP] = p.stats[1][statMP];
    if (combatant) (*combatant)[0][statMP] = (*combatant)[1][statMP] = p.stats[1][statMP];
    p.lmp = levelmpcharges(L);
  }
  for (size_t k = kFirstPlainStat; k < kStatCount; ++k) p.stats[0][k] = p.stats[1][k];
  learnspells(p, def, forget);
}

void learnlevelspells(PartySlot& p, bool forget) {
  p.learnmask.fill(0);
  HeroDef def;
  if (herodefinition(p, def)) learnspells(p, def, forget);
}

void settotalexp(PartySlot& p, int total, bool forget) {
  const int before = level(p);
  const int64_t took = levelsexperience(before);
  const bool reset = total < took;
  if (reset) {
    level(p) = 0;
    p.exlev[1] = expneeded(0);
  } else {
    total = static_cast<int>(total - took);
  }
  p.exlev[0] = 0;
  addheroexp(p, total);
  levelsgained(p) = saturate32(int64_t{level(p)} - before);
  levelupstats(p, nullptr, forget);
  if (reset) p.learnmask.fill(0);
}

int livingpartycount(const Party& slots) {
  int n = 0;
  for (int slot = 0; slot < activeslots; ++slot) {
    const PartySlot& p = slots[static_cast<size_t>(slot)];
    n += p.hero > 0 && p.stats[0][statHP] > 0;
  }
  return n;
}

bool spelljustlearnt(const PartySlot& p, int list, int entry) {
  if (list < 0 || list >= spelllistcount || entry < 0 || entry >= spellsperlist) return false;
  return readbit(p.learnmask, 0, learntbit(list, entry)) != 0;
}
