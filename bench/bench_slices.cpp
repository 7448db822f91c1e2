// Drawing through the slice tree: a full screen of eight animated map layers,
// and a tree of 1,000 rectangle slices.
#include <benchmark/benchmark.h>

#include "gamedata/tilemaps.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "slices/contentslices.h"
#include "slices/layoutslices.h"
#include "slices/slicelayout.h"
#include "world/layertilesets.h"

namespace {

FrameRef patternedStrip() {
  FrameRef f = frame_create(20, 3200);
  for (int i = 0; i < f->w * f->h; ++i) f->img[i] = static_cast<uint8_t>((i * 7) % 251);
  return f;
}

void BM_EightMapLayersFullScreen(benchmark::State& state) {
  InitScreenSlice();
  CreateGameSliceLayers();
  int page = newpage(kPageWidth, kPageHeight);
  std::vector<TileMap> layers(8);
  LayerTilesetTable table;
  FrameRef strip = patternedStrip();
  for (int l = 0; l < 8; ++l) {
    inittilemap(layers[l], 64, 64, l);
    for (size_t i = 0; i < layers[l].data.size(); ++i) layers[l].data[i] = static_cast<uint8_t>((i * 13 + l) % 256);
    table[l] = std::make_unique<LayerTileset>();
    table[l]->spr = strip;
    table[l]->patterns[2] = 3;  // pattern 0: move right by one each tick
    table[l]->patterns[11] = 1;
    ChangeMapSlice(slicelayers.map_layer[l], &layers[l], l > 0, 0);
    ChangeMapSliceTileset(slicelayers.map_layer[l], table[l].get());
  }
  int camera = 0;
  for (auto _ : state) {
    animatetilesets(table);
    slicelayers.maproot->X = -(camera % 400);
    slicelayers.maproot->Y = -(camera % 300);
    ++camera;
    for (Slice* layer : slicelayers.map_layer) DrawSlice(layer, page);
  }
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::OneK::kIs1000);
  DeleteGameSliceLayers(0);
  freelayertilesets(table);
  strip.reset();
  releasepage(page);
}
BENCHMARK(BM_EightMapLayersFullScreen)->Unit(benchmark::kMicrosecond);

void BM_ThousandSliceTree(benchmark::State& state) {
  InitScreenSlice();
  int page = newpage(kPageWidth, kPageHeight);
  OwnedSlice top = NewTopSlice(slContainer);
  top->Width = 320;
  top->Height = 200;
  for (int i = 0; i < 100; ++i) {
    Slice* group = NewSliceByType(slContainer, top, 0);
    group->X = (i % 10) * 32;
    group->Y = (i / 10) * 20;
    group->Width = 32;
    group->Height = 20;
    group->Clip = i % 2 ? -1 : 0;
    for (int j = 0; j < 9; ++j) {
      Slice* r = NewSliceByType(slRectangle, group, 0);
      r->X = j * 3;
      r->Y = j * 2;
      r->Width = 12;
      r->Height = 8;
      ChangeRectangleSlice(r, -2, j + 1, j + 20, -1, j % 3);
    }
  }
  for (auto _ : state) DrawSlice(top, page);
  DeleteSlice(top);
  releasepage(page);
}
BENCHMARK(BM_ThousandSliceTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
