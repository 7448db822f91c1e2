/*
 * Works out what an attack does to one target, and the checks on cost, items and stealing around
 * it. resolveattack runs in a fixed order: hit test, failing registers, the raw amount, its sign
 * and limits, the write to both slots, then the record of who harmed or cured whom. Through all of
 * it a positive amount harms and a negative one cures. attackusable decides whether a combatant
 * can pay for an attack, and usableitembits relies on it for items. Random draws are made in the
 * order of these steps, so moving a step changes the results that follow.
 */
#include "battle/resolution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/items.h"
#include "gamedata/texts.h"
#include "world/inventory.h"
#include "world/party.h"
#include "world/tags.h"

namespace {

// A global text: its number, the text when the game has none, its longest.
struct GlobalText {
  int id;
  const char* fallback;
  int most;
};
constexpr GlobalText kMissText{120, "miss", 20};
constexpr GlobalText kFailText{122, "fail", 20};
constexpr GlobalText kHasNothingText{111, "Has Nothing", 30};
constexpr GlobalText kStoleText{117, "Stole", 40};
constexpr GlobalText kCannotStealText{114, "Cannot Steal", 40};

std::string globaltext(const GlobalText& t) { return getglobaltext(t.id, t.fallback, t.most); }

// The base stat word: what the attacker's side of the amount is.
enum BaseStat {
  baseAtk = 0, baseMag = 1, baseHP = 2, baseLostHP = 3, baseRandom = 4, baseHundred = 5,
  baseStat0 = 6,  // 6..17: the attacker's current stat 0..11
  baseDamageDealt = 18, baseDamageTaken = 19, baseTargetDamageTaken = 20, baseCured = 21, baseTargetCured = 22,
};
// The damage math word.
enum DamageMath {
  mathNormal = 0, mathWeak = 1, mathStrong = 2, mathNoDefence = 3, mathNoDamage = 4,
  mathPercentOfMaximum = 5, mathPercentOfCurrent = 6,
};
// The aim math word.
enum AimMath {
  aimNormal = 0, aimPoor = 1, aimBad = 2, aimNeverMisses = 3, aimMagic = 4, aimPercentage = 5,
  aimPercent = 6, aimMagicPercentage = 7, aimMagicPercent = 8,
};

constexpr int kHitVariance = 75;     // percent either way of both sides of the hit test
constexpr int kAmountVariance = 20;  // percent either way of the amount
constexpr int kRandomBaseRange = 999;
constexpr int kHundredBase = 100;
constexpr double kWeakFactor = 2.0, kStrongFactor = 0.12, kTypeBonusFactor = 1.8;
constexpr int kDrainHarmColor = 12;  // a master-palette index
// Amounts are kept within this either way, so that the variance and the
// sums of a stat and an amount stay in the int range (no game comes near).
constexpr int kAmountLimit = 1'000'000'000;
constexpr int kStatMin = -32768, kStatMax = 32767;  // clampedsubtract's range

constexpr int kStealCaptionTicks = 40;
// Enemy words of stealing.
constexpr int kStealAvailabilityWord = 17;  // below 0 nothing, 0 once, above 0 always
constexpr int kStealItemWord = 18, kStealRateWord = 19, kRareStealItemWord = 20, kRareStealRateWord = 21;
// Item words.
constexpr int kItemBitsWord = 70;          // 70..74: merged into the wearer's hero bits

constexpr int kLastValue = kCombatValues - 1;
// The registers lie side by side from poison to mute, and the attack's fail and cure bits follow
// the same order, so one offset picks all of them.
constexpr int kRegisterCount = bstatMute - bstatPoison + 1;
constexpr int kElementRowBits = 8;  // weak, strong, absorb and enemy-type rows follow each other

bool bit(const AttackRecord& K, int n) { return K.bits64[static_cast<size_t>(n)] != 0; }
bool bit2(const AttackRecord& K, int n) { return K.bits20[static_cast<size_t>(n)] != 0; }

int& current(BattleSlot& s, int value) { return s.stat[0][static_cast<size_t>(value)]; }
int current(const BattleSlot& s, int value) { return s.stat[0][static_cast<size_t>(value)]; }
int maximum(const BattleSlot& s, int value) { return s.stat[1][static_cast<size_t>(value)]; }

// Takes 64 bits so that callers can add or subtract two ints first and limit the result
// afterwards.
int clampedint(int64_t v, int low, int high) { return static_cast<int>(std::clamp<int64_t>(v, low, high)); }

// Rounded to nearest, halves to even, and kept within the amount limit.
int amount(double v) {
  // A clamp lets NaN through, so it is caught first; infinities simply end at the limit.
  if (std::isnan(v)) return 0;
  return roundhalfeven(std::clamp(v, -double{kAmountLimit}, double{kAmountLimit}));
}

// randvariance on a value brought within the amount limit.
int varied(int n, int percent) { return randvariance(std::clamp(n, -kAmountLimit, kAmountLimit), percent); }

void markslot(SlotFlags& flags, int slot) {
  // Slots that are not combatants are passed over, which keeps the index in range.
  if (iscombatant(slot)) flags[static_cast<size_t>(slot)] = -1;
}

void setharmplace(BattleSlot& s) {
  s.harmticks = gen[genDamageDisplayTicks];
  s.harmx = amount(s.x + s.w * 0.5);
  s.harmy = amount(s.y + s.h * 0.5);
}

// |X| as the harm text, after the sign mark when there is one.
void setharmnumber(BattleSlot& s, int x, bool plus) {
  s.harmtext.clear();
  if (plus) s.harmtext += '+';
  s.harmtext += std::to_string(std::abs(x));
}

bool hittest(const BattleSlot& S, const BattleSlot& T, int aim) {
  const bool magic = aim == aimMagic || aim == aimMagicPercentage || aim == aimMagicPercent;
  // Magic aims set the attacker's magic against the target's will; the others set aim against
  // dodge.
  const int A = current(S, magic ? bstatMag : bstatAim);
  const int D = current(T, magic ? bstatWil : bstatDog);
  switch (aim) {
    case aimNeverMisses: return true;
    case aimPercentage:
    // With A 80 and D 25 the chance is 75 x 80 / 100 = 60 percent.
    case aimMagicPercentage: return randomunit() * 100 < (100.0 - D) * A / 100.0;
    case aimPercent:
    // Here A alone is the chance in percent, and the target's side plays no part.
    case aimMagicPercent: return randomunit() * 100 < A;
    default: break;
  }
  // The factor weighs the target's side, so a larger one makes hitting harder. With D 40 a poor
  // aim has to beat about 20, a normal one about 10. Unknown aim words count as normal.
  const double C = aim == aimPoor ? 0.5 : aim == aimBad ? 1.0 : aim == aimMagic ? 1.25 : 0.25;
  const int attack = varied(A, kHitVariance);  // the attacker's side is drawn first
  // A tie is a hit.
  return attack >= varied(amount(D * C), kHitVariance);
}

// The attacker's side of the amount by the base stat.
int basevalue(const BattleSlot& S, const BattleSlot& T, int base) {
  switch (base) {
    case baseMag: return current(S, bstatMag);
    case baseHP: return current(S, bstatHP);
    // Taken in 64 bits and allowed to be negative, which happens when HP stands above its maximum.
    case baseLostHP: return clampedint(int64_t{maximum(S, bstatHP)} - current(S, bstatHP), INT32_MIN, INT32_MAX);
    case baseRandom: return static_cast<int>(std::floor(randomunit() * kRandomBaseRange));
    case baseHundred: return kHundredBase;
    case baseDamageDealt: return S.lastdamagedealt;
    case baseDamageTaken: return S.lastdamage;
    case baseTargetDamageTaken: return T.lastdamage;
    case baseCured: return S.lastcure;
    case baseTargetCured: return T.lastcure;
    default: break;
  }
  // Words 6 to 17 pick a stat directly. All that is left, word 0 and unknown words alike, uses
  // attack.
  if (base >= baseStat0 && base < baseStat0 + kStatCount) return current(S, base - baseStat0);
  return current(S, bstatAtk);
}

bool registerfails(const AttackRecord& K, const BattleSlot& T) {
  for (int r = 0; r < kRegisterCount; ++r)
    if (bit2(K, abit2FailPoisoned + r) && registeractive(T, bstatPoison + r)) return true;
  return false;
}

// Applies the element and enemy-type rows to X; false when the attack fails
// on the target.
bool elementrows(const AttackRecord& K, const BattleSlot& T, bool enemy, int& X, bool& absorbs) {
  for (size_t e = 0; e < kElementCount; ++e) {
    const int n = static_cast<int>(e);
    if (bit(K, abitElement0 + n)) {
      // The effects multiply, and over all elements of the attack: 100 against a target both weak
      // and strong to one element gives 200, then 24.
      if (T.weak[e]) X = amount(kWeakFactor * X);
      if (T.strong[e]) X = amount(X * kStrongFactor);
      // Only noted here; the amount is turned into a cure later, after the other rules about its
      // sign.
      if (T.absorb[e]) absorbs = true;
    }
    if (bit(K, abitTypeBonus0 + n) && enemy && T.enemytype[e]) X = amount(X * kTypeBonusFactor);
    // The failure test is separate from the factors, so an attack can fail on an element it does
    // not itself carry. X may be half changed by then, and the caller discards it.
    if ((bit(K, abitFailStrong0 + n) && T.strong[e]) || (bit(K, abitFailType0 + n) && enemy && T.enemytype[e]))
      return false;
  }
  return true;
}

// The attacker's and the target's sides of the amount (A and D).
struct Sides {
  int A, D;
};
Sides amountsides(const AttackRecord& K, const BattleSlot& S, const BattleSlot& T) {
  Sides sides{basevalue(S, T, K.v[atkBaseStat]), current(T, bstatDef)};
  // Magic attacks are met by will and all others by defence, until the next lines name another
  // stat.
  if (K.v[atkBaseStat] == baseMag) sides.D = current(T, bstatWil);
  const int defence = K.v[atkDefenceStat];
  // The word is the value's number plus one, so 0 keeps the default chosen above.
  if (defence >= 1 && defence <= kCombatValues) sides.D = current(T, defence - 1);
  return sides;
}

// The amount of an attack that hit, before its sign: the damage math, the
// element rows, the extra percent, the variance, the divide and the floor.
// fails is set when the attack fails on the target.
int rawamount(const AttackRecord& K, Sides sides, const BattleSlot& T, int t, int L, bool& absorbs,
              bool& fails) {
  double F = 1.0, G = 0.5;
  switch (K.v[atkDamageMath]) {
    // With A 100 and D 60, normal gives 70, weak 74, strong 70 and no defence 100. The percent
    // modes pass through here as normal and get their amount later.
    case mathWeak: F = 0.8, G = 0.1; break;
    case mathStrong: F = 1.3, G = 1.0; break;
    case mathNoDefence: G = 0; break;
    default: break;
  }
  int X = amount(sides.A * F - sides.D * G);
  if (!elementrows(K, T, isenemyslot(t), X, absorbs)) {
    fails = true;
    return 0;
  }
  // An extra of 50 turns 70 into 105, and a negative extra lowers the amount.
  X = amount(X + X / 100.0 * K.v[atkExtraDamage]);
  if (!bit(K, abitNoVariance)) X = varied(X, kAmountVariance);
  // L = 2 divides by 3, so 105 becomes 35. A negative L counts as 0, which keeps the divisor at 1
  // or more.
  if (bit(K, abitDivide)) X = amount(X / (std::max(L, 0) + 1.0));
  // Strong defence can push the amount to 0 or below. It is lifted here to 1, or to 0 if the
  // attack allows that, so the sign is still free to be set by the caller.
  if (X <= 0) X = bit(K, abitAllowZero) ? 0 : 1;
  return X;
}

}  // namespace

int resolveattack(int a, int t, BattleSlot& S, BattleSlot& T, const AttackRecord& K, int L) {
  // Cleared first, so that each early return below leaves the attack marked as not having hit.
  S.lastattackhit = 0;
  markslot(S.lasttargets, t);
  if (bit(K, abitRemember)) markslot(S.storedtargets, t);
  // Comes after the remembering, so an attack with both bits ends with no stored targets.
  if (bit(K, abitForget)) S.storedtargets.fill(0);

  // An attack without damage skips the hit test and the failing registers as well, and so counts
  // as a hit.
  if (K.v[atkDamageMath] != mathNoDamage) {
    T.harmtext.clear();
    setharmplace(T);
    int v = std::clamp(K.v[atkTargetStat], 0, kLastValue);

    if (!hittest(S, T, K.v[atkAimMath])) {
      T.harmtext = globaltext(kMissText);
      return 0;
    }
    if (registerfails(K, T)) {
      T.harmtext = globaltext(kFailText);
      return 0;
    }
    // Both sides are read before the target's stat is filled, so the filling cannot alter the
    // defence or the base value used for this attack.
    const Sides sides = amountsides(K, S, T);
    if (bit(K, abitFillFirst)) current(T, v) = maximum(T, v);
    bool absorbs = false, fails = false;
    int X = rawamount(K, sides, T, t, L, absorbs, fails);
    if (fails) {
      T.harmtext = globaltext(kFailText);
      return 0;
    }

    // The switch to MP comes after the filling, so the filling applies to HP and the amount to MP.
    if (bit(K, abitHpIsMp) && v == bstatHP) v = bstatMP;
    // Values from before the amount is applied; the ceilings and the harm record below compare
    // against them.
    const int Tcur = current(T, v), Tmax = maximum(T, v), Scur = current(S, v);
    const int extra = K.v[atkExtraDamage];
    const int math = K.v[atkDamageMath];
    const bool percentfirst = bit2(K, abit2PercentFirst);
    // The percent of the target's value takes the place of the raw amount but still goes through
    // the sign rules: a maximum of 200 with extra -75 gives 50.
    if (percentfirst && (math == mathPercentOfMaximum || math == mathPercentOfCurrent)) {
      const int base = math == mathPercentOfMaximum ? Tmax : Tcur;
      X = amount(base + static_cast<double>(base) * extra / 100.0);
      absorbs = false;
    }
    // The order decides who wins: a cure turns negative, a target harmed by cures turns it
    // positive again, and absorbing has the last word.
    if (bit(K, abitCure)) X = -std::abs(X);
    if (T.harmedbycure) X = std::abs(X);
    if (absorbs) X = -std::abs(X);
    if (bit2(K, abit2NoOverkill)) {
      // A hit of 50 on a target with 30 left becomes 30.
      if (X > 0) X = std::min(X, Tcur);
      // A cure of 50 at 90 out of 100 becomes 10. A target above its maximum is left out, since
      // the difference would be positive and turn the cure into harm.
      if (X < 0 && Tmax >= Tcur) X = static_cast<int>(std::max<int64_t>(X, int64_t{Tcur} - Tmax));
    }
    // Leaves the target at a share of its maximum, whatever it had: at 180 of 200 with extra -50,
    // X is 80 and 100 remain. It replaces the sign and element work done above.
    if (!percentfirst && math == mathPercentOfMaximum)
      X = amount(static_cast<double>(Tcur) - Tmax - static_cast<double>(Tmax) * extra / 100.0);
    // Changes the target by a share of what it has: 80 with extra -25 gives X = 20 and leaves 60.
    if (!percentfirst && math == mathPercentOfCurrent) X = amount(-static_cast<double>(Tcur) * extra / 100.0);

    if (!bit(K, abitShowOnly)) {
      const int cap = gen[genDamageCap];
      // A cap of 0 or less means no cap; otherwise it limits cures as well as harm.
      if (cap > 0) X = std::clamp(X, -cap, cap);
      current(T, v) = clampedsubtract(current(T, v), X);
      if (bit(K, abitDrain)) {
        if (!bit(K, abitNoHarmText)) {
          // The attacker's sign is the reverse of the target's: a positive X is a gain here and
          // gets the plus.
          setharmnumber(S, X, X > 0);
          setharmplace(S);
          S.harmcolor = kDrainHarmColor;
        }
        // The attacker gets all of X, which can be more than the target had left to lose.
        current(S, v) = clampedint(int64_t{current(S, v)} + X, INT32_MIN, INT32_MAX);
      }
    }

    current(T, v) = std::max(current(T, v), 0);
    current(S, v) = std::max(current(S, v), 0);
    if (!bit(K, abitAboveMax)) {
      // The ceiling is the maximum or the value from before, whichever is higher. With a maximum
      // of 100, a target at 120 that is cured by 30 goes back to 120: it gains nothing but is not
      // cut down either.
      current(T, v) = std::min(current(T, v), std::max(maximum(T, v), Tcur));
      current(S, v) = std::min(current(S, v), std::max(maximum(S, v), Scur));
    }
    // Shows X itself and not the real change, so a show-only attack still displays its number.
    if (!bit(K, abitNoHarmText)) setharmnumber(T, X, X < 0);

    const int now = current(T, v);
    // Judged by the real change of the value, so an amount that changed nothing leaves the records
    // alone.
    if (now < Tcur) {
      markslot(T.harmedby, a);
      T.lastharmedby = a;
      T.lastdamage = clampedint(int64_t{Tcur} - now, INT32_MIN, INT32_MAX);
      S.lastdamagedealt = T.lastdamage;
    } else if (now > Tcur) {
      markslot(T.curedby, a);
      T.lastcuredby = a;
      T.lastcure = clampedint(int64_t{now} - Tcur, INT32_MIN, INT32_MAX);
    }
  }

  if (bit(K, abitAppendName) && !T.harmtext.empty()) {
    T.harmtext += ' ';
    T.harmtext += K.name;
  }
  // Reached by attacks that hit and by those without damage; a miss or a failure has returned
  // before this.
  for (int r = 0; r < kRegisterCount; ++r)
    if (bit2(K, abit2Cures0 + r)) current(T, bstatPoison + r) = maximum(T, bstatPoison + r);
  S.lastattackhit = 1;
  return 1;
}

int attackusable(const AttackRecord& K, int slot, int menukind, int menuentry, const Battle& b) {
  if (!iscombatant(slot)) return 0;
  const BattleSlot& s = b.slots[static_cast<size_t>(slot)];
  if (bit2(K, abit2MuteBlocks) && registeractive(s, bstatMute)) return 0;
  // Compared in 64 bits, so a very low MP value and a high cost cannot overflow. MP equal to the
  // cost is enough.
  if (int64_t{current(s, bstatMP)} - focusedmpcost(K.v[atkMpCost], current(s, bstatFocus)) < 0) return 0;
  if (!isheroslot(slot)) return -1;  // enemies carry no items and no level-MP
  const PartySlot& hero = party[static_cast<size_t>(slot)];
  if (menukind == kLevelMpMenuKind &&
      (menuentry < 0 || menuentry >= levelmplevels || hero.lmp[static_cast<size_t>(menuentry)] < 1))
    return 0;
  for (const std::array<int, 2>& cost : K.pairs)
    if (cost[costItem] > 0 && itemtotal(cost[costItem]) < cost[costCount]) return 0;
  return -1;
}

// A cost of 7 with focus 50 saves 3.5, floored to 3, and so costs 4.
int focusedmpcost(int cost, int focus) {
  if (focus <= 0) return cost;
  // cost / (100 / focus) is cost x focus / 100, floored exactly in integers.
  const int64_t share = int64_t{cost} * focus;
  int64_t floored = share / 100;
  // C++ division cuts towards zero, so a negative share with a remainder needs one less to be
  // floored.
  if (share % 100 != 0 && share < 0) --floored;
  // Focus above 100 would make the cost negative; it stops at 0.
  return clampedint(int64_t{cost} - floored, 0, INT32_MAX);
}

int stealattempt(Battle& b, int acting, int target, const AttackRecord& K) {
  if (!isheroslot(acting) || !isenemyslot(target) || !bit(K, abitSteal)) return 0;
  // This is the battle's own copy of the record, so using up the loot affects only this enemy in
  // this battle.
  std::array<int, kEnemyWords>& words = b.enemydata[static_cast<size_t>(target - kFirstEnemySlot)];
  int& availability = words[kStealAvailabilityWord];
  if (availability < 0) {
    setbattlecaption(b.status, globaltext(kHasNothingText), kStealCaptionTicks, 0);
    return 0;
  }
  const int taken = stealroll(words[kStealItemWord], words[kStealRateWord], words[kRareStealItemWord],
                              words[kRareStealRateWord]);
  const int item = taken - 1;
  bool stolen = taken > 0;
  if (stolen && item > gen[genMaxItem]) {
    debug("steal: item " + std::to_string(item) + " out of range");
    stolen = false;
  }
  if (stolen) additems(taken, 1);
  updateitemtags();
  if (!stolen) {
    setbattlecaption(b.status, globaltext(kCannotStealText), kStealCaptionTicks, 0);
    return 0;
  }
  // An enemy that can be robbed once is marked as having nothing, and the next attempt ends at the
  // first test. A value above 0 is left alone and can be robbed again.
  if (availability == 0) availability = -1;
  setbattlecaption(b.status, globaltext(kStoleText) + " " + loaditemname(item), kStealCaptionTicks, 0);
  return -1;
}

int stealroll(int item, int rate, int rareitem, int rarerate) {
  if (randomunit() * 100 < rate) return item + 1;
  // The rare item is drawn only after the common one has missed: rates of 50 and 10 give 50 and 5
  // percent overall.
  if (randomunit() * 100 < rarerate) return rareitem + 1;
  return 0;
}

void attacktagrule(const std::array<int, 3>& record, int code) {
  if (code != record[tagrecEvent]) return;
  if (!tagcheck(record[tagrecCondition], -1)) return;
  settag(record[tagrecTag]);
}

std::array<int, herobitwords> heroelementbits(const PartySlot& hero) {
  std::array<int, herobitwords> bits = hero.hbits;
  std::array<int, kItemWords> item{};
  for (int equipped : hero.eqstuff) {
    // Equipment is stored as the item id plus one, with 0 for an empty place.
    if (equipped <= 0) continue;
    loaditemdata(item, equipped - 1);
    // Bits are only ever added, so equipment cannot take away what the hero has. The mask stops a
    // negative word from setting bits above the low 16.
    for (size_t w = 0; w < bits.size(); ++w) bits[w] |= item[kItemBitsWord + w] & 0xFFFF;
  }
  return bits;
}

void setheroelementflags(BattleSlot& s, const PartySlot& hero) {
  const std::array<int, herobitwords> bits = heroelementbits(hero);
  ElementRow* const rows[] = {&s.weak, &s.strong, &s.absorb, &s.enemytype};
  // Rows follow each other eight bits apart: element 3 of the absorb row is bit 19.
  for (int row = 0; row < 4; ++row)
    for (int e = 0; e < kElementCount; ++e)
      (*rows[row])[static_cast<size_t>(e)] = readbit(bits, 0, row * kElementRowBits + e) ? -1 : 0;
}

void usableitembits(Battle& b, int heroslot) {
  b.itemusable.fill(0);
  if (!isheroslot(heroslot)) return;
  std::array<int, kItemWords> item{};
  // The shorter of the two arrays sets the limit, so neither is read past its end.
  const size_t count = std::min(inventoryslots.size(), b.itemusable.size());
  for (size_t i = 0; i < count; ++i) {
    const InventoryEntry& e = inventoryslots[i];
    if (!e.used) continue;
    loaditemdata(item, e.id);
    const int attack = item[kItemBattleAttackWord] - 1;
    if (attack < 0) continue;
    const AttackRecord& K = b.attacks.get(attack);  // an id out of range is logged there
    if (!AttackCache::valid(attack)) continue;
    // An item's attack is free of its own costs unless it asks for them, so most of the work is
    // skipped when that bit is clear.
    if (!bit2(K, abit2ItemCosts) || attackusable(K, heroslot, 0, 0, b)) b.itemusable[i] = -1;
  }
}

// 30000 minus -5000 would be 35000 and stops at 32767.
int clampedsubtract(int a, int b) { return clampedint(int64_t{a} - b, kStatMin, kStatMax); }
