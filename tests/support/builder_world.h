// Test-game builder: small walking games whose maps are drawn as text, one
// character per tile. In a pass map:
//   '.' open ground   '#' walls on all four sides   'h' a harm tile
//   '^' '>' 'v' '<'   a wall on the north, east, south or west side only
// In a zone map '.' is no zone and '1'..'9' the formation set. Maps smaller
// than the smallest the player loads (16 x 10) are padded with open ground.
#pragma once
#include <string>
#include <vector>

#include "builder_maps.h"
#include "gamebuilder.h"
#include "gamedata/doors.h"
#include "gamedata/npcs.h"

struct WorldMapSpec {
  std::vector<std::string> pass;
  std::vector<std::string> zones;  // empty: a foemap of zeros
  bool foemap = true;              // false: the map has no foemap lump
  int edge = 0;                    // the map's edge mode
  std::vector<NpcDefinition> npcdefs;
  std::vector<NpcPlacement> npcs;
  std::vector<Door> doors;
  std::vector<DoorLink> links;
  int harmdamage = 0, harmflash = 0;
  int npcdatamode = 0, tiledatamode = 0;  // map words 17 and 18
};

// The pass byte of a map character.
int passbyteof(char c);
// A game of these maps (map 0 first) with `heroes` heroes, hero h walking
// with sprite record h, whose every pixel is colour h + 1 of palette 0 (which
// maps colour k to master colour 0x20 + k); the party starts on tile
// (startx, starty) of map 0.
GameBuilder worldgame(const std::vector<WorldMapSpec>& maps, int startx, int starty, int heroes = 1);
// Master colour of sprite record r's pixels.
constexpr int worldspritecolour(int record) { return 0x20 + record + 1; }
