// Making a map current: its general record `gmap`, its tile layers and pass
// map bound to the map layer slices with their tilesets, and the music.
#pragma once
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
  gmapAutorunScript = 7,     // started on arrival (trigger id)
  gmapAutorunArg = 8,        // its argument
  gmapHarmFlashColour = 10,  // 0: no flash
  gmapAfterBattleScript = 12,  // started after a battle with the result (trigger id)
  gmapKeyPressScript = 15,
  gmapLayerVisibility = 19,  // bit n shows layer n + 1
  gmapLayer0Tileset = 22,    // layers 0..2 in 22..24, layers 3..7 in 26..30:
  gmapLayer3Tileset = 26,    //   tileset + 1, 0 for the default
  gmapFirstLayerAbove = 31,  // first layer drawn above the walkabouts; 0 reads as 2
};

// Values of gmap[gmapEdgeMode].
enum MapEdgeMode { edgecrop = 0, edgewrap = 1, edgedefaulttile = 2 };

// The current map's general record, one 16-bit word per element.
extern std::vector<int> gmap;
// One byte per tile: wall bits, harm bit 0x40, overhead bit 0x80.
extern TileMap passmap;
// The size of the current map in tiles (from layer 0).
extern int maptilewidth, maptileheight;

// A word of gmap, 0 past its end.
int gmapword(int word);
// Sizes gmap for a newly opened game from the stored and current record size.
void sizegmap();

// Prepares the map gam.mapnum: afterbattle -1 after a battle, catmode 0 puts
// the whole party trail on the leader.
void setupmap(int afterbattle, int catmode);
void loadmapheader(int map);
void loadmaplayers(int map);
void loadmappassmap(int map);
void bindmaplayerslices();
void refreshlayertilesets();
void loadbackdrop();
// Frees the tile layers and the pass map.
void freemaptiles();

void switchsong(int song);
void stopsong();
