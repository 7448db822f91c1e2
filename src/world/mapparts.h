// The parts of making a map current that are used on their own as well:
// loading a map's parts and doors from the game's lumps, the tilesets of the
// map layer slices, the backdrop page and the song of the map.
#pragma once

// Loads the parts of a map that the mask's bits choose: 1 the header, 2 the
// NPC placements, 4 the NPC definitions, 8 the tile layers, 16 the pass map.
void reloadmapparts(int map, int mask);
void loadmapheader(int map);
void loadmapnpclocations(int map);
void loadmapnpcdefs(int map);
void loadmaplayers(int map);
void loadmappassmap(int map);
// The map's 100 doors from the ".dox" lump (games of format 2 and later).
void loadmapdoors(int map);
void refreshlayertilesets();
void loadbackdrop();

void switchsong(int song);
void stopsong();
