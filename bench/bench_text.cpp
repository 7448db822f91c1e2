// Printing a screenful of text: 25 lines of 40 characters, plain and outlined.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "graphics/fonts.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "world/gamestate.h"

namespace {

// Times printing a full screen of 25 lines of 40 characters onto an 8-bit page of its own, once as
// plain text and once outlined. Each run first builds a Screen, which installs the default font
// and the outline colour globally and fills the lines, then prints them 8 pixels apart. Both
// report time per pixel of cell area.
constexpr int LINES = 25, COLUMNS = 40;
constexpr double PIXELS = LINES * COLUMNS * 64.0;

struct Screen {
  FrameRef page = frame_create(kPageWidth, kPageHeight, 1, true, false);
  std::array<std::string, LINES> lines;
  Screen() {
    std::array<int, 1024> font{};
    copydefaultfont(font);
    installfont(font);
    uicolorset.assign(kUiColorCount, 0);
    uicolorset[uiOutline] = 14;
    for (int i = 0; i < LINES; ++i)
      for (int c = 0; c < COLUMNS; ++c) lines[static_cast<size_t>(i)] += static_cast<char>(33 + (i * COLUMNS + c) % 94);
  }
};

// Time per pixel of the character cells covered.
void perpixel(benchmark::State& state) {
  state.counters["ns_per_pixel"] =
      benchmark::Counter(PIXELS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PrintTextScreen(benchmark::State& state) {
  Screen s;
  // printtext takes no colours of its own, so they are set beforehand.
  setprintcolors(15, state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < LINES; ++i) printtext(s.lines[static_cast<size_t>(i)], 0, i * 8, s.page.get());
    benchmark::ClobberMemory();
  }
  perpixel(state);
}
BENCHMARK(BM_PrintTextScreen)->Arg(0)->Arg(7);  // transparent and painted background

void BM_PrintOutlinedScreen(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    for (int i = 0; i < LINES; ++i) printoutlined(s.lines[static_cast<size_t>(i)], 0, i * 8, 15, s.page.get());
    benchmark::ClobberMemory();
  }
  perpixel(state);
}
BENCHMARK(BM_PrintOutlinedScreen);

}  // namespace

BENCHMARK_MAIN();
