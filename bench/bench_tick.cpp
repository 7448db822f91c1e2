// The tick loop with the frame wait switched off (input, scripts, menus,
// movement, the frame drawn through the slice tree and the page swap),
// headless (pages without a backend): on the demo game, and on a busy map of
// 8 fully tiled layers with 300 NPCs walking and the camera following the
// party. The share of the 55 ms tick is reported as "% of 55ms".
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "builder_demo.h"
#include "builder_general.h"
#include "builder_maps.h"
#include "builder_world.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "main/tickloop.h"
#include "world/gamestate.h"
#include "world/mapsetup.h"
#include "world/npcmove.h"
#include "world/party.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

constexpr double kTickSeconds = 0.055;

using Clock = std::chrono::steady_clock;

// Reports the time per iteration since `from` as a share of the 55 ms tick.
void reportshare(benchmark::State& state, Clock::time_point from) {
  const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
  const double perTick = seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["% of 55ms"] = perTick / kTickSeconds * 100.0;
}

void BM_DemoTick(benchmark::State& state) {
  startdemomap("bench_tick_demo", nullptr);
  const Clock::time_point from = Clock::now();
  for (auto _ : state) {
    camerax = (camerax + 1) % 320;
    benchmark::DoNotOptimize(playtick());
  }
  reportshare(state, from);
  stopdemomap();
}
BENCHMARK(BM_DemoTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
  newpartyhero(2, 1, herostats, -1);
  loadpartywalkabouts(herostats);
  worldtick();
  // The party walks to and fro along the middle row, the camera after it.
  long tick = 0;
  const Clock::time_point from = Clock::now();
  for (auto _ : state) {
    const int key = (tick++ / 100) % 2 ? scLeft : scRight;
    benchmark::DoNotOptimize(worldtick({key}));
  }
  reportshare(state, from);
  int walking = 0;
  for (int i = 0; i < kBusyNpcs; ++i) walking += npcpresent(npcl[static_cast<size_t>(i)]);
  state.counters["NPCs"] = walking;
  state.counters["layers"] = static_cast<double>(maplayers.size());
  stopworld();
}
BENCHMARK(BM_BusyMapTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
