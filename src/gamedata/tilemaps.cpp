#include "gamedata/tilemaps.h"

#include <algorithm>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/recordbytes.h"

namespace {

constexpr int kMinWide = 16;
constexpr int kMinHigh = 10;
constexpr int kMaxSide = 32678;
// The most tile bytes one file may ask for beyond the tiles it holds, all
// layers together: far above any real map, far below what a lying header
// could demand. A file that holds its tiles may be as large as it is.
constexpr int64_t kMaxTileMapBytes = int64_t{1} << 24;

struct TileMapHeader {
  int wide = kMinWide;
  int high = kMinHigh;
  int64_t length = 0;  // file length, 0 when missing
  bool exact = true;   // the stored size needed no clamp
};

void logbadlength(const std::string& path, int wide, int high, int64_t length) {
  debug("tilemap " + path + " (" + std::to_string(wide) + "x" + std::to_string(high) +
        ") bad length or size; " + std::to_string(length) + " bytes");
}

// Bytes [offset, offset + count) of a file's bytes, 0 past its end: as the
// region reads of a file give them.
std::vector<uint8_t> regionof(std::span<const uint8_t> file, size_t offset, size_t count) {
  std::vector<uint8_t> bytes(count, 0);
  if (offset < file.size())
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), std::min(count, file.size() - offset),
                bytes.begin());
  return bytes;
}

// Reads and clamps the stored size. A file shorter than its header keeps
// the header's size: what it holds is read and the rest is tile 0.
TileMapHeader readheader(std::span<const uint8_t> file) {
  TileMapHeader h;
  const std::vector<uint8_t> head = regionof(file, 7, 4);
  h.length = static_cast<int64_t>(file.size());
  int w = wordat(head, 0), hi = wordat(head, 1);
  h.wide = std::clamp(w, kMinWide, kMaxSide);
  h.high = std::clamp(hi, kMinHigh, kMaxSide);
  h.exact = (w == h.wide && hi == h.high);
  return h;
}

// A size asking for more than the bound beyond the bytes the file holds is
// refused: the map becomes the empty 16 x 10 of a missing file.
bool toolarge(TileMapHeader& h, int64_t layers, const std::string& path) {
  const int64_t wanted = static_cast<int64_t>(h.wide) * h.high * layers;
  const int64_t held = std::max<int64_t>(0, h.length - kTileMapHeaderBytes);
  if (wanted <= kMaxTileMapBytes || wanted <= held) return false;
  debug("tilemap " + path + " (" + std::to_string(h.wide) + "x" + std::to_string(h.high) + "x" +
        std::to_string(layers) + ") is too large; using 16x10");
  h.wide = kMinWide;
  h.high = kMinHigh;
  h.exact = false;
  return true;
}

void filllayer(TileMap& layer, const TileMapHeader& h, const std::vector<uint8_t>& bytes,
               size_t from, int layernum) {
  size_t size = static_cast<size_t>(h.wide) * h.high;
  layer.wide = h.wide;
  layer.high = h.high;
  layer.layernum = layernum;
  layer.data.assign(size, 0);
  if (from < bytes.size())
    std::copy_n(bytes.begin() + from, std::min(size, bytes.size() - from), layer.data.begin());
}

bool putlayers(std::vector<uint8_t>& out, const std::vector<const TileMap*>& layers) {
  if (layers.empty()) return false;
  // Only the size words and the layers' bytes change: the first 7 bytes
  // belong to the editor, and a longer old file keeps its tail.
  size_t end = kTileMapHeaderBytes;
  for (const TileMap* layer : layers)
    end += static_cast<size_t>(std::max(layer->wide, 0)) * std::max(layer->high, 0);
  if (out.size() < end) out.resize(end, 0);
  putwordat(std::span(out).subspan(7), 0, layers[0]->wide);
  putwordat(std::span(out).subspan(7), 1, layers[0]->high);
  size_t at = kTileMapHeaderBytes;
  for (const TileMap* layer : layers) {
    size_t size = static_cast<size_t>(std::max(layer->wide, 0)) * std::max(layer->high, 0);
    size_t have = std::min(size, layer->data.size());
    std::copy_n(layer->data.begin(), have, out.begin() + at);
    std::fill_n(out.begin() + at + have, size - have, 0);
    at += size;
  }
  return true;
}

bool writelayers(const std::vector<const TileMap*>& layers, const std::string& path) {
  if (layers.empty()) return false;
  std::vector<uint8_t> out;
  readwholefile(path, out);
  return putlayers(out, layers) && savetilemapfile(path, out);
}

std::vector<const TileMap*> pointersto(const std::vector<TileMap>& layers) {
  std::vector<const TileMap*> ptrs;
  for (const TileMap& layer : layers) ptrs.push_back(&layer);
  return ptrs;
}

std::vector<uint8_t> readmapfile(const std::string& path) {
  std::vector<uint8_t> file;
  readwholefile(path, file);  // a file that cannot be read reads as a missing one
  return file;
}

}  // namespace

bool readtilemapfrom(TileMap& map, std::span<const uint8_t> file, const std::string& path) {
  freetilemap(map);
  TileMapHeader h = readheader(file);
  size_t size = static_cast<size_t>(h.wide) * h.high;
  bool exact = h.exact && h.length == static_cast<int64_t>(kTileMapHeaderBytes + size);
  if (h.length != static_cast<int64_t>(kTileMapHeaderBytes + size))
    logbadlength(path, h.wide, h.high, h.length);
  if (toolarge(h, 1, path)) {
    filllayer(map, h, {}, 0, 0);
    return false;
  }
  filllayer(map, h, regionof(file, kTileMapHeaderBytes, size), 0, 0);
  return exact;
}

bool readtilemaplayersfrom(std::vector<TileMap>& layers, std::span<const uint8_t> file, const std::string& path) {
  freetilemaplayers(layers);
  TileMapHeader h = readheader(file);
  int64_t size = static_cast<int64_t>(h.wide) * h.high;
  int64_t n = (h.length - kTileMapHeaderBytes) / size;
  bool exact = h.exact;
  // A file without one whole layer still gives one.
  if (n < 1 || n > kMaxTileLayers || kTileMapHeaderBytes + n * size != h.length) {
    logbadlength(path, h.wide, h.high, h.length);
    n = std::clamp<int64_t>(n, 1, kMaxTileLayers);
    exact = false;
  }
  if (toolarge(h, n, path)) {
    layers.assign(1, TileMap{});
    filllayer(layers[0], h, {}, 0, 0);
    return false;
  }
  std::vector<uint8_t> bytes = regionof(file, kTileMapHeaderBytes, static_cast<size_t>(n * size));
  layers.assign(static_cast<size_t>(n), TileMap{});
  for (int64_t i = 0; i < n; ++i)
    filllayer(layers[i], h, bytes, static_cast<size_t>(i * size), static_cast<int>(i));
  return exact;
}

bool puttilemap(std::vector<uint8_t>& file, const TileMap& map) { return putlayers(file, {&map}); }

bool puttilemaplayers(std::vector<uint8_t>& file, const std::vector<TileMap>& layers) {
  return putlayers(file, pointersto(layers));
}

bool savetilemapfile(const std::string& path, std::span<const uint8_t> file) {
  // Written beside the old file and renamed over it: a failed write leaves
  // the old map whole.
  if (!replacewholefile(path, std::string(file.begin(), file.end()))) {
    debug("could not write tilemap " + path);
    return false;
  }
  return true;
}

bool readtilemap(TileMap& map, const std::string& path) {
  return readtilemapfrom(map, readmapfile(path), path);
}

bool readtilemaplayers(std::vector<TileMap>& layers, const std::string& path) {
  return readtilemaplayersfrom(layers, readmapfile(path), path);
}

bool writetilemap(const TileMap& map, const std::string& path) {
  return writelayers({&map}, path);
}

bool writetilemaplayers(const std::vector<TileMap>& layers, const std::string& path) {
  return writelayers(pointersto(layers), path);
}

void freetilemap(TileMap& map) {
  map.data.clear();
  map.data.shrink_to_fit();
}

void freetilemaplayers(std::vector<TileMap>& layers) {
  for (TileMap& layer : layers) freetilemap(layer);
}

void inittilemap(TileMap& map, int wide, int high, int layernum) {
  freetilemap(map);
  map.wide = std::max(wide, 0);
  map.high = std::max(high, 0);
  map.layernum = layernum;
  map.data.assign(static_cast<size_t>(map.wide) * map.high, 0);
}

void inittilemaplayers(std::vector<TileMap>& layers, int wide, int high, int count) {
  freetilemaplayers(layers);
  layers.assign(static_cast<size_t>(std::max(count, 0)), TileMap{});
  for (size_t i = 0; i < layers.size(); ++i)
    inittilemap(layers[i], wide, high, static_cast<int>(i));
}
