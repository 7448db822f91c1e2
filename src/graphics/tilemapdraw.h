// Reading and writing single tiles of a map layer, and drawing a layer with
// its tileset: animated tiles, the edge mode and the overhead split.
#pragma once
#include <array>

#include "gamedata/tileanims.h"
#include "graphics/frame.h"

struct Frame;
struct TileMap;

constexpr int kTilesInSet = 160;  // tiles of a tileset, 0..159
// Map tiles 160..207 are animated by a tileset's first pattern, 208..255 by its second.
constexpr int kFirstAnimTile = 160;
constexpr int kSecondAnimTile = 208;
constexpr int kAnimTilesPerPattern = 48;
// The word of the animation record where the second pattern starts.
constexpr int kSecondPatternWord = 20;

// The tile animation state of one of a tileset's two patterns.
struct TileAnimState {
  int offset = 0;  // tile shift
  int step = 0;    // next operation 0..8
  int wait = 0;    // ticks left to wait
};

struct LayerTileset {
  int num = 0;
  FrameRef spr;  // 160 tiles of 20x20 as a 20-wide strip
  std::array<TileAnimState, 2> anim{};
  std::array<int, kTileAnimWords + 1> patterns{};  // the tileset's animation record, words 0..39

  LayerTileset() = default;
  LayerTileset(const LayerTileset&) = delete;
  LayerTileset& operator=(const LayerTileset&) = delete;
};

// Resolves an animated tile (160..255) through a layer's patterns; plain tiles
// come back unchanged. A negative result is no tile.
int animatedtile(int tile, const std::array<TileAnimState, 2>& anim, const std::array<int, kTileAnimWords + 1>& patterns);

int readblock(const TileMap& map, int x, int y);
void writeblock(TileMap& map, int x, int y, int value);
// The tile drawn beyond layer 0's edges, or -1 for a map that wraps.
void setmapedge(int tile);
int getmapedge();
// The pass map that marks overhead tiles (bit 128), and the page rows drawn into.
void setmapband(const TileMap* passmap, int top, int height);
void setanimoffsets(int offset0, int offset1);
// The tile to draw at a map position, or -1 for none.
int maptileat(const TileMap& map, int x, int y, int overheadmode);
void drawmaplayer(const TileMap& map, int x, int y, int overheadmode, const LayerTileset& tileset, int page,
                  bool transparent);
void drawmaptiles(const TileMap& map, int x, int y, int overheadmode, const Frame* strip, int page, bool transparent);
void drawmaponframe(const TileMap& map, int x, int y, int overheadmode, const Frame* strip, Frame* dest,
                    bool transparent);
