// Making a map current: its general record `gmap`, its tile layers and pass
// map bound to the map layer slices with their tilesets, and the music.
#pragma once
#include <vector>

#include "gamedata/tilemaps.h"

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
