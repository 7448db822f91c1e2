// The interpreter on five programs, each against Debian's lua5.4 running the
// same program:
//   loop    counting loop on locals: while i < N do i = i + 1; s = s + i end
//   fib     recursive fibonacci(25), each step a script call with an
//           argument and a return value
//   while   locals and globals with if/else in a while loop
//   for     a for loop with if/else on locals
//   strings clearstring, appendnumber and stringlength in a for loop; Lua
//           builds the same string with tostring and takes its length
// The interpreter runs each program through tickscripts on an assembled
// script; Lua runs it in a child process, which times itself with os.clock.
// Both run on the one core this process is pinned to (VELD_BENCH_CORE, else
// the core it started on), alternating, five times each; the medians, the
// ranges and the ratio per program are printed after the Google Benchmark
// runs of the interpreter alone.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/commandline.h"
#include "base/files.h"
#include "builder_general.h"
#include "gamebuilder.h"
#include "platform/process.h"
#include "scriptassembler.h"
#include "scripts/commandids.h"
#include "scripts/scriptservices.h"
#include "world/gamestate.h"

namespace {

using namespace sc;

constexpr int kRuns = 5;

struct Program {
  const char* name;
  ScriptNode root;              // script 1; its result is left in global 0
  int vars;
  std::vector<ScriptDef> more;  // further scripts it calls
  std::string lua;              // a Lua chunk that returns the same result
};

ScriptNode assign(int local, ScriptNode v) { return setvar(lvar(local), std::move(v)); }

std::vector<Program> programs() {
  std::vector<Program> list;
  {
    constexpr int n = 10000000;
    list.push_back({"loop",
                    do_({while_(lt(local(0), num(n)), {assign(0, add(local(0), num(1))), assign(1, add(local(1), local(0)))}),
                         setvar(gvar(0), local(1))}),
                    2,
                    {},
                    "local i, s = 0, 0 while i < " + std::to_string(n) + " do i = i + 1 s = s + i end return s"});
  }
  {
    ScriptDef fib;
    fib.id = 2;
    fib.vars = 1;
    fib.args = 1;
    fib.root = do_({if_(lt(local(0), num(2)), {return_(local(0))},
                        {return_(add(call(2, {sub(local(0), num(1))}), call(2, {sub(local(0), num(2))})))})});
    list.push_back({"fib", do_({setvar(gvar(0), call(2, {num(25)}))}), 0, {fib},
                    "local function fib(n) if n < 2 then return n else return fib(n - 1) + fib(n - 2) end end "
                    "return fib(25)"});
  }
  {
    // Globals 1 and 2 count the multiples of 3 and the others.
    constexpr int n = 5000000;
    list.push_back({"while",
                    do_({setvar(gvar(1), num(0)), setvar(gvar(2), num(0)),
                         while_(lt(local(0), num(n)),
                                {assign(0, add(local(0), num(1))),
                                 if_(eq(mod(local(0), num(3)), num(0)), {setvar(gvar(1), add(global(1), local(0)))},
                                     {setvar(gvar(2), add(global(2), num(1)))})}),
                         setvar(gvar(0), add(global(1), global(2)))}),
                    1,
                    {},
                    "G1, G2 = 0, 0 local i = 0 while i < " + std::to_string(n) +
                        " do i = i + 1 if i % 3 == 0 then G1 = G1 + i else G2 = G2 + 1 end end return G1 + G2"});
  }
  {
    constexpr int n = 10000000;
    list.push_back({"for",
                    do_({for_(lvar(0), num(1), num(n), num(1),
                              {if_(eq(mod(local(0), num(2)), num(0)), {assign(1, add(local(1), local(0)))},
                                   {assign(2, sub(local(2), num(1)))})}),
                         setvar(gvar(0), add(local(1), local(2)))}),
                    3,
                    {},
                    "local s, t = 0, 0 for i = 1, " + std::to_string(n) +
                        " do if i % 2 == 0 then s = s + i else t = t - 1 end end return s + t"});
  }
  {
    constexpr int n = 1000000;
    list.push_back({"strings",
                    do_({for_(lvar(0), num(1), num(n), num(1),
                              {cmd(cmdClearString, {num(0)}), cmd(cmdAppendNumber, {num(0), local(0)}),
                               assign(1, add(local(1), cmd(cmdStringLength, {num(0)})))}),
                         setvar(gvar(0), local(1))}),
                    2,
                    {},
                    "local t = 0 for i = 1, " + std::to_string(n) + " do local s = '' .. i t = t + #s end return t"});
  }
  return list;
}

void openprograms(const std::vector<Program>& list) {
  std::vector<ScriptDef> scripts;
  for (size_t p = 0; p < list.size(); ++p) {
    ScriptDef def;
    def.id = static_cast<int>(10 * (p + 1));
    def.vars = list[p].vars;
    def.root = list[p].root;
    scripts.push_back(def);
    for (ScriptDef more : list[p].more) scripts.push_back(more);
  }
  GameBuilder game("bench");
  setgeneralwords(game, std::vector<int>(500, 0));
  addscripts(game, scripts);
  sizegamestate();
  errorsuppresslevel = 99;
  usescriptgame(game, "bench_interpreter");
  resetscripts();
}

// Program p once through the runner: seconds, and its result in `value`.
double runinterpreter(size_t p, int& value) {
  const auto start = std::chrono::steady_clock::now();
  startscript(static_cast<int>(10 * (p + 1)), currentscript + 1, 0, "bench", 0);
  while (currentscript >= 0) tickscripts();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  value = globals[0];
  return took.count();
}

void BM_Interpreter(benchmark::State& state) {
  const size_t p = static_cast<size_t>(state.range(0));
  int value = 0;
  for (auto _ : state) {
    runinterpreter(p, value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_Interpreter)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// lua5.4 on PATH, or "".
std::string findlua() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && isfile(dir + "/lua5.4")) return dir + "/lua5.4";
  return "";
}

// The program in a Lua child: seconds, or -1 when it did not run.
double runlua(const std::string& lua, const Program& program, long long& value) {
  const std::string code = "local function run() " + program.lua +
                           " end local t = os.clock() local r = run() "
                           "print(string.format('%.6f %d', os.clock() - t, r))";
  const ProcessResult r = runprocess({lua, "-e", code});
  double seconds = 0;
  if (r.exitcode != 0 || std::sscanf(r.output.c_str(), "%lf %lld", &seconds, &value) != 2 || seconds <= 0) return -1;
  return seconds;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int pinnedcore() {
  const char* want = std::getenv("VELD_BENCH_CORE");
  const int core = want ? std::atoi(want) : sched_getcpu();
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core, &set);
  return sched_setaffinity(0, sizeof(set), &set) == 0 ? core : -1;
}

void comparewithlua(const std::vector<Program>& list, int core) {
  const std::string lua = findlua();
  if (lua.empty()) {
    std::printf("Lua comparison skipped: lua5.4 is not installed (Debian package lua5.4)\n");
    return;
  }
  std::printf("\nAgainst lua5.4, both pinned to core %d, alternated, %d runs each (ms: median [min-max])\n", core,
              kRuns);
  std::printf("%-8s %24s %24s %7s\n", "program", "interpreter", "lua5.4", "ratio");
  for (size_t p = 0; p < list.size(); ++p) {
    std::vector<double> ours, theirs;
    int value = 0;
    long long luavalue = 0;
    for (int run = 0; run < kRuns; ++run) {
      ours.push_back(runinterpreter(p, value) * 1000);
      const double l = runlua(lua, list[p], luavalue);
      if (l < 0) {
        std::printf("%-8s lua5.4 did not run the program\n", list[p].name);
        break;
      }
      theirs.push_back(l * 1000);
    }
    if (theirs.size() != ours.size()) continue;
    const auto [omin, omax] = std::minmax_element(ours.begin(), ours.end());
    const auto [lmin, lmax] = std::minmax_element(theirs.begin(), theirs.end());
    const double ratio = median(ours) / median(theirs);
    // Lua counts in 64 bits, the scripts wrap at 32.
    const bool same = static_cast<int32_t>(static_cast<uint32_t>(luavalue)) == value;
    std::printf("%-8s %8.1f [%6.1f-%6.1f] %8.1f [%6.1f-%6.1f] %7.2f %s%s\n", list[p].name, median(ours), *omin, *omax,
                median(theirs), *lmin, *lmax, ratio, ratio <= 1.0 ? "at or below Lua" : "slower than Lua",
                same ? "" : "; the results differ");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int core = pinnedcore();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::vector<Program> list = programs();
  openprograms(list);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  comparewithlua(list, core);
  resetscripts();
  return 0;
}
