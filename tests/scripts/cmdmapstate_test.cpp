// Map-state commands on a map made current by a started game: which files
// each id and part mask writes, reading parts back with a missing file kept
// or reloaded, resetting parts from the game's map and deleting the map's
// own files.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "builder_commandcalls.h"
#include "base/files.h"
#include "builder_world.h"
#include "graphics/tilemapdraw.h"
#include "scripts/commandids.h"
#include "scripts/scriptslots.h"
#include "scripttest.h"
#include "testsupport.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/mapparts.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

using Files = std::vector<std::string>;

// Map 0 measures 16 x 10 tiles; map 1 is made four tiles wider and two higher, so 20 x 12.
constexpr int kWide = 16, kHigh = 10;
constexpr int kNpc = 0;

// In name order, because the tests compare it whole with what files() returns, and files() keeps
// the order entries() gives.
const Files kAllMapFiles = {"map0_l.tmp", "map0_map.tmp", "map0_n.tmp", "map0_p.tmp", "map0_t.tmp"};

// The five files of a numbered state, in the same order as kAllMapFiles. For id 3 the first is
// state3_l.tmp.
Files statefiles(int id) {
  const std::string s = "state" + std::to_string(id);
  return {s + "_l.tmp", s + "_map.tmp", s + "_n.tmp", s + "_p.tmp", s + "_t.tmp"};
}

// Each test starts a world on map 0 with one NPC and runs the commands through one-call scripts.
// Parts are bits of a mask: 1 header, 2 NPCs, 8 tiles, 16 pass map; 31 takes all five files.
class MapStateCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    WorldMapSpec map;
    map.pass.assign(kHigh, std::string(kWide, '.'));
    map.npcdefs.assign(1, NpcDefinition{});
    map.npcs = {{kNpc, 4, 2, 1, 2, 0}};
    // Map 1 is larger than map 0.
    WorldMapSpec larger;
    larger.pass.assign(kHigh + 2, std::string(kWide + 4, '.'));
    GameBuilder game = worldgame({map, larger}, 1, 1);
    addscripts(game, {commandcallscript(cmdSaveMapState, 2), commandcallscript(cmdLoadMapState, 2),
                      commandcallscript(cmdResetMapState, 1), commandcallscript(cmdDeleteMapState, 1)});
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    startworld(game, std::string("cmdmapstate_") + t->name());
    resetscripts();
    // Files left in the folder before the test's own commands run would show up in files() and
    // break the exact comparisons.
    clearfiles();
  }
  void TearDown() override {
    resetscripts();
    stopworld();
  }
  static void clearfiles() {
    for (const std::string& name : entries(tempfolder))
      if (name.ends_with(".tmp")) std::filesystem::remove(tempfolder + name);
  }
  static Files files() {
    Files names;
    for (const std::string& name : entries(tempfolder))
      if (name.ends_with(".tmp")) names.push_back(name);
    return names;
  }
  static int npcx() { return npcl[kNpc].x; }
};

// Ids 0 to 31 name states and 255 the current map's own files; other ids write nothing. Just the
// low five bits of the mask count: -1 has them all set, while INT_MIN has none of them and so
// writes nothing.
TEST_F(MapStateCommands, SavingWritesTheChosenParts) {
  const struct {
    const char* what;
    int parts, id;
    Files written;
  } cases[] = {
      {"an id past the scripts' own", 31, 32, {}},
      {"a negative id", 31, -1, {}},
      {"the least id", 31, INT_MIN, {}},
      {"the most id", 31, INT_MAX, {}},
      {"the current map's own files", 31, 255, kAllMapFiles},
      {"every file of state 3", 31, 3, statefiles(3)},
      {"every bit set", -1, 0, statefiles(0)},
      {"the tiles of state 31", 8, 31, {"state31_t.tmp"}},
      {"the header and the pass map", 17, 255, {"map0_map.tmp", "map0_p.tmp"}},
      {"no part", 0, 5, {}},
      {"bits above the parts", INT_MIN, 5, {}},
  };
  for (const auto& c : cases) {
    // Without this, the files of one case would still be listed in the next.
    clearfiles();
    EXPECT_EQ(runcommandcall(cmdSaveMapState, {c.parts, c.id}), 0) << c.what;
    EXPECT_EQ(files(), c.written) << c.what;
  }
}

TEST_F(MapStateCommands, LoadingNpcsBack) {
  const int placed = npcx();
  runcommandcall(cmdSaveMapState, {2, 4});
  npcl[kNpc].x = placed + 40;
  runcommandcall(cmdLoadMapState, {2, 4});
  EXPECT_EQ(npcx(), placed) << "read from state 4";

  // Moved off its place again, so that a load that does nothing differs from one that puts the NPC
  // back.
  npcl[kNpc].x = placed + 40;
  runcommandcall(cmdLoadMapState, {2, 7});
  EXPECT_EQ(npcx(), placed + 40) << "without a file of state 7 the NPCs stay";
  // The mask asks for every part, so the id alone is what stops these loads.
  for (int id : {32, -1, INT_MIN, INT_MAX}) {
    runcommandcall(cmdLoadMapState, {-1, id});
    EXPECT_EQ(npcx(), placed + 40) << id;
  }
  // Nothing here has saved under 255, so map0_n.tmp does not exist. Unlike a numbered state, a
  // missing file of the map's own makes the load fall back on the game's data.
  runcommandcall(cmdLoadMapState, {2, 255});
  EXPECT_EQ(npcx(), placed) << "without the map's own file the NPCs come from the game's map";
}

TEST_F(MapStateCommands, TilesSavedResetAndRead) {
  writeblock(maplayers[0], 3, 2, 5);
  runcommandcall(cmdSaveMapState, {8, 0});
  // A value other than the saved 5, so that reading 5 afterwards proves the file was read.
  writeblock(maplayers[0], 3, 2, 9);
  runcommandcall(cmdLoadMapState, {8, 0});
  EXPECT_EQ(readblock(maplayers[0], 3, 2), 5);
  runcommandcall(cmdResetMapState, {16});
  EXPECT_EQ(readblock(maplayers[0], 3, 2), 5) << "the pass map alone was reset";
  runcommandcall(cmdResetMapState, {8});
  EXPECT_EQ(readblock(maplayers[0], 3, 2), 0) << "the game's own tiles";
  // The reset has just left 0 here; 9 shows whether the next call, whose mask holds no part bit,
  // touches the tiles.
  writeblock(maplayers[0], 3, 2, 9);
  runcommandcall(cmdResetMapState, {INT_MIN});
  EXPECT_EQ(readblock(maplayers[0], 3, 2), 9);
  runcommandcall(cmdResetMapState, {-1});
  EXPECT_EQ(readblock(maplayers[0], 3, 2), 0);
}

// The tiles of state 2 were saved on the smaller map: on the larger map
// they are not read, and the map keeps its own layers and size.
TEST_F(MapStateCommands, TilesOfAnotherSizeAreNotRead) {
  writeblock(maplayers[0], 3, 2, 5);
  runcommandcall(cmdSaveMapState, {8, 2});
  // Only the map number and the tile layers are switched to map 1.
  gamerecord.mapnum = 1;
  loadmaplayers(1);
  ASSERT_EQ(maptilewidth, kWide + 4);
  // Tile (19, 11) is the last one of the larger map and lies outside the saved 16 x 10, so its 7
  // survives only if the layers are kept.
  writeblock(maplayers[0], kWide + 3, kHigh + 1, 7);
  runcommandcall(cmdLoadMapState, {8, 2});
  EXPECT_EQ(maptilewidth, kWide + 4);
  EXPECT_EQ(maptileheight, kHigh + 2);
  EXPECT_EQ(readblock(maplayers[0], kWide + 3, kHigh + 1), 7);
  // The saved tiles hold 5 here, so 0 shows that not even the part both sizes share was copied.
  EXPECT_EQ(readblock(maplayers[0], 3, 2), 0);
}

TEST_F(MapStateCommands, DeletingTouchesOnlyTheMapsOwnFiles) {
  runcommandcall(cmdSaveMapState, {31, 255});
  runcommandcall(cmdSaveMapState, {31, 0});
  // Bit 8 removes map0_t.tmp alone; state 0 keeps its tiles file although the same part was named.
  runcommandcall(cmdDeleteMapState, {8});
  Files want = statefiles(0);
  want.insert(want.end(), {"map0_l.tmp", "map0_map.tmp", "map0_n.tmp", "map0_p.tmp"});
  // The map0 names were appended after the state0 names but come first in the folder listing.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(files(), want);
  runcommandcall(cmdDeleteMapState, {INT_MIN});
  EXPECT_EQ(files(), want);
  runcommandcall(cmdDeleteMapState, {31});
  EXPECT_EQ(files(), statefiles(0));
}

}  // namespace
