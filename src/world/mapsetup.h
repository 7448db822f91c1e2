// Making a map current: preparing it (setupmap), loading its parts from the
// game's lumps, giving the map layer slices their tilesets, the backdrop and
// the music. The current map's data itself is in world/currentmap.h.
#pragma once

// Prepares the map gam.mapnum: afterbattle -1 after a battle (the NPCs stay,
// the after-battle script starts), catmode 0 puts the whole party trail on
// the leader, -1 rebuilds it between the members' saved places.
void setupmap(int afterbattle, int catmode);
// Loads the parts of a map that the mask's bits choose: 1 the header, 2 the
// NPC placements, 4 the NPC definitions, 8 the tile layers, 16 the pass map.
void reloadmapparts(int map, int mask);
void loadmapheader(int map);
void loadmapnpclocations(int map);
void loadmapnpcdefs(int map);
void loadmaplayers(int map);
void loadmappassmap(int map);
void refreshlayertilesets();
void loadbackdrop();

void switchsong(int song);
void stopsong();
