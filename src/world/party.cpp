#include "world/party.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/items.h"
#include "gamedata/savepacking.h"
#include "world/experience.h"
#include "world/inventory.h"
#include "world/tags.h"
#include "world/worldhooks.h"

namespace {

// Item words of a weapon read when a hero joins with it.
constexpr int kItemAttackWord = 48;
constexpr int kItemPictureWord = 52;
constexpr int kItemPaletteWord = 53;
constexpr int kItemStatBonusWord = 54;  // 54..65: bonus to stats 0..11
constexpr int kLevelMpLevels = 8;
constexpr int kNameScreenBit = 8;       // of hero bit word 1: ask for a name
constexpr int kWalkaboutSpriteType = 4;

bool slotok(int slot) { return slot >= 0 && slot < partyslots; }

// Rounds to the nearest integer, halves to even (the default rounding mode).
int nearesteven(double v) { return static_cast<int>(std::nearbyint(v)); }

bool genbit(int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), genBits, bit) != 0; }

template <typename T>
void swapat(std::vector<T>& v, int a, int b) {
  std::swap(v[static_cast<size_t>(a)], v[static_cast<size_t>(b)]);
}

// Empties an inventory slot; its display text is rebuilt by the caller.
void emptyslot(InventoryEntry& e) {
  e.used = 0;
  e.num = 0;
}

bool slotholds(const InventoryEntry& e, int item) { return e.used && e.id == item - 1; }

}  // namespace

int statatlevel(int level, int s0, int s99) {
  if (level < 0) return 0;
  const double v = (level / 50.0 + 0.8) * level * ((s99 - s0) / 275.222) + s0 + 0.1;
  return nearesteven(v);
}

void levelmpfromlevel(int slot, int level) {
  if (!slotok(slot)) return;
  std::array<int, 8>& charges = lmp[static_cast<size_t>(slot)];
  charges.fill(0);
  int left = level + 1;
  for (int round = 0; left > 0; round = (round + 1) % kLevelMpLevels)
    for (int l = 0; l <= round && left > 0; ++l, --left) ++charges[static_cast<size_t>(l)];
}

int averagepartylevel(const PartyStats& stats) {
  int sum = 0, count = 0;
  for (int slot = 0; slot < kActiveSlots; ++slot) {
    if (partyheroes[static_cast<size_t>(slot)] <= 0) continue;
    sum += stats[static_cast<size_t>(slot)][0][statLevel];
    ++count;
  }
  return count ? nearesteven(static_cast<double>(sum) / count) : 0;
}

void newpartyhero(int hero, int slot, PartyStats& stats, int level) {
  if (!slotok(slot) || hero < 1 || hero - 1 > gen[genMaxHero]) {
    debug("newpartyhero: bad hero " + std::to_string(hero) + " or slot " + std::to_string(slot));
    return;
  }
  const size_t s = static_cast<size_t>(slot);
  HeroDef def;
  loadherodef(def, hero - 1);
  std::array<int, kItemWords> weapon{};
  loaditemdata(weapon, def.weapon);

  if (level < 0) level = def.start_level >= 0 ? def.start_level : averagepartylevel(stats);
  partyheroes[s] = hero;
  eqstuff[s].fill(0);
  eqstuff[s][0] = def.weapon + 1;
  for (int i = 0; i < kStatCount; ++i) {
    const int v = statatlevel(level, def.lev0[static_cast<size_t>(i)], def.lev99[static_cast<size_t>(i)]) +
                  weapon[static_cast<size_t>(kItemStatBonusWord + i)];
    stats[s][0][static_cast<size_t>(i)] = stats[s][1][static_cast<size_t>(i)] = v;
  }
  stats[s][0][statWeaponPic] = weapon[kItemPictureWord];
  stats[s][1][statWeaponPic] = weapon[kItemPaletteWord];

  std::array<int, 6>& menu = bmenu[s];
  menu.fill(0);
  menu[0] = std::max(1, weapon[kItemAttackWord]);
  size_t next = 1;
  for (int list = 0; list < spelllistcount; ++list)
    if (!def.list_names[static_cast<size_t>(list)].empty()) menu[next++] = -1 - list;
  menu[next] = kBattleMenuItems;

  for (int list = 0; list < spelllistcount; ++list)
    for (int e = 0; e < spellsperlist; ++e) {
      const HeroSpell& sp = def.spells[static_cast<size_t>(list)][static_cast<size_t>(e)];
      const bool known = sp.attack > 0 && sp.learn > 0 && sp.learn - 1 <= level;
      spelllists[s][static_cast<size_t>(list)][static_cast<size_t>(e)] = known ? sp.attack : 0;
    }
  for (int w = 0; w < 3; ++w) hbits[s][static_cast<size_t>(w)] = def.bits[static_cast<size_t>(w)];
  levelmpfromlevel(slot, level);
  stats[s][0][statLevel] = level;
  stats[s][1][statLevel] = 0;
  exlev[s] = {0, expneeded(level)};
  learnmask[s].fill(0);
  setslotlocked(slot, false);
  stats[s][0][statPicture] = def.battle_pic;
  stats[s][1][statPicture] = def.walk_pic;
  stats[s][0][statPalette] = def.battle_pal;
  stats[s][1][statPalette] = def.walk_pal;
  stats[s][0][statDefaultWeapon] = def.weapon + 1;
  heronames[s] = def.name;
  if (def.bits[1] & (1 << kNameScreenBit)) worldheronamescreen(slot);
}

int partyslotofhero(int hero, int first, int last, int step) {
  if (step == 0) return -1;
  for (int slot = first; step > 0 ? slot <= last : slot >= last; slot += step) {
    if (!slotok(slot)) break;
    const int h = partyheroes[static_cast<size_t>(slot)];
    if (hero == 0 ? h == 0 : hero == -1 ? h > 0 : h == hero) return slot;
  }
  return -1;
}

int partyherocount(int last) {
  int n = 0;
  for (int slot = 0; slot <= last && slotok(slot); ++slot) n += partyheroes[static_cast<size_t>(slot)] > 0;
  return n;
}

bool slotlocked(int slot) {
  return slotok(slot) && readbit(std::span<const int>(hmask.data(), hmask.size()), 0, slot) != 0;
}

void setslotlocked(int slot, bool locked) {
  if (slotok(slot)) setbit(hmask, 0, slot, locked ? 1 : 0);
}

void swappartyslots(int a, int b, PartyStats& stats) {
  if (!slotok(a) || !slotok(b)) {
    debug("swappartyslots: bad slot " + std::to_string(a) + " or " + std::to_string(b));
    return;
  }
  const bool locka = slotlocked(a), lockb = slotlocked(b);
  setslotlocked(a, lockb);
  setslotlocked(b, locka);
  swapat(partyheroes, a, b);
  swapat(bmenu, a, b);
  swapat(spelllists, a, b);
  swapat(stats, a, b);
  swapat(lmp, a, b);
  swapat(exlev, a, b);
  swapat(learnmask, a, b);
  swapat(heronames, a, b);
  swapat(eqstuff, a, b);
  swapat(hbits, a, b);
  loadpartywalkabouts(stats);
}

void loadpartywalkabouts(const PartyStats& stats) {
  for (WalkaboutGraphics& g : herowalkgraphics) unloadspritegraphic(g);
  size_t next = 0;
  for (int slot = 0; slot < kActiveSlots; ++slot) {
    if (partyheroes[static_cast<size_t>(slot)] <= 0) continue;
    const auto& max = stats[static_cast<size_t>(slot)][1];
    loadspritegraphic(herowalkgraphics[next++], kWalkaboutSpriteType, max[statPicture], max[statPalette]);
  }
  updateherotags(stats);
}

void healparty(PartyStats& stats) {
  const bool keepdead = genbit(genbitkeepdeadonheal);
  for (int slot = 0; slot < kActiveSlots; ++slot) {
    if (partyheroes[static_cast<size_t>(slot)] <= 0) continue;
    auto& hero = stats[static_cast<size_t>(slot)];
    if (keepdead && hero[0][statHP] <= 0) continue;
    hero[0][statHP] = hero[1][statHP];
    hero[0][statMP] = hero[1][statMP];
    levelmpfromlevel(slot, hero[0][statLevel]);
  }
}

int partywipedout(const PartyStats& stats) {
  int alive = 0;
  for (int slot = 0; slot < kActiveSlots; ++slot) {
    if (partyheroes[static_cast<size_t>(slot)] <= 0) continue;
    const auto& hero = stats[static_cast<size_t>(slot)];
    const bool dead = hero[0][statHP] <= 0 && hero[1][statHP] > 0;
    if (!dead) ++alive;
  }
  return alive == 0 ? 1 : 0;
}

int useupitem(int slot) {
  if (slot < 0 || slot > maxinventoryslot()) return 0;
  InventoryEntry& e = inventoryslots[static_cast<size_t>(slot)];
  bool emptied = false;
  if (--e.num <= 0) {
    emptyslot(e);
    emptied = true;
  }
  inventoryslottext(slot);
  return emptied ? -1 : 0;
}

int itemtotal(int item) {
  int total = 0;
  const int last = maxinventoryslot();
  for (int slot = 0; slot <= last; ++slot) {
    const InventoryEntry& e = inventoryslots[static_cast<size_t>(slot)];
    if (slotholds(e, item)) total += e.num;
  }
  return total;
}

void removeitems(int item, int& count) {
  const int last = maxinventoryslot();
  for (int slot = 0; slot <= last && count > 0; ++slot) {
    InventoryEntry& e = inventoryslots[static_cast<size_t>(slot)];
    if (!slotholds(e, item)) continue;
    if (count < e.num) {
      e.num -= count;
      count = 0;
    } else {
      count -= e.num;
      emptyslot(e);
    }
    inventoryslottext(slot);
  }
}

void refreshinventorytexts() {
  for (int slot = 0; slot < static_cast<int>(inventoryslots.size()); ++slot) inventoryslottext(slot);
}
