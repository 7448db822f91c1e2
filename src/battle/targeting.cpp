#include "battle/targeting.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "base/debuglog.h"
#include "base/utils.h"
#include "battle/attackqueue.h"
#include "world/controls.h"
#include "world/gamestate.h"

namespace {

// Target classes of an attack.
enum TargetClass {
  classOpponents = 0, classAllies, classSelf, classEveryone, classAlliesAndDead, classOtherAllies,
  classLastHarmer, classHarmers, classLastTargets, classStoredTargets, classDeadAllies, classLastCurer,
  classCurers,
};
// Target settings.
enum TargetSetting { settingFocused = 0, settingSpread, settingOptionalSpread, settingRandom, settingFirst };
// Target preferences.
enum TargetPreference {
  prefDefault = 0, prefFirst, prefNearest, prefFarthest, prefRandom, prefLowest, prefHighest,
  prefLowestShare, prefHighestShare,
};

constexpr int kRandomTargetDraws = 1000;  // draws of a random preference before it gives up
constexpr int kSpreadChance = 33;         // percent: an optional spread re-aimed hits everyone
constexpr int kEnemyTargetBits = kEnemySlotCount, kHeroTargetBits = kHeroSlotCount;
constexpr int kLastMenuControl = 7;       // controls 0-7 are cleared when a choice ends
constexpr double kShareScale = 10000.0;   // preferences 7 and 8 compare current / maximum in these units

const BattleSlot& slotof(const Battle& b, int slot) { return b.slots[static_cast<size_t>(slot)]; }
BattleSlot& slotof(Battle& b, int slot) { return b.slots[static_cast<size_t>(slot)]; }
int& flagof(SlotFlags& flags, int slot) { return flags[static_cast<size_t>(slot)]; }
int flagof(const SlotFlags& flags, int slot) { return flags[static_cast<size_t>(slot)]; }

// Shown and alive: a combatant killed by an attack stays shown until the
// death step takes it out of play, and is no target meanwhile (else
// re-aiming away from it would pick it again).
bool present(const Battle& b, int slot) {
  const BattleSlot& s = slotof(b, slot);
  return s.visible != 0 && s.stat[0][bstatHP] > 0;
}

bool pressed(int control) {
  return control >= 0 && static_cast<size_t>(control) < controls.size() &&
         controls[static_cast<size_t>(control)] > 1;
}

// The first flagged slot from `from` on, -1 none.
int firstflagged(const SlotFlags& flags, int from) {
  for (int i = from; i < kCombatantCount; ++i)
    if (flagof(flags, i)) return i;
  return -1;
}

// Flags the present slots of first .. first + count - 1.
void flagpresent(SlotFlags& flags, const Battle& b, int first, int count) {
  for (int i = first; i < first + count; ++i)
    if (present(b, i)) flagof(flags, i) = -1;
}

// Flags the present slots marked in a list of the attacker's.
void flaglisted(SlotFlags& flags, const Battle& b, const SlotFlags& list) {
  for (int i = 0; i < kCombatantCount; ++i)
    if (flagof(list, i) && present(b, i)) flagof(flags, i) = -1;
}

void flagone(SlotFlags& flags, const Battle& b, int slot) {
  if (iscombatant(slot) && present(b, slot)) flagof(flags, slot) = -1;
}

// Party slots 0-3 holding a hero; with deadonly those whose combatant has no HP.
void flagpartyheroes(SlotFlags& flags, const Battle& b, bool deadonly) {
  for (int i = 0; i < kHeroSlotCount; ++i) {
    if (party[static_cast<size_t>(i)].hero <= 0) continue;
    if (!deadonly || slotof(b, i).stat[0][bstatHP] <= 0) flagof(flags, i) = -1;
  }
}

// The flagged slot with the lowest (or highest) key; ties go to the lower
// slot. -1 when none is flagged.
template <typename Key>
int bestflagged(const SlotFlags& flags, bool highest, Key key) {
  int best = -1;
  double bestkey = 0;
  for (int i = 0; i < kCombatantCount; ++i) {
    if (!flagof(flags, i)) continue;
    const double k = key(i);
    if (best < 0 || (highest ? k > bestkey : k < bestkey)) {
      best = i;
      bestkey = k;
    }
  }
  return best;
}

// The stat preferences 5-8 compare: the preference stat word - 1, else the
// target stat; -1 when that is no stat.
int preferencestat(const AttackRecord& K) {
  const int stat = K.v[atkPreferenceStat] > 0 ? K.v[atkPreferenceStat] - 1 : K.v[atkTargetStat];
  if (stat >= 0 && stat < kCombatValues) return stat;
  debug("target preference stat " + std::to_string(stat) + " out of range");
  return -1;
}

int randomflagged(const SlotFlags& flags) {
  for (int draw = 0; draw < kRandomTargetDraws; ++draw) {
    const int slot = randomint(kCombatantCount);
    if (flagof(flags, slot)) return slot;
  }
  return -1;
}

int preferredslot(const SlotFlags& flags, int pref, int slot, const AttackRecord& K, const Battle& b) {
  const auto distance = [&](int i) { return static_cast<double>(slotdistance2(slot, i, b)); };
  switch (pref) {
    case prefFirst: {
      // A hero's attack on everyone looks for an enemy first.
      const bool enemiesfirst = isheroslot(slot) && K.v[atkTargetClass] == classEveryone;
      return firstflagged(flags, enemiesfirst ? kFirstEnemySlot : 0);
    }
    case prefNearest: return bestflagged(flags, false, distance);
    case prefFarthest: return bestflagged(flags, true, distance);
    case prefRandom: return randomflagged(flags);
    case prefLowest:
    case prefHighest:
    case prefLowestShare:
    case prefHighestShare: {
      const int stat = preferencestat(K);
      if (stat < 0) return -1;
      const bool highest = pref == prefHighest || pref == prefHighestShare;
      const bool share = pref == prefLowestShare || pref == prefHighestShare;
      return bestflagged(flags, highest, [&](int i) {
        const BattleSlot& s = slotof(b, i);
        const double current = s.stat[0][static_cast<size_t>(stat)];
        const double maximum = s.stat[1][static_cast<size_t>(stat)];
        if (!share) return current;
        // A stat with no maximum has no share of it.
        return maximum == 0 ? 0.0 : std::floor(kShareScale / maximum * current);
      });
    }
    default: return -1;
  }
}

// Every slot's chosen mark from the targetable flags.
void chooseall(BattleStatus& st) {
  for (int i = 0; i < kCombatantCount; ++i) flagof(st.chosen, i) = flagof(st.targetable, i) ? 1 : 0;
}

void clearmenucontrols() { fillarray(controls, kLastMenuControl, 0); }

// The open hero's choice given up: no pending attack, nothing spent.
void dropchoice(Battle& b, int hero) {
  dropnextattack(b, hero);
  b.status.targetstate = 0;
}

// The next targetable slot after `from`, wrapping 11 to 0; -1 none.
int nexttargetable(const BattleStatus& st, int from) {
  for (int n = 1; n <= kCombatantCount; ++n) {
    const int i = ((from + n) % kCombatantCount + kCombatantCount) % kCombatantCount;
    if (flagof(st.targetable, i)) return i;
  }
  return -1;
}

void movecursorbykeys(Battle& b) {
  if (pressed(ccUp)) movetargetcursor(b, -1, 1, false);
  if (pressed(ccDown)) movetargetcursor(b, 1, 1, false);
  if (pressed(ccLeft)) movetargetcursor(b, -1, 0, true);
  if (pressed(ccRight)) movetargetcursor(b, 1, 0, true);
}

// Use pressed: the hero's targets are the chosen slots, and its attack goes
// into the queue; the turn is over.
void confirmtargets(Battle& b, int hero) {
  BattleStatus& st = b.status;
  BattleSlot& S = slotof(b, hero);
  if (iscombatant(st.targetcursor)) flagof(st.chosen, st.targetcursor) = 1;
  S.targets.fill(-1);
  int n = 0;
  for (int i = 0; i < kCombatantCount; ++i) {
    if (!flagof(st.chosen, i)) continue;
    S.targets[static_cast<size_t>(n++)] = i;
    if (st.maytargetdead) flagof(S.targetmarks, i) = -1;
  }
  queuedelayedattack(b, hero);
  b.readymeter[static_cast<size_t>(hero)] = 0;
  S.ready = 0;
  st.menuhero = -1;
  st.targetstate = 0;
  st.maytargetdead = 0;
}

}  // namespace

void targetclassflags(SlotFlags& flags, int slot, const AttackRecord& K, const Battle& b) {
  flags.fill(0);
  if (!iscombatant(slot)) return;
  const bool hero = isheroslot(slot);
  const int own = hero ? 0 : kFirstEnemySlot, owncount = hero ? kHeroSlotCount : kEnemySlotCount;
  const int other = hero ? kFirstEnemySlot : 0, othercount = hero ? kEnemySlotCount : kHeroSlotCount;
  const BattleSlot& S = slotof(b, slot);
  const int targetclass = K.v[atkTargetClass];
  switch (targetclass) {
    case classOpponents: flagpresent(flags, b, other, othercount); break;
    case classAllies: flagpresent(flags, b, own, owncount); break;
    case classSelf: flagof(flags, slot) = -1; break;
    case classEveryone: flagpresent(flags, b, 0, kCombatantCount); break;
    case classAlliesAndDead:
      if (hero) flagpartyheroes(flags, b, false);
      else flagpresent(flags, b, own, owncount);
      break;
    case classOtherAllies:
      flagpresent(flags, b, own, owncount);
      flagof(flags, slot) = 0;
      break;
    case classLastHarmer: flagone(flags, b, S.lastharmedby); break;
    case classHarmers: flaglisted(flags, b, S.harmedby); break;
    case classLastTargets: flaglisted(flags, b, S.lasttargets); break;
    case classStoredTargets: flaglisted(flags, b, S.storedtargets); break;
    case classDeadAllies:
      if (hero) flagpartyheroes(flags, b, true);
      break;
    case classLastCurer: flagone(flags, b, S.lastcuredby); break;
    case classCurers: flaglisted(flags, b, S.curedby); break;
    default: break;  // no such class: nothing to target
  }
  for (int k = 0; k < kEnemyTargetBits; ++k)
    if (K.bits64[static_cast<size_t>(abitNoEnemyTarget0 + k)]) flagof(flags, kFirstEnemySlot + k) = 0;
  for (int k = 0; k < kHeroTargetBits; ++k)
    if (K.bits64[static_cast<size_t>(abitNoHeroTarget0 + k)]) flagof(flags, k) = 0;
  if (targetclass == classSelf) return;
  for (int i = 0; i < kCombatantCount; ++i) {
    const BattleSlot& T = slotof(b, i);
    if (hero ? T.untargetablebyheroes : T.untargetablebyenemies) flagof(flags, i) = 0;
  }
}

int allowsdeadtargets(int slot, const AttackRecord& K) {
  const int targetclass = K.v[atkTargetClass];
  return isheroslot(slot) && (targetclass == classAlliesAndDead || targetclass == classDeadAllies) ? -1 : 0;
}

int pickdefaulttarget(const SlotFlags& flags, int slot, const AttackRecord& K, const Battle& b) {
  const int first = firstflagged(flags, 0);
  if (first < 0) return -1;
  int pref = K.v[atkPreference];
  if (pref == prefDefault) {
    if (!isheroslot(slot)) pref = prefRandom;
    else pref = K.v[atkTargetSetting] == settingRandom ? prefRandom : prefFirst;
  }
  const int found = preferredslot(flags, pref, slot, K, b);
  return found >= 0 ? found : first;
}

int slotdistance2(int a, int c, const Battle& b) {
  const auto inslots = [](int s) { return s >= 0 && s < kBattleSlotCount; };
  if (!inslots(a) || !inslots(c)) return 0;
  const BattleSlot& A = slotof(b, a);
  const BattleSlot& C = slotof(b, c);
  const int64_t dx = (static_cast<int64_t>(A.x) + A.w / 2) - (static_cast<int64_t>(C.x) + C.w / 2);
  const int64_t dy = (static_cast<int64_t>(A.y) + A.h) - (static_cast<int64_t>(C.y) + C.h);
  const int64_t d2 = dx * dx + dy * dy;
  // Pictures far off the screen only compare as very far.
  return d2 > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(d2);
}

void autotargets(Battle& b, int slot, const AttackRecord& K) {
  if (!iscombatant(slot)) return;
  SlotFlags flags;
  targetclassflags(flags, slot, K, b);
  BattleSlot& S = slotof(b, slot);
  S.targets.fill(-1);
  const auto everyone = [&] {
    int n = 0;
    for (int i = 0; i < kCombatantCount; ++i)
      if (flagof(flags, i)) S.targets[static_cast<size_t>(n++)] = i;
  };
  switch (K.v[atkTargetSetting]) {
    case settingSpread: everyone(); break;
    case settingOptionalSpread:
      if (randomint(100) < kSpreadChance) everyone();
      else S.targets[0] = pickdefaulttarget(flags, slot, K, b);
      break;
    case settingFirst: S.targets[0] = firstflagged(flags, 0); break;
    default: S.targets[0] = pickdefaulttarget(flags, slot, K, b); break;  // focused, random, or no setting
  }
}

void retarget(Battle& b, int slot, const AttackRecord& K) {
  if (!iscombatant(slot)) return;
  autotargets(b, slot, K);
  queuedelayedattack(b, slot);
}

void starttargeting(Battle& b) {
  BattleStatus& st = b.status;
  const int hero = st.menuhero;
  if (!isheroslot(hero)) return;
  BattleSlot& H = slotof(b, hero);
  st.spreadstate = st.singletarget = st.randomtarget = st.firsttarget = st.targetcursor = 0;
  st.chosen.fill(0);
  H.targets.fill(-1);
  st.maytargetdead = 0;
  H.targetmarks.fill(0);
  const int attack = H.pendingattack - 1;
  if (!AttackCache::valid(attack)) {
    st.targetable.fill(0);
    dropchoice(b, hero);
    return;
  }
  b.chosenattack = attack;
  const AttackRecord& K = b.attacks.get(attack);
  targetclassflags(st.targetable, hero, K, b);
  st.maytargetdead = allowsdeadtargets(hero, K);
  if (K.v[atkTargetClass] == classEveryone) st.targetcursor = kFirstEnemySlot;
  if (countflags(st.targetable) == 0) {
    // Nothing to aim at: the choice ends as a cancel would, so the attack
    // neither runs later without targets nor spends the item or charge.
    dropchoice(b, hero);
    return;
  }
  if (K.bits64[abitAutoTarget]) {
    st.targetstate = 3;
    return;
  }
  switch (K.v[atkTargetSetting]) {
    case settingFocused: st.singletarget = -1; break;
    case settingSpread: chooseall(st); break;
    case settingOptionalSpread:
      st.singletarget = -1;
      st.spreadstate = 1;
      break;
    case settingRandom: st.randomtarget = -1; break;
    case settingFirst: st.firsttarget = -1; break;
    default: break;
  }
  st.targetcursor = pickdefaulttarget(st.targetable, hero, K, b);
  if (st.targetcursor < 0) dropchoice(b, hero);
  else st.targetstate = 2;
}

void movetargetcursor(Battle& b, int direction, int axis, bool spreadallowed) {
  BattleStatus& st = b.status;
  const int step = direction < 0 ? -1 : 1;
  const auto coordinate = [&](int i) { return axis == 0 ? slotof(b, i).x : slotof(b, i).y; };
  int best = -1;
  int64_t bestgap = 0;
  if (iscombatant(st.targetcursor)) {
    const int64_t from = coordinate(st.targetcursor);
    for (int i = 0; i < kCombatantCount; ++i) {
      if (!flagof(st.targetable, i)) continue;
      const int64_t gap = (coordinate(i) - from) * step;
      if (gap > 0 && (best < 0 || gap < bestgap)) {
        best = i;
        bestgap = gap;
      }
    }
  }
  if (best >= 0) {
    st.targetcursor = best;
  } else if (spreadallowed && st.spreadstate == 1) {
    chooseall(st);
    st.spreadstate = 2;
  }
}

int countflags(const SlotFlags& flags) {
  int n = 0;
  for (int f : flags) n += f != 0;
  return n;
}

void targetingstep(Battle& b) {
  BattleStatus& st = b.status;
  const int hero = st.menuhero;
  if (!isheroslot(hero)) return;
  if (pressed(ccCancel)) {
    // The spent item is given up too, so a later plain attack uses up nothing.
    dropchoice(b, hero);
    clearmenucontrols();
    return;
  }
  if (st.targetstate == 1) starttargeting(b);
  if (st.targetstate == 3) {
    const int attack = slotof(b, hero).pendingattack - 1;
    if (!AttackCache::valid(attack)) {
      dropchoice(b, hero);
      return;
    }
    autotargets(b, hero, b.attacks.get(attack));
    b.readymeter[static_cast<size_t>(hero)] = 0;
    slotof(b, hero).ready = 0;
    st.menuhero = -1;
    st.targetstate = 0;
    return;
  }
  if (st.targetstate != 2 || countflags(st.targetable) == 0) return;
  if (st.randomtarget) {
    const int moves = randomint(2) + 1;
    for (int n = 0; n < moves; ++n) st.targetcursor = nexttargetable(st, st.targetcursor);
  } else if (st.firsttarget) {
    st.targetcursor = firstflagged(st.targetable, 0);
  }
  const bool fixedcursor = st.randomtarget || st.firsttarget;
  if (!fixedcursor && st.spreadstate == 2 && (pressed(ccLeft) || pressed(ccRight))) {
    st.chosen.fill(0);
    st.spreadstate = 1;
    clearmenucontrols();
  }
  if (st.singletarget && st.spreadstate < 2 && !fixedcursor) movecursorbykeys(b);
  if (pressed(ccUse)) confirmtargets(b, hero);
}
