// Start to the first map frame of the demo game, timed as a whole process:
// the player is started on the demo with SDL's dummy drivers and ends itself
// as soon as the first map frame is shown (VELDRANE_EXIT_AFTER_FIRST_FRAME).
// Reports the time against the start-up budget of 600 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "builder_demo.h"
#include "platform/process.h"

namespace {

constexpr double kBudgetSeconds = 0.6;

void BM_StartToFirstMapFrame(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::path(VELD_TEST_TMP) / "bench_startup";
  std::filesystem::create_directories(dir);
  const std::string game = (dir / "demo.rpg").string();
  if (!writefilebytes(game, demogame(DemoStart::straighttomap).rpgbytes())) {
    state.SkipWithError("could not write the demo game");
    return;
  }
  const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                        "VELDRANE_EXIT_AFTER_FIRST_FRAME=1"};
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r = runprocess({VELD_GAME_BINARY, game}, dir.string(), env);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.exitcode != 0) {
      state.SkipWithError("the player did not end normally");
      return;
    }
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  state.counters["vs_budget"] = total / static_cast<double>(state.iterations()) / kBudgetSeconds;
}
BENCHMARK(BM_StartToFirstMapFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
