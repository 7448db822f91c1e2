// The tileset of each map layer with the state of its two tile animation
// patterns, stepping the animations, and the minimap image of a map.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "gamedata/tileanims.h"
#include "graphics/frame.h"

struct TileMap;

struct TileAnimState {
  int offset = 0;  // tile shift
  int step = 0;    // next operation 0..8
  int wait = 0;    // ticks left to wait
};

struct LayerTileset {
  int num = 0;
  FrameRef spr;  // 160 tiles of 20x20 as a 20-wide strip
  std::array<TileAnimState, 2> anim{};
  std::array<int, 41> patterns{};  // the tileset's animation record, words 0..39

  LayerTileset() = default;
  LayerTileset(const LayerTileset&) = delete;
  LayerTileset& operator=(const LayerTileset&) = delete;
};

using LayerTilesetTable = std::array<std::unique_ptr<LayerTileset>, 8>;
extern LayerTilesetTable layertilesets;

// The header word naming layer's tileset: 22 + layer for layers 0-2, 23 + layer after.
int layertilesetword(int layer);
void loadlayertileset(LayerTilesetTable& table, int layer, int n, bool share);
void loadalllayertilesets(LayerTilesetTable& table, const std::vector<int>& header, bool reset);
void sharelayeranim(LayerTilesetTable& table, int layer);
void freelayertileset(LayerTilesetTable& table, int layer);
void freelayertilesets(LayerTilesetTable& table);
void animatetilesets(LayerTilesetTable& table);
void stepanimpatterns(std::array<TileAnimState, 2>& anim, const std::array<int, 41>& patterns);
void dumplayertilesets(const LayerTilesetTable& table);

// Resolves an animated tile (160..255) through a layer's patterns; plain tiles
// come back unchanged. A negative result is no tile.
int animatedtile(int tile, const std::array<TileAnimState, 2>& anim, const std::array<int, 41>& patterns);

// A new image of the map, zoom pixels per tile (zoom -1: the largest that fits
// the visible page, 1..20); null for an empty map.
FrameRef minimapimage(const std::vector<TileMap>& layers, const LayerTilesetTable& table, int& zoom);
FrameRef minimaplayerimage(const TileMap& layer, const LayerTileset* tileset, int& zoom);
