// What one attack does to one target: the hit test, the amount and which
// stat it changes, the harm text and what rides on a hit (draining, register
// cures, who hurt whom). Also whether a combatant may use an attack, steals,
// the attack's tag rule, the element flags of heroes and the usable items.
// resolveattack touches only the two combatants, the general data, the
// global texts and the random source, so field attacks use it on two
// combatants of their own.
#pragma once
#include <array>

#include "battle/battlerecords.h"

// Attack K of combatant S (slot a) on T (slot t); L the index of the last
// target. 1 when it took effect on T, 0 on a miss or a fail.
int resolveattack(int a, int t, BattleSlot& S, BattleSlot& T, const AttackRecord& K, int L);
// The menu kind of attackusable for an attack chosen from a level-MP list.
constexpr int kLevelMpMenuKind = 1;
// -1 when the combatant in slot may use the attack now, else 0. menukind 1:
// chosen from a level-MP list, menuentry the spell level 0-7.
int attackusable(const AttackRecord& K, int slot, int menukind, int menuentry, const Battle& b);
// The MP paid for a cost at a focus; never below 0, the whole cost for a
// focus of 0 or less.
int focusedmpcost(int cost, int focus);
// The acting hero's steal from the target enemy: -1 when an item was stolen.
int stealattempt(Battle& b, int acting, int target, const AttackRecord& K);
// The draw of a steal: the stolen item id + 1, or 0.
int stealroll(int item, int rate, int rareitem, int rarerate);
// Sets or clears the record's tag when code is its event (tageventUsed ...)
// and its condition holds.
void attacktagrule(const std::array<int, 3>& record, int code);
// A hero's element bit words: its hero bits with the bit words of each
// equipped item merged in.
std::array<int, herobitwords> heroelementbits(const PartySlot& hero);
// The four element rows of a hero combatant from those bits.
void setheroelementflags(BattleSlot& s, const PartySlot& hero);
// The usable-item bits of the item menu for a hero slot.
void usableitembits(Battle& b, int heroslot);
// a - b limited to -32768..32767.
int clampedsubtract(int a, int b);
