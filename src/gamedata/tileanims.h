// Tile animation patterns: one 80-byte ".tap" record per tileset.
#pragma once
#include <array>

constexpr int kTileAnimWords = 40;  // two patterns of 20 words
using TileAnimRecord = std::array<int, kTileAnimWords>;

void loadtilepatterns(int tileset, TileAnimRecord& words);
void savetilepatterns(int tileset, const TileAnimRecord& words);
