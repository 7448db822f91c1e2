#include "graphics/tilemapdraw.h"

#include <algorithm>

#include "base/debuglog.h"
#include "gamedata/tilemaps.h"
#include "graphics/backends/blit.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/pages.h"

namespace {

constexpr int kTile = 20;

int edgetile = 0;
const TileMap* bandpassmap = nullptr;
int bandtop = 0;
int bandheight = -1;
std::array<int, 2> animoffset{};

bool inside(const TileMap& map, int x, int y) { return x >= 0 && y >= 0 && x < map.wide && y < map.high; }

int floordiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Brings v into 0..size-1 the way a map that repeats endlessly would.
int wrap(int v, int size) {
  int r = v % size;
  return r < 0 ? r + size : r;
}

int tileat(const TileMap& map, int x, int y) {
  size_t at = static_cast<size_t>(y) * map.wide + x;
  return at < map.data.size() ? map.data[at] : 0;
}

}  // namespace

int readblock(const TileMap& map, int x, int y) {
  if (!inside(map, x, y)) {
    debug("illegal readblock call " + std::to_string(x) + " " + std::to_string(y));
    return 0;
  }
  return tileat(map, x, y);
}

void writeblock(TileMap& map, int x, int y, int value) {
  size_t at = static_cast<size_t>(y) * map.wide + x;
  if (!inside(map, x, y) || at >= map.data.size()) {
    debug("illegal writeblock call " + std::to_string(x) + " " + std::to_string(y));
    return;
  }
  map.data[at] = static_cast<uint8_t>(value & 255);
}

void setmapedge(int tile) { edgetile = tile; }
int getmapedge() { return edgetile; }

void setmapband(const TileMap* passmap, int top, int height) {
  bandpassmap = passmap;
  bandtop = top;
  bandheight = height;
}

void setanimoffsets(int offset0, int offset1) { animoffset = {offset0, offset1}; }

int maptileat(const TileMap& map, int x, int y, int mode) {
  if (map.wide <= 0 || map.high <= 0) return -1;
  if (edgetile == -1) {
    y = wrap(y, map.high);
    x = wrap(x, map.wide);
  } else if (!inside(map, x, y)) {
    return (map.layernum == 0 && (mode == 0 || mode == 1)) ? edgetile : -1;
  }
  int tile = tileat(map, x, y);
  if (tile == 0 && map.layernum > 0) return -1;
  if (mode == 1 || mode == 2) {
    const TileMap* pass = bandpassmap;
    if (!pass || x >= pass->wide || y >= pass->high) return mode == 2 ? -1 : tile;
    bool overhead = (tileat(*pass, x, y) & 128) != 0;
    if (overhead != (mode == 2)) return -1;
  }
  return tile;
}

void drawmaplayer(const TileMap& map, int x, int y, int mode, const LayerTileset& tileset, int page,
                  bool transparent) {
  setanimoffsets(tileset.anim[0].offset + tileset.patterns[0],
                 tileset.anim[1].offset + tileset.patterns[kSecondPatternWord]);
  drawmaptiles(map, x, y, mode, tileset.spr.get(), page, transparent);
}

void drawmaptiles(const TileMap& map, int x, int y, int mode, const Frame* strip, int page, bool transparent) {
  Frame* pf = pageframe(page);
  if (!pf) return;
  int top = std::clamp(bandtop, 0, pf->h);
  int height = bandheight == -1 ? pf->h : bandheight;
  height = std::min(height, pf->h - top);
  if (height <= 0) return;
  const FrameRef view = frame_subview(pf, 0, top, pf->w, height);
  if (!view) return;
  drawmaponframe(map, x, y, mode, strip, view.get(), transparent);
}

void drawmaponframe(const TileMap& map, int x, int y, int mode, const Frame* strip, Frame* dest, bool transparent) {
  if (!dest || !dest->img || !strip || !strip->img) return;
  if (map.wide <= 0 || map.high <= 0) return;
  cliprect(0, 0, 9999, 9999, dest);
  const int tilesinstrip = std::min(kTilesInSet, strip->h / kTile);
  const int ty0 = floordiv(y, kTile), tx0 = floordiv(x, kTile);
  // The offsets into the first tiles, taken as remainders so that cameras far
  // from the origin cannot overflow.
  const int sy0 = -wrap(y, kTile), sx0 = -wrap(x, kTile);
  for (int sy = sy0, ty = ty0; sy < dest->h; sy += kTile, ++ty) {
    const int ey = std::min(sy + kTile - 1, dest->h - 1);
    const int cy = std::max(sy, 0);
    for (int sx = sx0, tx = tx0; sx < dest->w; sx += kTile, ++tx) {
      int t = maptileat(map, tx, ty, mode);
      if (t >= 160 && t < 208) {
        t = (animoffset[0] + t) % kTilesInSet;
      } else if (t >= 208) {
        t = (animoffset[1] + t - 48) % kTilesInSet;
      }
      if (t < 0 || t >= tilesinstrip) continue;
      const int cx = std::max(sx, 0);
      const int ex = std::min(sx + kTile - 1, dest->w - 1);
      const int offset = (t * kTile + (cy - sy)) * strip->pitch + (cx - sx);
      blitclipped(*strip, *dest, nullptr, offset, cx, cy, ex, ey, transparent);
    }
  }
}

int animatedtile(int t, const std::array<TileAnimState, 2>& anim, const std::array<int, kTileAnimWords + 1>& patterns) {
  if (t >= kFirstAnimTile && t < kSecondAnimTile) return (t + patterns[0] + anim[0].offset) % kTilesInSet;
  if (t >= kSecondAnimTile)
    return (t - kAnimTilesPerPattern + patterns[kSecondPatternWord] + anim[1].offset) % kTilesInSet;
  return t;
}
