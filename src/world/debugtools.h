// Tools for the game's author, opened by the map screen's debug keys: a
// teleport screen with a preview of any map, a tag debugger drawn over the
// map, an overlay of NPC numbers, and a dump of the NPC tables to the log.
#pragma once
#include <string>
#include <vector>

#include "graphics/frame.h"
#include "world/layertilesets.h"

struct TileMap;

// The highest tag the tag debugger reaches.
constexpr int kLastDebugTag = 1999;
// The tag under the tag debugger's cursor and the first of the five shown;
// both keep their values between frames.
extern int tagdebugcursor, tagdebugtop;

// A map's preview as the teleport tool shows it.
struct MapPreview {
  FrameRef image;       // null for a map without tiles
  int zoom = 1;         // pixels per tile, 1..20
  int w = 0, h = 0;     // map size in tiles, from layer 0
  int vw = 0, vh = 0;   // the part of the page the preview is seen through
  int mx = 0, my = 0;   // margins around that view
};

// Builds the preview of `map`. Map -1 is the current map: `layers` are its
// tile layers and its tilesets are loaded into `tilesets`. Any other map is
// read from the game's files into `layers` and `tilesets`.
void buildmappreview(MapPreview& preview, std::vector<TileMap>& layers, LayerTilesetTable& tilesets, int map);

// The teleport screen (its own frame loop): a map and a tile are chosen and
// the party is put there. -1 when the chosen map differs from the current one
// (the caller then prepares it), else 0.
int teleporttool();

// Reads the tag debugger's keys and draws it on the draw page; once a frame
// while the tag display is on.
void tagdebugger();
// The tag debugger's text for a tag: its number and name.
std::string tagdebugline(int tag);

// Draws every placed NPC's definition and instance number over it on the
// draw page.
void npcidoverlay();

// Writes the NPC definitions and the placed NPCs to the debug log.
void dumpnpcs();
