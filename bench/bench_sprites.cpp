// Drawing 300 walkabout sprites of 20 x 20 through 16-colour palettes onto a
// page, and the sprite cache's hit path.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "againstmemcpy.h"
#include "base/containers.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "graphics/spritecache.h"

namespace {

constexpr int SPRITES = 300;

// 300 sprites a frame, a few cut by the page's edges, with masks (a fifth
// see-through) or keyed on colour 0. Against a memcpy of their 120000 pixels.
void BM_DrawWalkabouts(benchmark::State& state) {
  const bool withmask = state.range(0) != 0;
  FrameRef page = frame_create(kPageWidth, kPageHeight, 1, true, false);
  FrameRef set = frame_create(20, 20, 8, true, withmask);
  for (int f = 0; f < 8; ++f)
    for (int i = 0; i < 400; ++i) {
      set[f].img[i] = static_cast<uint8_t>((i + f) % 16);
      if (withmask) set[f].msk[i] = static_cast<uint8_t>(i % 5 != 0);
    }
  std::vector<std::array<uint8_t, 16>> palettes(16);
  for (size_t p = 0; p < palettes.size(); ++p)
    for (int v = 0; v < 16; ++v) palettes[p][static_cast<size_t>(v)] = static_cast<uint8_t>(p * 16 + v);
  againstmemcpy(state, SPRITES * 400, [&] {
    for (int s = 0; s < SPRITES; ++s)
      frame_draw(&set[s % 8], palettes[static_cast<size_t>(s % 16)].data(), (s * 37) % 300 - 10, (s * 53) % 190 - 10, 1,
                 true, page.get());
  });
  state.counters["ns_per_pixel"] = state.counters["ns_per_call"] / (SPRITES * 400);
}
BENCHMARK(BM_DrawWalkabouts)->ArgName("mask")->Arg(1)->Arg(0);

// A hit on a cached set and its release, as every drawn NPC does.
void BM_SpriteCacheHit(benchmark::State& state) {
  std::vector<FrameRef> held;
  for (int k = 0; k < state.range(0); ++k) {
    FrameRef f = frame_create(20, 20, 8, true, false);
    sprite_cache_add(4000000 + k, f.get());
    held.push_back(std::move(f));
  }
  int k = 0;
  for (auto _ : state) {
    FrameRef f = sprite_cache_lookup(4000000 + k);
    benchmark::DoNotOptimize(f);
    k = (k + 1) % static_cast<int>(held.size());
  }
  state.counters["ns_per_lookup"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  held.clear();
  sprite_empty_cache();
}
BENCHMARK(BM_SpriteCacheHit)->Arg(50)->Arg(1000);

// Taking an item out of a long intrusive list and putting it back at the
// front, as the sprite cache unparks and parks cheap sprites: the time must
// not grow with the list.
struct Linked {
  ListLink<Linked> link;
};

void BM_ListRemoveAndReinsert(benchmark::State& state) {
  std::vector<Linked> items(static_cast<size_t>(state.range(0)));
  LinkedList<Linked> list;
  ilist_init(list, &Linked::link);
  for (Linked& item : items) ilist_insertbefore(list, static_cast<Linked*>(nullptr), &item);
  size_t k = 0;
  for (auto _ : state) {
    Linked* item = &items[k];
    ilist_remove(list, item);
    ilist_insertbefore(list, list.first, item);
    k = (k + 7) % items.size();
  }
  benchmark::DoNotOptimize(list.numitems);
}
BENCHMARK(BM_ListRemoveAndReinsert)->Arg(16)->Arg(4096)->Arg(65536);

}  // namespace

BENCHMARK_MAIN();
