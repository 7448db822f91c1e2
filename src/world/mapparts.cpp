/*
 * Loads the separate parts of a map from the game's lumps into the global map state and brings
 * what depends on them up to date: layer slices, NPC visibility, walkabout graphics and the
 * leader's position. It also tracks the current song in playingsong, so that asking for the same
 * song again continues it instead of starting it over.
 */
#include "world/mapparts.h"

#include "audio/music.h"
#include "base/binfile.h"
#include "gamedata/binsize.h"
#include "gamedata/doors.h"
#include "gamedata/general.h"
#include "graphics/pagefiles.h"
#include "graphics/pages.h"
#include "graphics/tilemapdraw.h"
#include "slices/layoutslices.h"
#include "slices/slice.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/layertilesets.h"
#include "world/npcs.h"
#include "world/playstate.h"
#include "world/walkabouts.h"
#include "world/walls.h"

namespace {
constexpr int kDoorsSinceVersion = 2;  // games of older formats keep their doors
}  // namespace

void switchsong(int song) {
  if (song == playingsong) {
    continuemusic();
    return;
  }
  playgamesong(song);
  playingsong = song;
}

void stopsong() {
  playingsong = -1;
  endmusic();
}

void loadmapheader(int map) {
  loadrecord(gmap, gameprefix + ".map", binsizewords(binmap), map, -1);
  if (gmap.size() > gmapFirstLayerAbove && gmap[gmapFirstLayerAbove] == 0) gmap[gmapFirstLayerAbove] = 2;
  loadalllayertilesets(layertilesets, gmap, true);
  // Must follow the tileset loading: that may have replaced records, and the slices would still
  // point at the old ones.
  refreshlayertilesets();
  loadbackdrop();
  // Edge modes other than the default tile pass -1, meaning no edge tile.
  setmapedge(gmapword(gmapEdgeMode) == edgedefaulttile ? gmapword(gmapEdgeTile) : -1);
}

void loadmapnpclocations(int map) {
  loadnpcinstances(maplumppath(map, 'l'), npcl);
  updatenpcvisibility();
}

void loadmapnpcdefs(int map) {
  loadnpcdefs(maplumppath(map, 'n'), npcdefs);
  updatenpcvisibility();
  reloadwalkabouts(party);
}

void loadmaplayers(int map) {
  readcurrentmaplayers(maplumppath(map, 't'));
  // The new layers may be smaller than the map before, so the leader is brought back inside them.
  clampmappos(trail[0].x, trail[0].y, kTileSize);
}

void loadmappassmap(int map) { readtilemap(passmap, maplumppath(map, 'p')); }

void loadmapdoors(int map) {
  if (gen[genVersion] >= kDoorsSinceVersion) loaddoors(gameprefix + ".dox", gamerecord.doors, map);
}

void refreshlayertilesets() {
  for (int i = 0; i < kMaxTileLayers; ++i) {
    Slice* sl = slicelayers.map_layer[static_cast<size_t>(i)];
    if (sl) ChangeMapSliceTileset(sl, layertilesets[static_cast<size_t>(i)].get());
  }
}

void loadbackdrop() {
  // A text box's backdrop takes precedence over the one set by a script; with neither, the page
  // keeps its picture.
  int backdrop = gen[genTextboxBackdrop] != 0 ? gen[genTextboxBackdrop] : gen[genScrBackdrop];
  // Backdrop + 1; scripts may leave any value in word 50.
  if (backdrop < 1) return;
  loadpageinto(gameprefix + ".mxs", backdrop - 1, pageframe(backdroppage));
}

void reloadmapparts(int map, int mask) {
  if (mask & 1) loadmapheader(map);
  if (mask & 2) loadmapnpclocations(map);
  if (mask & 4) loadmapnpcdefs(map);
  if (mask & 8) loadmaplayers(map);
  if (mask & 16) loadmappassmap(map);
}
