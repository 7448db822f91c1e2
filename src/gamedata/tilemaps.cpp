#include "gamedata/tilemaps.h"

#include <algorithm>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "gamedata/recordbytes.h"

namespace {

constexpr int kMinWide = 16;
constexpr int kMinHigh = 10;
constexpr int kMaxSide = 32678;

struct TileMapHeader {
  int wide = kMinWide;
  int high = kMinHigh;
  int64_t length = 0;  // file length, 0 when missing
  bool exact = true;   // the stored size needed no clamp and no fallback
  bool fellback = false;
};

void logbadlength(const std::string& path, int wide, int high, int64_t length) {
  debug("tilemap " + path + " (" + std::to_string(wide) + "x" + std::to_string(high) +
        ") bad length or size; " + std::to_string(length) + " bytes");
}

// Reads and clamps the stored size. A size the file cannot hold even one
// layer of is not allocated: the map falls back to the 16 x 10 that a
// missing file gives, so a lying header cannot demand a gigabyte.
TileMapHeader readheader(const std::string& path) {
  TileMapHeader h;
  std::vector<uint8_t> head = readfileregion(path, 7, 4);
  h.length = std::max<int64_t>(filelengthof(path), 0);
  int w = wordat(head, 0), hi = wordat(head, 1);
  h.wide = std::clamp(w, kMinWide, kMaxSide);
  h.high = std::clamp(hi, kMinHigh, kMaxSide);
  h.exact = (w == h.wide && hi == h.high);
  int64_t room = h.length - kTileMapHeaderBytes;
  if (static_cast<int64_t>(h.wide) * h.high > std::max<int64_t>(room, 0)) {
    if (h.wide != kMinWide || h.high != kMinHigh) {
      debug("tilemap " + path + " (" + std::to_string(h.wide) + "x" + std::to_string(h.high) +
            ") is larger than the file; using 16x10");
    }
    h.wide = kMinWide;
    h.high = kMinHigh;
    h.exact = false;
    h.fellback = true;
  }
  return h;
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

bool writelayers(const std::vector<const TileMap*>& layers, const std::string& path) {
  if (layers.empty()) return false;
  // The first 7 bytes belong to the editor and are kept; the rest is
  // replaced, so no tail of a longer old file is read as extra layers.
  std::vector<uint8_t> out = readfileregion(path, 0, 7);
  out.resize(kTileMapHeaderBytes, 0);
  putwordat(std::span(out).subspan(7), 0, layers[0]->wide);
  putwordat(std::span(out).subspan(7), 1, layers[0]->high);
  for (const TileMap* layer : layers) {
    size_t size = static_cast<size_t>(std::max(layer->wide, 0)) * std::max(layer->high, 0);
    size_t start = out.size();
    out.resize(start + size, 0);
    std::copy_n(layer->data.begin(), std::min(size, layer->data.size()), out.begin() + start);
  }
  FileHandle f = openforcreate(path);
  if (!f || std::fwrite(out.data(), 1, out.size(), f.get()) != out.size()) {
    debug("could not write tilemap " + path);
    return false;
  }
  return true;
}

}  // namespace

bool readtilemap(TileMap& map, const std::string& path) {
  freetilemap(map);
  TileMapHeader h = readheader(path);
  size_t size = static_cast<size_t>(h.wide) * h.high;
  bool exact = h.exact && h.length == static_cast<int64_t>(kTileMapHeaderBytes + size);
  if (h.length != static_cast<int64_t>(kTileMapHeaderBytes + size))
    logbadlength(path, h.wide, h.high, h.length);
  std::vector<uint8_t> bytes = readfileregion(path, kTileMapHeaderBytes, size);
  filllayer(map, h, bytes, 0, 0);
  return exact;
}

bool readtilemaplayers(std::vector<TileMap>& layers, const std::string& path) {
  freetilemaplayers(layers);
  TileMapHeader h = readheader(path);
  int64_t size = static_cast<int64_t>(h.wide) * h.high;
  int64_t n = h.fellback ? 1 : (h.length - kTileMapHeaderBytes) / size;
  bool exact = h.exact;
  if (n > kMaxTileLayers || kTileMapHeaderBytes + n * size != h.length) {
    logbadlength(path, h.wide, h.high, h.length);
    n = std::clamp<int64_t>(n, 1, kMaxTileLayers);
    exact = false;
  }
  std::vector<uint8_t> bytes =
      readfileregion(path, kTileMapHeaderBytes, static_cast<size_t>(n * size));
  layers.assign(static_cast<size_t>(n), TileMap{});
  for (int64_t i = 0; i < n; ++i)
    filllayer(layers[i], h, bytes, static_cast<size_t>(i * size), static_cast<int>(i));
  return exact;
}

bool writetilemap(const TileMap& map, const std::string& path) {
  return writelayers({&map}, path);
}

bool writetilemaplayers(const std::vector<TileMap>& layers, const std::string& path) {
  std::vector<const TileMap*> ptrs;
  for (const TileMap& layer : layers) ptrs.push_back(&layer);
  return writelayers(ptrs, path);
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
