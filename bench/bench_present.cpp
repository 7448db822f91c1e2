// The real present path of the "sdl" backend: displaypage of a 320x200 page
// at zoom 1 to 4 on a screen of 8, 16 or 32 bits, against a memcpy of the
// screen's bytes, through SDL's dummy video driver (the backend's own work)
// and through a real X window (that work plus SDL's update of the window and
// the X server's copy of the pixels). A second case changes the palette
// before every frame, as a fade does.
//
// The window cases use the X server named by DISPLAY (under xvfb-run, give
// the server -noreset: each case opens a new connection); without one the
// program starts a private Xvfb of its own, which inherits the processor
// affinity: under `taskset -c N` the server's share of every frame is timed
// on the same core, whatever else loads the machine. Without either, those
// cases are skipped with a message.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/backends/backend.h"
#include "graphics/backends/gfx_sdl.h"
#include "graphics/pages.h"

namespace {

constexpr int W = 320, H = 200;
// Holds the largest window, 4 x 320 by 4 x 200.
constexpr const char* kServerScreen = "1600x1000x24";

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// An Xvfb started for this run when DISPLAY names no server, ended with it.
class PrivateXServer {
 public:
  PrivateXServer() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
      }
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", kServerScreen,
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  ~PrivateXServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

 private:
  pid_t pid_ = -1;
};

enum Driver { kDummy, kX11 };

bool startsdl(int zoom, int depth, Driver driver) {
  setenv("SDL_VIDEODRIVER", driver == kX11 ? "x11" : "dummy", 1);
  resetbackendlist();
  gfx_sdl_load();
  gfxfuncs.gfx_setoption("zoom", std::to_string(zoom).c_str());
  gfxfuncs.gfx_setoption("smooth", "0");
  gfx_sdl_setdepth(depth);
  // On a display the other backend would otherwise start first.
  movebackendtofront(findbackend("sdl"));
  graphicsstartup();
  if (currentbackend != findbackend("sdl")) return false;
  Frame* page = pageframe(0);
  for (int i = 0; i < W * H; ++i) page->img[i] = static_cast<uint8_t>((i * 7 + i / W) & 255);
  Palette pal{};
  for (int i = 0; i < 256; ++i) pal[i] = PaletteColor{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                                      static_cast<uint8_t>(i * 3), 0};
  applypalette(pal);
  return true;
}

void stopsdl() {
  graphicsshutdown();
  resetbackendlist();
}

// Times displaypage against a memcpy of the screen's bytes in turns, a batch
// of each per iteration, so that both see the machine in the same state;
// reports the ratio of the two and the microseconds of one display.
void present(benchmark::State& state, bool palettechanges, Driver driver) {
  constexpr int kBatch = 4;
  const int zoom = static_cast<int>(state.range(0));
  const int depth = static_cast<int>(state.range(1));
  if (driver == kX11 && !std::getenv("DISPLAY")) {
    state.SkipWithError("skipped: no X server (DISPLAY unset and Xvfb could not start)");
    return;
  }
  if (!startsdl(zoom, depth, driver)) {
    stopsdl();
    state.SkipWithError(("skipped: the sdl backend did not start: " + lastbackendfailure).c_str());
    return;
  }
  const size_t outbytes = static_cast<size_t>(W) * zoom * H * zoom * (depth / 8);
  std::vector<uint8_t> from(outbytes, 1), to(outbytes);
  Palette pal = livepalette;
  displaypage(0);
  double shown = 0, copy = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) {
      if (palettechanges) {
        pal[1].r ^= 1;
        applypalette(pal);
      }
      displaypage(0);
      benchmark::ClobberMemory();
    }
    const auto middle = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) {
      std::memcpy(to.data(), from.data(), outbytes);
      benchmark::ClobberMemory();
    }
    shown += seconds(middle - start);
    copy += seconds(std::chrono::steady_clock::now() - middle);
  }
  const double calls = static_cast<double>(state.iterations()) * kBatch;
  state.counters["vs_memcpy"] = copy > 0 ? shown / copy : 0;
  state.counters["us_per_frame"] = shown / calls * 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(calls) * static_cast<int64_t>(outbytes));
  stopsdl();
}

void BM_Present(benchmark::State& state) { present(state, false, kDummy); }
BENCHMARK(BM_Present)
    ->ArgsProduct({{1, 2, 3, 4}, {32, 16, 8}})
    ->ArgNames({"zoom", "depth"})
    ->Unit(benchmark::kMicrosecond);

void BM_PresentNewPalette(benchmark::State& state) { present(state, true, kDummy); }
BENCHMARK(BM_PresentNewPalette)
    ->ArgsProduct({{2, 4}, {32, 8}})
    ->ArgNames({"zoom", "depth"})
    ->Unit(benchmark::kMicrosecond);

void BM_PresentWindow(benchmark::State& state) { present(state, false, kX11); }
BENCHMARK(BM_PresentWindow)
    ->ArgsProduct({{1, 2, 3, 4}, {32, 8}})
    ->ArgNames({"zoom", "depth"})
    ->Unit(benchmark::kMicrosecond);

void BM_PresentWindowNewPalette(benchmark::State& state) { present(state, true, kX11); }
BENCHMARK(BM_PresentWindowNewPalette)
    ->ArgsProduct({{2, 4}, {32}})
    ->ArgNames({"zoom", "depth"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  PrivateXServer server;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
