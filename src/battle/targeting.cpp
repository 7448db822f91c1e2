#include "battle/targeting.h"

void targetclassflags(SlotFlags& flags, int, const AttackRecord&, const Battle&) {
  // Stand-in: no slot may be targeted until target choice is built
  flags.fill(0);
}

int allowsdeadtargets(int, const AttackRecord&) {
  // Stand-in: no attack targets the dead until target choice is built
  return 0;
}

int pickdefaulttarget(const SlotFlags&, int, const AttackRecord&, const Battle&) {
  // Stand-in: there is no default target until target choice is built
  return -1;
}

int slotdistance2(int, int, const Battle&) {
  // Stand-in: every slot counts as at the same place until target choice is built
  return 0;
}

void autotargets(Battle&, int, const AttackRecord&) {
  // Stand-in: a slot keeps its targets until target choice is built
}

void retarget(Battle&, int, const AttackRecord&) {
  // Stand-in: an attack is not re-aimed until target choice is built
}

void starttargeting(Battle&) {
  // Stand-in: no target choice is prepared until target choice is built
}

void movetargetcursor(Battle&, int, int, bool) {
  // Stand-in: the target cursor stays where it is until target choice is built
}

int countflags(const SlotFlags&) {
  // Stand-in: no flag is counted until target choice is built
  return 0;
}

void targetingstep(Battle&) {
  // Stand-in: the targeting step does nothing until target choice is built
}
