// The equip screen: putting weapons and armour on the heroes of the active
// party and taking them off, with a preview of what each changes.
#pragma once

#include "world/gamestate.h"

// Starts on active slot `slot` (a slot without a hero shows nothing); the
// player can switch heroes inside. Equipping goes through equipitem and
// removeequipment.
void equipscreen(int slot, Party& slots);
