// Preparing a battle before its first tick: the formation's enemies, the
// heroes with their pictures, stats and menus, the backdrop and the song.
#pragma once
#include <memory>

#include "battle/battlerecords.h"

// The battle of the formation (a record of the working copy "for.tmp").
std::unique_ptr<Battle> preparebattle(int formation);
