// Ticks per second of the tick loop on the demo game, with the frame wait
// switched off: input, scripts, menus, the frame drawn through the slice tree
// and the page swap, headless (pages without a backend).
#include <benchmark/benchmark.h>

#include "builder_demo.h"
#include "builder_general.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/pages.h"
#include "graphics/timing.h"
#include "platform/clock.h"
#include "slices/slice.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/layertilesets.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "main/tickloop.h"

namespace {

int64_t fakenow = 0;
// Every reading lies past the tick's deadline, so dowait never sleeps.
int64_t fastclock() { return fakenow += 1000000; }

void BM_DemoTick(benchmark::State& state) {
  startdemomap("bench_tick_demo", fastclock);
  for (auto _ : state) {
    camerax = (camerax + 1) % 320;
    benchmark::DoNotOptimize(playtick());
  }
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  stopdemomap();
}
BENCHMARK(BM_DemoTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
