/*
 * Keeps two views of each enemy in step: the formation words, whose word 0 is the enemy id + 1 and
 * marks the slot as taken, and the battle slot filled from the enemy's record. A spawn takes the
 * first formation slot whose word 0 is 0, writes the id there and then loads it. A load can end in
 * a death, and a death can spawn again, so the calls may recurse; the spawn budget kept in the
 * battle bounds them. Sizes must be set before the rest of a slot's display, which is worked out
 * from the width.
 */
#include "battle/enemyslots.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/utils.h"
#include "base/binfile.h"
#include "base/debuglog.h"
#include "battle/spoils.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "graphics/spritecache.h"
#include "graphics/spritetypes.h"

namespace {

// Enemy record words.
enum EnemyWord {
  ewDissolve = 22,       // dissolve style + 1, 0 the game's default
  ewDissolveTicks = 23,  // 0: worked out from the width
  ewDeathSound = 24,
  ewCursorX = 25,
  ewCursorY = 26,
  ewPicture = 53,
  ewPalette = 54,
  ewStats = 62,          // 62..73 the twelve stats
  ewBits = 74,           // 74..78 one bit set: elements and flags
};
constexpr int kEnemyNameChars = 16;
constexpr int kFirstEnemySpriteType = 1;  // sprite types 1..3: small, medium, large enemy
constexpr int kLargestEnemySize = 2;
constexpr int kHitKinds = 1 + kElementCount;  // non-elemental, then the elements
// Bits of the enemy bit set: the element rows from 0, 8, 16, 24 and the
// flags from 54 in the order of BattleSlot's enemy flags.
constexpr int kWeakBit = 0, kStrongBit = 8, kAbsorbBit = 16, kEnemyTypeBit = 24, kFirstFlagBit = 54;
// Dissolve styles whose automatic time is a fifth of the width, not a half.
constexpr int kFastStyles[] = {4, 6, 7};
// Carry-over rules of a transformed enemy's stats.
enum CarryRule { carryNewValue = 1, carryProportion = 2, carryAtMost = 3 };

int& formationword(Battle& b, int k, int word) {
  return b.formationwords[static_cast<size_t>(kWordsPerFormationSlot * k + word)];
}

bool validformationslot(int k) { return k >= 0 && k < kEnemySlotCount; }

BattleSlot& enemyslot(Battle& b, int k) { return b.slots[static_cast<size_t>(kFirstEnemySlot + k)]; }

std::array<int, kEnemyWords>& enemywords(Battle& b, int k) { return b.enemydata[static_cast<size_t>(k)]; }


// The bit flags of the enemy's record: element rows and enemy flags.
void setenemyflags(BattleSlot& s, const std::array<int, kEnemyWords>& words) {
  const std::span<const int> bits(words.data() + ewBits, words.size() - ewBits);
  // Flags are stored as -1 for set and 0 for clear.
  auto flag = [&](int bit) { return readbit(bits, 0, bit) ? -1 : 0; };
  for (int e = 0; e < kElementCount; ++e) {
    const size_t i = static_cast<size_t>(e);
    s.weak[i] = flag(kWeakBit + e);
    s.strong[i] = flag(kStrongBit + e);
    s.absorb[i] = flag(kAbsorbBit + e);
    s.enemytype[i] = flag(kEnemyTypeBit + e);
  }
  // The order here is the bit order: harmedbycure reads bit 54, isboss bit 56 and ignoredwhenalone
  // bit 64. A flag added in the middle would shift all that follow it.
  int* const flags[] = {&s.harmedbycure, &s.givesup, &s.isboss, &s.cannotrun, &s.dieswithoutboss,
                        &s.fleeinstead, &s.untargetablebyenemies, &s.untargetablebyheroes,
                        &s.notforvictory, &s.noflinch, &s.ignoredwhenalone};
  for (size_t i = 0; i < std::size(flags); ++i) *flags[i] = flag(kFirstFlagBit + static_cast<int>(i));
}

// The enemy's picture size, clamped to the three enemy sizes.
int enemysize(const std::array<int, kEnemyWords>& words) {
  const int size = words[kEnemyPictureSizeWord];
  if (size >= 0 && size <= kLargestEnemySize) return size;
  debug("battle: enemy picture size " + std::to_string(size) + " out of range");
  // A size of -1 becomes 0 and a size of 5 becomes 2, so the sprite type made from it stays within
  // 1 to 3 and can index the type table.
  return size < 0 ? 0 : kLargestEnemySize;
}

int enemyspritetype(const std::array<int, kEnemyWords>& words) { return kFirstEnemySpriteType + enemysize(words); }

// Has to run before showenemy, which takes the dissolve time and the cursor place from the width
// set here.
void setenemysize(BattleSlot& s, const std::array<int, kEnemyWords>& words) {
  const SpriteTypeInfo& t = spritetypes[static_cast<size_t>(enemyspritetype(words))];
  s.w = t.wide;
  s.h = t.high;
}

// Steps 6 and 7 of putting an enemy into its slot: present, dying settings,
// cursor, sound, picture and name (the stats are the caller's).
void showenemy(Battle& b, int k) {
  BattleSlot& s = enemyslot(b, k);
  const std::array<int, kEnemyWords>& words = enemywords(b, k);
  s.visible = 1;
  s.flipped = 0;
  s.dissolve = 0;
  s.fleeing = 0;
  s.dissolvestyle = words[ewDissolve] - 1;
  // The word holds the style plus one, so 0 arrives here as -1 and takes the game's default, while
  // 1 means style 0.
  if (s.dissolvestyle == -1) s.dissolvestyle = gen[genEnemyDissolve];
  s.dissolvetime = words[ewDissolveTicks];
  if (s.dissolvetime == 0) {
    // With a width of 50, style 4 takes 10 ticks and style 0 takes 25. The default style is
    // already filled in, so it too can be a fast one.
    const bool fast = std::find(std::begin(kFastStyles), std::end(kFastStyles), s.dissolvestyle) != std::end(kFastStyles);
    s.dissolvetime = roundhalfeven(s.w / (fast ? 5.0 : 2.0));
  }
  // The word counts leftwards from the middle of the picture: width 50 and word 5 put the cursor
  // at 20.
  s.cursorx = roundhalfeven(s.w / 2.0 - words[ewCursorX]);
  s.cursory = words[ewCursorY];
  s.deathsound = words[ewDeathSound];
  s.framecount = kEnemyFrames;
  setbattlepicture(s, enemyspritetype(words), words[ewPicture], words[ewPalette]);
  s.name = readunpackedstring(words, 0, kEnemyNameChars);
}

void setenemystats(BattleSlot& s, const std::array<int, kEnemyWords>& words) {
  // Row 0 is the current value and row 1 the maximum; both get the record's value, so the enemy
  // starts at full strength.
  for (size_t r = 0; r < 2; ++r)
    for (int i = 0; i < kStatCount; ++i) s.stat[r][static_cast<size_t>(i)] = words[static_cast<size_t>(ewStats + i)];
}

// Whether an enemy id + 1 from a record names an enemy of the game.
bool validenemyvalue(int value) { return value >= 1 && value <= gen[genMaxEnemy] + 1; }

// The given slot is left out because during a load its stats can still be those of the enemy that
// was there before.
bool livingbossbesides(const Battle& b, int slot) {
  for (int i = kFirstEnemySlot; i < kCombatantCount; ++i) {
    const BattleSlot& s = b.slots[static_cast<size_t>(i)];
    if (i != slot && s.isboss && s.stat[0][bstatHP] > 0) return true;
  }
  return false;
}

// The enemy (id + 1) spawned count times, while slots are free and the
// budget lasts.
void spawnrepeatedly(Battle& b, int enemy, int count) {
  for (int i = 0; i < count; ++i)
    if (spawnenemy(b, enemy) < 0) return;  // nothing changed, so no later spawn could find a slot
}

}  // namespace

SpawnEvent::SpawnEvent(Battle& b) : b_(b) {
  // Only the outermost event refills the budget; one opened inside another goes on spending what
  // is left.
  if (b_.spawndepth++ == 0) b_.spawnsleft = kSpawnBudget;
}

SpawnEvent::~SpawnEvent() { --b_.spawndepth; }

void setbattlepicture(BattleSlot& s, int type, int record, int palette) {
  // The old picture is dropped before the range check, so a bad record number leaves the slot with
  // no picture and not with the last enemy's.
  s.sprite.reset();
  s.spritepal.reset();
  const int last = gen[static_cast<size_t>(spritetypes[static_cast<size_t>(type)].genmax)];
  if (record < 0 || record > last) {
    debug("battle: " + std::string(spritetypes[static_cast<size_t>(type)].name) + " picture " +
          std::to_string(record) + " out of range");
    return;
  }
  s.sprite = frame_fetch(type, record);
  if (s.sprite) s.spritepal = PaletteRef::fetch(palette, type, record);
}

void loadenemy(Battle& b, int k, bool keepdead) {
  if (!validformationslot(k)) return;
  const int slot = kFirstEnemySlot + k;
  BattleSlot& s = enemyslot(b, k);
  std::array<int, kEnemyWords>& words = enemywords(b, k);
  // A reference into the formation words: setting it to 0 for an unknown enemy also frees the
  // slot.
  int& enemy = formationword(b, k, 0);
  if (enemy >= 1 && !validenemyvalue(enemy)) {
    debug("battle: formation slot " + std::to_string(k) + " names enemy " + std::to_string(enemy - 1) +
          ", past the last enemy");
    enemy = 0;
  }
  if (enemy < 1) {
    s.sprite.reset();
    s.spritepal.reset();
    return;
  }
  loadenemyrecord(words, enemy - 1, 1);
  setenemyflags(s, words);
  if (!keepdead) {
    // An enemy that arrives dead is killed at once, with no killing attack.
    int& hpword = words[ewStats];  // the first stat is HP
    // HP is read from the record, since the slot's own stats are not written until the end of the
    // load.
    const bool boss = s.isboss && hpword > 0;  // a boss needs no other
    const bool bossless = s.dieswithoutboss && !boss && !livingbossbesides(b, slot);
    // Clearing the HP word in the battle's copy of the record sends the enemy down the same path
    // as one whose record has no HP.
    if (bossless) hpword = 0;
    if (hpword < 1) {
      // Returns before placing or showing the enemy. The spoils step also frees the formation
      // slot, so a later spawn can take it again.
      enemyspoils(b, slot, -1);
      return;
    }
  }
  setenemysize(s, words);
  s.homex = s.x = formationword(b, k, 1);
  s.homey = s.y = formationword(b, k, 2);
  s.lastharmedby = s.lastcuredby = -1;
  s.harmedby.fill(0);
  s.curedby.fill(0);
  s.lasttargets.fill(0);
  s.storedtargets.fill(0);
  showenemy(b, k);
  setenemystats(s, words);
}

void changefoe(Battle& b, int k, int newenemy, int hprule, int otherrule) {
  if (!validformationslot(k)) {
    debug("changefoe: no formation slot " + std::to_string(k));
    return;
  }
  int& enemy = formationword(b, k, 0);
  if (enemy == 0) {
    debug("changefoe doesn't work on empty slot " + std::to_string(k) + " " + std::to_string(newenemy));
    return;
  }
  if (!validenemyvalue(newenemy)) {
    debug("changefoe: no enemy " + std::to_string(newenemy - 1));
    return;
  }
  BattleSlot& s = enemyslot(b, k);
  std::array<int, kEnemyWords>& words = enemywords(b, k);
  enemy = newenemy;
  loadenemyrecord(words, newenemy - 1, 1);
  setenemyflags(s, words);
  // The old size is saved first, because the next call overwrites it and the move needs both.
  // Going from 34 x 34 to 50 x 50, x 100 becomes 92 and y 80 becomes 64.
  const int oldw = s.w, oldh = s.h;
  setenemysize(s, words);
  // The picture keeps its centre x and its bottom edge.
  auto centred = [&](int x) { return roundhalfeven(x + oldw / 2.0 - s.w / 2.0); };
  s.x = centred(s.x);
  s.homex = centred(s.homex);
  s.y += oldh - s.h;
  // The home position moves by the same amount as the present one, so an enemy that is away from
  // home keeps its distance from it.
  s.homey += oldh - s.h;
  showenemy(b, k);
  for (int stat = 0; stat < kStatCount; ++stat)
    carrystat(s, stat, words[static_cast<size_t>(ewStats + stat)], stat == bstatHP ? hprule : otherrule);
}

void carrystat(BattleSlot& s, int stat, int newvalue, int rule) {
  if (stat < 0 || stat >= kCombatValues) return;
  const size_t i = static_cast<size_t>(stat);
  int& current = s.stat[0][i];
  const int oldmax = s.stat[1][i];
  switch (rule) {
    case carryNewValue: current = newvalue; break;
    // With a current value of 50 out of 200 and a new value of 300, the result is 75. An old
    // maximum below 1 gives 0, which avoids the division.
    case carryProportion: current = oldmax < 1 ? 0 : roundhalfeven(static_cast<double>(newvalue) / oldmax * current); break;
    case carryAtMost: current = std::min(current, newvalue); break;
    // With any other rule the current value stays as it is and may end up above the new maximum.
    default: break;
  }
  s.stat[1][i] = newvalue;
}

int freeformationslot(const Battle& b) {
  // Only a word of exactly 0 counts as free.
  for (int k = 0; k < kEnemySlotCount; ++k)
    if (b.formationwords[static_cast<size_t>(kWordsPerFormationSlot * k)] == 0) return k;
  return -1;
}

int spawnenemy(Battle& b, int enemy) {
  if (!validenemyvalue(enemy)) {
    debug("battle: spawn of enemy " + std::to_string(enemy - 1) + ", past the last enemy");
    return -1;
  }
  SpawnEvent event(b);
  if (b.spawnsleft <= 0) return -1;
  const int k = freeformationslot(b);
  if (k < 0) return -1;
  // The budget is charged before the load, because the load may itself spawn and must see the
  // lower number.
  --b.spawnsleft;
  formationword(b, k, 0) = enemy;
  loadenemy(b, k, false);
  // The slot number is returned even when the enemy arrived dead and the slot is already free
  // again; callers use it only to tell that a spawn took place.
  return k;
}

void deathspawn(Battle& b, int slot, int killingattack) {
  if (!isenemyslot(slot)) return;
  if (killingattack >= 0 && attacknodeathspawn(b.attacks.get(killingattack))) return;
  SpawnEvent event(b);
  std::array<int, kEnemyWords>& words = enemywords(b, slot - kFirstEnemySlot);
  const int count = words[ewSpawnCount];
  // Needs a real killing attack, so a death without one skips this spawn but still reaches the
  // next. Both can happen in one death, each with the full count.
  if (killingattack >= 0 && b.status.nonelemental == -1 && words[ewSpawnOnNonElementalDeath] != 0) {
    spawnrepeatedly(b, words[ewSpawnOnNonElementalDeath], count);
    // Cleared after use, so a second death step on the same record spawns nothing more.
    words[ewSpawnOnNonElementalDeath] = 0;
  }
  if (words[ewSpawnOnDeath] != 0) {
    spawnrepeatedly(b, words[ewSpawnOnDeath], count);
    words[ewSpawnOnDeath] = 0;
  }
}

void spawnonhit(Battle& b, int slot, const AttackRecord& K) {
  if (!isenemyslot(slot) || K.bits20[abit2NoHitSpawn]) return;
  SpawnEvent event(b);
  const std::array<int, kEnemyWords>& words = enemywords(b, slot - kFirstEnemySlot);
  bool elemental = false;
  for (int e = 0; e < kElementCount; ++e) elemental |= K.bits64[static_cast<size_t>(abitElement0 + e)] != 0;
  // The first kind that both matches the attack and names an enemy wins. An attack with elements 2
  // and 5 tries words 85 and 88 in that order and stops at the first that is filled. The words are
  // not cleared, so the next hit can spawn again.
  for (int kind = 0; kind < kHitKinds; ++kind) {
    const bool has = kind == 0 ? !elemental : K.bits64[static_cast<size_t>(abitElement0 + kind - 1)] != 0;
    const int enemy = words[static_cast<size_t>(ewSpawnOnNonElementalHit + kind)];
    if (has && enemy >= 1) {
      spawnrepeatedly(b, enemy, words[ewSpawnCount]);
      return;
    }
  }
}

void enemyspoils(Battle& b, int slot, int killingattack) {
  if (!isenemyslot(slot)) return;
  const int k = slot - kFirstEnemySlot;
  // The death spawns come before the slot is freed: while word 0 is still set, no spawn can land
  // in this slot and overwrite the record being read.
  deathspawn(b, slot, killingattack);
  if (formationword(b, k, 0) > 0) countspoils(b, k);
  formationword(b, k, 0) = 0;
}
