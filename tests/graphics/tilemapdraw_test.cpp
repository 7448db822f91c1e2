#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <algorithm>

#include "base/debuglog.h"
#include "gamedata/tilemaps.h"
#include "graphics/backends/blit.h"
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

namespace {

// The drawing as its algorithm reads, tile by tile: maptileat, the animation
// and the pixel-by-pixel blit. The fast drawing must give the same pixels.
void referencedraw(const TileMap& map, int x, int y, int mode, const Frame* strip, Frame* dest, bool trans,
                   int offset0, int offset1) {
  const int tilesinstrip = std::min(160, strip->h / 20);
  auto floordiv = [](int64_t a) { return static_cast<int>(a >= 0 ? a / 20 : -((-a + 19) / 20)); };
  const int ty0 = floordiv(y), tx0 = floordiv(x);
  const int sy0 = static_cast<int>(int64_t{ty0} * 20 - y), sx0 = static_cast<int>(int64_t{tx0} * 20 - x);
  for (int sy = sy0, ty = ty0; sy < dest->h; sy += 20, ++ty)
    for (int sx = sx0, tx = tx0; sx < dest->w; sx += 20, ++tx) {
      int t = maptileat(map, tx, ty, mode);
      if (t >= 160 && t < 208) t = (offset0 + t) % 160;
      else if (t >= 208) t = (offset1 + t - 48) % 160;
      if (t < 0 || t >= tilesinstrip) continue;
      const int cx = std::max(sx, 0), cy = std::max(sy, 0);
      const int ex = std::min(sx + 19, dest->w - 1), ey = std::min(sy + 19, dest->h - 1);
      blitclippedreference(*strip, *dest, nullptr, (t * 20 + cy - sy) * strip->pitch + cx - sx, cx, cy, ex, ey, trans);
    }
}

// A strip of tiles with transparent pixels here and there, optionally masked.
FrameRef patternstrip(int tiles, bool withmask) {
  FrameRef f = frame_create(20, tiles * 20, 1, true, withmask);
  for (int i = 0; i < 20 * tiles * 20; ++i) {
    f->img[i] = static_cast<uint8_t>((i * 7 + i / 20) % 5 == 0 ? 0 : 1 + i % 250);
    if (withmask) f->msk[i] = static_cast<uint8_t>((i * 3 + i / 20) % 4 == 0 ? 0 : 1);
  }
  return f;
}

}  // namespace

// The fast layer drawing against the reference over the edge modes, draw
// modes, layers above and at 0, transparency, masks, cameras on and off the
// tile grid (negative ones too), destination sizes that cut tiles, a pass map
// smaller than the layer or none, animated tiles, a strip of fewer tiles
// than the map uses and a layer whose data is shorter than its size.
TEST_F(TileMapDraw, FastDrawingMatchesTheReference) {
  TileMap m = grid(13, 9, 0);
  for (size_t i = 0; i < m.data.size(); ++i) m.data[i] = static_cast<uint8_t>(i * 37 % 256);
  m.data[5] = 0;
  TileMap shortmap = m;
  shortmap.data.resize(50);
  TileMap pass = grid(11, 8, 0);
  for (size_t i = 0; i < pass.data.size(); ++i) pass.data[i] = i % 3 == 0 ? 128 : 7;
  struct Camera { int x, y; } cameras[] = {{0, 0}, {7, 13}, {-25, -3}, {-5, 391}, {140, 100}};
  struct Size { int w, h; } sizes[] = {{320, 200}, {45, 33}, {7, 5}};
  // Both families of row routines (see blitusemaskedstores).
  for (bool masked : {true, false})
  for (int edge : {0, 5, 300, -1})
    for (int layernum : {0, 2})
      for (int mode : {0, 1, 2})
        for (const TileMap* passmap : {static_cast<const TileMap*>(&pass), static_cast<const TileMap*>(nullptr)})
          for (bool trans : {false, true})
            for (bool withmask : {false, true})
              for (const TileMap* layer : {&m, &shortmap}) {
                blitusemaskedstores(masked);
                TileMap drawn = *layer;
                drawn.layernum = layernum;
                setmapedge(edge);
                setmapband(passmap, 0, -1);
                setanimoffsets(7, -90);
                FrameRef strip = patternstrip(withmask ? 150 : 160, withmask);
                for (const Camera& c : cameras)
                  for (const Size& sz : sizes) {
                    FrameRef fast = frame_create(sz.w, sz.h);
                    FrameRef want = frame_create(sz.w, sz.h);
                    frame_fill(fast.get(), 9);
                    frame_fill(want.get(), 9);
                    drawmaponframe(drawn, c.x, c.y, mode, strip.get(), fast.get(), trans);
                    referencedraw(drawn, c.x, c.y, mode, strip.get(), want.get(), trans, 7, -90);
                    ASSERT_TRUE(std::equal(fast->img, fast->img + sz.w * sz.h, want->img))
                        << "edge " << edge << " layer " << layernum << " mode " << mode << " pass "
                        << (passmap != nullptr) << " trans " << trans << " mask " << withmask << " short "
                        << (layer == &shortmap) << " camera " << c.x << "," << c.y << " size " << sz.w << "x" << sz.h
                        << " masked stores " << masked;
                  }
              }
  blitusemaskedstores(true);
  setmapband(nullptr, 0, -1);
}

// Every camera offset into a tile across and down, so that tiles are cut at
// each edge of the page to every width and height, onto pages as narrow as
// the cut tiles' 16-pixel windows and wider; the strip's transparent pixels
// (colour 0, or a mask's 0) fall at every column of a tile row in some row.
// Both families of row routines give the reference's pixels.
TEST_F(TileMapDraw, CutTilesMatchTheReferenceAtEveryOffset) {
  TileMap m = grid(19, 12, 1);
  m.data[7] = 0;  // an empty tile among the cut ones
  for (bool withmask : {false, true}) {
    FrameRef strip = frame_create(20, 160 * 20, 1, true, withmask);
    for (int t = 0; t < 160; ++t)
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
          const int at = (t * 20 + y) * strip->pitch + x;
          const bool clear = (x + 3 * y + t) % 7 == 0;
          strip->img[at] = static_cast<uint8_t>(withmask || !clear ? 1 + (t + x * y) % 250 : 0);
          if (withmask) strip->msk[at] = clear ? 0 : 1;
        }
    struct Size { int w, h; } sizes[] = {{320, 200}, {16, 16}, {17, 23}, {53, 41}, {15, 9}};
    for (bool masked : {true, false})
      for (bool trans : {false, true})
        for (const Size& sz : sizes)
          for (int x = -20; x < 20; ++x)
            for (int y : {-13, 0, 1, 7, 19}) {
              blitusemaskedstores(masked);
              FrameRef fast = frame_create(sz.w, sz.h);
              FrameRef want = frame_create(sz.w, sz.h);
              frame_fill(fast.get(), 9);
              frame_fill(want.get(), 9);
              drawmaponframe(m, x, y, 0, strip.get(), fast.get(), trans);
              referencedraw(m, x, y, 0, strip.get(), want.get(), trans, 0, 0);
              ASSERT_TRUE(std::equal(fast->img, fast->img + sz.w * sz.h, want->img))
                  << "camera " << x << "," << y << " size " << sz.w << "x" << sz.h << " trans " << trans << " mask "
                  << withmask << " masked stores " << masked;
            }
  }
  blitusemaskedstores(true);
}

// Drawing a layer through the page band neither allocates a view that
// outlives the draw nor leaves the clip on one: the next drawing on the page
// is clipped to the whole page again.
TEST_F(TileMapDraw, BandDrawLeavesNoClipOnTheBand) {
  FrameRef strip = numberedStrip();
  TileMap m = grid(20, 12, 0);
  const int page = newpage(320, 200);
  setmapband(nullptr, 40, 100);
  drawmaptiles(m, 0, 0, 0, strip.get(), page, false);
  EXPECT_EQ(readpixel(pageframe(page), 0, 39), 0);
  EXPECT_EQ(readpixel(pageframe(page), 0, 40), m.data[0] + 1);
  EXPECT_EQ(readpixel(pageframe(page), 0, 139), m.data[4 * 20] + 1);
  EXPECT_EQ(readpixel(pageframe(page), 0, 140), 0);
  EXPECT_EQ(cliptarget, nullptr) << "the clip must not point at the band's record";
  rectangle(0, 0, 320, 200, 3, page);
  EXPECT_EQ(readpixel(pageframe(page), 319, 199), 3);
  setmapband(nullptr, 0, -1);
  releasepage(page);
}

// A script may set any edge tile; one near the top of the int range goes
// through the animation of pattern 1 without overflowing and draws the tile
// its remainder names: (100 + 2147483647 - 48) mod 160 = 19.
TEST_F(TileMapDraw, HugeEdgeTileDrawsItsRemainder) {
  FrameRef strip = numberedStrip();
  FrameRef dest = frame_create(20, 20);
  TileMap m = grid(2, 2, 0);
  setmapedge(std::numeric_limits<int>::max());
  setanimoffsets(0, 100);
  drawmaponframe(m, -20, 0, 0, strip.get(), dest.get(), false);
  EXPECT_EQ(dest->img[0], 19 + 1);
}
