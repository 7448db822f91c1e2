// The page enlargers at zoom 1 to 4 against a memcpy of the same output
// size, a full 320x200 layer of tiles and a view of 8 layers against
// memcpys of the page, and a full frame of drawing primitives in nanoseconds
// per pixel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "againstmemcpy.h"
#include "gamedata/tilemaps.h"
#include "graphics/backends/blit.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/tilemapdraw.h"

namespace {

constexpr int W = 320, H = 200;

std::vector<uint8_t> testpage() {
  std::vector<uint8_t> page(W * H);
  for (int i = 0; i < W * H; ++i) page[i] = static_cast<uint8_t>((i * 7 + i / W) & 255);
  return page;
}

void BM_Enlarge8(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  const int smooth = static_cast<int>(state.range(1));
  const auto page = testpage();
  const int pitch = W * zoom;
  std::vector<uint8_t> out(static_cast<size_t>(pitch) * H * zoom);
  againstmemcpy(state, out.size(), [&] { enlargepage8(page.data(), out.data(), W, H, pitch, zoom, smooth); });
}
BENCHMARK(BM_Enlarge8)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->ArgNames({"zoom", "smooth"});

void BM_Enlarge32(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  const auto page = testpage();
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | static_cast<uint32_t>(i) * 0x010101u;
  const int pitch = W * zoom;
  std::vector<uint32_t> out(static_cast<size_t>(pitch) * H * zoom);
  againstmemcpy(state, out.size() * 4,
                [&] { enlargepage32(page.data(), out.data(), W, H, pitch, zoom, 0, colours); });
}
BENCHMARK(BM_Enlarge32)->DenseRange(1, 4)->ArgName("zoom");

// A 20-wide strip of 160 tiles; every other pixel of a tile is colour 0, so
// a transparent draw has no run of either kind for a branch to learn.
FrameRef tilestrip() {
  FrameRef strip = frame_create(kTileSize, kTileSize * kTilesInSet);
  for (int i = 0; i < strip->w * strip->h; ++i) {
    const int x = i % kTileSize, y = i / kTileSize;
    strip->img[i] = static_cast<uint8_t>((x * 5 + y * 3) % 7 < 3 ? 0 : 1 + (x + y) % 200);
  }
  return strip;
}

// The maps of the layer benchmarks: 32 x 20 tiles, every one drawn.
TileMap layermap(int layernum) {
  TileMap map;
  inittilemap(map, 32, 20, layernum);
  for (size_t i = 0; i < map.data.size(); ++i) map.data[i] = static_cast<uint8_t>(1 + (i + 11 * layernum) % 150);
  return map;
}

// The row routines every x86-64 processor has (SSE2) or the ones this
// processor prefers (byte-masked stores where it has them).
void usefamily(bool preferred) { blitusemaskedstores(preferred); }

constexpr double kLayerAim = 3.0;  // a layer at most this many page memcpys

// One full layer of 20x20 tiles onto a 320x200 page, the camera on a tile
// corner (x 0) or between tiles (x 7: 17 columns and 11 rows are visited),
// transparent or opaque, every tile drawn (mode 0) or split by a pass map
// (mode 1, no tile overhead), through the SSE2 routines or the preferred
// ones. Against a memcpy of the page's 64000 bytes.
void BM_TileLayer(benchmark::State& state) {
  const int offset = static_cast<int>(state.range(0));
  const bool trans = state.range(1) != 0;
  const int mode = static_cast<int>(state.range(2));
  usefamily(state.range(3) != 0);
  FrameRef strip = tilestrip();
  FrameRef page = frame_create(W, H);
  TileMap map = layermap(1), pass;
  inittilemap(pass, 32, 20, 0);
  setmapedge(0);
  setmapband(&pass, 0, -1);
  setanimoffsets(0, 0);
  againstmemcpy(
      state, static_cast<size_t>(W) * H,
      [&] { drawmaponframe(map, offset, offset, mode, strip.get(), page.get(), trans); }, 1, kLayerAim);
  setmapband(nullptr, 0, -1);
  blitusemaskedstores(true);
}
BENCHMARK(BM_TileLayer)
    ->ArgsProduct({{0, 7}, {1, 0}, {0, 1}, {0, 1}})
    ->ArgNames({"camera", "trans", "mode", "preferred"});

// A full map view of 8 layers, the first opaque and 7 transparent above it,
// the camera on the grid or between tiles. ms_per_frame is the time of the
// 8 layers (aim: 0.1 ms), vs_memcpy their time over 8 page memcpys.
void BM_EightLayers(benchmark::State& state) {
  constexpr int kLayers = 8;
  constexpr double kFrameAimMs = 0.1;
  const int offset = static_cast<int>(state.range(0));
  usefamily(state.range(1) != 0);
  FrameRef strip = tilestrip();
  FrameRef page = frame_create(W, H);
  std::vector<TileMap> maps;
  for (int l = 0; l < kLayers; ++l) maps.push_back(layermap(l));
  setmapedge(0);
  setmapband(nullptr, 0, -1);
  setanimoffsets(0, 0);
  againstmemcpy(
      state, static_cast<size_t>(W) * H,
      [&] {
        for (int l = 0; l < kLayers; ++l) drawmaponframe(maps[l], offset, offset, 0, strip.get(), page.get(), l > 0);
      },
      kLayers);
  const double ms = state.counters["ns_per_call"] / 1e6;
  state.counters["ms_per_frame"] = ms;
  char label[80];
  std::snprintf(label, sizeof label, "%.4f ms, aim %.1f ms: %s; %.2fx memcpy a layer", ms, kFrameAimMs,
                ms <= kFrameAimMs ? "met" : "missed", static_cast<double>(state.counters["vs_memcpy"]));
  state.SetLabel(label);
  blitusemaskedstores(true);
}
BENCHMARK(BM_EightLayers)->ArgsProduct({{0, 7}, {0, 1}})->ArgNames({"camera", "preferred"});

// One frame: a clear, 50 filled rectangles, 200 lines and a 320x200 masked blit.
void BM_DrawingFrame(benchmark::State& state) {
  FrameRef page = frame_create(W, H, 1, true, false);
  FrameRef sprite = frame_create(W, H, 1, true, true);
  for (int i = 0; i < W * H; ++i) {
    sprite->img[i] = static_cast<uint8_t>(i & 255);
    sprite->msk[i] = static_cast<uint8_t>((i / 3) & 1);
  }
  long pixels = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    pixels = 0;
    frame_fill(page.get(), 0);
    pixels += W * H;
    for (int r = 0; r < 50; ++r) {
      rectangle(r * 3, r * 2, 160, 100, r, page.get());
      pixels += 160 * 100;
    }
    for (int l = 0; l < 200; ++l) {
      drawline(0, l, W - 1, H - 1 - l, l, page.get());
      pixels += W;
    }
    frame_draw(sprite.get(), nullptr, 0, 0, 1, true, page.get());
    pixels += W * H;
    benchmark::DoNotOptimize(page->img);
    benchmark::ClobberMemory();
  }
  const double ns = seconds(std::chrono::steady_clock::now() - start) * 1e9;
  state.counters["ns_per_pixel"] = ns / (static_cast<double>(pixels) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DrawingFrame);

}  // namespace

BENCHMARK_MAIN();
