#include "battle/deaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/utils.h"
#include "audio/music.h"
#include "battle/enemyslots.h"
#include "battle/targeting.h"
#include "gamedata/general.h"

namespace {


int& hp(BattleSlot& s) { return s.stat[0][bstatHP]; }
int hp(const BattleSlot& s) { return s.stat[0][bstatHP]; }

// The formation slot of the enemy slot still holds an enemy.
bool enemypresent(const Battle& b, int slot) {
  return b.formationwords[static_cast<size_t>(kWordsPerFormationSlot * (slot - kFirstEnemySlot))] > 0;
}

// The combatant is dead. A negative HP counts as 0: a record's word above
// 32767 reads as negative, and such a combatant would otherwise be neither
// alive nor dead, and the battle never decided.
bool dead(const BattleSlot& s) { return hp(s) <= 0; }

bool livingboss(const Battle& b) {
  for (int i = kFirstEnemySlot; i < kCombatantCount; ++i) {
    const BattleSlot& s = b.slots[static_cast<size_t>(i)];
    if (s.isboss && !dead(s)) return true;
  }
  return false;
}

void playdeathsound(const BattleSlot& s) {
  if (s.deathsound > 0)
    startsfx(s.deathsound - 1, 0);
  else if (s.deathsound == 0 && gen[genDeathSFX] > 0)
    startsfx(gen[genDeathSFX] - 1, 0);
}

// The dead slot leaves every target list; a slot left with nothing to aim
// its pending attack at aims it anew, and the hero's target cursor moves off
// the dead slot.
void forgettarget(Battle& b, int dead) {
  BattleStatus& st = b.status;
  for (int j = 0; j < kCombatantCount; ++j) {
    BattleSlot& s = b.slots[static_cast<size_t>(j)];
    removetarget(s, dead);
    if (j != st.acting && s.targets[0] == -1 && s.pendingattack >= 1)
      autotargets(b, j, b.attacks.get(s.pendingattack - 1));
  }
  st.targetable[static_cast<size_t>(dead)] = 0;
  st.chosen[static_cast<size_t>(dead)] = 0;
  if (st.targetcursor != dead) return;
  for (int next = dead + 1; next < kCombatantCount; ++next)
    if (st.targetable[static_cast<size_t>(next)]) {
      st.targetcursor = next;
      return;
    }
  st.targetstate = 0;
}

// Takes the dead combatant out of play.
void takeoutofplay(Battle& b, int slot, int killingattack) {
  BattleSlot& s = b.slots[static_cast<size_t>(slot)];
  BattleStatus& st = b.status;
  s.visible = 0;
  s.ready = 0;
  dropnextattack(b, slot);
  s.flipped = 0;
  hp(s) = 0;
  for (int reg = bstatPoison; reg <= bstatMute; ++reg) s.stat[0][static_cast<size_t>(reg)] = s.stat[1][static_cast<size_t>(reg)];
  if (st.menuhero == slot) {
    st.menuhero = -1;
    st.menustate = 0;
    st.targetstate = 0;
  }
  if (st.aienemy == slot) st.aienemy = -1;
  if (isenemyslot(slot)) {
    playdeathsound(s);
    enemyspoils(b, slot, killingattack);
  }
  if (!st.maytargetdead) forgettarget(b, slot);
}

void decideoutcome(Battle& b) {
  bool enemiesdone = true, heroesdead = true;
  for (int i = kFirstEnemySlot; i < kCombatantCount; ++i) {
    const BattleSlot& s = b.slots[static_cast<size_t>(i)];
    if (!dead(s) && !s.untargetablebyheroes && !s.notforvictory) enemiesdone = false;
  }
  for (int i = 0; i < kHeroSlotCount; ++i)
    if (!dead(b.slots[static_cast<size_t>(i)])) heroesdead = false;
  if (enemiesdone) b.status.outcome = 1;
  if (heroesdead) b.status.outcome = 2;
}

}  // namespace

void tickdamage(Battle& b, int slot, int amount) {
  if (!iscombatant(slot)) return;
  BattleSlot& s = b.slots[static_cast<size_t>(slot)];
  if (gen[genDamageCap] > 0) amount = std::min(amount, gen[genDamageCap]);
  s.harmticks = gen[genDamageDisplayTicks];
  s.harmx = roundhalfeven(s.x + s.w * 0.5);
  s.harmy = roundhalfeven(s.y + s.h * 0.5);
  // Wide: the amount is a register's gap varied, so it may sit near the int range.
  const int64_t change = amount;
  s.harmtext = change < 0 ? "+" + std::to_string(-change) : std::to_string(change);
  const int64_t top = std::max(hp(s), s.stat[1][bstatHP]);
  hp(s) = static_cast<int>(std::clamp<int64_t>(hp(s) - change, 0, std::max<int64_t>(top, 0)));
}

void deathsetup(Battle& b, int slot) {
  if (!iscombatant(slot)) return;
  BattleSlot& s = b.slots[static_cast<size_t>(slot)];
  if (!dead(s)) return;
  hp(s) = 0;
  if (isheroslot(slot)) {
    s.dissolve = 1;
    return;
  }
  s.dissolve = s.dissolvetime;
  if (s.fleeinstead) {
    s.fleeing = 1;
    s.dissolve = roundhalfeven((s.x + s.w) / 10.0);
  }
}

void deathstep(Battle& b, int killingattack) {
  // Every death of the step, with what its spawns bring, is one event.
  SpawnEvent event(b);
  if (!livingboss(b))
    for (int i = kFirstEnemySlot; i < kCombatantCount; ++i) {
      BattleSlot& s = b.slots[static_cast<size_t>(i)];
      if (!dead(s) && s.dieswithoutboss) {
        hp(s) = 0;
        deathsetup(b, i);
      }
    }
  for (int i = 0; i < kCombatantCount; ++i)
    if ((isheroslot(i) || enemypresent(b, i)) && dead(b.slots[static_cast<size_t>(i)])) takeoutofplay(b, i, killingattack);
  decideoutcome(b);
}

void afterprogramstep(Battle& b, const AttackRecord& K) {
  BattleStatus& st = b.status;
  if (K.v[atkCaptionTime] == 0) {
    st.captionticks = 0;
    st.captiondelay = 0;
  }
  deathstep(b, st.lastanimattack);
  st.lastanimattack = -1;
}
