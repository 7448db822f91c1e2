// The current map's data: its general record `gmap`, its tile layers, pass
// map and foemap and its size in tiles, and the binding of the layers to the
// map layer slices. The layers, the size and the bindings change together.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/tilemaps.h"

// Words of a map's general record (gmap, and the records of the ".map" lump).
enum GmapWord {
  gmapTileset = 0,           // the layers' default tileset
  gmapMusic = 1,             // song + 1; 0 stops the music, -1 keeps it
  gmapMinimapAllowed = 2,    // 0: the main menu's map item is disabled
  gmapSaveAllowed = 3,       // 0: the main menu's save item is disabled
  gmapNameTicks = 4,         // ticks the map name is shown after arriving
  gmapEdgeMode = 5,          // see MapEdgeMode
  gmapEdgeTile = 6,          // the tile beyond the edges in edgedefaulttile mode
  gmapAutorunScript = 7,     // started on arrival
  gmapAutorunArg = 8,
  gmapHarmDamage = 9,        // HP a harm tile takes per step
  gmapHarmFlashColour = 10,  // 0: no flash
  gmapFootOffset = 11,       // pixels added to the y of every walkabout drawn
  gmapAfterBattleScript = 12,
  gmapInsteadOfBattleScript = 13,
  gmapEachStepScript = 14,
  gmapKeyPressScript = 15,
  gmapPartyFirst = 16,       // 1: the party is drawn before the NPCs
  gmapNpcDataMode = 17,      // see MapDataMode
  gmapTileDataMode = 18,
  gmapLayerVisibility = 19,  // bit n shows layer n + 1
  gmapLayer0Tileset = 22,    // layers 0..2 in 22..24, layers 3..7 in 26..30:
  gmapLayer3Tileset = 26,    //   tileset + 1, 0 for the default
  gmapFirstLayerAbove = 31,  // first layer drawn above the walkabouts; 0 reads as 2
};

// Values of gmap[gmapNpcDataMode] and gmap[gmapTileDataMode].
enum MapDataMode { mapdataKeep = 0, mapdataSave = 1, mapdataReload = 2 };

// Values of gmap[gmapEdgeMode].
enum MapEdgeMode { edgecrop = 0, edgewrap = 1, edgedefaulttile = 2 };

// The current map's general record, one 16-bit word per element.
extern std::vector<int> gmap;
// The tile layers (up to 8; 1 before a map is loaded).
extern std::vector<TileMap> maplayers;
// One byte per tile: wall bits, harm bit 0x40, overhead bit 0x80.
extern TileMap passmap;
// The size of the current map in tiles (from layer 0).
extern int maptilewidth, maptileheight;
// The foemap of the current map, read when the map is prepared.
struct Foemap {
  bool open = false;
  int wide = 0, high = 0;           // from the foemap's own header
  std::vector<uint8_t> bytes;       // the whole lump
};
extern Foemap foemap;

// A word of gmap, 0 past its end.
int gmapword(int word);
// Sizes gmap for a newly opened game from the stored and current record size.
void sizegmap();

// Reads the tile layers from a tile-map file, takes the map's size from
// layer 0 and binds the layers to the map layer slices.
void readcurrentmaplayers(const std::string& path);
// Gives the map root slice the map's size and each map layer slice its layer
// (an empty slice for a layer the map does not have).
void bindmaplayerslices();
// Frees the tile layers and the pass map.
void freemaptiles();
// Reads map `map`'s foemap; a missing one is reported and leaves no foemap
// open, so every zone is 0.
void openfoemap(int map);
void closefoemap();
// The formation set of a tile (0..255); 0 outside the foemap or without one.
int foemapzone(int tx, int ty);
