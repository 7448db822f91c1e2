// Converting a ZUM song of 10,000 commands to MIDI: in memory, and from
// file to file as the mixer does before playing it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "audio/zum2mid.h"
#include "audiotestfiles.h"

namespace {

constexpr int kCommands = 10000;

// Notes on four channels with delays between them and an instrument change
// now and then: kCommands commands in all.
std::vector<uint8_t> makesong() {
  std::vector<uint8_t> b = {'Q', 'Z', 'U', 'M'};
  int commands = 0;
  for (int i = 0; commands < kCommands; ++i) {
    const uint8_t c = static_cast<uint8_t>(i % 4);
    if (i % 50 == 0 && commands + 1 <= kCommands) {
      b.push_back(0x30 + c);
      for (int k = 0; k < kZumPatchSize; ++k) b.push_back(static_cast<uint8_t>(i + k));
      ++commands;
      continue;
    }
    const uint8_t cmds[][2] = {{static_cast<uint8_t>(0x10 + c), static_cast<uint8_t>(40 + i % 48)},
                               {0x84, 0},
                               {static_cast<uint8_t>(0x20 + c), 0},
                               {0x82, 0}};
    for (const auto& cmd : cmds) {
      if (commands == kCommands) break;
      b.push_back(cmd[0]);
      if ((cmd[0] & 0xF0) == 0x10) b.push_back(cmd[1]);
      ++commands;
    }
  }
  b.push_back(0x00);
  return b;
}

void BM_ZumToMidiInMemory(benchmark::State& state) {
  const std::vector<uint8_t> song = makesong();
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> midi = zumtomidi(song, "bench.zum");
    bytes = midi.size();
    benchmark::DoNotOptimize(midi.data());
  }
  state.counters["midi_bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_ZumToMidiInMemory)->Unit(benchmark::kMicrosecond);

void BM_Zum2MidFileToFile(benchmark::State& state) {
  const std::string dir = audioscratch("bench_zum");
  writeallbytes(dir + "song.zum", makesong());
  for (auto _ : state) zum2mid(dir + "song.zum", dir + "song.mid");
  state.SetItemsProcessed(state.iterations() * kCommands);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Zum2MidFileToFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
