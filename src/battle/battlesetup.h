// Preparing a battle before its first tick: the formation's enemies, the
// heroes with their pictures, stats and menus, the backdrop and the song.
#pragma once
#include <memory>

#include "battle/battlerecords.h"
#include "gamedata/formations.h"


// Shows backdrop screen n on page 2; a screen of an animated backdrop's
// cycle is read from the file once and kept for the rest of the battle.
void showbackdropscreen(Battle& b, int n);

// The battle of the formation (a record of the working copy "for.tmp").
std::unique_ptr<Battle> preparebattle(int formation);
