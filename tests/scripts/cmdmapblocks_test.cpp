// Map blocks, pass blocks, layer tilesets and tile animations through
// assembled scripts on the demo game with its start map replaced by a
// 20 x 15 map of five layers and eight tilesets of colours of their own;
// changes checked in the map state and on the next drawn frame.
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "base/commandline.h"
#include "builder_demo.h"
#include "builder_general.h"
#include "builder_maps.h"
#include "builder_records.h"
#include "commandcalls.h"
#include "gamedata/general.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "graphics/tilemapdraw.h"
#include "scripts/commandids.h"
#include "scripttest.h"
#include "world/currentmap.h"
#include "world/layertilesets.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

const std::vector<CommandForm> kForms = {
    {cmdReadMapBlock, 2},       {cmdReadMapBlock, 3},          {cmdWriteMapBlock, 3},
    {cmdWriteMapBlock, 4},      {cmdReadPassBlock, 2},         {cmdWritePassBlock, 3},
    {cmdLoadTileset, 1},        {cmdLoadTileset, 2},           {cmdChangeTileset, 2},
    {cmdLayerTileset, 1},       {cmdSetTileAnimationOffset, 2}, {cmdSetTileAnimationOffset, 3},
    {cmdGetTileAnimationOffset, 1}, {cmdGetTileAnimationOffset, 2}, {cmdAnimationStartTile, 1},
    {cmdAnimationStartTile, 2},
};

constexpr int kWide = 20, kHigh = 15, kLayers = 5, kLastTileset = 7;
constexpr int kLayerOneTileset = 2;   // layer 1 names tileset 2 in the map's header
constexpr int kLayerFourTileset = 4;  // and layer 4 tileset 4; the others use the map's own, 0
constexpr int kRowOfLayerThree = 12;  // layer 3 holds tile 4 along this row, nothing elsewhere
constexpr int kLayerThreeTile = 4;

// Tile t of tileset s is drawn in colour 1 + 20 s + t mod 20.
constexpr int tilecolour(int tileset, int tile) { return 1 + 20 * tileset + tile % 20; }
template <int S>
int tilesetpixel(int tile, int, int) {
  return tilecolour(S, tile);
}
constexpr int (*kTilesetPixels[])(int, int, int) = {tilesetpixel<0>, tilesetpixel<1>, tilesetpixel<2>, tilesetpixel<3>,
                                                     tilesetpixel<4>, tilesetpixel<5>, tilesetpixel<6>, tilesetpixel<7>};
// Pattern a of tileset s starts at tile 10 + 20 a + s and steps one tile right each second tick.
constexpr int patternstart(int tileset, int pattern) { return 10 + 20 * pattern + tileset; }

// Tile of layer 0 at (x, y), and of layer 1 (never 0 there either).
constexpr int groundtile(int x, int y) { return 1 + (x + 3 * y) % 50; }
constexpr int layeronetile(int x, int y) { return 60 + (x + y) % 40; }

GameBuilder mapblockgame() {
  GameBuilder game = demogame();
  const size_t tiles = static_cast<size_t>(kWide * kHigh);
  std::vector<Bytes> layers(kLayers, Bytes(tiles, 0));
  Bytes pass(tiles, 0);
  for (int y = 0; y < kHigh; ++y)
    for (int x = 0; x < kWide; ++x) {
      const size_t i = static_cast<size_t>(y * kWide + x);
      layers[0][i] = static_cast<uint8_t>(groundtile(x, y));
      // Layer 1 only where layer 0's row is odd, so the even rows show layer 0.
      if (y % 2 == 1) layers[1][i] = static_cast<uint8_t>(layeronetile(x, y));
      if (y == kRowOfLayerThree) layers[3][i] = kLayerThreeTile;
      pass[i] = static_cast<uint8_t>((x * 7 + y) % 16);
    }
  settilemap(game, 0, 't', kWide, kHigh, layers);
  settilemap(game, 0, 'p', kWide, kHigh, {pass});
  settilemap(game, 0, 'e', kWide, kHigh, {Bytes(tiles, 0)});
  setnpcplacements(game, 0, {});
  Bytes& map = game.lump(game.lumpname(".map"));
  constexpr size_t kRecord = 64;
  putrecordword(map, kRecord, 0, gmapTileset, 0);
  putrecordword(map, kRecord, 0, gmapNameTicks, 0);
  putrecordword(map, kRecord, 0, gmapEdgeMode, edgecrop);
  putrecordword(map, kRecord, 0, gmapLayerVisibility, 0b1111);  // layers 1 to 4 shown
  putrecordword(map, kRecord, 0, gmapFirstLayerAbove, 2);
  putrecordword(map, kRecord, 0, gmapAutorunScript, 0);
  putrecordword(map, kRecord, 0, layertilesetword(1), kLayerOneTileset + 1);
  putrecordword(map, kRecord, 0, layertilesetword(4), kLayerFourTileset + 1);
  Bytes til;
  for (int s = 0; s <= kLastTileset; ++s) {
    const Bytes page = tilesetpage(kTilesetPixels[s]);
    til.insert(til.end(), page.begin(), page.end());
    std::array<int, 40> tap{};
    for (int p = 0; p < 2; ++p) {
      tap[static_cast<size_t>(20 * p)] = patternstart(s, p);
      for (int k = 0; k < 8; ++k) {
        tap[static_cast<size_t>(20 * p + 2 + k)] = k % 2 == 0 ? 3 : 5;  // right 1, wait 1, ...
        tap[static_cast<size_t>(20 * p + 11 + k)] = 1;
      }
    }
    settilepatternrecord(game, s, tap);
  }
  game.setlump(game.lumpname(".til"), til);
  setgeneralword(game, genMaxTile, kLastTileset);
  setgeneralword(game, genNewGameScript, 0);
  addscripts(game, commandcallscripts(kForms));
  return game;
}

class MapBlockCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    const GameBuilder game = mapblockgame();
    startdemomap("cmdmapblocks_" + testname(), fakeclock, &game);
    started_ = true;
    worldtick();
    errorsuppresslevel = 99;
  }
  void TearDown() override {
    if (started_) stopdemomap();
    ScriptTest::TearDown();
  }
  static int call(int id, const std::vector<int>& args = {}) { return callcommand(kForms, id, args); }
  static int tileat(int layer, int x, int y) { return readblock(maplayers[static_cast<size_t>(layer)], x, y); }
  static int tilesetof(int layer) { return layertilesets[static_cast<size_t>(layer)]->num; }
  static const TileAnimState& anim(int layer, int a) { return layertilesets[static_cast<size_t>(layer)]->anim[static_cast<size_t>(a)]; }
  // The colour shown at the middle of map tile (x, y) on the page last shown.
  static int shownat(int x, int y) {
    const Frame* page = pageframe(visiblepage);
    const int px = x * 20 + 10 - camerax, py = y * 20 + 10 - cameray;
    EXPECT_TRUE(page && px >= 0 && py >= 0 && px < page->w && py < page->h) << x << ", " << y;
    if (!page || px < 0 || py < 0 || px >= page->w || py >= page->h) return -1;
    return page->img[py * page->pitch + px];
  }

 private:
  static int64_t fakeclock() {
    static int64_t now = 0;
    return now += 1000000;
  }
  bool started_ = false;
};

TEST_F(MapBlockCommands, ReadMapBlockClampsToTheMap) {
  ASSERT_EQ(maptilewidth, kWide);
  ASSERT_EQ(maptileheight, kHigh);
  const struct {
    int x, y, layer;
    int want;
  } cases[] = {
      {-5, 1000, 0, groundtile(0, 14)},
      {3, 4, 0, groundtile(3, 4)},
      {3, 5, 1, layeronetile(3, 5)},
      {INT_MAX, INT_MIN, 0, groundtile(19, 0)},
      {INT_MIN, INT_MAX, 1, 0},  // (0, 14): layer 1 holds tiles on odd rows only
      {INT_MIN, INT_MAX, 0, groundtile(0, 14)},
      {7, kRowOfLayerThree, 3, kLayerThreeTile},
      {3, 4, kLayers, 0},
      {3, 4, -1, 0},
      {3, 4, INT_MIN, 0},
      {3, 4, INT_MAX, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(call(cmdReadMapBlock, {c.x, c.y, c.layer}), c.want) << c.x << ", " << c.y << " layer " << c.layer;
  // With exactly two arguments the layer is 0, whatever the third argument
  // of an earlier command left behind.
  ASSERT_EQ(call(cmdReadMapBlock, {3, 5, 1}), layeronetile(3, 5));
  EXPECT_EQ(call(cmdReadMapBlock, {3, 5}), groundtile(3, 5));
}

TEST_F(MapBlockCommands, WriteMapBlockStoresTilesOfAValidLayer) {
  call(cmdWriteMapBlock, {-5, 1000, 200});
  EXPECT_EQ(tileat(0, 0, 14), 200) << "three arguments: layer 0";
  call(cmdWriteMapBlock, {INT_MAX, INT_MIN, 255, 2});
  EXPECT_EQ(tileat(2, 19, 0), 255);
  const std::vector<TileMap> before = maplayers;
  const struct {
    const char* what;
    std::vector<int> args;
  } refused[] = {
      {"tile 256", {4, 4, 256, 0}},     {"tile -1", {4, 4, -1, 0}},       {"tile INT_MAX", {4, 4, INT_MAX}},
      {"tile INT_MIN", {4, 4, INT_MIN}}, {"layer 5", {4, 4, 9, kLayers}}, {"layer -1", {4, 4, 9, -1}},
      {"layer INT_MIN", {4, 4, 9, INT_MIN}}, {"layer INT_MAX", {4, 4, 9, INT_MAX}},
  };
  for (const auto& r : refused) {
    call(cmdWriteMapBlock, r.args);
    EXPECT_EQ(maplayers, before) << r.what;
  }
  // With exactly three arguments the layer is 0, whatever is left behind.
  call(cmdWriteMapBlock, {6, 6, 33, 2});
  call(cmdWriteMapBlock, {6, 7, 34});
  EXPECT_EQ(tileat(0, 6, 7), 34);
  EXPECT_EQ(tileat(2, 6, 7), 0);
}

TEST_F(MapBlockCommands, PassBlocksClampTheValueToAByte) {
  const struct {
    int x, y, value;
    int atx, aty, stored;
  } cases[] = {
      {2, 3, 300, 2, 3, 255}, {2, 3, -7, 2, 3, 0}, {-1, -1, 77, 0, 0, 77}, {INT_MAX, INT_MAX, INT_MAX, 19, 14, 255},
      {INT_MIN, 5, INT_MIN, 0, 5, 0}, {8, 8, 128, 8, 8, 128},
  };
  for (const auto& c : cases) {
    call(cmdWritePassBlock, {c.x, c.y, c.value});
    EXPECT_EQ(readblock(passmap, c.atx, c.aty), c.stored) << c.x << ", " << c.y << ": " << c.value;
    EXPECT_EQ(call(cmdReadPassBlock, {c.x, c.y}), c.stored) << c.x << ", " << c.y;
  }
  EXPECT_EQ(call(cmdReadPassBlock, {4, 9}), (4 * 7 + 9) % 16);
}

TEST_F(MapBlockCommands, AMapOfNoSizeReadsZeroAndTakesNoWrite) {
  inittilemaplayers(maplayers, 0, 0, 2);
  inittilemap(passmap, 0, 0, 0);
  maptilewidth = maptileheight = 0;
  bindmaplayerslices();
  for (int v : {0, 5, -5, INT_MIN, INT_MAX}) {
    EXPECT_EQ(call(cmdReadMapBlock, {v, v}), 0) << v;
    EXPECT_EQ(call(cmdReadMapBlock, {v, v, 1}), 0) << v;
    EXPECT_EQ(call(cmdReadPassBlock, {v, v}), 0) << v;
    call(cmdWriteMapBlock, {v, v, 7});
    call(cmdWriteMapBlock, {v, v, 7, 1});
    call(cmdWritePassBlock, {v, v, 7});
  }
  for (const TileMap& layer : maplayers) EXPECT_TRUE(layer.data.empty());
  EXPECT_TRUE(passmap.data.empty());
}

TEST_F(MapBlockCommands, AWrittenBlockIsDrawnOnTheNextFrame) {
  ASSERT_EQ(shownat(12, 6), tilecolour(0, groundtile(12, 6)));
  call(cmdWriteMapBlock, {12, 6, 7});
  EXPECT_EQ(shownat(12, 6), tilecolour(0, groundtile(12, 6))) << "the page shown is not redrawn at once";
  worldtick();
  EXPECT_EQ(shownat(12, 6), tilecolour(0, 7));
}

TEST_F(MapBlockCommands, LayerTilesetsFromTheMapsHeader) {
  const struct {
    int layer, want;
  } cases[] = {{0, 0}, {1, kLayerOneTileset}, {2, 0}, {3, 0}, {4, kLayerFourTileset}, {kLayers, 0}, {-1, 0},
               {INT_MIN, 0}, {INT_MAX, 0}};
  for (const auto& c : cases) EXPECT_EQ(call(cmdLayerTileset, {c.layer}), c.want) << c.layer;
}

TEST_F(MapBlockCommands, LoadTilesetWithOneArgumentChangesTheFirstLayersOnTheMapsOwnTileset) {
  for (const std::vector<int>& args : {std::vector<int>{6}, std::vector<int>{6, -1}, std::vector<int>{6, INT_MIN}}) {
    call(cmdLoadTileset, args);
    EXPECT_EQ(tilesetof(0), 6);
    EXPECT_EQ(tilesetof(1), kLayerOneTileset) << "its header word names a tileset";
    EXPECT_EQ(tilesetof(2), 6);
    EXPECT_EQ(tilesetof(3), 0) << "layers 3 and up are not changed";
    EXPECT_EQ(tilesetof(4), kLayerFourTileset);
    EXPECT_EQ(gmap[gmapTileset], 0) << "the header is not changed";
    worldtick();
    EXPECT_EQ(shownat(12, 6), tilecolour(6, groundtile(12, 6)));
    // A negative tileset gives every layer back what the header names.
    call(cmdLoadTileset, {-1});
    EXPECT_EQ(tilesetof(0), 0);
    EXPECT_EQ(tilesetof(2), 0);
    worldtick();
    EXPECT_EQ(shownat(12, 6), tilecolour(0, groundtile(12, 6)));
  }
}

TEST_F(MapBlockCommands, LoadTilesetOnOneLayer) {
  call(cmdLoadTileset, {6, 3});
  EXPECT_EQ(tilesetof(3), 6);
  EXPECT_EQ(tilesetof(0), 0);
  worldtick();
  EXPECT_EQ(shownat(12, kRowOfLayerThree), tilecolour(6, kLayerThreeTile));
  // Nothing for a tileset past the last, a negative one on a layer, or a layer the map lacks.
  const struct {
    const char* what;
    int tileset, layer;
  } refused[] = {{"tileset 8", kLastTileset + 1, 0}, {"tileset INT_MAX", INT_MAX, -1}, {"tileset -1 on layer 0", -1, 0},
                 {"tileset INT_MIN on layer 0", INT_MIN, 0}, {"layer 5", 5, kLayers}, {"layer INT_MAX", 5, INT_MAX}};
  for (const auto& r : refused) {
    call(cmdLoadTileset, {r.tileset, r.layer});
    const int want[kLayers] = {0, kLayerOneTileset, 0, 6, kLayerFourTileset};
    for (int layer = 0; layer < kLayers; ++layer) EXPECT_EQ(tilesetof(layer), want[layer]) << r.what << ", layer " << layer;
  }
  // The next changetileset gives the layer what the header names.
  call(cmdChangeTileset, {kLastTileset + 1, 0});
  EXPECT_EQ(tilesetof(3), 6) << "a refused changetileset reloads nothing";
  call(cmdChangeTileset, {-1, -1});
  EXPECT_EQ(tilesetof(3), 0);
}

TEST_F(MapBlockCommands, ChangeTilesetWritesTheHeaderAndReloadsEveryLayer) {
  call(cmdChangeTileset, {5, 3});
  EXPECT_EQ(gmap[26], 6);
  EXPECT_EQ(tilesetof(3), 5);
  worldtick();
  EXPECT_EQ(shownat(12, kRowOfLayerThree), tilecolour(5, kLayerThreeTile));
  // A negative tileset makes layer 1 follow the map's own tileset again.
  call(cmdChangeTileset, {-1, 1});
  EXPECT_EQ(gmap[layertilesetword(1)], 0);
  EXPECT_EQ(tilesetof(1), 0);
  // A layer of -1 changes the map's own tileset, which every layer on it then shows.
  call(cmdChangeTileset, {7, -1});
  EXPECT_EQ(gmap[gmapTileset], 7);
  const int want[kLayers] = {7, 7, 7, 5, kLayerFourTileset};
  for (int layer = 0; layer < kLayers; ++layer) EXPECT_EQ(tilesetof(layer), want[layer]) << layer;
  worldtick();
  EXPECT_EQ(shownat(12, 6), tilecolour(7, groundtile(12, 6)));
  // What stores nothing: a negative tileset for the map, a layer the map lacks, a tileset past the last.
  const std::vector<int> header = gmap;
  for (const std::array<int, 2>& args : {std::array<int, 2>{-1, -1}, std::array<int, 2>{INT_MIN, INT_MIN},
                                         std::array<int, 2>{3, kLayers}, std::array<int, 2>{3, INT_MAX},
                                         std::array<int, 2>{kLastTileset + 1, 2}, std::array<int, 2>{INT_MAX, -1}}) {
    call(cmdChangeTileset, {args[0], args[1]});
    EXPECT_EQ(gmap, header) << args[0] << ", " << args[1];
  }
  call(cmdChangeTileset, {3, 2});
  EXPECT_EQ(gmap[layertilesetword(2)], 4);
  call(cmdChangeTileset, {INT_MIN, 2});
  EXPECT_EQ(gmap[layertilesetword(2)], 0) << "the least tileset is the map's own";
}

TEST_F(MapBlockCommands, TileAnimationOffsetsAreTruncatingRemainders) {
  const struct {
    int animation, offset, layer;
    int stored;
  } cases[] = {{0, 170, 0, 10}, {0, -170, 2, -10}, {1, 159, 4, 159}, {1, INT_MIN, 1, INT_MIN % 160},
               {1, INT_MAX, 3, INT_MAX % 160}, {0, -160, 0, 0}};
  for (const auto& c : cases) {
    call(cmdSetTileAnimationOffset, {c.animation, c.offset, c.layer});
    EXPECT_EQ(anim(c.layer, c.animation).offset, c.stored) << c.offset;
    EXPECT_EQ(call(cmdGetTileAnimationOffset, {c.animation, c.layer}), c.stored) << c.offset;
  }
  // Fewer arguments: layer 0, whatever an earlier command left behind.
  call(cmdSetTileAnimationOffset, {1, 33, 2});
  call(cmdSetTileAnimationOffset, {1, 44});
  EXPECT_EQ(anim(0, 1).offset, 44);
  EXPECT_EQ(anim(2, 1).offset, 33);
  EXPECT_EQ(call(cmdGetTileAnimationOffset, {1, 2}), 33);
  EXPECT_EQ(call(cmdGetTileAnimationOffset, {1}), 44);
  // Other animations and layers: nothing, and reads give 0.
  for (const std::array<int, 2>& bad : {std::array<int, 2>{2, 0}, std::array<int, 2>{-1, 0}, std::array<int, 2>{INT_MIN, 0},
                                        std::array<int, 2>{0, kLayers}, std::array<int, 2>{0, -1}, std::array<int, 2>{0, INT_MAX}}) {
    call(cmdSetTileAnimationOffset, {bad[0], 99, bad[1]});
    EXPECT_EQ(call(cmdGetTileAnimationOffset, {bad[0], bad[1]}), 0) << bad[0] << " " << bad[1];
  }
  EXPECT_EQ(anim(0, 0).offset, 0);
}

TEST_F(MapBlockCommands, AnimationStartTile) {
  const struct {
    std::vector<int> args;
    int want;
  } cases[] = {
      {{100, 99}, 100},                                        // below 160: no layer check
      {{-5, INT_MIN}, -5},
      {{INT_MIN}, INT_MIN},
      {{159}, 159},
      {{210, 0}, 2 + patternstart(0, 1)},
      {{210}, 2 + patternstart(0, 1)},
      {{160, 1}, patternstart(kLayerOneTileset, 0)},
      {{207, 4}, 47 + patternstart(kLayerFourTileset, 0)},
      {{255, 1}, 47 + patternstart(kLayerOneTileset, 1)},
      {{256, 0}, 0},
      {{INT_MAX, 0}, 0},
      {{170, kLayers}, 0},
      {{170, -1}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(call(cmdAnimationStartTile, c.args), c.want) << c.args[0];
  // One argument: layer 0, whatever was left behind.
  ASSERT_EQ(call(cmdAnimationStartTile, {170, 4}), 10 + patternstart(kLayerFourTileset, 0));
  EXPECT_EQ(call(cmdAnimationStartTile, {170}), 10 + patternstart(0, 0));
}

TEST_F(MapBlockCommands, LoadingTilesetsRestartsTheirAnimations) {
  worldticks(5);
  for (int layer = 0; layer < kLayers; ++layer) ASSERT_NE(anim(layer, 0).offset, 0) << layer;
  // One layer: it restarts, the others run on.
  const TileAnimState running = anim(4, 0);
  call(cmdLoadTileset, {3, 2});
  EXPECT_EQ(anim(2, 0).offset, 0);
  EXPECT_EQ(anim(2, 0).step, 0);
  EXPECT_EQ(anim(2, 1).offset, 0);
  EXPECT_EQ(anim(4, 0).offset, running.offset);
  // A layer loaded with the tileset another layer shows takes that layer's
  // first animation, so that the two move together; the second starts over.
  call(cmdLoadTileset, {kLayerFourTileset, 3});
  EXPECT_EQ(anim(3, 0).offset, running.offset);
  EXPECT_EQ(anim(3, 0).step, running.step);
  EXPECT_EQ(anim(3, 1).offset, 0);
  // changetileset reloads every layer: all restart, also those sharing a tileset.
  worldticks(3);
  call(cmdChangeTileset, {0, -1});
  for (int layer = 0; layer < kLayers; ++layer)
    for (int a = 0; a < 2; ++a) {
      EXPECT_EQ(anim(layer, a).offset, 0) << layer << " " << a;
      EXPECT_EQ(anim(layer, a).step, 0) << layer << " " << a;
      EXPECT_EQ(anim(layer, a).wait, 0) << layer << " " << a;
    }
}

}  // namespace
