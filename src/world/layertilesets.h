// The tileset of each map layer with the state of its two tile animation
// patterns, stepping the animations, and the minimap image of a map.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "gamedata/tileanims.h"
#include "graphics/tilemapdraw.h"
#include "gamedata/tilemaps.h"

struct TileMap;


using LayerTilesetTable = std::array<std::unique_ptr<LayerTileset>, kMaxTileLayers>;
extern LayerTilesetTable layertilesets;

// The header word naming layer's tileset: 22 + layer for layers 0-2, 23 + layer after.
int layertilesetword(int layer);
void loadlayertileset(LayerTilesetTable& table, int layer, int n, bool share);
void loadalllayertilesets(LayerTilesetTable& table, const std::vector<int>& header, bool reset);
void sharelayeranim(LayerTilesetTable& table, int layer);
void freelayertileset(LayerTilesetTable& table, int layer);
void freelayertilesets(LayerTilesetTable& table);
void animatetilesets(LayerTilesetTable& table);
void stepanimpatterns(std::array<TileAnimState, 2>& anim, const std::array<int, kTileAnimWords + 1>& patterns);
void dumplayertilesets(const LayerTilesetTable& table);


// A new image of the map, zoom pixels per tile (zoom -1: the largest that fits
// the visible page, 1..20); null for an empty map.
FrameRef minimapimage(const std::vector<TileMap>& layers, const LayerTilesetTable& table, int& zoom);
FrameRef minimaplayerimage(const TileMap& layer, const LayerTileset* tileset, int& zoom);
