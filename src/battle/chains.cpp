/*
 * Decides whether an attack leads on to another and, if so, sets that one up for the acting
 * combatant. followchain first rules out chains that cannot fire, then has check_attack_chain roll
 * the chance and test the knowledge flag and the condition. A chain that passes becomes either the
 * attack to animate now or a pending one with a delay, and targets are chosen again only when the
 * two attacks aim differently. Yes and no are passed as -1 and 0.
 */
#include "battle/chains.h"

#include <cmath>

#include "base/debuglog.h"
#include "base/utils.h"
#include "battle/attackqueue.h"
#include "battle/targeting.h"
#include "gamedata/general.h"
#include "world/tags.h"

namespace {

constexpr int kChainPercent = 100;
constexpr int kLastEnemyAttackWord = 106;  // words 92-106: normal, desperation and alone lists
constexpr int kFirstEnemyAttackWord = 92;
constexpr int kRandomTargetSetting = 3;  // a random target each time

enum ChainMode { chainAlways = 0, chainTags = 1, chainAbove = 2, chainBelow = 3, chainAbovePercent = 4,
                 chainBelowPercent = 5 };

int chainvalue(const AttackChain& c, AttackChainValue v) { return c.values[static_cast<size_t>(v)]; }

bool taginrange(int t) { return t >= -(kTagCount - 1) && t <= kTagCount - 1; }

// The comparison of modes 2-5 on stat `stat` of slot s.
int statcondition(const BattleSlot& s, int mode, int stat, int value) {
  // Doubles keep the percentage limit exact: with a maximum of 50 and a value of 25 the limit is
  // 12.5, so 13 is above and 12 below. A stat equal to the limit meets neither condition.
  const double cur = s.stat[0][static_cast<size_t>(stat)];
  const double max = s.stat[1][static_cast<size_t>(stat)];
  bool holds = false;
  switch (mode) {
    case chainAbove: holds = cur > value; break;
    case chainBelow: holds = cur < value; break;
    case chainAbovePercent: holds = cur > max * value / 100.0; break;
    default: holds = cur < max * value / 100.0; break;
  }
  return holds ? -1 : 0;
}

const char* statcontext(int mode) {
  switch (mode) {
    case chainAbove: return "check_attack_chain() [>n]";
    case chainBelow: return "check_attack_chain() [<n]";
    case chainAbovePercent: return "check_attack_chain() [>n%]";
    default: return "check_attack_chain() [<n%]";
  }
}

// Menu entries hold the attack number itself, but spell lists hold it plus 1, hence the two
// different comparisons. Entries without a valid spell list are skipped before the list is
// indexed.
bool heroknows(int slot, int attack, const Battle& b) {
  const BattleSlot& s = b.slots[static_cast<size_t>(slot)];
  const PartySlot& p = party[static_cast<size_t>(slot)];
  for (const BattleMenuEntry& e : s.menu) {
    if (e.attack == attack) return true;
    if (e.spelllist < 0 || e.spelllist >= spelllistcount) continue;
    for (int spell : p.spelllists[static_cast<size_t>(e.spelllist)])
      if (spell == attack + 1) return true;
  }
  return false;
}

bool enemyknows(int slot, int attack, const Battle& b) {
  for (int w = kFirstEnemyAttackWord; w <= kLastEnemyAttackWord; ++w)
    if (enemyword(b, slot, w) == attack + 1) return true;
  return false;
}

}  // namespace

int check_attack_chain(const AttackChain& c, Battle& b) {
  const int a = b.status.acting;
  // The roll is floored to a whole number, so a rate of 30 passes on 0 to 29 and fails from 30 up.
  if (std::floor(randomunit() * kChainPercent) >= chainvalue(c, chainRate)) return 0;
  if (c.flags[chainKnows] && !knowsattack(a, chainvalue(c, chainAttack) - 1, b)) return 0;
  const int mode = chainvalue(c, chainMode);
  const int v1 = chainvalue(c, chainValue1), v2 = chainvalue(c, chainValue2);
  switch (mode) {
    case chainAlways: return -1;
    case chainTags:
      if (!taginrange(v1) || !taginrange(v2)) {
        debug("chain: invalid tag check " + std::to_string(v1) + " " + std::to_string(v2));
        return 0;
      }
      return tagcheck(v1, -1) && tagcheck(v2, -1) ? -1 : 0;
    case chainAbove:
    case chainBelow:
    case chainAbovePercent:
    case chainBelowPercent:
      // Both the stat number and the slot index arrays in statcondition, so each is checked before
      // the call.
      if (!chainstatcheck(v1, statcontext(mode))) return 0;
      if (!iscombatant(a)) return 0;
      return statcondition(b.slots[static_cast<size_t>(a)], mode, v1, v2);
    default:
      debug("attack chain mode " + std::to_string(mode) + " unsupported");
      return 0;
  }
}

int chainstatcheck(int stat, const std::string& context) {
  if (stat >= 0 && stat < kCombatValues) return -1;
  debug(context + ": invalid stat number " + std::to_string(stat));
  return 0;
}

int knowsattack(int slot, int attack, const Battle& b) {
  // Attack -1 would otherwise count as known, since it equals the mark of a menu entry without an
  // attack and, plus 1, matches empty spell and enemy words.
  if (attack < 0) return 0;
  if (isheroslot(slot)) return heroknows(slot, attack, b) ? -1 : 0;
  if (isenemyslot(slot)) return enemyknows(slot, attack, b) ? -1 : 0;
  return 0;
}

int followchain(const AttackChain& c, const AttackRecord& used, Battle& b) {
  const int a = b.status.acting;
  const int next = chainvalue(c, chainAttack);
  if (next <= 0 || !iscombatant(a)) return 0;
  BattleSlot& s = b.slots[static_cast<size_t>(a)];
  if (s.stat[0][bstatHP] <= 0) return 0;
  // Such a chain needs the last attack to have hit; this is settled before the chance is rolled.
  if (used.bits20[abit2ChainOnHit] && s.lastattackhit == 0) return 0;
  if (!check_attack_chain(c, b)) return 0;
  // An attack the game does not have never fires.
  if (!AttackCache::valid(next - 1)) {
    debug("attack chain to attack " + std::to_string(next - 1) + " past the last attack");
    return 0;
  }

  b.status.animwait = 0;
  b.status.animready = 0;
  const AttackRecord& n = b.attacks.get(next - 1);
  // pendingattack counts from 1 with 0 for none, animattack from 0 with -1 for none. Chaining to
  // number 8 with a delay of 5 sets pendingattack 8 and animattack -1; without a delay, animattack
  // is 7 and pendingattack 0.
  if (n.v[atkDelay] > 0 && !c.flags[chainNoDelay]) {
    b.status.animattack = -1;
    s.pendingattack = next;
    s.pendingdelay = n.v[atkDelay];
  } else {
    b.status.animattack = next - 1;
    s.pendingattack = 0;
  }

  const bool aimedanew = n.v[atkTargetSetting] != used.v[atkTargetSetting] ||
                         n.v[atkTargetClass] != used.v[atkTargetClass] || n.v[atkTargetSetting] == kRandomTargetSetting ||
                         n.v[atkPreference] > 0;
  // When the aim is unchanged the present targets stay, and only a delayed attack still has to be
  // queued.
  if (aimedanew)
    retarget(b, a, n);
  else if (s.pendingattack > 0)
    queuedelayedattack(b, a);
  return -1;
}
