#include "builder_demo.h"

#include <algorithm>
#include <vector>

#include "builder_general.h"
#include "builder_maps.h"
#include "builder_records.h"
#include "gamedata/uicolors.h"
#include "gamedata/general.h"
#include "graphics/pages.h"
#include "slices/slice.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/layertilesets.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "graphics/data/builtinpalette.h"
#include "graphics/fonts.h"

namespace {

constexpr int kWide = 32, kHigh = 20;

// Demo tiles: 0 grass, 1 path, 2 tree (colour 0 around it shows the layer
// below), 3 roof, 10..13 the pond's four wave frames.
int demopixel(int tile, int x, int y) {
  switch (tile) {
    case 0: return (x * 7 + y * 3) % 11 == 0 ? 0xd6 : 0xd4;
    case 1: return (x + y) % 5 == 0 ? 0x9a : 0x9c;
    case 2: {
      const int dx = x - 10, dy = y - 8;
      if (dx * dx + dy * dy < 50) return (x + y) % 3 ? 0xd2 : 0xd7;
      return x >= 8 && x <= 11 && y >= 14 ? 0x96 : 0;
    }
    case 3: return y % 5 == 0 ? 0x54 : 0x57;
    case 10: case 11: case 12: case 13: {
      const int phase = tile - 10;
      return (x + 2 * y + 5 * phase) % 10 < 3 ? 0x4c : 0x46;
    }
    default: return (tile * 13) & 0xff;
  }
}

}  // namespace

Bytes tilesetpage(int (*pixel)(int tile, int x, int y)) {
  std::vector<uint8_t> chunky(320 * 200, 0);
  for (int t = 0; t < 160; ++t)
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) chunky[static_cast<size_t>((t / 16 * 20 + y) * 320 + t % 16 * 20 + x)] =
          static_cast<uint8_t>(pixel(t, x, y));
  // Four planes of 16000 bytes: plane k holds the pixels at x = 4i + k.
  Bytes page(64000, 0);
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < 200; ++y)
      for (int i = 0; i < 80; ++i) page[static_cast<size_t>(k * 16000 + y * 80 + i)] = chunky[static_cast<size_t>(y * 320 + 4 * i + k)];
  return page;
}

Bytes palettesbin(const std::array<std::array<uint8_t, 3>, 256>& colours) {
  Bytes data = words({4, 768});
  for (const auto& c : colours) data.insert(data.end(), c.begin(), c.end());
  return data;
}

GameBuilder demogame() {
  GameBuilder game("demo", "VELDRANE demo");
  std::vector<int> gen(500, 0);
  gen[genMaxMap] = 0;
  gen[genMaxTile] = 0;
  gen[genVersion] = 10;
  gen[genBits] = (1 << genbitskiptitle) | (1 << genbitskipload);  // no title screen, no load menu
  gen[genStartMap] = 0;
  setgeneralwords(game, gen);
  setbinsizes(game, {162, 84, 32, 34, 64, 48, 64, 126, 412});

  std::vector<int> font(1024, 0);
  copydefaultfont(font);
  Bytes fontbytes;
  for (int w : font) appendword(fontbytes, w);
  game.setlump(game.lumpname(".fnt"), bsaveblock(fontbytes));

  std::array<std::array<uint8_t, 3>, 256> colours{};
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = {builtinpalettecolors[i].r, builtinpalettecolors[i].g, builtinpalettecolors[i].b};
  game.setlump("palettes.bin", palettesbin(colours));
  std::vector<int> ui(kUiColorCount, 0);
  defaultuicolors(ui);
  setuicolorset(game, 0, ui);

  game.setlump(game.lumpname(".til"), tilesetpage(demopixel));
  // Pattern 0 cycles tiles 160.. through the pond's four frames: show 10,
  // then 11, 12, 13, three ticks each, and back.
  std::array<int, 40> tap{};
  tap[0] = 10;
  const int ops[9] = {5, 3, 5, 3, 5, 3, 5, 4, 0};
  const int args[9] = {3, 1, 3, 1, 3, 1, 3, 3, 0};
  for (int i = 0; i < 9; ++i) {
    tap[2 + i] = ops[i];
    tap[11 + i] = args[i];
  }
  settilepatternrecord(game, 0, tap);

  Bytes ground(kWide * kHigh, 0), trees(kWide * kHigh, 0), roofs(kWide * kHigh, 0), pass(kWide * kHigh, 0);
  auto at = [](int x, int y) { return static_cast<size_t>(y * kWide + x); };
  for (int y = 0; y < kHigh; ++y)
    for (int x = 0; x < kWide; ++x) {
      if (y == 9 || x == 7) ground[at(x, y)] = 1;
      const int dx = x - 12, dy = y - 4;
      if (dx * dx + 2 * dy * dy < 12) {
        ground[at(x, y)] = 160;  // animated pond
        pass[at(x, y)] = 0x0f;
      }
      if ((x * 5 + y * 3) % 7 == 0 && ground[at(x, y)] == 0) {
        trees[at(x, y)] = 2;
        pass[at(x, y)] = 0x0f;
      }
      // A roof on the top layer, and an arch of ground tiles drawn over the walkers.
      if (x >= 2 && x <= 4 && y >= 2 && y <= 3) roofs[at(x, y)] = 3;
      if (x >= 20 && x <= 22 && y == 12) {
        ground[at(x, y)] = 3;
        pass[at(x, y)] = 0x80;
      }
    }
  settilemap(game, 0, 't', kWide, kHigh, {ground, trees, roofs});
  settilemap(game, 0, 'p', kWide, kHigh, {pass});

  Bytes& map = game.lump(game.lumpname(".map"));
  const size_t recordbytes = 64;
  putrecordword(map, recordbytes, 0, gmapNameTicks, 60);        // show the map name for 60 ticks
  putrecordword(map, recordbytes, 0, gmapEdgeMode, edgedefaulttile);  // crop, edge tile beyond the edges
  putrecordword(map, recordbytes, 0, gmapEdgeTile, 0);
  putrecordword(map, recordbytes, 0, gmapLayerVisibility, 0b11);  // layers 1 and 2 shown
  putrecordword(map, recordbytes, 0, gmapFirstLayerAbove, 2);     // layer 2 above the walkers
  setmapnamerecord(game, 0, "Demo Meadow");
  setbrowsetext(game, "Veldrane Demo", "A meadow with a pond");
  game.setlump(game.lumpname(".dt1"), Bytes(320, 0));
  game.setlump(game.lumpname(".for"), Bytes(80, 0));
  game.setlump(game.lumpname(".itm"), Bytes(200, 0));
  return game;
}

namespace {
void nosleep(int) {}
std::vector<int> demopages;  // the pages startdemomap made, released by stopdemomap
}  // namespace

void startdemomap(const std::string& name, ClockNowFn now) { startdemomap(name, now, demogame()); }

void startdemomap(const std::string& name, ClockNowFn now, const GameBuilder& game) {
  sizegamestate();
  useasworkfolder(game, name);
  gen.fill(0);
  loadgeneraldata();
  // Pages 0..3 as the program has them; newpage fills the first empty slot.
  for (int page = 0; page < kStandardPageCount; ++page)
    if (!pageframe(page)) demopages.push_back(newpage(kPageWidth, kPageHeight));
  drawpage = 1;
  visiblepage = 0;
  ReadUIColors(uicolorset, 0);
  setclocksource(now, nosleep);
  sizegmap();
  CreateGameSliceLayers();
  gam = GameRecord{};
  camerax = cameray = 0;
  tickms = kDefaultTickMs;
  defaultcontrolkeys();
  setupmap(0, 0);
}

void stopdemomap() {
  DeleteGameSliceLayers(0);
  freelayertilesets(layertilesets);
  setclocksource(nullptr, nullptr);
  for (int page : demopages) releasepage(page);
  demopages.clear();
}

namespace {

constexpr int kBenchTree = 2;  // the demo's tree tile, transparent around the tree

// Slot i of the shape's NPCs stands on its own tile as far as the map has tiles.
NpcPlacement benchnpc(const BenchMapShape& shape, int i) {
  const int tile = i * 7 % std::max(shape.wide * shape.high, 1);
  return NpcPlacement{i, tile % shape.wide, tile / shape.wide, 1, i % 4, 0};
}

}  // namespace

GameBuilder benchmapgame(const BenchMapShape& shape) {
  GameBuilder game = demogame();
  const size_t tiles = static_cast<size_t>(shape.wide) * static_cast<size_t>(shape.high);
  std::vector<Bytes> layers(static_cast<size_t>(std::clamp(shape.layers, 1, kMaxTileLayers)), Bytes(tiles, kBenchTree));
  Bytes& ground = layers[0];
  for (size_t i = 0; i < tiles; ++i) ground[i] = i % 9 == 0 ? 160 : i % 5 == 0 ? 1 : 0;
  settilemap(game, 0, 't', shape.wide, shape.high, layers);
  settilemap(game, 0, 'p', shape.wide, shape.high, {Bytes(tiles, 0)});
  Bytes& map = game.lump(game.lumpname(".map"));
  putrecordword(map, 64, 0, gmapLayerVisibility, 0x7f);  // layers 1..7 shown
  putrecordword(map, 64, 0, gmapFirstLayerAbove, 2);
  std::vector<NpcDefinition> defs(1);
  setnpcdefs(game, 0, defs);
  std::vector<NpcPlacement> npcs;
  for (int i = 0; i < std::clamp(shape.npcs, 0, kNpcSlotCount); ++i) npcs.push_back(benchnpc(shape, i));
  setnpcplacements(game, 0, npcs);
  return game;
}

void placebenchnpcs(const BenchMapShape& shape) {
  for (int i = 0; i < std::clamp(shape.npcs, 0, kNpcSlotCount) && i < static_cast<int>(npcl.size()); ++i) {
    const NpcPlacement p = benchnpc(shape, i);
    NpcInstance& n = npcl[static_cast<size_t>(i)];
    n = NpcInstance{};
    n.x = p.tilex * 20;
    n.y = p.tiley * 20;
    n.id = p.id;
    n.dir = p.dir;
  }
}
