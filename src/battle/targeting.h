// Choosing targets: the slots an attack may target by its target class,
// the default target by its preference, the re-aiming of an attack
// (retarget), and the hero's target cursor with the loop's targeting step.
#pragma once

#include "battle/battlerecords.h"

// The slots the combatant in slot may target with the attack (flags -1).
void targetclassflags(SlotFlags& flags, int slot, const AttackRecord& K, const Battle& b);
// -1 for a hero whose attack may target dead allies.
int allowsdeadtargets(int slot, const AttackRecord& K);
// The default target among the flagged slots by the attack's preference;
// -1 when none is flagged.
int pickdefaulttarget(const SlotFlags& flags, int slot, const AttackRecord& K, const Battle& b);
// The squared distance of two slots (centres across, bottoms down).
int slotdistance2(int a, int c, const Battle& b);
// The slot's targets chosen anew for the attack, by its target setting.
void autotargets(Battle& b, int slot, const AttackRecord& K);
// autotargets, then the slot's pending attack into the queue.
void retarget(Battle& b, int slot, const AttackRecord& K);
// Prepares the target choice of the open hero's pending attack.
void starttargeting(Battle& b);
// Moves the target cursor one step (direction -1 or 1, axis 0 x or 1 y);
// with no target that way an optional spread may switch to all targets.
void movetargetcursor(Battle& b, int direction, int axis, bool spreadallowed);
int countflags(const SlotFlags& flags);
// The loop's step while the open hero chooses targets (targetstate 1 on).
void targetingstep(Battle& b);
