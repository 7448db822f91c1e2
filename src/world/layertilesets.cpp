/*
 * Gives each map layer its own record of tileset strip, animation patterns and running animation
 * state. Loading a map header fills the table, animatetilesets then advances the two patterns of
 * each record, and the resulting offsets decide which tile a map cell shows. The minimap reads the
 * same records, so it pictures the map in its current animation state. A record belongs to its
 * table entry and is destroyed when that layer changes tileset or is freed, so raw pointers taken
 * from the table must then be renewed.
 */
#include "world/layertilesets.h"

#include <algorithm>

#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/tilemaps.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "graphics/spritecache.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/tags.h"

LayerTilesetTable layertilesets;

namespace {

// Caps the operations one pattern runs per call; without it a pattern that never waits would loop
// forever.
constexpr int kOpBudget = 10;

// Runs one operation of a pattern; returns whether step advances.
bool runop(TileAnimState& st, int code, int arg) {
  // False means the operation set the step itself, so the caller must not advance it. Operation 0
  // at step 0 leaves the offset alone; reached later, it clears the offset and starts the pattern
  // over.
  switch (code) {
    case 0:
      if (st.step != 0) st.offset = 0;
      st.step = 0;
      return false;
    case 1: st.offset -= 16 * arg; return true;
    case 2: st.offset += 16 * arg; return true;
    case 3: st.offset += arg; return true;
    case 4: st.offset -= arg; return true;
    case 5: st.wait = arg; return true;
    // A passing tag check goes on to the next operation; a failing one restarts the pattern from
    // offset 0.
    case 6:
      if (tagcheck(arg, 0)) return true;
      st.step = 0;
      st.offset = 0;
      return false;
    default: return true;
  }
}

// Patterns that never end shift without limit. Far from zero the offset is
// moved back by whole tilesets (160 tiles): every animated tile then shows the
// same tile, and stays on the same side of zero, as with the endless shift.
void boundoffset(TileAnimState& st) {
  constexpr int kFar = 1 << 24;
  // With an offset of kFar + 500, 500 / 160 gives 3 whole tilesets, so 480 is taken off and kFar +
  // 20 remains.
  if (st.offset > kFar) st.offset -= (st.offset - kFar) / kTilesInSet * kTilesInSet;
  if (st.offset < -kFar) st.offset += (-kFar - st.offset) / kTilesInSet * kTilesInSet;
}

}  // namespace

int layertilesetword(int layer) {
  return layer <= 2 ? gmapLayer0Tileset + layer : gmapLayer3Tileset + layer - 3;
}

void loadlayertileset(LayerTilesetTable& table, int layer, int n, bool share) {
  if (layer < 0 || layer >= static_cast<int>(table.size())) {
    debug("loadlayertileset: bad layer " + std::to_string(layer));
    return;
  }
  std::unique_ptr<LayerTileset>& entry = table[layer];
  // A layer that already has tileset n keeps its record, strip and patterns; only the animation
  // restarts, as it does for a new record.
  if (!entry || entry->num != n) {
    entry = std::make_unique<LayerTileset>();
    entry->num = n;
    entry->spr = tileset_fetch(n);
    TileAnimRecord words{};
    loadtilepatterns(n, words);
    std::copy(words.begin(), words.end(), entry->patterns.begin());
  }
  entry->anim = {};
  if (share) sharelayeranim(table, layer);
}

// The state is copied, not shared: the first other layer with the same tileset number supplies it,
// and from then on each layer steps its own copy. Without such a layer nothing changes.
void sharelayeranim(LayerTilesetTable& table, int layer) {
  if (layer < 0 || layer >= static_cast<int>(table.size()) || !table[layer]) return;
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    if (i == layer || !table[i] || table[i]->num != table[layer]->num) continue;
    table[layer]->anim[0] = table[i]->anim[0];
    return;
  }
}

void loadalllayertilesets(LayerTilesetTable& table, const std::vector<int>& header, bool reset) {
  auto word = [&](int i) { return i >= 0 && i < static_cast<int>(header.size()) ? header[i] : 0; };
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    int v = word(layertilesetword(i));
    // A layer's own word holds the tileset number plus 1, so 5 means tileset 4, and 0 falls back
    // to the map's general tileset. Words past the end of a short header read as 0.
    int n = v != 0 ? v - 1 : word(gmapTileset);
    loadlayertileset(table, i, n, true);
    // Sharing can pick up a running state from a layer further on that is not reloaded yet; the
    // reset clears that, so all the animations start together.
    if (reset && table[i]) table[i]->anim = {};
  }
}

void freelayertileset(LayerTilesetTable& table, int layer) {
  if (layer >= 0 && layer < static_cast<int>(table.size())) table[layer].reset();
}

void freelayertilesets(LayerTilesetTable& table) {
  for (auto& entry : table) entry.reset();
}

void stepanimpatterns(std::array<TileAnimState, 2>& anim, const std::array<int, kTileAnimWords + 1>& patterns) {
  for (int p = 0; p < 2; ++p) {
    // Each pattern has 20 words: for the second one the tag is word 21, the nine operation codes
    // are words 22 to 30 and their arguments words 31 to 39.
    const int base = 20 * p;
    // A tag check that passes freezes the pattern: its step, wait and offset stay as they are.
    if (tagcheck(patterns[base + 1], 0)) continue;
    TileAnimState& st = anim[p];
    // A wait of 3 set in this call drops to 2, 1 and 0 in the next three, and the third of them
    // runs operations again.
    st.wait = std::max(st.wait - 1, 0);
    for (int budget = kOpBudget; st.wait == 0 && budget > 0; --budget) {
      int s = std::clamp(st.step, 0, 8);
      st.step = s;
      // After step 8 the pattern wraps to step 0 with its offset kept, so a pattern without a
      // restart shifts further on each round.
      if (runop(st, patterns[base + 2 + s], patterns[base + 11 + s])) st.step = (s + 1) % 9;
      boundoffset(st);
    }
  }
}

void animatetilesets(LayerTilesetTable& table) {
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    LayerTileset* rec = table[i].get();
    if (!rec) continue;
    bool seen = false;
    for (int j = 0; j < i && !seen; ++j) seen = table[j].get() == rec;
    if (!seen) stepanimpatterns(rec->anim, rec->patterns);
  }
}

void dumplayertilesets(const LayerTilesetTable& table) {
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    if (table[i]) {
      debug(std::to_string(i) + ": " + std::to_string(table[i]->num));
    } else {
      debug(std::to_string(i) + ": NULL");
    }
  }
}

namespace {

int fitzoom(const TileMap& map) {
  if (map.wide <= 0 || map.high <= 0) return 1;
  Frame* vis = pageframe(visiblepage);
  int pw = vis ? vis->w : kPageWidth, ph = vis ? vis->h : kPageHeight;
  // On a 320 by 200 page a 40 by 30 map gives min(8, 6) = 6. A map with more tiles than the page
  // has pixels gives 0, raised to 1, and its image is then larger than the page.
  return std::clamp(std::min(pw / map.wide, ph / map.high), 1, kTileSize);
}

// The pixel of tile t's sampled point, or 0 when that layer shows nothing.
int tilepixel(const Frame* strip, int t, int x, int y) {
  if (!strip || t < 0 || t >= kTilesInSet || !strip->img) return 0;
  // The tiles lie one below the other in the strip: row 5 of tile 3 is strip row 65.
  long row = static_cast<long>(t) * kTileSize + y;
  if (row >= strip->h || x >= strip->w) return 0;
  return strip->img[row * strip->pitch + x];
}

// The two lists are read by the same index, so sets needs an element, possibly null, for each
// layer. The first layer fixes the image size, and the zoom actually used goes back to the caller.
FrameRef buildminimap(const std::vector<const TileMap*>& layers, const std::vector<const LayerTileset*>& sets,
                      int& zoom) {
  if (layers.empty() || !layers[0]) return nullptr;
  const TileMap& first = *layers[0];
  if (first.wide <= 0 || first.high <= 0) return nullptr;
  if (zoom == -1) zoom = fitzoom(first);
  zoom = std::clamp(zoom, 1, kTileSize);
  FrameRef img = frame_create(first.wide * zoom, first.high * zoom);
  if (!img) return nullptr;
  // The tile pixels covered by one image pixel: at zoom 4 this is 5, so fx 2 with r1 0.5 samples
  // column 12.
  const float t = static_cast<float>(kTileSize) / static_cast<float>(zoom);
  for (int py = 0; py < img->h; ++py) {
    for (int px = 0; px < img->w; ++px) {
      int tx = px / zoom, ty = py / zoom;
      int fx = px % zoom, fy = py % zoom;
      float r1 = static_cast<float>(randomunit());
      float r2 = static_cast<float>(randomunit());
      // Clamped so a sample never lands outside its 20x20 tile.
      int sx = std::clamp(static_cast<int>((r1 + fx) * t), 0, kTileSize - 1);
      int sy = std::clamp(static_cast<int>(t * (r2 + fy)), 0, kTileSize - 1);
      int colour = 0;
      // Goes from the top layer down and stops at the first colour other than 0, since 0 is
      // see-through; if no layer supplies one, the pixel stays 0.
      for (int l = static_cast<int>(layers.size()) - 1; l >= 0 && colour == 0; --l) {
        const TileMap* map = layers[l];
        const LayerTileset* set = sets[l];
        if (!map || !set || tx >= map->wide || ty >= map->high) continue;
        size_t at = static_cast<size_t>(ty) * map->wide + tx;
        int tile = at < map->data.size() ? map->data[at] : 0;
        // Tile 0 means an empty cell on the layers above the bottom one, but is a real tile on
        // layer 0.
        if (tile == 0 && map->layernum >= 1) continue;
        tile = animatedtile(tile, set->anim, set->patterns);
        if (tile < 0) continue;
        colour = tilepixel(set->spr.get(), tile, sx, sy);
      }
      img->img[static_cast<long>(py) * img->pitch + px] = static_cast<uint8_t>(colour);
    }
  }
  return img;
}

}  // namespace

FrameRef minimapimage(const std::vector<TileMap>& layers, const LayerTilesetTable& table, int& zoom) {
  std::vector<const TileMap*> maps;
  std::vector<const LayerTileset*> sets;
  for (size_t i = 0; i < layers.size() && i < table.size(); ++i) {
    maps.push_back(&layers[i]);
    sets.push_back(table[i].get());
  }
  return buildminimap(maps, sets, zoom);
}

FrameRef minimaplayerimage(const TileMap& layer, const LayerTileset* tileset, int& zoom) {
  return buildminimap({&layer}, {tileset}, zoom);
}
