// Times a drawing routine against a memcpy of the bytes it writes, in turns,
// so that both see the machine in the same state.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

inline double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs fn and copies batches of `copies` memcpys of outbytes each, a batch of
// each per iteration; reports fn's time over the copies' (vs_memcpy) and fn's
// own nanoseconds per call. With aim > 0 the label shows the ratio against it.
template <typename Fn>
void againstmemcpy(benchmark::State& state, size_t outbytes, Fn fn, int copies = 1, double aim = 0) {
  constexpr int kBatch = 8;
  std::vector<uint8_t> from(outbytes, 1), to(outbytes);
  double timed = 0, copy = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) {
      fn();
      benchmark::ClobberMemory();
    }
    const auto middle = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch * copies; ++i) {
      std::memcpy(to.data(), from.data(), outbytes);
      benchmark::ClobberMemory();
    }
    timed += seconds(middle - start);
    copy += seconds(std::chrono::steady_clock::now() - middle);
  }
  const double calls = static_cast<double>(state.iterations()) * kBatch;
  const double ratio = copy > 0 ? timed / copy : 0;
  state.counters["vs_memcpy"] = ratio;
  state.counters["ns_per_call"] = timed / calls * 1e9;
  state.SetBytesProcessed(static_cast<int64_t>(calls) * copies * static_cast<int64_t>(outbytes));
  if (aim > 0) {
    char label[64];
    std::snprintf(label, sizeof label, "%.2fx memcpy, aim %.1fx: %s", ratio, aim, ratio <= aim ? "met" : "missed");
    state.SetLabel(label);
  }
}
