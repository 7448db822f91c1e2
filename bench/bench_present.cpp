// The real present path of the "sdl" backend: displaypage of a 320x200 page
// at zoom 1 to 4 on a screen of 8 or 32 bits (SDL's dummy video driver),
// against a memcpy of the screen's bytes. A second case changes the palette
// before every frame, as a fade does.
#include <benchmark/benchmark.h>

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

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void startsdl(int zoom, int depth) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  resetbackendlist();
  gfx_sdl_load();
  gfxfuncs.gfx_setoption("zoom", std::to_string(zoom).c_str());
  gfxfuncs.gfx_setoption("smooth", "0");
  gfx_sdl_setdepth(depth);
  graphicsstartup();
  Frame* page = pageframe(0);
  for (int i = 0; i < W * H; ++i) page->img[i] = static_cast<uint8_t>((i * 7 + i / W) & 255);
  Palette pal{};
  for (int i = 0; i < 256; ++i) pal[i] = PaletteColor{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                                      static_cast<uint8_t>(i * 3), 0};
  applypalette(pal);
}

void stopsdl() {
  graphicsshutdown();
  resetbackendlist();
}

// Times displaypage against a memcpy of the screen's bytes in turns, a batch
// of each per iteration, so that both see the machine in the same state;
// reports the ratio of the two and the microseconds of one display.
void present(benchmark::State& state, bool palettechanges) {
  constexpr int kBatch = 4;
  const int zoom = static_cast<int>(state.range(0));
  const int depth = static_cast<int>(state.range(1));
  startsdl(zoom, depth);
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

void BM_Present(benchmark::State& state) { present(state, false); }
BENCHMARK(BM_Present)
    ->ArgsProduct({{1, 2, 3, 4}, {32, 8}})
    ->ArgNames({"zoom", "depth"})
    ->Unit(benchmark::kMicrosecond);

void BM_PresentNewPalette(benchmark::State& state) { present(state, true); }
BENCHMARK(BM_PresentNewPalette)
    ->ArgsProduct({{2, 4}, {32, 8}})
    ->ArgNames({"zoom", "depth"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
