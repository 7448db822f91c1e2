#include "battle/animbuilder.h"

void buildattackanim(Battle& b) {
  // Stand-in: every attack is cancelled before it is shown until the animation builder is built
  b.status.animattack = -1;
}

void anim_attacker_before(Battle&, int, const AttackRecord&) {
  // Stand-in: the attacker does not approach until the animation builder is built
}

void anim_hero_strike(Battle&, int, const AttackRecord&) {
  // Stand-in: a hero does not strike until the animation builder is built
}

void anim_enemy_strike(Battle&, int, const AttackRecord&) {
  // Stand-in: an enemy does not strike until the animation builder is built
}

void anim_attacker_after(Battle&, int, const AttackRecord&) {
  // Stand-in: the attacker does not return until the animation builder is built
}

void anim_flinch(Battle&, int, const AttackRecord&) {
  // Stand-in: a target does not recoil until the animation builder is built
}

void anim_recover(Battle&, int, const AttackRecord&) {
  // Stand-in: a target does not step back until the animation builder is built
}

int weaponhandpoint(int, int, int) {
  // Stand-in: a weapon's handle point is 0 until the animation builder is built
  return 0;
}

int herohandpoint(int, int, int) {
  // Stand-in: a hero's hand point is 0 until the animation builder is built
  return 0;
}
