// The tick loop with the frame wait switched off: input, scripts, menus, the
// frame drawn through the slice tree and the page swap, headless (pages
// without a backend). On the demo game, and on maps of a given size, layer
// count and NPC count. Each reports its share of the default tick's 55 ms (in
// per cent) and the heap allocations per tick, counted by the allocator of
// this program.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "builder_demo.h"
#include "builder_general.h"
#include "gamedata/general.h"
#include "graphics/pages.h"
#include "platform/clock.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "main/tickloop.h"

namespace {

std::atomic<long> allocations{0};

// Out of line, so that the compiler sees one allocator and one release.
[[gnu::noinline]] void* countedalloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void countedfree(void* p) { std::free(p); }

}  // namespace

// Every allocation of the program goes through here and is counted.
void* operator new(std::size_t size) {
  if (void* p = countedalloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = countedalloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedalloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedalloc(size); }
void operator delete(void* p) noexcept { countedfree(p); }
void operator delete[](void* p) noexcept { countedfree(p); }
void operator delete(void* p, std::size_t) noexcept { countedfree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedfree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { countedfree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { countedfree(p); }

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
  const long before = allocations.load();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    camerax = (camerax + 1) % panwidth;
    benchmark::DoNotOptimize(playtick());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double ticks = static_cast<double>(state.iterations());
  state.counters["allocs_per_tick"] = static_cast<double>(allocations.load() - before) / ticks;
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
  startdemomap("bench_tick_map", fastclock, benchmapgame(shape));
  placebenchnpcs(shape);
  runticks(state, std::max(shape.wide * 20 - kPageWidth, 1));
  stopdemomap();
}
BENCHMARK(BM_MapTick)
    ->ArgsProduct({{32}, {20}, {1, 4, 8}, {0, 300}})
    ->Args({200, 200, 8, 300})
    ->ArgNames({"wide", "high", "layers", "npcs"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
