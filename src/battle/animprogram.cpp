/*
 * Runs an attack's animation program from the battle stack in stretches and applies the attack at
 * its inflict instructions. runattackanim deals with the current wait, then execute pops opcodes
 * with their arguments and calls their handlers until one sets animwait or animattack turns
 * negative. Most handlers only set fields in b.slots; opinflict leads to inflict, which resolves
 * the hit, applies its side effects and takes the costs. The program must already lie reversed
 * above the stack's mark. When it ends, runattackanim discards what is left and tries the attack's
 * chains.
 */
#include "battle/animprogram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/music.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "battle/animops.h"
#include "battle/battlestack.h"
#include "battle/chains.h"
#include "battle/deaths.h"
#include "battle/enemyslots.h"
#include "battle/resolution.h"
#include "battle/targeting.h"
#include "gamedata/general.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/party.h"
#include "world/savegame.h"
#include "world/tags.h"

namespace {

// The most argument words an instruction has (anim_attach).
constexpr int kMostArgs = 6;
using Args = std::array<int, kMostArgs>;

constexpr int kWaitForMotion = -1;   // animwait: until no slot moves
constexpr int kMovingSlots = kWeaponPictureSlot;  // slots 0-23 count for a motion wait
// Enemy words an erase-rewards attack clears: gold, experience, item chance
// and rare item chance.
constexpr std::array<int, 4> kRewardWords = {56, 57, 59, 61};

// The instruction's slot, or null for a number outside the 25 slots.
BattleSlot* slotat(Battle& b, int slot) {
  // Slot numbers come from the program's words, so they are checked here; the handlers skip a null
  // slot and the program goes on.
  if (slot < 0 || slot >= kBattleSlotCount) return nullptr;
  return &b.slots[static_cast<size_t>(slot)];
}

// A slot moves while one of its three tick counters is nonzero; the steps don't matter.
bool anyslotmoving(const Battle& b) {
  for (int i = 0; i < kMovingSlots; ++i) {
    const BattleSlot& s = b.slots[static_cast<size_t>(i)];
    if (s.movex != 0 || s.movey != 0 || s.movez != 0) return true;
  }
  return false;
}

// ---- The instructions, one handler each, in opcode order ----

void opend(Battle& b, const Args&) {
  for (int h = 0; h < kHeroSlotCount; ++h) hurtpose(b, h);
  for (int i = 0; i < kCombatantCount; ++i) {
    BattleSlot& s = b.slots[static_cast<size_t>(i)];
    if (isenemyslot(i) && s.fleeing != 0) continue;  // a fleeing enemy keeps running off
    s.x = s.homex;
    s.y = s.homey;
  }
  // Ends the loop in execute and tells runattackanim that the program is over.
  b.status.animattack = -1;
}

void opsetmove(Battle& b, const Args& a) {
  if (BattleSlot* s = slotat(b, a[0])) {
    s->movex = a[1];
    s->movey = a[2];
    s->stepx = a[3];
    s->stepy = a[4];
  }
}

void opplace(Battle& b, const Args& a) {
  if (BattleSlot* s = slotat(b, a[0])) {
    s->x = a[1];
    s->y = a[2];
    s->flipped = a[3];
  }
}

void opshow(Battle& b, const Args& a) {
  if (BattleSlot* s = slotat(b, a[0])) s->visible = 1;
}

void ophide(Battle& b, const Args& a) {
  if (BattleSlot* s = slotat(b, a[0])) s->visible = 0;
}

void opframe(Battle& b, const Args& a) {
  if (BattleSlot* s = slotat(b, a[0])) s->frame = a[1];
  // A set frame also restarts the hero's walk cycle, so the next opwalk turns the toggle to 1.
  if (isheroslot(a[0])) b.walktoggle[static_cast<size_t>(a[0])] = 0;
}

// The step that covers the distance in that many ticks; no ticks keeps the
// step as it was.
void setstep(int& step, int distance, int ticks) {
  // Rounding can leave the steps short of the distance or past it: 100 over 7 ticks gives a step
  // of 14, and seven of those make 98.
  if (ticks != 0) step = roundhalfeven(static_cast<double>(distance) / ticks);
}

void opmoveto(Battle& b, const Args& a) {
  if (BattleSlot* s = slotat(b, a[0])) {
    // The distance is taken from where the slot stands when the instruction runs, so an opplace or
    // opalign for the same slot has to come earlier in the program.
    setstep(s->stepx, a[1] - s->x, a[3]);
    setstep(s->stepy, a[2] - s->y, a[4]);
    s->movex = a[3];
    s->movey = a[4];
  }
}

void opwaitmove(Battle& b, const Args&) { b.status.animwait = kWaitForMotion; }

void opinflict(Battle& b, const Args& a) { inflict(b, a[0], a[1]); }

void opsetz(Battle& b, const Args& a) {
  if (BattleSlot* s = slotat(b, a[0])) s->z = a[1];
}

// A wait of 3 set here ends the current stretch; the next two calls of runattackanim only count
// down and the third goes on. A wait of 0 does not stop the program, and -1 equals opwaitmove.
void opwait(Battle& b, const Args& a) { b.status.animwait = a[0]; }

void opwalk(Battle& b, const Args& a) {
  if (BattleSlot* s = slotat(b, a[0])) s->frame = 0;
  if (isheroslot(a[0])) {
    int& toggle = b.walktoggle[static_cast<size_t>(a[0])];
    toggle = toggle == 0 ? 1 : 0;
  }
}

void opmovez(Battle& b, const Args& a) {
  if (BattleSlot* s = slotat(b, a[0])) {
    s->movez = a[1];
    s->stepz = a[2];
  }
}

void opsound(Battle&, const Args& a) {
  if (a[0] >= 0) startsfx(a[0], 0);
}

// Lines up one edge of the two slots plus an offset: mode 0 the tops, 1 the right edges, 2 the
// bottoms, 3 the left edges. In mode 1, a slot 20 wide against one at x 100 and 50 wide lands at
// 130. The other axis stays as it was.
void opalign(Battle& b, const Args& a) {
  BattleSlot* s = slotat(b, a[0]);
  const BattleSlot* o = slotat(b, a[1]);
  if (!s || !o) return;
  switch (a[2]) {
    case 0: s->y = o->y + a[3]; break;
    case 1: s->x = o->x + o->w - s->w + a[3]; break;
    case 2: s->y = o->y + o->h - s->h + a[3]; break;
    case 3: s->x = o->x + a[3]; break;
    default: break;
  }
}

void opcenter(Battle& b, const Args& a) {
  BattleSlot* s = slotat(b, a[0]);
  const BattleSlot* o = slotat(b, a[1]);
  if (!s || !o) return;
  s->x = roundhalfeven(o->x + (o->w - s->w) / 2.0 + a[2]);
  s->y = roundhalfeven(o->y + (o->h - s->h) / 2.0 + a[3]);
}

// Sets both axes at once: a zero flag lines up the left or top edges, a nonzero one the right or
// bottom edges.
void opattach(Battle& b, const Args& a) {
  BattleSlot* s = slotat(b, a[0]);
  const BattleSlot* o = slotat(b, a[1]);
  if (!s || !o) return;
  s->x = o->x + (a[2] ? o->w - s->w : 0) + a[4];
  s->y = o->y + (a[3] ? o->h - s->h : 0) + a[5];
}

// Unlike opmoveto, the step depends only on the given distance, not on where the slot stands.
void opmoveby(Battle& b, const Args& a) {
  if (BattleSlot* s = slotat(b, a[0])) {
    setstep(s->stepx, a[1], a[3]);
    setstep(s->stepy, a[2], a[4]);
    s->movex = a[3];
    s->movey = a[4];
  }
}

void opflip(Battle& b, const Args& a) {
  if (BattleSlot* s = slotat(b, a[0])) s->flipped = a[1];
}

using Handler = void (*)(Battle&, const Args&);
// By opcode; the codes no emitter writes do nothing.
constexpr std::array<Handler, kLastAnimOpcode + 1> kHandlers = {
    opend,      nullptr, opsetmove, opplace, nullptr, opshow, ophide,   opframe,  opmoveto, opwaitmove, opinflict,
    opsetz,     nullptr, opwait,    opwalk,  opmovez, opsound, opalign, opcenter, opattach, opmoveby,   opflip,
};
// The table is indexed by opcode, so a handler in the wrong place would run for another
// instruction; these three entries pin the order at compile time.
static_assert(kHandlers[opEnd] == opend && kHandlers[opFlip] == opflip && kHandlers[opWait] == opwait);

// Pops and executes instructions until one waits or the program ends.
void execute(Battle& b) {
  // Clears a finished motion wait, which is still -1 here and would keep the loop from starting.
  b.status.animwait = 0;
  while (b.status.animattack >= 0 && b.status.animwait == 0) {
    const int op = bstack_popabovemark();
    const int argc = anim_argcount(op);
    if (argc < 0) {
      debug("attack program: opcode " + std::to_string(op) + " unknown");
      continue;
    }
    Args args{};
    // The arguments leave the stack before the handler runs, so the next instruction's opcode is
    // on top by then.
    for (int i = 0; i < argc; ++i) args[static_cast<size_t>(i)] = bstack_popabovemark();
    if (const Handler run = kHandlers[static_cast<size_t>(op)]) run(b, args);
  }
}

// ---- Inflicting ----

void tagrules(const AttackRecord& K, int code) {
  for (const std::array<int, 3>& record : K.triples) attacktagrule(record, code);
}

// A harm text over the attacker that shows what it paid.
void showcost(BattleSlot& A, const std::string& text) {
  // There is one harm text per slot, so a money cost shown after an HP cost replaces it.
  A.harmtext = text;
  A.harmx = roundhalfeven(A.x + A.w * 0.5);
  A.harmy = roundhalfeven(A.y + A.h * 0.5);
  A.harmticks = gen[genDamageDisplayTicks];
}

// What rides on a hit, after the attack took effect on the target.
void afterhit(Battle& b, int a, int t, const AttackRecord& K) {
  BattleSlot& T = b.slots[static_cast<size_t>(t)];
  const int transform = K.v[atkTransformEnemy];
  if (transform > 0 && isenemyslot(t))
    changefoe(b, t - kFirstEnemySlot, transform, K.v[atkTransformHpRule], K.v[atkTransformOtherRule]);
  // pendingattack holds the attack's id plus one, with 0 for none: 8 stands for record 7. The zero
  // test must come first, or the lookup would ask for -1.
  if (attackcancelstarget(K) && T.pendingattack > 0 &&
      !attackcannotbecancelled(b.attacks.get(T.pendingattack - 1)))
    T.pendingattack = 0;
  if (t == b.status.menuhero && (registeractive(T, bstatStun) || attackcancelstarget(K))) {
    b.status.targetstate = 0;
    b.status.menuhero = -1;
    dropnextattack(b, t);
  }
  if (attackerasesrewards(K) && isenemyslot(t))
    for (int word : kRewardWords) b.enemydata[static_cast<size_t>(t - kFirstEnemySlot)][static_cast<size_t>(word)] = 0;
  if (attackrunsaway(K)) {
    if (enemyblocksrunning(b)) {
      b.captiontext = b.cannotruntext;
      b.captiontimer = kCannotRunTicks;
    } else {
      b.fleetimer = 1;
    }
  }
  tagrules(K, tageventHit);
  // Tests the HP left after the hit, so these rules also run when the target was at 0 before it.
  if (T.stat[0][bstatHP] == 0) tagrules(K, tageventKilled);
  if (stealattempt(b, a, t, K) && b.status.menuhero >= 0) usableitembits(b, b.status.menuhero);
}

// The attack's costs, paid once per attack by its attacker.
void paycosts(Battle& b, int a, const AttackRecord& K) {
  BattleSlot& A = b.slots[static_cast<size_t>(a)];
  int& mp = A.stat[0][bstatMP];
  // The subtractions are done in 64 bits so that extreme costs can't overflow, then limited: 5 MP
  // less a cost of 8 leaves 0.
  if (K.v[atkMpCost] > 0)
    mp = static_cast<int>(std::max<int64_t>(0, int64_t{mp} - focusedmpcost(K.v[atkMpCost], A.stat[0][bstatFocus])));
  int& hp = A.stat[0][bstatHP];
  const int hpcost = K.v[atkHpCost];
  if (hpcost > 0) {
    hp = static_cast<int>(std::max<int64_t>(0, int64_t{hp} - hpcost));
    showcost(A, std::to_string(hpcost));
  }
  const int moneycost = K.v[atkMoneyCost];
  // A negative cost pays the attacker: -50 adds 50 and shows "50$+". The text gives the full cost
  // even if less money was there to take.
  if (moneycost != 0) {
    money = static_cast<int>(std::clamp<int64_t>(int64_t{money} - moneycost, 0, kMaxMoney));
    std::string text = std::to_string(std::abs(int64_t{moneycost}));
    text += '$';
    if (moneycost < 0) text += '+';
    showcost(A, text);
  }
  bool items = false;
  for (const std::array<int, 2>& cost : K.pairs) {
    const int item = cost[costItem];
    // Item ids in the costs are one higher than the item's number, and 0 marks an empty entry. A
    // positive count removes items, a negative one adds them.
    if (item <= 0) continue;
    items = true;
    if (item - 1 > gen[genMaxItem]) {
      debug("attack cost: item " + std::to_string(item - 1) + " out of range");
      continue;
    }
    int count = cost[costCount];
    if (count > 0) removeitems(item, count);
    if (count < 0) additems(item, static_cast<int>(std::min<int64_t>(-int64_t{count}, INT32_MAX)));
  }
  if (items) updateitemtags();
}

// A level-MP charge or an inventory item the attacker spends on this attack.
void spendcharges(Battle& b, int a) {
  // Levels count from 1, so level 3 lowers lmp[2], and 0 means no charge. Clearing the level, and
  // setting the item slot to -1 below, keeps the attack's later inflicts from spending again.
  int& level = b.lmplevel[static_cast<size_t>(a)];
  if (level > 0) {
    if (isheroslot(a) && level <= levelmplevels) --party[static_cast<size_t>(a)].lmp[static_cast<size_t>(level - 1)];
    level = 0;
  }
  int& slot = b.itemslot[static_cast<size_t>(a)];
  if (slot >= 0) {
    if (useupitem(slot) == -1) {
      if (slot < kUsableItemBits) b.itemusable[static_cast<size_t>(slot)] = 0;
      updateitemtags();
    }
    slot = -1;
  }
}

int deadslots(const Battle& b, int first, int count) {
  int n = 0;
  for (int i = first; i < first + count; ++i) n += b.slots[static_cast<size_t>(i)].stat[0][bstatHP] <= 0;
  return n;
}

}  // namespace

void runattackanim(Battle& b) {
  if (b.status.animattack < 0) return;
  // Kept apart because animattack is already -1 when the chains are looked up after the end.
  b.currentattack = b.status.animattack;
  int& wait = b.status.animwait;
  // Counts down in b.status itself through the reference; on reaching 0 the program resumes in
  // this same call.
  if (wait > 0 && --wait > 0) return;
  if (wait == kWaitForMotion && anyslotmoving(b)) return;
  execute(b);
  if (b.status.animattack >= 0) return;
  // The program ended: what follows it, the rest of it dropped, its chains.
  const AttackRecord& K = b.attacks.get(b.currentattack);
  afterprogramstep(b, K);
  // A program cut short by inflict leaves unread words above the mark, which must be gone before a
  // chained attack uses the stack. The second chain is tried only if the first was not followed.
  bstack_discardabovemark();
  if (!followchain(K.chain_a, K, b)) followchain(K.chain_b, K, b);
}

void inflict(Battle& b, int target, int lasttarget) {
  const int a = b.status.acting;
  if (!iscombatant(a) || !iscombatant(target)) {
    debug("inflict: slot " + std::to_string(a) + " on " + std::to_string(target) + " out of range");
    return;
  }
  const AttackRecord& K = b.attacks.get(b.currentattack);
  BattleSlot& T = b.slots[static_cast<size_t>(target)];
  // Runs for each inflict instruction, so an attack with several targets or hits applies its
  // "used" rules several times.
  tagrules(K, tageventUsed);
  const bool hit = resolveattack(a, target, b.slots[static_cast<size_t>(a)], T, K, lasttarget) != 0;
  if (hit)
    afterhit(b, a, target, K);
  else
    tagrules(K, tageventMissed);
  // Comes after hit and miss alike, once the target's HP is settled; a target still alive is then
  // made fully visible again.
  deathsetup(b, target);
  if (T.stat[0][bstatHP] > 0) {
    T.visible = 1;
    T.dissolve = 0;
  }
  // Only a target the attack affected spawns: the words are "spawned on a hit".
  if (hit && isenemyslot(target) && !K.bits20[abit2NoHitSpawn]) spawnonhit(b, target, K);
  // The costs come after the hit is resolved, so the first hit is worked out with the attacker's
  // MP and HP before payment. The flag keeps further inflicts from paying again.
  if (b.status.costspaid == 0) {
    paycosts(b, a, K);
    b.status.costspaid = -1;
  }
  spendcharges(b, a);
  // With all heroes at 0 HP the program stops at once, without the homecoming of opend. Otherwise
  // a fallen target leads to retarget, provided an enemy still lives and the attack is still
  // running.
  if (deadslots(b, 0, kHeroSlotCount) == kHeroSlotCount)
    b.status.animattack = -1;
  else if (T.stat[0][bstatHP] <= 0 && deadslots(b, kFirstEnemySlot, kEnemySlotCount) < kEnemySlotCount &&
           b.status.animattack >= 0)
    retarget(b, a, K);
}
