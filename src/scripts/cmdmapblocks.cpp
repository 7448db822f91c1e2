// The current map's tiles, pass map and layer tilesets as scripts read and
// change them. Nothing here reports an error: a layer, tile, animation or
// tileset out of range does nothing (a read gives 0), and coordinates are
// clamped to the map. The map slices draw the layers in place, so a change
// shows on the next frame.
#include <algorithm>
#include <cstdint>
#include <span>

#include "base/utils.h"
#include "gamedata/general.h"
#include "graphics/tilemapdraw.h"
#include "scripts/commandframe.h"
#include "world/currentmap.h"
#include "world/layertilesets.h"
#include "world/mapparts.h"

namespace {

constexpr int kLastTile = 255;
constexpr int kLastPassValue = 255;
constexpr int kAnimationCount = 2;

// A tile position clamped to the map; on a map of no size both stay 0, where
// reads give 0 and writes store nothing.
struct MapSpot {
  int x, y;
};
MapSpot clampedspot(int x, int y) {
  return {std::clamp(x, 0, std::max(maptilewidth - 1, 0)), std::clamp(y, 0, std::max(maptileheight - 1, 0))};
}

bool validlayer(int layer) {
  return layer >= 0 && layer < static_cast<int>(maplayers.size()) && layer < kMaxTileLayers;
}

// The layer's tileset record, null for an invalid layer or one without a tileset.
LayerTileset* layertileset(int layer) {
  return validlayer(layer) ? layertilesets[static_cast<size_t>(layer)].get() : nullptr;
}

// The layer argument at `index`: 0 when the node carries fewer arguments.
int layerargument(const CommandCall& call, int index) { return call.argc > index ? call.arg(index) : 0; }

bool validtileset(int tileset) { return tileset <= gen[genMaxTile]; }

// Loading a layer's tileset restarts its animations, yet the sharing of an
// animation copies it from another layer showing the same tileset. The
// layers reloaded together restart first, so that they share only with
// layers left as they were.
void restartanimations(int first, int last) {
  for (int i = first; i <= last; ++i)
    if (layertilesets[static_cast<size_t>(i)]) layertilesets[static_cast<size_t>(i)]->anim = {};
}

void setgmapword(int word, int value) {
  if (word >= 0 && word < static_cast<int>(gmap.size())) gmap[static_cast<size_t>(word)] = value;
}

void reloadalllayertilesets() {
  restartanimations(0, kMaxTileLayers - 1);
  loadalllayertilesets(layertilesets, gmap, false);
}

void readmapblock(const CommandCall& call) {
  const int layer = call.argc == 2 ? 0 : call.arg(2);
  if (!validlayer(layer)) return;
  const MapSpot at = clampedspot(call.arg(0), call.arg(1));
  call.result = readblock(maplayers[static_cast<size_t>(layer)], at.x, at.y);
}

void writemapblock(const CommandCall& call) {
  const int layer = call.argc == 3 ? 0 : call.arg(3);
  const int tile = call.arg(2);
  if (!validlayer(layer) || tile < 0 || tile > kLastTile) return;
  const MapSpot at = clampedspot(call.arg(0), call.arg(1));
  writeblock(maplayers[static_cast<size_t>(layer)], at.x, at.y, tile);
}

void readpassblock(const CommandCall& call) {
  const MapSpot at = clampedspot(call.arg(0), call.arg(1));
  call.result = readblock(passmap, at.x, at.y);
}

void writepassblock(const CommandCall& call) {
  const MapSpot at = clampedspot(call.arg(0), call.arg(1));
  writeblock(passmap, at.x, at.y, std::clamp(call.arg(2), 0, kLastPassValue));
}

// Gives layers a tileset for now, without changing the map's settings: the
// next map preparation or changetileset restores what gmap names.
void loadtileset(const CommandCall& call) {
  const int tileset = call.arg(0);
  if (!validtileset(tileset)) return;
  const int layer = call.argc < 2 ? -1 : call.arg(1);
  if (layer < 0) {
    if (tileset < 0) {
      reloadalllayertilesets();
    } else {
      // Only the first three layers, and only those on the map's own tileset.
      constexpr int kFirstLayers = 3;
      for (int i = 0; i < kFirstLayers; ++i)
        if (gmapword(layertilesetword(i)) == 0) restartanimations(i, i);
      for (int i = 0; i < kFirstLayers; ++i)
        if (gmapword(layertilesetword(i)) == 0) loadlayertileset(layertilesets, i, tileset, true);
    }
  } else if (validlayer(layer) && tileset >= 0) {
    restartanimations(layer, layer);
    loadlayertileset(layertilesets, layer, tileset, true);
  }
  refreshlayertilesets();
}

// Changes the map's tileset settings in gmap, so that they are saved with
// the map's state, then loads every layer's tileset again.
void changetileset(const CommandCall& call) {
  const int tileset = call.arg(0), layer = call.arg(1);
  if (!validtileset(tileset)) return;
  if (layer < 0) {
    if (tileset >= 0) setgmapword(gmapTileset, tileset);
  } else if (validlayer(layer)) {
    // Tileset + 1; a negative tileset makes the layer follow the map's own again.
    setgmapword(layertilesetword(layer), saturate32(std::max<int64_t>(0, int64_t{tileset} + 1)));
  }
  reloadalllayertilesets();
  refreshlayertilesets();
}

void layertilesetcommand(const CommandCall& call) {
  if (const LayerTileset* set = layertileset(call.arg(0))) call.result = set->num;
}

bool validanimation(int animation) { return animation >= 0 && animation < kAnimationCount; }

// A truncating remainder: a negative offset stays negative or 0.
void settileanimationoffset(const CommandCall& call) {
  const int animation = call.arg(0);
  LayerTileset* set = layertileset(layerargument(call, 2));
  if (set && validanimation(animation))
    set->anim[static_cast<size_t>(animation)].offset = call.arg(1) % kTilesInSet;
}

void gettileanimationoffset(const CommandCall& call) {
  const int animation = call.arg(0);
  const LayerTileset* set = layertileset(layerargument(call, 1));
  if (set && validanimation(animation)) call.result = set->anim[static_cast<size_t>(animation)].offset;
}

// The first tileset tile an animated tile shows, before its animation moves it.
void animationstarttile(const CommandCall& call) {
  const int tile = call.arg(0);
  if (tile < kFirstAnimTile) {
    call.result = tile;
    return;
  }
  const LayerTileset* set = layertileset(layerargument(call, 1));
  if (!set || tile > kLastTile) return;
  const int pattern = (tile - kFirstAnimTile) / kAnimTilesPerPattern;
  call.result = (tile - kFirstAnimTile) % kAnimTilesPerPattern + set->patterns[static_cast<size_t>(pattern * kSecondPatternWord)];
}

constexpr CommandRow commands[] = {
    {cmdReadMapBlock, "readmapblock", 3, readmapblock},
    {cmdWriteMapBlock, "writemapblock", 4, writemapblock},
    {cmdReadPassBlock, "readpassblock", 2, readpassblock},
    {cmdWritePassBlock, "writepassblock", 3, writepassblock},
    {cmdLoadTileset, "loadtileset", 2, loadtileset},
    {cmdSetTileAnimationOffset, "settileanimationoffset", 3, settileanimationoffset},
    {cmdGetTileAnimationOffset, "gettileanimationoffset", 2, gettileanimationoffset},
    {cmdAnimationStartTile, "animationstarttile", 2, animationstarttile},
    {cmdChangeTileset, "changetileset", 2, changetileset},
    {cmdLayerTileset, "layertileset", 1, layertilesetcommand},
};

}  // namespace

std::span<const CommandRow> mapblockcommands() { return commands; }
