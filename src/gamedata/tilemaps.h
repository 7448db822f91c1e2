// Tile-map files: tile layers (lump "t"), pass maps ("p"), foemaps ("e")
// and the map-state copies of them.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int kTileMapHeaderBytes = 11;  // 7 skipped bytes, width, height
constexpr int kMaxTileLayers = 8;
// Pixels of a map tile's side, and so of a walker's step.
constexpr int kTileSize = 20;

struct TileMap {
  int wide = 0;
  int high = 0;
  std::vector<uint8_t> data;  // wide x high tiles, row-major; empty = no data
  int layernum = 0;
  bool operator==(const TileMap&) const = default;
};

// The readers return true when the file held exactly what its header says
// (size within range and the right length), false when anything was
// clamped, padded or cut; callers that write maps back can refuse then. A
// file shorter than its header keeps the header's size, the missing tiles
// 0; a size beyond any real map gives the empty 16 x 10 map instead.
bool readtilemap(TileMap& map, const std::string& path);
bool readtilemaplayers(std::vector<TileMap>& layers, const std::string& path);
// The writers change only the size words and the layers' bytes: the file's
// first 7 bytes and the tail of a longer old file stay. The file is replaced
// in one step, so a failed write keeps the old map.
bool writetilemap(const TileMap& map, const std::string& path);
bool writetilemaplayers(const std::vector<TileMap>& layers, const std::string& path);
// The same on a file's bytes held in memory (`file` empty for a missing
// file; `path` only names it in the log), for work that reads a map once and
// writes it back only when it changed. The readers give what the file readers
// give for a file of those bytes; the put forms make in `file` the change the
// writers make to the file (false, nothing changed, for no layers), and
// savetilemapfile replaces the file with the bytes as the writers do.
bool readtilemapfrom(TileMap& map, std::span<const uint8_t> file, const std::string& path);
bool readtilemaplayersfrom(std::vector<TileMap>& layers, std::span<const uint8_t> file, const std::string& path);
bool puttilemap(std::vector<uint8_t>& file, const TileMap& map);
bool puttilemaplayers(std::vector<uint8_t>& file, const std::vector<TileMap>& layers);
bool savetilemapfile(const std::string& path, std::span<const uint8_t> file);
void freetilemap(TileMap& map);
void freetilemaplayers(std::vector<TileMap>& layers);
void inittilemap(TileMap& map, int wide, int high, int layernum);
void inittilemaplayers(std::vector<TileMap>& layers, int wide, int high, int count);
