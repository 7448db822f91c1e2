// Reading and writing single tiles of a map layer, and drawing a layer with
// its tileset: animated tiles, the edge mode and the overhead split.
#pragma once
#include <array>

struct Frame;
struct TileMap;
struct LayerTileset;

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
