// What the save-slot picker shows of a slot of the game's save file: whether
// it is used, the party's battle pictures, the leader's name and level, the
// play time and the map's name.
#pragma once
#include <array>
#include <string>

#include "graphics/frame.h"
#include "graphics/sprites.h"

// A hero of party slot 0..3 of a saved game; id is the hero id + 1, 0 none.
struct SaveSlotHero {
  int id = 0;
  int level = 0;
  FrameRef picture;     // battle picture, null when it does not load
  PaletteRef palette;
};

struct SaveSlotSummary {
  bool used = false;
  int map = -1;  // -1 when the saved map is not one of the game's
  std::string leadername;  // empty when the slot holds no hero
  int leaderlevel = -1;    // -1 when the slot holds no hero
  std::string playtime, mapname;
  std::array<SaveSlotHero, 4> heroes;
};

// Reads slot 0..3 of savefilepath through the bounded reader. A missing,
// short or unreadable slot is unused; heroes, pictures and a map out of the
// game's range are left blank. The summary holds its pictures' references.
SaveSlotSummary readsaveslotsummary(int slot);
