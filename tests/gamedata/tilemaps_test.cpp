// Tile-map files: one layer and several, lying headers and lengths.
#include "gamedata/tilemaps.h"

#include <filesystem>
#include <span>
#include <vector>

#include "builder_maps.h"
#include "gamedata/recordbytes.h"
#include "gamedata_fixture.h"

namespace {

class TileMapsTest : public GameDataTest {};

// A layer whose tile (x, y) is (seed + y * wide + x) mod 256.
Bytes pattern(int wide, int high, int seed) {
  Bytes b(static_cast<size_t>(wide) * high);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(seed + i);
  return b;
}

TEST_F(TileMapsTest, LayeredFilesBySizeAndLength) {
  struct Case {
    const char* what;
    int wide, high;         // as stored
    Bytes data;             // everything after byte 11
    size_t layers;          // expected
    int gotwide, gothigh;   // expected
    bool logged;
  };
  const Case cases[] = {
      {"three exact layers", 20, 15,
       [] { Bytes b = pattern(20, 15, 0), c = pattern(20, 15, 1), d = pattern(20, 15, 2);
            b.insert(b.end(), c.begin(), c.end()); b.insert(b.end(), d.begin(), d.end()); return b; }(),
       3, 20, 15, false},
      {"narrow width raised", 5, 10, pattern(16, 10, 0), 1, 16, 10, false},
      {"height 40000 reads negative", 16, 40000, pattern(16, 10, 0), 1, 16, 10, false},
      {"nine layers", 16, 10, [] { Bytes b; for (int i = 0; i < 9; ++i) { Bytes l = pattern(16, 10, i); b.insert(b.end(), l.begin(), l.end()); } return b; }(),
       8, 16, 10, true},
      {"half a layer more", 16, 10, pattern(16, 15, 0), 1, 16, 10, true},
  };
  for (const Case& c : cases) {
    settilemap(game, 1, 't', c.wide, c.high, {c.data});
    open();
    std::vector<TileMap> layers(2);
    readtilemaplayers(layers, path(maplumpname(game, 1, 't')));
    ASSERT_EQ(layers.size(), c.layers) << c.what;
    for (size_t i = 0; i < layers.size(); ++i) {
      EXPECT_EQ(layers[i].wide, c.gotwide) << c.what;
      EXPECT_EQ(layers[i].high, c.gothigh) << c.what;
      EXPECT_EQ(layers[i].layernum, static_cast<int>(i)) << c.what;
      Bytes want(c.data.begin() + i * c.gotwide * c.gothigh,
                 c.data.begin() + (i + 1) * c.gotwide * c.gothigh);
      EXPECT_EQ(layers[i].data, std::vector<uint8_t>(want.begin(), want.end())) << c.what;
    }
    EXPECT_EQ(has(takelog(), "bad length or size"), c.logged) << c.what;
  }
}

TEST_F(TileMapsTest, WidestStoredWidthIsClamped) {
  settilemap(game, 0, 'p', 32767, 10, {Bytes(32678 * 10, 7)});
  open();
  TileMap pass;
  EXPECT_FALSE(readtilemap(pass, path(maplumpname(game, 0, 'p'))));
  EXPECT_EQ(pass.wide, 32678);
  EXPECT_EQ(pass.high, 10);
  EXPECT_EQ(pass.data.size(), 326780u);
  EXPECT_EQ(pass.data.back(), 7);
}

// A short file keeps the size its header gives, so doors and NPCs placed on
// the map stay on it; what the file holds is read and the rest is tile 0.
TEST_F(TileMapsTest, FilesTooShortForTheirHeaderKeepTheirSize) {
  struct Case {
    const char* what;
    int wide, high;
    size_t databytes;
  };
  const Case cases[] = {
      {"no layer at all", 20, 15, 0},
      {"a part of one layer", 20, 15, 100},
      {"one byte short", 64, 40, 64 * 40 - 1},
      {"a wide map cut early", 2000, 10, 300},
  };
  for (const Case& c : cases) {
    settilemap(game, 2, 't', c.wide, c.high, {Bytes(c.databytes, 9)});
    settilemap(game, 2, 'p', c.wide, c.high, {Bytes(c.databytes, 9)});
    open();
    Bytes want(static_cast<size_t>(c.wide) * c.high, 0);
    std::fill_n(want.begin(), c.databytes, 9);
    std::vector<TileMap> layers;
    EXPECT_FALSE(readtilemaplayers(layers, path(maplumpname(game, 2, 't')))) << c.what;
    ASSERT_EQ(layers.size(), 1u) << c.what;
    TileMap pass;
    EXPECT_FALSE(readtilemap(pass, path(maplumpname(game, 2, 'p')))) << c.what;
    for (const TileMap* m : {&layers[0], &pass}) {
      EXPECT_EQ(m->wide, c.wide) << c.what;
      EXPECT_EQ(m->high, c.high) << c.what;
      EXPECT_EQ(m->data, std::vector<uint8_t>(want.begin(), want.end())) << c.what;
    }
    std::string log = takelog();
    EXPECT_TRUE(has(log, "(" + std::to_string(c.wide) + "x" + std::to_string(c.high) +
                             ") bad length or size; " + std::to_string(11 + c.databytes) + " bytes"))
        << c.what;
    EXPECT_FALSE(has(log, "too large")) << c.what;
  }
}

// A size no real map has is not allocated: the map is the empty 16 x 10 of
// a missing file.
TEST_F(TileMapsTest, SizesBeyondAnyMapAreRefused) {
  struct Case {
    const char* what;
    int wide, high;
    size_t databytes;
    const char* message;
    bool onelayertoolarge;  // the one-layer reader refuses it too
  };
  const Case cases[] = {
      {"a gigabyte asked by a short file", 32000, 32000, 100, "(32000x32000x1) is too large; using 16x10", true},
      {"one layer past the bound that the file does not hold", 4200, 4096, 100, "(4200x4096x1) is too large", true},
  };
  for (const Case& c : cases) {
    settilemap(game, 4, 't', c.wide, c.high, {Bytes(c.databytes, 9)});
    open();
    const TileMap empty{16, 10, std::vector<uint8_t>(160, 0), 0};
    std::vector<TileMap> layers;
    EXPECT_FALSE(readtilemaplayers(layers, path(maplumpname(game, 4, 't')))) << c.what;
    EXPECT_EQ(layers, std::vector<TileMap>{empty}) << c.what;
    EXPECT_TRUE(has(takelog(), c.message)) << c.what;
    // The same file read as one layer asks for one layer's bytes only.
    TileMap one;
    EXPECT_FALSE(readtilemap(one, path(maplumpname(game, 4, 't')))) << c.what;
    if (c.onelayertoolarge) {
      EXPECT_EQ(one, empty) << c.what;
    } else {
      EXPECT_EQ(one.wide, c.wide) << c.what;
      EXPECT_EQ(one.data.size(), static_cast<size_t>(c.wide) * c.high) << c.what;
    }
  }
}

TEST_F(TileMapsTest, ALargeMapThatHoldsItsTilesLoads) {
  // Eight layers of 2100 x 1024 are past the bound, but every tile is there.
  std::vector<Bytes> layers(8, Bytes(2100u * 1024u, 0));
  for (size_t i = 0; i < layers.size(); ++i) layers[i][i] = static_cast<uint8_t>(i + 1);
  settilemap(game, 4, 't', 2100, 1024, layers);
  open();
  std::vector<TileMap> read;
  EXPECT_TRUE(readtilemaplayers(read, path(maplumpname(game, 4, 't'))));
  ASSERT_EQ(read.size(), 8u);
  EXPECT_EQ(read[7].wide, 2100);
  EXPECT_EQ(read[7].data[7], 8);
}

TEST_F(TileMapsTest, MissingFileGivesOneEmptySmallestLayer) {
  open();
  TileMap pass;
  pass.data.assign(5, 1);
  EXPECT_FALSE(readtilemap(pass, path("none.p00")));
  EXPECT_EQ(pass.wide, 16);
  EXPECT_EQ(pass.high, 10);
  EXPECT_EQ(pass.data, std::vector<uint8_t>(160, 0));
  EXPECT_TRUE(has(takelog(), "tilemap " + path("none.p00") + " (16x10) bad length or size; 0 bytes"));
}

TEST_F(TileMapsTest, SingleLayerIsRowMajor) {
  settilemap(game, 3, 'p', 17, 11, {pattern(17, 11, 0)});
  open();
  TileMap pass;
  EXPECT_TRUE(readtilemap(pass, path(maplumpname(game, 3, 'p'))));
  EXPECT_EQ(pass.layernum, 0);
  EXPECT_EQ(pass.data[5 * 17 + 3], static_cast<uint8_t>(5 * 17 + 3));
  EXPECT_EQ(takelog(), "");
}

TEST_F(TileMapsTest, WritersKeepTheHeaderBytesAndAnOldTail) {
  Bytes old = tilemapbytes(16, 10, {pattern(16, 10, 0), pattern(16, 10, 1), pattern(16, 10, 2)});
  for (int i = 0; i < 7; ++i) old[i] = static_cast<uint8_t>(0xA0 + i);
  game.setlump("state.t", old);
  open();

  // Two layers of a larger map: the file grows, the first 7 bytes stay.
  std::vector<TileMap> layers;
  inittilemaplayers(layers, 20, 12, 2);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[1].layernum, 1);
  layers[0].data = pattern(20, 12, 40);
  layers[1].data = pattern(20, 12, 80);
  ASSERT_TRUE(writetilemaplayers(layers, path("state.t")));
  Bytes want = tilemapbytes(20, 12, {pattern(20, 12, 40), pattern(20, 12, 80)});
  std::copy_n(old.begin(), 7, want.begin());
  EXPECT_EQ(filebytes("state.t"), want);
  std::vector<TileMap> back;
  EXPECT_TRUE(readtilemaplayers(back, path("state.t")));
  EXPECT_EQ(back, layers);

  // One layer over that: the rest of the longer file is its tail and stays.
  TileMap one;
  inittilemap(one, 16, 10, 0);
  ASSERT_TRUE(writetilemap(one, path("state.t")));
  Bytes tail = want;
  putwordat(std::span(tail).subspan(7), 0, 16);
  putwordat(std::span(tail).subspan(7), 1, 10);
  std::fill_n(tail.begin() + 11, 160, 0);
  EXPECT_EQ(filebytes("state.t"), tail);
  freetilemap(one);
  EXPECT_TRUE(one.data.empty());

  // A new file starts with 7 zero bytes; nothing is left beside it.
  inittilemap(one, 16, 10, 0);
  ASSERT_TRUE(writetilemap(one, path("new.t")));
  Bytes fresh = tilemapbytes(16, 10, {Bytes(160, 0)});
  std::fill_n(fresh.begin(), 7, 0);
  EXPECT_EQ(filebytes("new.t"), fresh);
  EXPECT_FALSE(std::filesystem::exists(path("new.t.tmp")));
}

TEST_F(TileMapsTest, AFailedWriteKeepsTheOldMap) {
  Bytes old = tilemapbytes(16, 10, {pattern(16, 10, 3)});
  game.setlump("state.t", old);
  open();
  // Something in the way of the temporary file makes the write fail.
  std::filesystem::create_directory(path("state.t.tmp"));
  TileMap one;
  inittilemap(one, 30, 30, 0);
  EXPECT_FALSE(writetilemap(one, path("state.t")));
  EXPECT_EQ(filebytes("state.t"), old);
  EXPECT_TRUE(has(takelog(), "could not write tilemap " + path("state.t")));
  std::filesystem::remove(path("state.t.tmp"));
  // A folder in the file's place cannot be replaced either.
  std::filesystem::create_directory(path("dir.t"));
  EXPECT_FALSE(writetilemap(one, path("dir.t")));
  EXPECT_TRUE(std::filesystem::is_directory(path("dir.t")));
  EXPECT_FALSE(std::filesystem::exists(path("dir.t.tmp")));
}

// The forms on bytes in memory give what the file forms give for a file of
// those bytes: the same maps, the same verdicts and log lines, and the same
// bytes written, over exact, short, long, lying and oversized files.
TEST_F(TileMapsTest, TheFormsInMemoryMatchTheFileForms) {
  Bytes twolayers = tilemapbytes(17, 11, {pattern(17, 11, 5), pattern(17, 11, 9)});
  Bytes tailed = twolayers;
  tailed.insert(tailed.end(), {1, 2, 3});
  Bytes oneword(8, 0);
  oneword[7] = 20;  // a header cut inside the width word
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"exact one layer", tilemapbytes(16, 10, {pattern(16, 10, 1)})},
      {"exact two layers", twolayers},
      {"a tail after the layers", tailed},
      {"short of its header's size", tilemapbytes(20, 15, {Bytes(100, 9)})},
      {"narrow width raised", tilemapbytes(5, 10, {pattern(16, 10, 0)})},
      {"too large", tilemapbytes(32000, 32000, {Bytes(100, 9)})},
      {"a header cut short", oneword},
      {"empty", {}},
  };
  open();
  for (const auto& c : cases) {
    writefilebytes(path("case.t"), c.file);
    const std::string file = path("case.t");
    TileMap fromfile, frommemory;
    const bool fileexact = readtilemap(fromfile, file);
    const std::string filelog = takelog();
    EXPECT_EQ(readtilemapfrom(frommemory, c.file, file), fileexact) << c.what;
    EXPECT_EQ(takelog(), filelog) << c.what;
    EXPECT_EQ(frommemory, fromfile) << c.what;

    std::vector<TileMap> layersfromfile, layersfrommemory;
    const bool layersexact = readtilemaplayers(layersfromfile, file);
    const std::string layerslog = takelog();
    EXPECT_EQ(readtilemaplayersfrom(layersfrommemory, c.file, file), layersexact) << c.what;
    EXPECT_EQ(takelog(), layerslog) << c.what;
    EXPECT_EQ(layersfrommemory, layersfromfile) << c.what;

    // Writing a changed map back: into the bytes and into the file alike.
    std::vector<TileMap> changed;
    inittilemaplayers(changed, 18, 12, 2);
    changed[1].data = pattern(18, 12, 3);
    Bytes bytes = c.file;
    ASSERT_TRUE(puttilemaplayers(bytes, changed)) << c.what;
    ASSERT_TRUE(writetilemaplayers(changed, file)) << c.what;
    EXPECT_EQ(bytes, filebytes("case.t")) << c.what;
    Bytes one = c.file;
    ASSERT_TRUE(puttilemap(one, changed[1])) << c.what;
    ASSERT_TRUE(savetilemapfile(file, one)) << c.what;
    EXPECT_EQ(filebytes("case.t"), one) << c.what;
    TileMap back;
    readtilemapfrom(back, one, file);
    EXPECT_EQ(back.data, changed[1].data) << c.what;
    takelog();
  }
  // No layers: nothing is put.
  Bytes untouched = twolayers;
  EXPECT_FALSE(puttilemaplayers(untouched, {}));
  EXPECT_EQ(untouched, twolayers);
}

}  // namespace
