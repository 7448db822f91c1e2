#include "world/currentmap.h"

#include <algorithm>

#include "gamedata/binsize.h"
#include "slices/layoutslices.h"
#include "slices/slice.h"

std::vector<int> gmap(1, 0);
std::vector<TileMap> maplayers;
TileMap passmap;
int maptilewidth = 0, maptileheight = 0;

int gmapword(int word) {
  return word >= 0 && word < static_cast<int>(gmap.size()) ? gmap[static_cast<size_t>(word)] : 0;
}

void sizegmap() {
  gmap.assign(static_cast<size_t>(std::max(binsizewords(binmap), 0)) + 1, 0);
}

void readcurrentmaplayers(const std::string& path) {
  readtilemaplayers(maplayers, path);
  maptilewidth = maplayers.empty() ? 0 : maplayers[0].wide;
  maptileheight = maplayers.empty() ? 0 : maplayers[0].high;
  bindmaplayerslices();
}

void bindmaplayerslices() {
  if (!slicelayers.maproot) return;
  slicelayers.maproot->Width = maptilewidth * 20;
  slicelayers.maproot->Height = maptileheight * 20;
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
