// Map-state files: the state of the current map (its general record, NPC
// instances, NPC definitions, tile layers and pass map) put aside in the
// temporary folder and brought back later in the same run. Prefix "map" with
// a map number keeps a map's changes across map changes; prefix "state" with
// a slot 0..31 is the scripts' own. Every value is a 32-bit little-endian int.
#pragma once
#include <string>

// Bits of a part mask.
enum MapStatePart {
  mapstateHeader = 1,     // "_map.tmp": gmap
  mapstateNpcs = 2,       // "_l.tmp": the 301 NPC instances
  mapstateNpcDefs = 4,    // "_n.tmp": the 100 NPC definitions
  mapstateTiles = 8,      // "_t.tmp": the tile layers
  mapstatePassmap = 16,   // "_p.tmp": the pass map
};

// tempfolder + prefix + id in decimal.
std::string mapstatepath(int id, const std::string& prefix);

void writemapheaderstate(int id, const std::string& prefix);
void writenpclocationstate(int id, const std::string& prefix);
void writenpcdefstate(int id, const std::string& prefix);
void writetilelayerstate(int id, const std::string& prefix);
void writepassmapstate(int id, const std::string& prefix);
// keep 0: a part without a usable file is loaded from the game's map id;
// any other value leaves it as it is.
void readmapheaderstate(int id, const std::string& prefix, int keep);
void readnpclocationstate(int id, const std::string& prefix, int keep);
void readnpcdefstate(int id, const std::string& prefix, int keep);
void readtilelayerstate(int id, const std::string& prefix, int keep);
void readpassmapstate(int id, const std::string& prefix, int keep);

// The parts the mask chooses, in the order of the bits 1, 2, 4, 8, 16.
void writemapstatefiles(int id, int mask, const std::string& prefix);
void readmapstatefiles(int id, int mask, const std::string& prefix, int keep);
// Deletes the chosen "map" files of map id.
void deletemapstatefiles(int id, int mask);
// Deletes every "map*.tmp" and "state*.tmp" (any case) in tempfolder.
void deleteallmapstatefiles();
