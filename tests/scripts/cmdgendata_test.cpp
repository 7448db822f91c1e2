// The general-data commands through the runner: the open words of the game's
// general data and of the current map's record, indexes outside them, and
// the map edge that writing the map's edge words shows.
#include <climits>
#include <vector>

#include "builder_commandcalls.h"
#include "gamedata/general.h"
#include "graphics/tilemapdraw.h"
#include "scripts/commandids.h"
#include "scripttest.h"
#include "world/currentmap.h"

namespace {

// More than the 20 words the commands open, so index 20 exists in the record and its 0 comes from
// the command's own limit.
constexpr int kGmapWords = 64;

// Works on the live general data, map record and map edge in memory, each filled with known values
// before a test.
class GeneralDataCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    usescripts({commandcallscript(cmdReadGeneral, 1), commandcallscript(cmdWriteGeneral, 2),
                commandcallscript(cmdReadGmap, 1), commandcallscript(cmdWriteGmap, 2)});
    // Each word holds 1000 plus its index, so a read from the wrong index shows in the value.
    for (int w = 0; w <= genMax; ++w) gen[static_cast<size_t>(w)] = 1000 + w;
    gmap.assign(kGmapWords, 0);
    for (int w = 0; w < kGmapWords; ++w) gmap[static_cast<size_t>(w)] = 500 + w;
    setmapedge(kUntouchedEdge);
  }
  // The map record and the edge are global, so they are cut back to a single zero word and edge 0
  // before the base class cleans up.
  void TearDown() override {
    gmap.assign(1, 0);
    setmapedge(0);
    ScriptTest::TearDown();
  }
  // Differs from the edges the rows below expect, so it shows whether a write touched the edge at
  // all.
  static constexpr int kUntouchedEdge = 99;
};

TEST_F(GeneralDataCommands, ReadingGeneralWords0To104) {
  const struct {
    int index, want;
  } cases[] = {{0, 1000}, {45, 1045}, {104, 1104}, {105, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
  for (const auto& c : cases) EXPECT_EQ(runcommandcall(cmdReadGeneral, {c.index}), c.want) << c.index;
}

TEST_F(GeneralDataCommands, WritingGeneralWords0To104) {
  for (int index : {0, 37, 104}) {
    for (int value : {INT_MIN, -1, INT_MAX}) {
      EXPECT_EQ(runcommandcall(cmdWriteGeneral, {index, value}), 0);
      EXPECT_EQ(gen[static_cast<size_t>(index)], value) << index;
      EXPECT_EQ(runcommandcall(cmdReadGeneral, {index}), value) << index;
    }
  }
  // A write gives 0 whether or not it was accepted, so the whole array is compared to show that a
  // refused index landed nowhere.
  const auto before = gen;
  for (int index : {-1, 105, INT_MIN, INT_MAX}) {
    EXPECT_EQ(runcommandcall(cmdWriteGeneral, {index, 9}), 0);
    EXPECT_EQ(gen, before) << index;
  }
}

TEST_F(GeneralDataCommands, ReadingAndWritingMapWords0To19) {
  const struct {
    int index, want;
  } reads[] = {{0, 500}, {19, 519}, {20, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
  for (const auto& c : reads) EXPECT_EQ(runcommandcall(cmdReadGmap, {c.index}), c.want) << c.index;
  for (int index : {0, 15, 19}) {
    EXPECT_EQ(runcommandcall(cmdWriteGmap, {index, INT_MIN}), 0);
    EXPECT_EQ(gmap[static_cast<size_t>(index)], INT_MIN);
    EXPECT_EQ(runcommandcall(cmdReadGmap, {index}), INT_MIN);
  }
  const auto before = gmap;
  for (int index : {-1, 20, INT_MIN, INT_MAX}) {
    EXPECT_EQ(runcommandcall(cmdWriteGmap, {index, 9}), 0);
    EXPECT_EQ(gmap, before) << index;
  }
  // None of the writes above goes to an edge word, so the edge must still be the one from SetUp.
  EXPECT_EQ(getmapedge(), kUntouchedEdge);
}

// A map record shorter than 20 words (from the game's record size) is
// neither read past nor grown.
TEST_F(GeneralDataCommands, AShortMapRecordIsNotReadPastNorGrown) {
  gmap.assign(8, 3);
  EXPECT_EQ(runcommandcall(cmdReadGmap, {7}), 3);
  EXPECT_EQ(runcommandcall(cmdReadGmap, {8}), 0);
  // Index 12 is open to scripts but lies past this record's eight words, so the write is dropped.
  EXPECT_EQ(runcommandcall(cmdWriteGmap, {12, 9}), 0);
  EXPECT_EQ(gmap, std::vector<int>(8, 3));
}

// Writing the mode word sets the shown edge to -1, which is wrapping, whichever mode it is.
// Writing the tile word shows that tile, but just while the record's mode is the edge tile mode.
// That is why the same two writes give 17 in one order and -1 in the other.
TEST_F(GeneralDataCommands, TheEdgeWordsChooseWhatShowsBeyondTheEdges) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> writes;  // (index, value) in order
    int edge;
  } cases[] = {
      {"edge tile mode, then the tile: the tile", {{gmapEdgeMode, edgedefaulttile}, {gmapEdgeTile, 17}}, 17},
      {"the tile, then edge tile mode: wrapping", {{gmapEdgeTile, 17}, {gmapEdgeMode, edgedefaulttile}}, -1},
      {"any mode shows wrapping", {{gmapEdgeMode, edgecrop}}, -1},
      {"a mode beyond the modes too", {{gmapEdgeMode, INT_MIN}}, -1},
      {"the tile in another mode changes nothing", {{gmapEdgeMode, edgecrop}, {gmapEdgeTile, 17}}, -1},
      {"an extreme tile is shown as it is", {{gmapEdgeMode, edgedefaulttile}, {gmapEdgeTile, INT_MAX}}, INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts back the marker so that a row cannot pass on the edge left by the row before. The map
    // record itself is carried over.
    setmapedge(kUntouchedEdge);
    for (const auto& [index, value] : c.writes) runcommandcall(cmdWriteGmap, {index, value});
    EXPECT_EQ(getmapedge(), c.edge);
  }
  // The tile word alone, with the map already in edge tile mode.
  gmap[gmapEdgeMode] = edgedefaulttile;
  runcommandcall(cmdWriteGmap, {gmapEdgeTile, 5});
  EXPECT_EQ(getmapedge(), 5);
}

}  // namespace
