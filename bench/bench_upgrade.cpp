// Upgrading a game of 100 maps from the oldest format version to the
// current one: every format step, stage and one-time fix, on a fresh copy of
// the game's folder each time. Reported in milliseconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/debuglog.h"
#include "base/files.h"
#include "builder_oldgames.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/upgrade.h"

namespace {

constexpr int kMaps = 100;

struct Setup {
  std::string original, work;
  Setup() {
    const std::string dir = testfolder("bench_upgrade");
    logfolder = dir;
    tempfolder = dir + "tmp/";
    std::filesystem::create_directories(tempfolder);
    original = oldgame(0, kMaps).writerpgdir(dir + "original");
    work = dir + "work";
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_UpgradeOldestGame(benchmark::State& state) {
  Setup& s = setup();
  std::vector<int> font(1025, 0);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(s.work);
    std::filesystem::copy(s.original, s.work);
    workfolder = s.work;
    gameprefix = s.work + "/old";
    gen.fill(0);
    loadgeneraldata();
    state.ResumeTiming();
    upgraderpg(font);
  }
  state.counters["maps"] = kMaps;
}
BENCHMARK(BM_UpgradeOldestGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
