// A Reload document of 100,000 nodes written and read, through a file and
// in memory. The read/write ratio is reported with the reading runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "base/reload.h"
#include "gamebuilder.h"

namespace {

// Builds one tree of 100,000 nodes and times saving it to a file, loading that file, serialising
// the tree to bytes and parsing those bytes. Tree, file and bytes are made once, on the first call
// of setup(), outside the timed loops, and all four runs share them. The saving run also leaves
// its seconds per pass there for the loading run to divide by, so it has to run first for the
// ratio to appear.
constexpr int nodecount = 100000;

// A slice-like tree: ten children per node, breadth first, with every kind
// of value and a few dozen distinct names.
DocumentPtr builddocument() {
  DocumentPtr doc = CreateDocument();
  std::vector<ReloadNode*> nodes;
  nodes.reserve(nodecount);
  nodes.push_back(NewNode(doc.get(), "root"));
  SetDocumentRoot(doc.get(), nodes[0]);
  for (int i = 1; i < nodecount; ++i) {
    ReloadNode* n = NewNode(doc.get(), "name" + std::to_string(i % 40));
    // As 40 is a multiple of 4, a name goes with one kind of value: i = 6 and i = 46 are both
    // name6 and both text. A remainder of 3 sets no value.
    switch (i % 4) {
      case 0: SetNodeInt(n, int64_t(i) * 7919 - 300000); break;
      case 1: SetNodeFloat(n, i / 3.0); break;
      case 2: SetNodeString(n, "text value " + std::to_string(i)); break;
      default: break;
    }
    // Node i hangs under node (i - 1) / 10: 1 to 10 under the root, 11 to 20 under node 1. That
    // index is below i, so the parent is already in the list.
    AppendChildNode(nodes[(i - 1) / 10], n);
    nodes.push_back(n);
  }
  return doc;
}

struct Setup {
  DocumentPtr doc = builddocument();
  std::string file = testfolder("bench_reload") + "big.reld";
  std::vector<uint8_t> bytes;
  double writeseconds = 0;  // per run, from the writing benchmark
  Setup() {
    bool ok;
    bytes = SerializeDocument(doc.get(), ok);
    // Written here too, so that the loading run has its file even when a filter leaves out the
    // saving run.
    SaveDocument(file, doc.get());
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ReloadSave(benchmark::State& state) {
  Setup& s = setup();
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(SaveDocument(s.file, s.doc.get()));
  s.writeseconds = since(t0) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()) * nodecount);
  state.counters["file_bytes"] = static_cast<double>(s.bytes.size());
}

void BM_ReloadLoad(benchmark::State& state) {
  Setup& s = setup();
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) LoadDocument(s.file);
  double per = since(t0) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()) * nodecount);
  if (s.writeseconds > 0) state.counters["ratio_load_vs_save"] = per / s.writeseconds;
}

void BM_ReloadSerialize(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    bool ok;
    benchmark::DoNotOptimize(SerializeDocument(s.doc.get(), ok));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * nodecount);
}

void BM_ReloadParse(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) ParseDocument(s.bytes, "bench");
  state.SetItemsProcessed(int64_t(state.iterations()) * nodecount);
}

}  // namespace

BENCHMARK(BM_ReloadSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
