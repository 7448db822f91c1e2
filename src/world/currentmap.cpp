/*
 * Holds the current map's tile layers, size and foemap, and keeps the map slices in step with
 * them. Loading or freeing the layers updates the size and then rebinds the slices, which are
 * given the addresses of elements of `maplayers`. The foemap is opened and closed separately, and
 * its zones are looked up by its own size.
 */
#include "world/currentmap.h"

#include <algorithm>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/binsize.h"
#include "slices/layoutslices.h"
#include "slices/slice.h"

std::vector<int> gmap(1, 0);
std::vector<TileMap> maplayers;
TileMap passmap;
int maptilewidth = 0, maptileheight = 0;
Foemap foemap;

namespace {
constexpr int64_t kFoemapWideAt = 7;  // byte offset of the header's width, then height
}  // namespace

int gmapword(int word) {
  return word >= 0 && word < static_cast<int>(gmap.size()) ? gmap[static_cast<size_t>(word)] : 0;
}

void sizegmap() {
  // The extra element keeps gmap from being empty even when the record size is 0 or negative.
  gmap.assign(static_cast<size_t>(std::max(binsizewords(binmap), 0)) + 1, 0);
}

void readcurrentmaplayers(const std::string& path) {
  readtilemaplayers(maplayers, path);
  maptilewidth = maplayers.empty() ? 0 : maplayers[0].wide;
  maptileheight = maplayers.empty() ? 0 : maplayers[0].high;
  bindmaplayerslices();
}

void bindmaplayerslices() {
  // Without a map root slice there is nothing to bind, so layers read before it exists need
  // another call later.
  if (!slicelayers.maproot) return;
  slicelayers.maproot->Width = maptilewidth * kTileSize;
  slicelayers.maproot->Height = maptileheight * kTileSize;
  for (int i = 0; i < kMaxTileLayers; ++i) {
    Slice* sl = slicelayers.map_layer[static_cast<size_t>(i)];
    if (!sl) continue;
    if (i < static_cast<int>(maplayers.size())) {
      ChangeMapSlice(sl, &maplayers[static_cast<size_t>(i)], i > 0 ? 1 : 0, 0);
      sl->Fill = -1;
    } else {
      ChangeMapSlice(sl, nullptr, i > 0 ? 1 : 0, 0);
    }
  }
}

void freemaptiles() {
  freetilemaplayers(maplayers);
  if (maplayers.empty()) maplayers.resize(1);
  freetilemap(passmap);
  maptilewidth = maptileheight = 0;
  bindmaplayerslices();
}

void closefoemap() { foemap = Foemap{}; }

void openfoemap(int map) {
  const std::string path = maplumppath(map, 'e');
  // Closing first means that a failure below cannot leave the previous map's zones in use.
  closefoemap();
  if (!isfile(path)) {
    // No foemap: no zones, rather than the zones of the map before.
    reportfatalerror("Oh no! Map " + std::to_string(map) + " foemap is missing");
    return;
  }
  if (!readwholefile(path, foemap.bytes)) {
    debug("could not read foemap " + path);
    foemap.bytes.clear();
    return;
  }
  foemap.open = true;
  // A header cut short gives a foemap of no size: every zone 0.
  ByteReader header(foemap.bytes);
  header.seek(kFoemapWideAt);
  foemap.wide = header.s16();
  foemap.high = header.s16();
}

int foemapzone(int tx, int ty) {
  if (!foemap.open || tx < 0 || ty < 0 || tx >= foemap.wide || ty >= foemap.high) return 0;
  // Zones are stored row by row after the header: in a foemap 20 wide, tile (3, 2) is byte 2 * 20
  // + 3 = 43 of the data.
  const int64_t at = kTileMapHeaderBytes + static_cast<int64_t>(ty) * foemap.wide + tx;
  // A byte beyond the end of the file is no zone.
  ByteReader r(foemap.bytes);
  return r.seek(at) ? r.u8() : 0;
}
