// Test-game builder: the per-map lumps (NPC definitions and placements,
// tile layers and pass maps, door links) and the ".dox" doors, written
// field by field from their layouts.
#pragma once

#include <string>
#include <vector>

#include "gamebuilder.h"
#include "gamedata/doors.h"
#include "gamedata/npcs.h"

// Name of map `map`'s lump of kind `letter` inside the game: prefix + "."
// + letter + two digits for maps 0..99, else map + "." + letter.
std::string maplumpname(const GameBuilder& game, int map, char letter);

// Lump "n": a BSAVE header, then definitions 0..99 of 15 words (the ones
// not given are 0). `speed` is stored as given.
void setnpcdefs(GameBuilder& game, int map, const std::vector<NpcDefinition>& defs);
// Stores one field word of one definition, creating the lump when missing.
void setnpcdefword(GameBuilder& game, int map, int def, int field, int value);

// A placement as stored: tile column, tile row (stored as row + 1), id, dir, wtog.
struct NpcPlacement {
  int slot = 0;
  int tilex = 0, tiley = 0;
  int id = 0, dir = 0, wtog = 0;
};
// Lump "l": a BSAVE header, then five columns of 300 words.
void setnpcplacements(GameBuilder& game, int map, const std::vector<NpcPlacement>& npcs);

// A tile-map file: 7 header bytes, width, height, then the layer bytes as
// given (they need not match the size, for lying files).
Bytes tilemapbytes(int wide, int high, const std::vector<Bytes>& layers);
void settilemap(GameBuilder& game, int map, char letter, int wide, int high,
                const std::vector<Bytes>& layers);

// Map `map`'s 600-byte record of the ".dox" lump: x, y and bits columns.
void setdoors(GameBuilder& game, int map, const std::vector<Door>& doors);
// Lump "d": the BSAVE header (FD, 9999, 0, 2000) and five columns of 200;
// the links past those given are unused (source door -1).
void setdoorlinks(GameBuilder& game, int map, const std::vector<DoorLink>& links);
