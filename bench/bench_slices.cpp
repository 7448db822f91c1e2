// Drawing through the slice tree: a full screen of eight animated map layers,
// a tree of 1,000 rectangle slices, and a script layer of 2,000 slices of
// every content type of which a script moves 200 each tick.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include "allocationcount.h"
#include "builder_battle.h"
#include "builder_general.h"
#include "gamedata/general.h"
#include "gamedata/tilemaps.h"
#include "graphics/fonts.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "graphics/spritecache.h"
#include "graphics/text.h"
#include "scriptassembler.h"
#include "scripts/commandids.h"
#include "scripts/scriptrunner.h"
#include "scripts/scriptslots.h"
#include "scripts/slicehandles.h"
#include "slices/contentslices.h"
#include "slices/layoutslices.h"
#include "slices/slicelayout.h"
#include "world/layertilesets.h"
#include "world/playstate.h"

namespace {

// Times three slice trees being drawn onto a page: eight map layers under a moving camera, a fixed
// tree of rectangles, and a script layer whose slices a running script moves. Each run builds its
// tree before the timed loop, draws it once per iteration and takes it down afterwards, as the
// game's layers and the handle table are global and outlast the run. This strip supplies the tile
// pixels of the first run.
FrameRef patternedStrip() {
  FrameRef f = frame_create(20, 3200);
  for (int i = 0; i < f->w * f->h; ++i) f->img[i] = static_cast<uint8_t>((i * 7) % 251);
  return f;
}

void BM_EightMapLayersFullScreen(benchmark::State& state) {
  InitScreenSlice();
  CreateGameSliceLayers();
  int page = newpage(kPageWidth, kPageHeight);
  // Sized once and not grown later, so the addresses handed to the map slices stay valid.
  std::vector<TileMap> layers(8);
  LayerTilesetTable table;
  FrameRef strip = patternedStrip();
  for (int l = 0; l < 8; ++l) {
    inittilemap(layers[l], 64, 64, l);
    for (size_t i = 0; i < layers[l].data.size(); ++i) layers[l].data[i] = static_cast<uint8_t>((i * 13 + l) % 256);
    table[l] = std::make_unique<LayerTileset>();
    table[l]->spr = strip;
    table[l]->patterns[2] = 3;  // pattern 0: move right by one each tick
    table[l]->patterns[11] = 1;
    ChangeMapSlice(slicelayers.map_layer[l], &layers[l], l > 0, 0);
    ChangeMapSliceTileset(slicelayers.map_layer[l], table[l].get());
  }
  int camera = 0;
  for (auto _ : state) {
    animatetilesets(table);
    // X repeats after 400 frames and Y after 300, so the pair repeats only after 1,200: frame 350
    // draws at -350, -50.
    slicelayers.maproot->X = -(camera % 400);
    slicelayers.maproot->Y = -(camera % 300);
    ++camera;
    for (Slice* layer : slicelayers.map_layer) DrawSlice(layer, page);
  }
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::OneK::kIs1000);
  // The map slices were given plain pointers to the tilemaps and tilesets, so they go before
  // either is freed.
  DeleteGameSliceLayers(0);
  freelayertilesets(table);
  strip.reset();
  releasepage(page);
}
BENCHMARK(BM_EightMapLayersFullScreen)->Unit(benchmark::kMicrosecond);

void BM_ThousandSliceTree(benchmark::State& state) {
  InitScreenSlice();
  int page = newpage(kPageWidth, kPageHeight);
  OwnedSlice top = NewTopSlice(slContainer);
  top->Width = 320;
  top->Height = 200;
  // 100 groups of one container and nine rectangles make the 1,000 slices, besides the top. They
  // cover 320 by 200 as a ten by ten grid: group 37 sits at 224, 60.
  for (int i = 0; i < 100; ++i) {
    Slice* group = NewSliceByType(slContainer, top, 0);
    group->X = (i % 10) * 32;
    group->Y = (i / 10) * 20;
    group->Width = 32;
    group->Height = 20;
    group->Clip = i % 2 ? -1 : 0;
    for (int j = 0; j < 9; ++j) {
      Slice* r = NewSliceByType(slRectangle, group, 0);
      // Rectangles 7 and 8 overhang the 32 by 20 group: j = 8 spans 24 to 36 across and 16 to 24
      // down. That gives the clipping of the odd groups something to cut.
      r->X = j * 3;
      r->Y = j * 2;
      r->Width = 12;
      r->Height = 8;
      ChangeRectangleSlice(r, -2, j + 1, j + 20, -1, j % 3);
    }
  }
  for (auto _ : state) DrawSlice(top, page);
  DeleteSlice(top);
  releasepage(page);
}
BENCHMARK(BM_ThousandSliceTree)->Unit(benchmark::kMicrosecond);

// The script layer's tree: 500 containers spread over the screen, each
// holding a rectangle, a text and a sprite (a hero or a walkabout, every
// third one flipped, every fifth text wrapped in its box).
constexpr int kGroups = 500;
constexpr int kMovedEvery = 10;  // every tenth group's four slices get handles
// 500 / 10 * 4 = 200. The script's loop ends at this handle, so it has to match the number of
// handles buildscripttree creates.
constexpr int kMoved = kGroups / kMovedEvery * 4;
constexpr int kSpriteRecords = 4;
constexpr int kSpriteTypes[] = {0, 4};
constexpr int kWarmTicks = 20;

// Each tick the script moves the slices of handles 1..kMoved a few pixels,
// wrapping on the screen, and waits for the next tick.
GameBuilder movergame() {
  using namespace sc;
  GameBuilder game("bsl");
  setgeneralwords(game, std::vector<int>(500, 0));
  for (int type : kSpriteTypes)
    setbattlesprites(game, type, kSpriteRecords, [](int record, int frame, int x, int y) {
      return (record + frame + x / 3 + y / 5) % 16;
    });
  const ScriptNode h = lvar(0), at = local(0);
  ScriptDef mover;
  mover.id = 1;
  mover.vars = 1;
  // The outer loop never ends; the wait at its foot is what hands control back once per pass. The
  // remainder keeps positions on the page: an X of kPageWidth - 1 becomes 2, a Y of kPageHeight -
  // 1 becomes 1.
  mover.root = do_({while_(num(1), {for_(h, num(1), num(kMoved), num(1),
                                         {cmd(cmdSetSliceX, {at, mod(add(cmd(cmdSliceX, {at}), num(3)), num(kPageWidth))}),
                                          cmd(cmdSetSliceY, {at, mod(add(cmd(cmdSliceY, {at}), num(2)), num(kPageHeight))})}),
                                    cmd(cmdWait, {num(1)})})});
  addscripts(game, {mover});
  return game;
}

void buildscripttree() {
  for (int i = 0; i < kGroups; ++i) {
    Slice* group = NewSliceByType(slContainer, slicelayers.script_layer, 0);
    group->X = (i * 37) % kPageWidth;
    group->Y = (i * 23) % kPageHeight;
    group->Width = 40;
    group->Height = 30;
    Slice* rect = NewSliceByType(slRectangle, group, 0);
    rect->Width = 40;
    rect->Height = 30;
    ChangeRectangleSlice(rect, -2, i % 200 + 1, i % 100 + 20, -1, i % 3);
    Slice* text = NewSliceByType(slText, group, 0);
    const bool wrapped = i % 5 == 0;
    ChangeTextSlice(text, wrapped ? "Gold " + std::to_string(i * 17) + " and some words to wrap" : "Gold " + std::to_string(i),
                    i % 15 + 1, i % 2 ? -1 : 0, wrapped ? -1 : 0, 0);
    if (wrapped) text->Width = 40;
    Slice* sprite = NewSliceByType(slSprite, group, 0);
    const int type = kSpriteTypes[i % 2];
    ChangeSpriteSlice(sprite, type, i % kSpriteRecords, -1, i % 8, i % 3 == 0 ? -1 : 0, i % 6 == 0 ? -1 : 0);
    // Every tenth group is also even and a multiple of five, so the moved texts are all wrapped
    // ones and the moved sprites all of the first type.
    if (i % kMovedEvery == 0)
      for (Slice* sl : {group, rect, text, sprite}) create_plotslice_handle(sl);
  }
}

// Per iteration one tick of the scripts (the mover setting 400 positions)
// and the script layer laid out and drawn.
void BM_ScriptMovedSliceTree(benchmark::State& state) {
  std::array<int, 1024> font{};
  copydefaultfont(font);
  installfont(font);
  resetscripts();
  usescriptgame(movergame(), "bench_slices_mover");
  loadgeneraldata();
  sprite_empty_cache();
  InitScreenSlice();
  // The library may call this function several times, so layers and handles left by earlier work
  // are cleared first. The script addresses its slices by the numbers 1 to kMoved, which relies on
  // an empty handle table when the tree is built.
  DeleteGameSliceLayers(0);
  plotslices.assign(kPlotSliceFirstBound + 1, nullptr);
  CreateGameSliceLayers();
  buildscripttree();
  const int page = newpage(kPageWidth, kPageHeight);
  startscript(1, currentscript + 1, 0, "bench", 0);
  // Scripts go first, so each drawing has to lay out the positions set in the same tick.
  auto tick = [page] {
    tickscripts();
    DrawSlice(slicelayers.script_layer, page);
  };
  // The sprite cache was emptied above, so the first ticks bear one-time loading that would
  // distort the allocations per tick.
  for (int i = 0; i < kWarmTicks; ++i) tick();
  const long before = heapallocations();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) tick();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double ticks = static_cast<double>(state.iterations());
  state.counters["allocs_per_tick"] = static_cast<double>(heapallocations() - before) / ticks;
  // Share of the default tick in per cent: at 55 ms, a mean of 1.1 ms gives 2.
  state.counters["percent_of_tick"] = seconds / ticks / (kDefaultTickMs * 1e-3) * 100;
  state.counters["slices"] = static_cast<double>(slicelayers.script_layer->NumChildren * 4);
  // Read before the teardown below, which empties the handle table.
  state.counters["moved_x"] = plotslice(kMoved)->X;  // proves the script ran
  resetscripts();
  DeleteGameSliceLayers(0);
  plotslices.assign(kPlotSliceFirstBound + 1, nullptr);
  releasepage(page);
}
BENCHMARK(BM_ScriptMovedSliceTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
