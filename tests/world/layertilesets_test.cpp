/*
 * Checks how tile animation patterns advance, how an animated tile number turns into a plain one,
 * how layers get their tilesets and how the minimap is drawn. The animation tests build a pattern
 * record, step its state tick by tick and then read the state or ask animatedtile() for the
 * result. The tileset tests fill a table by layer, and the minimap tests hand such a table to the
 * drawing code together with the tile maps. The state and tables are local to each test.
 */
#include <gtest/gtest.h>

#include "gamedata/tilemaps.h"
#include "graphics/frame.h"
#include "world/currentmap.h"
#include "world/layertilesets.h"

namespace {

// Pattern 0 operations and arguments written into a record.
std::array<int, kTileAnimWords + 1> pattern0(std::initializer_list<std::pair<int, int>> ops) {
  // Codes start at word 2 and their arguments at word 11, so at most nine pairs fit before the
  // codes would run into the arguments. Unset words stay 0.
  std::array<int, kTileAnimWords + 1> p{};
  int i = 0;
  for (auto [code, arg] : ops) {
    p[2 + i] = code;
    p[11 + i] = arg;
    ++i;
  }
  return p;
}

TEST(TileAnimation, EndAtStartStaysStill) {
  std::array<TileAnimState, 2> anim{};
  // Code 0 ends the pattern at its first step, so the shift by 5 behind it is not reached.
  auto p = pattern0({{0, 0}, {3, 5}});
  for (int i = 0; i < 3; ++i) stepanimpatterns(anim, p);
  EXPECT_EQ(anim[0].offset, 0);
  EXPECT_EQ(anim[0].step, 0);
}

TEST(TileAnimation, NineRightStepsWrapAndGoOnceMore) {
  std::array<TileAnimState, 2> anim{};
  // With no wait to stop it, one call runs all nine shifts, wraps to the start and runs the first
  // again: offset 10, next step 1.
  auto p = pattern0({{3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}});
  stepanimpatterns(anim, p);
  EXPECT_EQ(anim[0].offset, 10);
  EXPECT_EQ(anim[0].step, 1);
}

// Patterns that never end keep shifting; the largest steps a record can hold
// must still give the tile the endless shift gives, in both directions.
TEST(TileAnimation, EndlessLargeShiftsKeepTheirTile) {
  for (int code : {1, 2}) {
    SCOPED_TRACE(code);
    std::array<TileAnimState, 2> anim{};
    auto p = pattern0({{code, 32767}, {code, 32767}, {code, 32767}, {code, 32767}, {code, 32767},
                       {code, 32767}, {code, 32767}, {code, 32767}, {code, 32767}});
    const int ticks = 600;
    for (int i = 0; i < ticks; ++i) stepanimpatterns(anim, p);
    // A tick runs ten shifts of 32767 rows of 16 tiles, so 600 ticks make 3145632000, past the int
    // range; hence the 64 bits. The shift is a multiple of 160, but the remainder keeps its sign:
    // tile 207 gives 47 going down and -113 going up.
    const int64_t shift = int64_t{ticks} * 10 * 16 * 32767 * (code == 1 ? -1 : 1);
    for (int t : {160, 207}) EXPECT_EQ(animatedtile(t, anim, p), static_cast<int>((t + shift) % 160)) << t;
  }
}

TEST(TileAnimation, MovesWaitsAndReturnsToStart) {
  std::array<TileAnimState, 2> anim{};
  auto p = pattern0({{2, 1}, {5, 2}, {4, 3}, {0, 0}});
  stepanimpatterns(anim, p);  // down 1 (16), wait 2 -> stops
  EXPECT_EQ(anim[0].offset, 16);
  EXPECT_EQ(anim[0].wait, 2);
  stepanimpatterns(anim, p);  // wait 1
  EXPECT_EQ(anim[0].offset, 16);
  // The wait drops to 0 in this call and the pattern goes on at once. The offset is 16 again, not
  // 16 - 3 + 16 = 29, because the end sets it back to 0.
  stepanimpatterns(anim, p);  // left 3, end resets the offset, then down and wait again
  EXPECT_EQ(anim[0].step, 2);
  EXPECT_EQ(anim[0].wait, 2);
  EXPECT_EQ(anim[0].offset, 16);
}

TEST(TileAnimation, ResolvesAnimatedTiles) {
  std::array<TileAnimState, 2> anim{};
  std::array<int, kTileAnimWords + 1> p{};
  anim[0].offset = -16;
  EXPECT_EQ(animatedtile(160, anim, p), 144);
  // 160 - 176 is -16, and the remainder by 160 leaves it negative.
  anim[0].offset = -176;
  EXPECT_LT(animatedtile(160, anim, p), 0);
  // Word 20 is the start tile of pattern 1, whose tiles begin at 208. Tiles below 160 are not
  // animated and come back unchanged.
  p[20] = 3;
  EXPECT_EQ(animatedtile(208, anim, p), (160 + 3) % 160);
  EXPECT_EQ(animatedtile(12, anim, p), 12);
}

TEST(LayerTilesets, HeaderWordsAndSharing) {
  EXPECT_EQ(layertilesetword(0), gmapLayer0Tileset);
  EXPECT_EQ(layertilesetword(2), gmapLayer0Tileset + 2);
  EXPECT_EQ(layertilesetword(3), gmapLayer3Tileset);
  LayerTilesetTable table;
  loadlayertileset(table, 0, 3, false);
  table[0]->anim[0].offset = 7;
  table[0]->anim[1].offset = 9;
  // Layer 4 takes up the running animation of layer 0, which has the same tileset, but only for
  // pattern 0; pattern 1 starts from 0.
  loadlayertileset(table, 4, 3, true);
  EXPECT_EQ(table[4]->anim[0].offset, 7);
  EXPECT_EQ(table[4]->anim[1].offset, 0);
  loadlayertileset(table, 0, 3, false);  // same tileset again: animation restarts
  EXPECT_EQ(table[0]->anim[0].offset, 0);
  loadlayertileset(table, 9, 3, false);  // no such layer: ignored
  // A layer's word holds its tileset plus 1, and 0 stands for the map's general tileset. Layer 0
  // has 0 here and so gets tileset 2.
  std::vector<int> header(40, 0);
  header[gmapTileset] = 2;
  header[gmapLayer0Tileset + 1] = 6;  // layer 1 uses tileset 5
  loadalllayertilesets(table, header, true);
  EXPECT_EQ(table[0]->num, 2);
  EXPECT_EQ(table[1]->num, 5);
  freelayertilesets(table);
  EXPECT_EQ(table[0], nullptr);
}

TEST(Minimap, ZoomFitsThePageAndEmptyMapsGiveNothing) {
  LayerTilesetTable table;
  std::vector<TileMap> layers(1);
  inittilemap(layers[0], 16, 10, 0);
  table[0] = std::make_unique<LayerTileset>();
  // A zoom of -1 asks for one to be chosen and written back: 16 tiles at 20 pixels fill the width
  // of 320. The map of 400 tiles would need less than a pixel per tile, so its zoom stops at 1.
  int zoom = -1;
  FrameRef img = minimapimage(layers, table, zoom);
  EXPECT_EQ(zoom, 20);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->w, 320);
  img.reset();
  inittilemap(layers[0], 400, 300, 0);
  zoom = -1;
  img = minimapimage(layers, table, zoom);
  EXPECT_EQ(zoom, 1);
  img.reset();
  TileMap empty;
  zoom = -1;
  EXPECT_EQ(minimaplayerimage(empty, table[0].get(), zoom), nullptr);
}

TEST(Minimap, TakesTheTopmostOpaquePixel) {
  // The strip stacks 160 tiles of 20 x 20 in one column, so tile 1 takes rows 20 to 39.
  FrameRef strip = frame_create(20, 3200);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) strip->img[(1 * 20 + y) * strip->pitch + x] = 9;  // tile 1 all colour 9
  LayerTilesetTable table;
  for (int l = 0; l < 2; ++l) {
    table[l] = std::make_unique<LayerTileset>();
    table[l]->spr = strip;
  }
  std::vector<TileMap> layers(2);
  inittilemap(layers[0], 2, 1, 0);
  inittilemap(layers[1], 2, 1, 1);
  layers[0].data = {1, 0};
  layers[1].data = {0, 1};  // tile 0 above layer 0 is transparent
  int zoom = 3;
  FrameRef img = minimapimage(layers, table, zoom);
  ASSERT_NE(img, nullptr);
  // At zoom 3 the first map tile covers columns 0 to 2 and the second starts at column 3. Pixel 0
  // shows layer 0 through the transparent tile, and pixel 3 shows layer 1.
  EXPECT_EQ(img->img[0], 9);
  EXPECT_EQ(img->img[3], 9);
}

}  // namespace
