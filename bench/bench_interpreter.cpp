// The interpreter on a loop of 10 million iterations that adds and compares
// integers, against Debian's lua5.4 running the same loop in the same run:
//   local i, s = 0, 0  while i < N do i = i + 1; s = s + i end
// The script keeps i and s in locals, as Lua does. After the benchmarks the
// ratio of the interpreter's best time to Lua's best time is printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/commandline.h"
#include "builder_general.h"
#include "gamebuilder.h"
#include "base/files.h"
#include "platform/process.h"
#include "scriptassembler.h"
#include "scripts/scriptservices.h"
#include "world/gamestate.h"

namespace {

constexpr int kIterations = 10000000;
double bestscriptseconds = 1e30;
int scriptresultvalue = 0;

void openloopgame() {
  using namespace sc;
  ScriptDef loop;
  loop.id = 1;
  loop.vars = 2;
  loop.root = do_({while_(lt(local(0), num(kIterations)),
                          {setvar(lvar(0), add(local(0), num(1))), setvar(lvar(1), add(local(1), local(0)))}),
                   setvar(gvar(0), local(1))});
  GameBuilder game("bench");
  setgeneralwords(game, std::vector<int>(500, 0));
  addscripts(game, {loop});
  sizegamestate();
  errorsuppresslevel = 99;
  usescriptgame(game, "bench_interpreter");
  resetscripts();
}

void BM_InterpreterLoop(benchmark::State& state) {
  openloopgame();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    startscript(1, currentscript + 1, 0, "bench", 0);
    tickscripts();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    bestscriptseconds = std::min(bestscriptseconds, took.count());
    scriptresultvalue = globals[0];
    benchmark::DoNotOptimize(scriptresultvalue);
  }
  state.counters["iterations/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kIterations, benchmark::Counter::kIsRate);
  resetscripts();
}
BENCHMARK(BM_InterpreterLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

// lua5.4 on PATH, or "".
std::string findlua() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && isfile(dir + "/lua5.4")) return dir + "/lua5.4";
  return "";
}

void comparewithlua() {
  const std::string lua = findlua();
  if (lua.empty()) {
    std::printf("Lua comparison skipped: lua5.4 is not installed (Debian package lua5.4)\n");
    return;
  }
  const std::string code =
      "local n = " + std::to_string(kIterations) +
      " local best = math.huge local s = 0"
      " for run = 1, 5 do local t = os.clock() local i = 0 s = 0"
      " while i < n do i = i + 1 s = s + i end"
      " best = math.min(best, os.clock() - t) end"
      " print(string.format('%.6f %d', best, s))";
  const ProcessResult r = runprocess({lua, "-e", code});
  double luaseconds = 0;
  long long luasum = 0;
  if (r.exitcode != 0 || std::sscanf(r.output.c_str(), "%lf %lld", &luaseconds, &luasum) != 2 || luaseconds <= 0) {
    std::printf("Lua comparison skipped: lua5.4 did not run the loop (exit code %d)\n", r.exitcode);
    return;
  }
  const int wrapped = static_cast<int32_t>(static_cast<uint32_t>(luasum));
  std::printf("Loop of %d iterations: interpreter %.3f s, lua5.4 %.3f s, ratio %.2f (%s)%s\n", kIterations,
              bestscriptseconds, luaseconds, bestscriptseconds / luaseconds,
              bestscriptseconds <= luaseconds ? "at or below Lua's time" : "slower than Lua",
              wrapped == scriptresultvalue ? "" : "; the sums differ");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (bestscriptseconds < 1e29) comparewithlua();
  return 0;
}
