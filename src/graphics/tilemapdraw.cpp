#include "graphics/tilemapdraw.h"

#include <algorithm>
#include <cstdint>

#include "base/debuglog.h"
#include "gamedata/tilemaps.h"
#include "graphics/backends/blit.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/pages.h"

namespace {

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

// The addresses from a buffer's first pixel to just past its last one.
struct Span {
  uintptr_t first = 0, end = 0;
};

Span framespan(const Frame& f, const uint8_t* buf) {
  if (!buf || f.w <= 0 || f.h <= 0) return {};
  const uintptr_t first = reinterpret_cast<uintptr_t>(buf);
  return {first, first + static_cast<uintptr_t>(static_cast<long>(f.h - 1) * f.pitch + f.w)};
}

bool meets(Span a, Span b) { return a.first < b.end && b.first < a.end; }

// Whether the strip's pixels or mask share memory with the destination's pixels.
bool sharesmemory(const Frame& strip, const Frame& dest) {
  const Span d = framespan(dest, dest.img);
  return meets(framespan(strip, strip.img), d) || meets(framespan(strip, strip.msk), d);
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
  if (!pf || !pf->img) return;
  int top = std::clamp(bandtop, 0, pf->h);
  int height = bandheight == -1 ? pf->h : bandheight;
  height = std::min(height, pf->h - top);
  if (height <= 0) return;
  // The band as a view of the page that lives only for this draw: a record
  // on the stack, so drawing a layer allocates nothing.
  Frame band;
  band.w = pf->w;
  band.h = height;
  band.pitch = pf->pitch;
  band.img = pf->img + static_cast<long>(top) * pf->pitch;
  band.msk = pf->msk ? pf->msk + static_cast<long>(top) * pf->pitch : nullptr;
  band.refc = FRAME_NOREFC;
  band.view = true;
  band.base = pf->view ? pf->base : pf;
  drawmaponframe(map, x, y, mode, strip, &band, transparent);
  forgetcliptarget(&band);
}

namespace {

constexpr int kNoTile = -1;
constexpr int kRowChunk = 64;  // tile columns resolved at a time

// What one draw of a layer needs to turn map bytes into strip tiles.
struct LayerDraw {
  const TileMap& map;
  int mode;
  const TileMap* pass;  // null when the draw needs no pass-map test
  bool passwhole;       // the pass map holds all of its bytes
  bool mapwhole;        // the layer holds all of its bytes
  bool zeroempty;       // tile 0 is empty (layers above 0)
  int tilesinstrip;
  int edge;             // the strip tile beyond the edges, or kNoTile
};

// The strip tile of a resolved map tile: animated tiles through the offsets,
// and nothing for negative tiles or ones the strip does not hold.
int striptile(int t, int tilesinstrip) {
  // In 64 bits: a script's edge tile may lie anywhere in the int range.
  int64_t r = t;
  if (t >= 160 && t < 208) {
    r = (int64_t{animoffset[0]} + t) % kTilesInSet;
  } else if (t >= 208) {
    r = (int64_t{animoffset[1]} + t - 48) % kTilesInSet;
  }
  return r < 0 || r >= tilesinstrip ? kNoTile : static_cast<int>(r);
}

// The pass map's row y when all of it is there to be read directly, else null.
const uint8_t* passrow(const LayerDraw& ld, int y) {
  if (!ld.pass || !ld.passwhole || y >= ld.pass->high) return nullptr;
  return ld.pass->data.data() + static_cast<size_t>(y) * ld.pass->wide;
}

// The strip tile of the map byte at (x, y) inside the layer, after the
// pass-map test when the draw has one (passrow: passrow(ld, y)).
template <bool PassTest>
inline int insidetile(const LayerDraw& ld, const uint8_t* passbytes, int x, int y, int byte) {
  if constexpr (PassTest) {
    const TileMap& pass = *ld.pass;
    if (x >= pass.wide || y >= pass.high) {
      if (ld.mode == 2) return kNoTile;
    } else {
      const int passbyte = passbytes ? passbytes[x] : tileat(pass, x, y);
      const bool overhead = (passbyte & 128) != 0;
      if (overhead != (ld.mode == 2)) return kNoTile;
    }
  }
  if (byte == 0 && ld.zeroempty) return kNoTile;
  if (byte < 160) return byte < ld.tilesinstrip ? byte : kNoTile;
  return striptile(byte, ld.tilesinstrip);
}

// The strip tiles of count columns of tile row ty from column tx0 on: what
// maptileat and the animation give, with the edge, wrap and pass-map tests
// made once per row where they can be.
template <bool PassTest>
void rowtiles(const LayerDraw& ld, int ty, int tx0, int count, int16_t* out) {
  const TileMap& map = ld.map;
  if (edgetile == -1) {
    const int y = wrap(ty, map.high);
    const uint8_t* passbytes = PassTest ? passrow(ld, y) : nullptr;
    int x = wrap(tx0, map.wide);
    for (int k = 0; k < count; ++k) {
      const int byte = ld.mapwhole ? map.data[static_cast<size_t>(y) * map.wide + x] : tileat(map, x, y);
      out[k] = static_cast<int16_t>(insidetile<PassTest>(ld, passbytes, x, y, byte));
      if (++x == map.wide) x = 0;
    }
    return;
  }
  if (ty < 0 || ty >= map.high) {
    std::fill(out, out + count, static_cast<int16_t>(ld.edge));
    return;
  }
  const uint8_t* row = ld.mapwhole ? map.data.data() + static_cast<size_t>(ty) * map.wide : nullptr;
  const uint8_t* passbytes = PassTest ? passrow(ld, ty) : nullptr;
  for (int k = 0; k < count; ++k) {
    const int x = tx0 + k;
    if (x < 0 || x >= map.wide) {
      out[k] = static_cast<int16_t>(ld.edge);
      continue;
    }
    out[k] = static_cast<int16_t>(insidetile<PassTest>(ld, passbytes, x, ty, row ? row[x] : tileat(map, x, ty)));
  }
}

}  // namespace

void drawmaponframe(const TileMap& map, int x, int y, int mode, const Frame* strip, Frame* dest, bool transparent) {
  if (!dest || !dest->img || !strip || !strip->img) return;
  if (map.wide <= 0 || map.high <= 0) return;
  cliprect(0, 0, 9999, 9999, dest);
  const int tilesinstrip = std::min(kTilesInSet, strip->h / kTileSize);
  LayerDraw ld{map, mode, nullptr, false, false, map.layernum > 0, tilesinstrip, kNoTile};
  ld.mapwhole = map.data.size() >= static_cast<size_t>(map.wide) * static_cast<size_t>(map.high);
  if (mode == 1 || mode == 2) {
    // Without a pass map, mode 1 keeps every tile and mode 2 shows nothing.
    ld.pass = bandpassmap;
    if (!ld.pass && mode == 2) return;
    ld.passwhole = ld.pass && ld.pass->wide > 0 && ld.pass->high > 0 &&
                   ld.pass->data.size() >= static_cast<size_t>(ld.pass->wide) * static_cast<size_t>(ld.pass->high);
  }
  if (map.layernum == 0 && (mode == 0 || mode == 1)) ld.edge = striptile(edgetile, tilesinstrip);

  const int ty0 = floordiv(y, kTileSize), tx0 = floordiv(x, kTileSize);
  // The offsets into the first tiles, taken as remainders so that cameras far
  // from the origin cannot overflow.
  const int sy0 = -wrap(y, kTileSize), sx0 = -wrap(x, kTileSize);
  const int columns = (dest->w - sx0 + kTileSize - 1) / kTileSize;
  // Columns first..last hold tiles wholly inside the destination's width.
  const int firstwhole = sx0 < 0 ? 1 : 0, lastwhole = (dest->w - sx0) / kTileSize - 1;
  // A strip sharing memory with the destination is drawn the plain way.
  const bool shared = sharesmemory(*strip, *dest);
  const TileRowBlitter wholetiles = tilerowblitter(transparent, strip->msk != nullptr);
  const RowBlitter parttile = rowblitter(transparent, strip->msk != nullptr);
  const WindowBlitter window = windowblitter(transparent, strip->msk != nullptr);
  const uint8_t* keys = strip->msk ? strip->msk : strip->img;
  // The strip's readable bytes, pixels and mask alike: to the end of its last row.
  const long stripbytes = static_cast<long>(strip->h - 1) * strip->pitch + strip->w;
  std::array<int16_t, kRowChunk> tiles;
  for (int sy = sy0, ty = ty0; sy < dest->h; sy += kTileSize, ++ty) {
    const int ey = std::min(sy + kTileSize - 1, dest->h - 1);
    const int cy = std::max(sy, 0);
    for (int first = 0; first < columns; first += kRowChunk) {
      const int count = std::min(kRowChunk, columns - first);
      if (ld.pass)
        rowtiles<true>(ld, ty, tx0 + first, count, tiles.data());
      else
        rowtiles<false>(ld, ty, tx0 + first, count, tiles.data());
      // The tiles of the chunk that are whole across in one go, then the cut
      // ones at the left and right edges one by one.
      int lo = std::max(first, firstwhole) - first, hi = std::min(first + count - 1, lastwhole) - first;
      if (shared) lo = count, hi = -1;
      if (lo <= hi)
        wholetiles(strip->img, keys, strip->pitch, tiles.data() + lo, hi - lo + 1, cy - sy, ey - cy + 1,
                   dest->img + static_cast<long>(cy) * dest->pitch + sx0 + (first + lo) * kTileSize, dest->pitch);
      for (int k = 0; k < count; ++k) {
        if (k == lo && lo <= hi) {
          k = hi;
          continue;
        }
        const int t = tiles[static_cast<size_t>(k)];
        if (t < 0) continue;
        const int sx = sx0 + (first + k) * kTileSize;
        const int cx = std::max(sx, 0);
        const int ex = std::min(sx + kTileSize - 1, dest->w - 1);
        if (ex < cx) continue;
        const int offset = (t * kTileSize + (cy - sy)) * strip->pitch + (cx - sx);
        const int n = ex - cx + 1, rows = ey - cy + 1;
        uint8_t* to = dest->img + static_cast<long>(cy) * dest->pitch + cx;
        if (shared) {
          blitclippedreference(*strip, *dest, nullptr, offset, cx, cy, ex, ey, transparent);
          continue;
        }
        // A tile cut to fewer pixels than a window: the window reaches past
        // the cut part into the destination's row, starting at its left end
        // or ending at its right end, and past the tile's row in the strip.
        const int first = cx == 0 ? 0 : kBlitWindow - n;
        const long windowstart = static_cast<long>(offset) - first;
        if (window && n < kBlitWindow && dest->w >= kBlitWindow && windowstart >= 0 &&
            windowstart + static_cast<long>(rows - 1) * strip->pitch + kBlitWindow <= stripbytes)
          window(strip->img + windowstart, keys + windowstart, strip->pitch, to - first, dest->pitch, first, n, rows);
        else
          parttile(strip->img + offset, keys + offset, strip->pitch, to, dest->pitch, n, rows);
      }
    }
  }
}

int animatedtile(int t, const std::array<TileAnimState, 2>& anim, const std::array<int, kTileAnimWords + 1>& patterns) {
  if (t >= kFirstAnimTile && t < kSecondAnimTile) return (t + patterns[0] + anim[0].offset) % kTilesInSet;
  if (t >= kSecondAnimTile)
    return (t - kAnimTilesPerPattern + patterns[kSecondPatternWord] + anim[1].offset) % kTilesInSet;
  return t;
}
