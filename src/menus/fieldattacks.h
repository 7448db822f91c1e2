// Attacks used on the party outside battle, through the battle's attack
// resolution on two combatants made from the party's stats: whom they may
// target, what they do, learning spells from items, and the target picker
// of the items and spells screens.
#pragma once
#include <string>

#include "world/gamestate.h"

// The party slot under the target picker's cursor (-1 none) and whether it
// aims at everyone (0 one target; above 0 the number of valid targets),
// both kept from one pick to the next.
extern int fieldtargetcursor, fieldtargetall;

// -1 when party slot `slot` may be targeted by `attack` (-1: no attack, only
// teaching), else 0.
int fieldtargetok(int slot, int attack, const Party& slots);
// Moves `target` by `step` through slots 0..3 to the next valid one (with
// `stay`, the current one counts first): -1 when found, else 0 and target -1.
int nextfieldtarget(int step, int& target, int attack, const Party& slots, bool stay);
// Resolves the attack of `attacker` (-1: the active party's average) on one
// target and writes the result into its stats; `lasttarget` is the index of
// the last target of the attack.
void fieldattackeffect(int attacker, int target, int attack, int lasttarget, Party& slots);
// Applies attack `attack` to party slot `target` (all != 0: to every valid
// slot of 0..3), with the stats of party slot `attacker`, or of the party's
// average for -1. -1 when the attack was applied to anyone, else 0; the
// target then moves on when it is no longer valid.
int applyfieldattack(int attack, int& target, int attacker, Party& slots, int all);
// The hero in party slot `slot` learns attack id + 1 `attackplus1` where its
// definition teaches it with `learn` (0: from an item): 1 when learnt, else 0.
int trylearn(int slot, int attackplus1, int learn);
// Picks the hero to cast `attack` on or to teach `teach` (-1 each: none),
// with the caption below the party, the box moved right by xoffset: -1 when
// a spell was learnt or the attack affected someone, else 0.
int fieldtargetpicker(int attack, int teach, const std::string& caption, int xoffset);
