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
#include "world/tickloop.h"

namespace {

int64_t fakenow = 0;
// Every reading lies past the tick's deadline, so dowait never sleeps.
int64_t fastclock() { return fakenow += 1000000; }
void nosleep(int) {}

void BM_DemoTick(benchmark::State& state) {
  sizegamestate();
  useasworkfolder(demogame(), "bench_tick_demo");
  gen.fill(0);
  loadgeneraldata();
  while (pagetable.size() < 4) newpage(320, 200);
  drawpage = 1;
  visiblepage = 0;
  ReadUIColors(uicolorset, 0);
  setclocksource(fastclock, nosleep);
  sizegmap();
  CreateGameSliceLayers();
  defaultcontrolkeys();
  setupmap(0, 0);
  for (auto _ : state) {
    camerax = (camerax + 1) % 320;
    benchmark::DoNotOptimize(playtick());
  }
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  DeleteGameSliceLayers(0);
  freelayertilesets(layertilesets);
}
BENCHMARK(BM_DemoTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
