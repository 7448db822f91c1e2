/*
 * Fills, searches, swaps and heals the party's hero slots, and counts or takes items in the
 * inventory. Hero and item numbers passed in are one above the zero-based id, which leaves 0 to
 * mark an empty hero slot. Joining copies a hero's definition and first weapon into a slot; the
 * walkabout pictures are loaded from the numbers stored there once loadpartywalkabouts runs. For
 * HP and MP, row 0 of the stats is the current value and row 1 the full one.
 */
#include "world/party.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "base/utils.h"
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
constexpr int kWalkaboutSpriteType = 4;

bool slotok(int slot) { return slot >= 0 && slot < partyslots; }


bool genbit(int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), genBits, bit) != 0; }

// Empties an inventory slot; its display text is rebuilt by the caller.
void emptyslot(InventoryEntry& e) {
  e.used = 0;
  e.num = 0;
}

bool slotholds(const InventoryEntry& e, int item) { return e.used && e.id == item - 1; }

}  // namespace

void levelmpfromlevel(int slot, int level) {
  if (slotok(slot)) party[static_cast<size_t>(slot)].lmp = levelmpcharges(level);
}

// Empty slots do not count, and a party without heroes gives 0 rather than a division by zero.
// Halves go to the even number: levels 4 and 5 average 4.5 and give 4.
int averagepartylevel(const Party& slots) {
  int64_t sum = 0;  // a script may store any level
  int count = 0;
  for (int slot = 0; slot < activeslots; ++slot) {
    const PartySlot& p = slots[static_cast<size_t>(slot)];
    if (p.hero <= 0) continue;
    sum += p.stats[0][statLevel];
    ++count;
  }
  return count ? roundhalfeven(static_cast<double>(sum) / count) : 0;
}

void newpartyhero(int hero, int slot, Party& slots, int level) {
  if (!slotok(slot) || hero < 1 || hero - 1 > gen[genMaxHero]) {
    debug("newpartyhero: bad hero " + std::to_string(hero) + " or slot " + std::to_string(slot));
    return;
  }
  PartySlot& p = slots[static_cast<size_t>(slot)];
  HeroDef def;
  loadherodef(def, hero - 1);
  std::array<int, kItemWords> weapon{};
  loaditemdata(weapon, def.weapon);

  // This comes before p.hero is set, so a hero joining an empty slot does not weigh on the average
  // with the slot's old level.
  if (level < 0) level = def.start_level >= 0 ? def.start_level : averagepartylevel(slots);
  p.hero = hero;
  p.eqstuff.fill(0);
  p.eqstuff[0] = def.weapon + 1;
  for (int i = 0; i < kStatCount; ++i) {
    const int v = statatlevel(level, def.lev0[static_cast<size_t>(i)], def.lev99[static_cast<size_t>(i)]) +
                  weapon[static_cast<size_t>(kItemStatBonusWord + i)];
    p.stats[0][static_cast<size_t>(i)] = p.stats[1][static_cast<size_t>(i)] = v;
  }
  p.stats[0][statWeaponPic] = weapon[kItemPictureWord];
  p.stats[1][statWeaponPic] = weapon[kItemPaletteWord];

  std::array<int, battlemenuentries>& menu = p.bmenu;
  menu.fill(0);
  menu[0] = std::max(1, weapon[kItemAttackWord]);
  size_t next = 1;
  // Lists are stored as negative numbers, list 0 as -1 and list 3 as -4, apart from the attack
  // above 0. Unnamed lists leave no gap, so the items entry follows directly after the last named
  // one.
  for (int list = 0; list < spelllistcount; ++list)
    if (!def.list_names[static_cast<size_t>(list)].empty()) menu[next++] = -1 - list;
  menu[next] = kBattleMenuItems;

  for (int list = 0; list < spelllistcount; ++list)
    for (int e = 0; e < spellsperlist; ++e) {
      const HeroSpell& sp = def.spells[static_cast<size_t>(list)][static_cast<size_t>(e)];
      // The learn field is one above the level needed: 6 makes the spell known from level 5, and 0
      // or less means it is not learned by level.
      const bool known = sp.attack > 0 && sp.learn > 0 && sp.learn - 1 <= level;
      p.spelllists[static_cast<size_t>(list)][static_cast<size_t>(e)] = known ? sp.attack : 0;
    }
  for (int w = 0; w < 3; ++w) p.hbits[static_cast<size_t>(w)] = def.bits[static_cast<size_t>(w)];
  levelmpfromlevel(slot, level);
  p.stats[0][statLevel] = level;
  p.stats[1][statLevel] = 0;
  p.exlev = {0, expneeded(level)};
  p.learnmask.fill(0);
  setslotlocked(slot, false);
  // For pictures and palettes the two rows are not current and full: row 0 serves battle, and row
  // 1 the walkabout that loadpartywalkabouts reads.
  p.stats[0][statPicture] = def.battle_pic;
  p.stats[1][statPicture] = def.walk_pic;
  p.stats[0][statPalette] = def.battle_pal;
  p.stats[1][statPalette] = def.walk_pal;
  p.stats[0][statDefaultWeapon] = def.weapon + 1;
  p.name = def.name;
  if (def.bits[1] & (1 << kNameScreenBit)) worldheronamescreen(slot);
}

// Hero 0 looks for an empty slot, -1 for any hero, other values for that hero number. The last
// slot is included and the step may run backwards, so 3, 0, -1 tries 3, 2, 1, 0. A step of 0 would
// never end and finds nothing; the first invalid slot ends the search.
int partyslotofhero(int hero, int first, int last, int step) {
  if (step == 0) return -1;
  for (int slot = first; step > 0 ? slot <= last : slot >= last; slot += step) {
    if (!slotok(slot)) break;
    const int h = party[static_cast<size_t>(slot)].hero;
    if (hero == 0 ? h == 0 : hero == -1 ? h > 0 : h == hero) return slot;
  }
  return -1;
}

int partyslotofheroid(int heroid, int first, int last, int step) {
  // A negative id names no hero (0 and -1 would ask for an empty or any
  // slot), nor does one whose hero + 1 leaves the int range.
  if (heroid < 0 || heroid == INT_MAX) return -1;
  return partyslotofhero(heroid + 1, first, last, step);
}

int partyherocount(int last) {
  int n = 0;
  for (int slot = 0; slot <= last && slotok(slot); ++slot) n += party[static_cast<size_t>(slot)].hero > 0;
  return n;
}

// Only the sign of the step matters. The search starts beside the slot, wraps at both ends and
// reaches the slot itself last, so a lone active hero is followed by himself.
int steppartyslot(int slot, int step) {
  const int dir = step < 0 ? -1 : 1;
  int s = slot;
  for (int tries = 0; tries < activeslots; ++tries) {
    s = ((s + dir) % activeslots + activeslots) % activeslots;
    if (party[static_cast<size_t>(s)].hero > 0) return s;
  }
  return -1;
}

bool slotlocked(int slot) {
  return slotok(slot) && readbit(std::span<const int>(hmask.data(), hmask.size()), 0, slot) != 0;
}

void setslotlocked(int slot, bool locked) {
  if (slotok(slot)) setbit(hmask, 0, slot, locked ? 1 : 0);
}

void swappartyslots(int a, int b, Party& slots) {
  if (!slotok(a) || !slotok(b)) {
    debug("swappartyslots: bad slot " + std::to_string(a) + " or " + std::to_string(b));
    return;
  }
  if (a != b) {
    // The locks live in hmask, outside PartySlot, and must be exchanged separately to stay with
    // their heroes. Both are read before either is written.
    const bool locka = slotlocked(a), lockb = slotlocked(b);
    setslotlocked(a, lockb);
    setslotlocked(b, locka);
    std::swap(slots[static_cast<size_t>(a)], slots[static_cast<size_t>(b)]);
  }
  loadpartywalkabouts(slots);
}

void loadpartywalkabouts(const Party& slots) {
  for (Walker& w : walkers) unloadspritegraphic(w.graphics);
  // Walkers are filled without gaps: heroes in slots 0 and 2 get walkers 0 and 1. A walker's
  // number is therefore not a party slot.
  size_t next = 0;
  for (int slot = 0; slot < activeslots; ++slot) {
    const PartySlot& p = slots[static_cast<size_t>(slot)];
    if (p.hero <= 0) continue;
    loadspritegraphic(walkers[next++].graphics, kWalkaboutSpriteType, p.stats[1][statPicture], p.stats[1][statPalette]);
  }
  updateherotags(slots);
}

void healparty(Party& slots) {
  const bool keepdead = genbit(genbitkeepdeadonheal);
  for (int slot = 0; slot < activeslots; ++slot) {
    PartySlot& p = slots[static_cast<size_t>(slot)];
    if (p.hero <= 0) continue;
    if (keepdead && p.stats[0][statHP] <= 0) continue;
    p.stats[0][statHP] = p.stats[1][statHP];
    p.stats[0][statMP] = p.stats[1][statMP];
    levelmpfromlevel(slot, p.stats[0][statLevel]);
  }
}

int partywipedout(const Party& slots) {
  int alive = 0;
  for (int slot = 0; slot < activeslots; ++slot) {
    const PartySlot& p = slots[static_cast<size_t>(slot)];
    if (p.hero <= 0) continue;
    // A hero whose full HP is 0 or less counts as alive even at 0 HP. With no hero in the active
    // slots the result is 1.
    const bool dead = p.stats[0][statHP] <= 0 && p.stats[1][statHP] > 0;
    if (!dead) ++alive;
  }
  return alive == 0 ? 1 : 0;
}

int spellsinlist(int slot, int list) {
  if (!slotok(slot) || list < 0 || list >= spelllistcount) return 0;
  const std::array<int, spellsperlist>& spells = party[static_cast<size_t>(slot)].spelllists[static_cast<size_t>(list)];
  return static_cast<int>(std::count_if(spells.begin(), spells.end(), [](int e) { return e > 0; }));
}

// Returns -1 when the last item of the stack went, and 0 when some remain or the slot is out of
// range.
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

// On return count holds what could not be taken. Asking for 5 from stacks of 3 and 4 empties the
// first, leaves 2 in the second and sets count to 0.
void removeitems(int item, int& count) {
  const int last = maxinventoryslot();
  for (int slot = 0; slot <= last && count > 0; ++slot) {
    InventoryEntry& e = inventoryslots[static_cast<size_t>(slot)];
    if (!slotholds(e, item)) continue;
    // An exact match takes the other branch, so the slot is emptied instead of staying in use with
    // 0 items.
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
