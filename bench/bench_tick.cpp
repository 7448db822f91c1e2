// The tick loop with the frame wait switched off: input, scripts, menus, the
// frame drawn through the slice tree and the page swap, headless (pages
// without a backend). On the demo game, and on maps of a given size, layer
// count and NPC count. Each reports its share of the default tick's 55 ms (in
// per cent) and the heap allocations per tick, counted by the allocator of
// this program.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <vector>

#include <chrono>

#include "allocationcount.h"
#include "world/currentmap.h"
#include "world/npcs.h"
#include "worldharness.h"
#include "world/party.h"
#include "world/npcmove.h"
#include "graphics/input.h"
#include "builder_world.h"
#include "builder_maps.h"
#include "builder_demo.h"
#include "builder_general.h"
#include "gamedata/general.h"
#include "gamedata/tilemaps.h"
#include "graphics/pages.h"
#include "platform/clock.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "main/tickloop.h"

namespace {

constexpr double kTickBudgetUs = kDefaultTickMs * 1000.0;
constexpr int kWarmTicks = 50;  // ticks before counting: caches and buffers settle

int64_t fakenow = 0;
// Every reading lies past the tick's deadline, so dowait never sleeps.
int64_t fastclock() { return fakenow += 1000000; }

// Runs the ticks of the benchmark with the camera panning one pixel a tick
// across the map (the whole of the layers' width, then back to 0).
void runticks(benchmark::State& state, int panwidth) {
  for (int i = 0; i < kWarmTicks; ++i) playtick();
  const long before = heapallocations();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    camerax = (camerax + 1) % panwidth;
    benchmark::DoNotOptimize(playtick());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double ticks = static_cast<double>(state.iterations());
  state.counters["allocs_per_tick"] = static_cast<double>(heapallocations() - before) / ticks;
  state.counters["ticks/s"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
  state.counters["percent_of_tick"] = seconds / ticks / (kTickBudgetUs * 1e-6) * 100;
}

void BM_DemoTick(benchmark::State& state) {
  startdemomap("bench_tick_demo", fastclock);
  runticks(state, kPageWidth);
  stopdemomap();
}
BENCHMARK(BM_DemoTick)->Unit(benchmark::kMicrosecond);

// Arguments: map width and height in tiles, layers, NPCs. The NPCs are on the
// map's placement lump and in the NPC slots; they take their part of the tick
// as far as NPC movement and drawing exist.
void BM_MapTick(benchmark::State& state) {
  const BenchMapShape shape{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                            static_cast<int>(state.range(2)), static_cast<int>(state.range(3))};
  const GameBuilder game = benchmapgame(shape);
  startdemomap("bench_tick_map", fastclock, &game);
  placebenchnpcs(shape);
  runticks(state, std::max(shape.wide * kTileSize - kPageWidth, 1));
  stopdemomap();
}
BENCHMARK(BM_MapTick)
    ->ArgsProduct({{32}, {20}, {1, 4, 8}, {0, 300}})
    ->Args({200, 200, 8, 300})
    ->ArgNames({"wide", "high", "layers", "npcs"})
    ->Unit(benchmark::kMicrosecond);


// The busy map of the map world: every tile of 8 layers drawn, 300 NPCs walking
// by their move types and the camera following the party along the middle row.
constexpr int kBusyWide = 64, kBusyHigh = 40, kBusyLayers = 8, kBusyNpcs = 300;

// A map of 8 layers where every tile of every layer is drawn (trees and
// bushes with see-through parts over the grass), 300 walking NPCs of the
// walking move types on tiles of their own, and a party of two.
GameBuilder busygame() {
  WorldMapSpec map;
  map.pass = std::vector<std::string>(kBusyHigh, std::string(kBusyWide, '.'));
  for (int y = 3; y < kBusyHigh; y += 7)
    for (int x = 5; x < kBusyWide; x += 11) map.pass[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
  for (int d = 0; d < 5; ++d) {
    NpcDefinition walker;
    walker.pic = 2 + d;
    walker.movetype = npcmoveWander + d;  // wander, pace, and the three turners
    walker.speed = 4;
    map.npcdefs.push_back(walker);
  }
  for (int i = 0; i < kBusyNpcs; ++i) {
    const int tx = 1 + (i * 7) % (kBusyWide - 2), ty = 1 + (i * 7) / (kBusyWide - 2) * 2 % (kBusyHigh - 2);
    map.npcs.push_back({i, tx, ty, 1 + i % 5, i % 4, 0});
  }
  GameBuilder game = worldgame({map}, kBusyWide / 2, kBusyHigh / 2, 2);
  game.setlump(game.lumpname(".til"), tilesetpage([](int tile, int x, int y) {
                 if (tile == 0) return 0xd4 + (x * y) % 3;
                 const int dx = x - 10, dy = y - 9;
                 return dx * dx + dy * dy < 20 + tile * 6 ? 0xd0 + tile : 0;
               }));
  std::vector<Bytes> layers;
  for (int l = 0; l < kBusyLayers; ++l) {
    Bytes layer(static_cast<size_t>(kBusyWide * kBusyHigh));
    for (size_t i = 0; i < layer.size(); ++i) layer[i] = static_cast<uint8_t>(l == 0 ? 0 : 1 + (i + l) % 5);
    layers.push_back(layer);
  }
  settilemap(game, 0, 't', kBusyWide, kBusyHigh, layers);
  Bytes& record = game.lump(game.lumpname(".map"));
  putrecordword(record, 64, 0, gmapLayerVisibility, 0x7f);
  putrecordword(record, 64, 0, gmapFirstLayerAbove, 4);
  return game;
}

void BM_BusyMapTick(benchmark::State& state) {
  startworld(busygame(), "bench_tick_busy", 1);
  newpartyhero(2, 1, party, -1);
  loadpartywalkabouts(party);
  worldtick();
  // The party walks to and fro along the middle row, the camera after it.
  long tick = 0;
  const auto from = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int key = (tick++ / 100) % 2 ? scLeft : scRight;
    benchmark::DoNotOptimize(worldtick({key}));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  state.counters["percent_of_tick"] =
      seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) /
      (kTickBudgetUs * 1e-6) * 100;
  int walking = 0;
  for (int i = 0; i < kBusyNpcs; ++i) walking += npcpresent(npcl[static_cast<size_t>(i)]);
  state.counters["NPCs"] = walking;
  state.counters["layers"] = static_cast<double>(maplayers.size());
  stopworld();
}
BENCHMARK(BM_BusyMapTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);


}  // namespace

BENCHMARK_MAIN();
