// Finishing a text box: its after-actions in their fixed order (backdrop,
// choice tag, music, sound, money, battle, item, shop or inn, hero changes,
// door, then the next box or a script), and the hero changes of a box.
#pragma once
#include "gamedata/textboxes.h"
#include "world/gamestate.h"

// Runs the shown box's after-actions and closes it (or chains to the next box).
void finishtextbox();
// Moves the first hero of slots 0..40 into the first empty active slot.
void refillparty(Party& slots);
void textboxherochanges(const TextBox& box, Party& slots);
