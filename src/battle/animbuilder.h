// Building an attack's animation program: what the attack really is (its
// item, instead-chains, usability), its targets and hits, the attack
// graphics and the weapon, then the moves of the attacker, the graphics and
// the targets with one inflict instruction per target and hit.
#pragma once

#include "battle/battlerecords.h"

// Builds the program of the acting combatant's attack (status.animattack)
// above the stack's mark and sets animready; a cancelled attack sets
// animattack to -1 and builds nothing.
void buildattackanim(Battle& b);
// The attacker's approach, strike (hero or enemy) and return, in slot a.
void anim_attacker_before(Battle& b, int a, const AttackRecord& K);
void anim_hero_strike(Battle& b, int a, const AttackRecord& K);
void anim_enemy_strike(Battle& b, int a, const AttackRecord& K);
void anim_attacker_after(Battle& b, int a, const AttackRecord& K);
// A target's recoil and its return.
void anim_flinch(Battle& b, int t, const AttackRecord& K);
void anim_recover(Battle& b, int t, const AttackRecord& K);
// The weapon's handle point (frame 0 or 1, axis 0 x or 1 y), 0 for a
// negative item id; the hero's hand point of attack pose 0 or 1.
int weaponhandpoint(int item, int frame, int axis);
int herohandpoint(int hero, int pose, int axis);
