// Upgrading a game of 100 maps from the oldest format version to the
// current one: every format step, stage and one-time fix, on a fresh copy of
// the game's folder each time. Reported in milliseconds, with the ratio of
// the upgrade's time to a plain copy of the upgraded folder, timed in the same
// iterations (the copy is the least any rewrite of those files could cost).
#include <benchmark/benchmark.h>

#include <chrono>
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
  std::string original, work, upgraded, copy;
  Setup() {
    const std::string dir = testfolder("bench_upgrade");
    logfolder = dir;
    tempfolder = dir + "tmp/";
    std::filesystem::create_directories(tempfolder);
    original = oldgame(0, kMaps).writerpgdir(dir + "original");
    work = dir + "work";
    upgraded = dir + "upgraded";
    copy = dir + "copy";
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

// Copies the original game to the work folder and opens it there.
void openfreshcopy(const Setup& s) {
  std::filesystem::remove_all(s.work);
  std::filesystem::copy(s.original, s.work);
  workfolder = s.work;
  gameprefix = s.work + "/old";
  gen.fill(0);
  loadgeneraldata();
}

double secondssince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_UpgradeOldestGame(benchmark::State& state) {
  Setup& s = setup();
  std::vector<int> font(1025, 0);
  // The upgraded folder, for the plain copy.
  openfreshcopy(s);
  upgraderpg(font);
  std::filesystem::remove_all(s.upgraded);
  std::filesystem::copy(s.work, s.upgraded);
  double upgrading = 0, copying = 0;
  for (auto _ : state) {
    state.PauseTiming();
    openfreshcopy(s);
    std::filesystem::remove_all(s.copy);
    const auto copystart = std::chrono::steady_clock::now();
    std::filesystem::copy(s.upgraded, s.copy);
    copying += secondssince(copystart);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    upgraderpg(font);
    upgrading += secondssince(start);
  }
  state.counters["maps"] = kMaps;
  state.counters["copy_ms"] = copying * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio_to_copy"] = copying > 0 ? upgrading / copying : 0;
}
BENCHMARK(BM_UpgradeOldestGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
