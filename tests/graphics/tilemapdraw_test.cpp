#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <algorithm>

#include "base/debuglog.h"
#include "gamedata/tilemaps.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "graphics/tilemapdraw.h"
#include "world/layertilesets.h"

namespace {

// A tileset strip whose tile t is filled with colour t + 1.
FrameRef numberedStrip() {
  FrameRef f = frame_create(20, 3200);
  for (int t = 0; t < 160; ++t)
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) f->img[(t * 20 + y) * f->pitch + x] = static_cast<uint8_t>(t + 1);
  return f;
}

TileMap grid(int w, int h, int layernum) {
  TileMap m;
  m.wide = w;
  m.high = h;
  m.layernum = layernum;
  m.data.resize(static_cast<size_t>(w) * h);
  for (int i = 0; i < w * h; ++i) m.data[i] = static_cast<uint8_t>(i % 150 + 1);
  return m;
}

class TileMapDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    setmapedge(0);
    setmapband(nullptr, 0, -1);
    setanimoffsets(0, 0);
  }
  void TearDown() override { setmapedge(0); }
};

TEST_F(TileMapDraw, ReadAndWriteOutsideTheMapAreLogged) {
  auto dir = std::filesystem::path(VELD_TEST_TMP) / "tilemapdraw_log";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  logfolder = dir.string() + "/";
  TileMap m = grid(4, 4, 0);
  EXPECT_EQ(readblock(m, -1, 0), 0);
  writeblock(m, 4, 0, 9);
  writeblock(m, 1, 1, 300);
  EXPECT_EQ(readblock(m, 1, 1), 300 & 255);
  std::ifstream in(dir / "g_debug.txt", std::ios::binary);
  std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(log.find("illegal readblock call -1 0\r\n"), std::string::npos);
  EXPECT_NE(log.find("illegal writeblock call 4 0\r\n"), std::string::npos);
  logfolder.clear();
}

struct EdgeCase {
  const char* name;
  int edge, layernum, mode, x, y, expect;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class TileMapEdges : public TileMapDraw, public ::testing::WithParamInterface<EdgeCase> {};

// A 10x10 map whose tile at (x, y) is y * 10 + x + 1.
TEST_P(TileMapEdges, TileAt) {
  const EdgeCase& c = GetParam();
  TileMap m = grid(10, 10, c.layernum);
  setmapedge(c.edge);
  EXPECT_EQ(maptileat(m, c.x, c.y, c.mode), c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TileMapEdges,
    ::testing::Values(EdgeCase{"wrap left", -1, 0, 0, -1, 0, 10},
                      EdgeCase{"wrap right", -1, 0, 0, 10, 0, 1},
                      EdgeCase{"wrap top", -1, 0, 0, 0, -1, 91},
                      EdgeCase{"wrap bottom", -1, 0, 0, 0, 10, 1},
                      EdgeCase{"wrap far away", -1, 0, 0, -1000000001, 2000000000, 10 - 1 + 1},
                      EdgeCase{"edge tile on layer 0", 5, 0, 0, -1, 3, 5},
                      EdgeCase{"edge tile below", 5, 0, 1, 3, 10, 5},
                      EdgeCase{"no edge tile on layer 1", 5, 1, 0, 10, 3, -1},
                      EdgeCase{"no edge tile in overhead pass", 5, 0, 2, -1, 3, -1},
                      EdgeCase{"inside", 5, 0, 0, 2, 3, 33}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(TileMapDraw, TileZeroEmptyAboveLayerZeroAndOverheadSplit) {
  TileMap m = grid(5, 5, 1);
  m.data[0] = 0;
  EXPECT_EQ(maptileat(m, 0, 0, 0), -1);
  m.layernum = 0;
  EXPECT_EQ(maptileat(m, 0, 0, 0), 0);
  TileMap pass = grid(5, 5, 0);
  std::fill(pass.data.begin(), pass.data.end(), 0);
  pass.data[4 * 5 + 3] = 128;
  setmapband(&pass, 0, -1);
  EXPECT_EQ(maptileat(m, 3, 4, 1), -1);
  EXPECT_EQ(maptileat(m, 3, 4, 2), m.data[23]);
  EXPECT_EQ(maptileat(m, 3, 4, 0), m.data[23]);
  EXPECT_EQ(maptileat(m, 2, 4, 2), -1);
  setmapband(nullptr, 0, -1);
  EXPECT_EQ(maptileat(m, 2, 4, 2), -1);
  EXPECT_EQ(maptileat(m, 2, 4, 1), m.data[22]);
  TileMap empty;
  EXPECT_EQ(maptileat(empty, 0, 0, 0), -1);  // size 0: nothing, no division
}

TEST_F(TileMapDraw, DrawsWithNegativeCameraAndAnimatedTiles) {
  FrameRef strip = numberedStrip();
  FrameRef dest = frame_create(45, 20);
  TileMap m = grid(3, 1, 0);  // tiles 1, 2, 3
  drawmaponframe(m, -5, 0, 0, strip.get(), dest.get(), false);
  // Column -1 (edge tile 0 -> colour 1) covers screen x -15..4.
  EXPECT_EQ(dest->img[0], 1);
  EXPECT_EQ(dest->img[4], 1);
  EXPECT_EQ(dest->img[5], 2);   // tile 1 at x 5
  EXPECT_EQ(dest->img[25], 3);  // tile 2 at x 25
  m.data = {170, 210, 0};
  setanimoffsets(12, 0);
  drawmaponframe(m, 0, 0, 0, strip.get(), dest.get(), false);
  EXPECT_EQ(dest->img[0], (12 + 170) % 160 + 1);
  EXPECT_EQ(dest->img[20], (210 - 48) % 160 + 1);
  setanimoffsets(-176 - 160, 0);  // a negative resolved tile is drawn as nothing
  dest->img[0] = 77;
  drawmaponframe(m, 0, 0, 0, strip.get(), dest.get(), false);
  EXPECT_EQ(dest->img[0], 77);
  TileMap empty;
  drawmaponframe(empty, 0, 0, 0, strip.get(), dest.get(), false);  // must return
}

// A wrapping map repeats every width x 20 pixels, however far the camera is
// from the origin: the most negative camera shows what its remainder shows.
TEST_F(TileMapDraw, WrappingAtTheFarthestCameraMatchesItsRemainder) {
  FrameRef strip = numberedStrip();
  FrameRef far = frame_create(40, 40);
  FrameRef near = frame_create(40, 40);
  TileMap m = grid(3, 3, 0);  // repeats every 60 pixels both ways
  setmapedge(-1);
  const int lowest = std::numeric_limits<int>::min();
  const int remainder = static_cast<int>((int64_t{lowest} % 60 + 60) % 60);
  drawmaponframe(m, lowest, lowest, 0, strip.get(), far.get(), false);
  drawmaponframe(m, remainder, remainder, 0, strip.get(), near.get(), false);
  EXPECT_TRUE(std::equal(far->img, far->img + 40 * far->pitch, near->img));
}

TEST_F(TileMapDraw, LayerUsesTilesetAnimation) {
  LayerTileset ts;
  ts.spr = numberedStrip();
  ts.patterns[0] = 4;       // start tile of pattern 0
  ts.anim[0].offset = -16;  // one row up
  TileMap m = grid(1, 1, 0);
  m.data = {160};
  int page = newpage(20, 20);
  drawmaplayer(m, 0, 0, 0, ts, page, false);
  EXPECT_EQ(readpixel(0, 0, page), (160 + 4 - 16) % 160 + 1);
  releasepage(page);
}

}  // namespace
