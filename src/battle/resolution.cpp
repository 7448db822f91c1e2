#include "battle/resolution.h"

int resolveattack(int, int, BattleSlot&, BattleSlot&, const AttackRecord&, int) {
  // Stand-in: every attack misses until attack resolution is built
  return 0;
}

int attackusable(const AttackRecord&, int, int, int, const Battle&) {
  // Stand-in: no attack may be used until attack resolution is built
  return 0;
}

int focusedmpcost(int cost, int) {
  // Stand-in: the whole cost is paid until attack resolution is built
  return cost;
}

int stealattempt(Battle&, int, int, const AttackRecord&) {
  // Stand-in: nothing is stolen until attack resolution is built
  return 0;
}

int stealroll(int, int, int, int) {
  // Stand-in: a steal takes nothing until attack resolution is built
  return 0;
}

void attacktagrule(const std::array<int, 3>&, int) {
  // Stand-in: an attack's tag records change no tag until attack resolution is built
}

std::array<int, herobitwords> heroelementbits(const PartySlot& hero) {
  // Stand-in: a hero's own bits, without its equipment's, until attack resolution is built
  return hero.hbits;
}

void setheroelementflags(BattleSlot&, const PartySlot&) {
  // Stand-in: a hero keeps clear element rows until attack resolution is built
}

void usableitembits(Battle&, int) {
  // Stand-in: the item menu offers no usable item until attack resolution is built
}

int clampedsubtract(int a, int) {
  // Stand-in: nothing is subtracted until attack resolution is built
  return a;
}
