// Unlumping a 20 MB archive of 500 lumps against copying the same bytes
// with a plain read/write loop into the same 500 files (and, for scale,
// into one file). The per-lump ratio should stay within 1.5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/lumps.h"
#include "gamebuilder.h"

namespace {

constexpr int lumpcount = 500;
constexpr size_t lumpsize = 20 * 1024 * 1024 / lumpcount;

struct Setup {
  std::string dir, archive, out;
  std::vector<std::pair<std::string, uint64_t>> lumps;  // name, data offset
  Setup() {
    dir = testfolder("bench_lumps");
    archive = dir + "big.rpg";
    out = dir + "out/";
    std::filesystem::create_directories(out);
    Bytes bytes;
    Bytes data(lumpsize);
    for (int i = 0; i < lumpcount; ++i) {
      for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k * 7 + i);
      std::string name = "lump" + std::to_string(i) + ".bin";
      appendlumpentry(bytes, name, data);
      lumps.emplace_back(name, bytes.size() - data.size());
    }
    writefilebytes(archive, bytes);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

// The plain loop: 16 KB reads and writes; `split` writes each lump's bytes
// to its own file, as unlumping does.
void plaincopy(bool split) {
  Setup& s = setup();
  std::FILE* in = std::fopen(s.archive.c_str(), "rb");
  std::vector<char> buf(16384);
  if (!split) {
    std::FILE* o = std::fopen((s.out + "all.bin").c_str(), "wb");
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) std::fwrite(buf.data(), 1, n, o);
    std::fclose(o);
  } else {
    for (auto& [name, offset] : s.lumps) {
      std::fseek(in, static_cast<long>(offset), SEEK_SET);
      std::FILE* o = std::fopen((s.out + "plain_" + name).c_str(), "wb");
      size_t left = lumpsize;
      while (left > 0) {
        size_t n = std::fread(buf.data(), 1, std::min(left, buf.size()), in);
        if (n == 0) break;
        std::fwrite(buf.data(), 1, n, o);
        left -= n;
      }
      std::fclose(o);
    }
  }
  std::fclose(in);
}

template <typename F>
double seconds(F f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Every run writes fresh files, as unlumping into an emptied working folder does.
void clearout() {
  Setup& s = setup();
  std::filesystem::remove_all(s.out);
  std::filesystem::create_directories(s.out);
}

// Unlumping and the plain per-lump copy run in turns, so both meet the same
// machine load; the ratio is the sum of the one over the sum of the other.
void BM_UnlumpVsPlainCopy(benchmark::State& state) {
  Setup& s = setup();
  double unlump = 0, plain = 0, single = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clearout();
    state.ResumeTiming();
    unlump += seconds([&] { benchmark::DoNotOptimize(unlumpall(s.archive, s.out)); });
    state.PauseTiming();
    clearout();
    plain += seconds([] { plaincopy(true); });
    clearout();
    single += seconds([] { plaincopy(false); });
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * lumpcount * lumpsize);
  state.counters["ratio_vs_plain_per_lump"] = unlump / plain;
  state.counters["ratio_vs_plain_one_file"] = unlump / single;
}

void BM_PlainCopyPerLump(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    state.PauseTiming();
    clearout();
    state.ResumeTiming();
    plaincopy(true);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * lumpcount * lumpsize);
}

void BM_UnlumpOneByMask(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) benchmark::DoNotOptimize(unlumpmatching(s.archive, "lump499.bin", s.out));
}

}  // namespace

BENCHMARK(BM_UnlumpVsPlainCopy)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlainCopyPerLump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnlumpOneByMask)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
