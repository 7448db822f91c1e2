// Preparing a battle before its first tick: the formation's enemies, the
// heroes with their pictures, stats and menus, the backdrop and the song.
#pragma once
#include <memory>

#include "battle/battlerecords.h"

// Formation record words past the enemy slots: the backdrop, the song + 1
// (0 or less keeps what plays), and the backdrop's animation: how many
// further pictures it cycles through, and one less than the ticks each
// picture stays.
enum FormationWord { fwBackdrop = 32, fwSong = 33, fwBackdropFrames = 34, fwBackdropDelay = 35 };

// The battle of the formation (a record of the working copy "for.tmp").
std::unique_ptr<Battle> preparebattle(int formation);
