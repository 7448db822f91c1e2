// The walker rules: starting steps, walls in both directions and beyond the
// edges, destination tiles, touching, wrapping and cropping, and turning.
#include <gtest/gtest.h>

#include <vector>

#include "worldstate.h"
#include "world/walls.h"

namespace {

class Walls : public WorldState {};

TEST_F(Walls, WrapPositionAndStepStarting) {
  const struct {
    int v, size, want;
  } wraps[] = {{-1, 100, 99}, {100, 100, 0}, {250, 100, 50}, {-201, 100, 99}, {7, 0, 7}, {7, -5, 7}};
  for (const auto& c : wraps) {
    int x = c.v, y = c.v;
    wrapposition(x, y, c.size, c.size);
    EXPECT_EQ(x, c.want) << c.v << " in " << c.size;
    EXPECT_EQ(y, c.want);
  }
  const struct {
    int go, want;
  } starts[] = {{0, 0}, {-20, -1}, {40, -1}, {8, 0}, {20, -1}, {-6, 0}};
  for (const auto& c : starts) EXPECT_EQ(stepstarting(c.go), c.want) << c.go;
}

// A step from tile (5, 5) in each direction, with walls drawn around it.
TEST_F(Walls, WallsStopStepsBothWays) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    int xgo, ygo;
    bool stopped;
  } cases[] = {
      {"up, own north wall", {"", "", "", "", "", ".....^"}, 0, 20, true},
      {"up, south wall above", {"", "", "", "", ".....v", "....."}, 0, 20, true},
      {"up, open", {}, 0, 20, false},
      {"down, own south wall", {"", "", "", "", "", ".....v"}, 0, -20, true},
      {"down, north wall below", {"", "", "", "", "", ".....", ".....^"}, 0, -20, true},
      {"left, own west wall", {"", "", "", "", "", ".....<"}, 20, 0, true},
      {"left, east wall beside", {"", "", "", "", "", "....>"}, 20, 0, true},
      {"right, own east wall", {"", "", "", "", "", ".....>"}, -20, 0, true},
      {"right, west wall beside", {"", "", "", "", "", "......<"}, -20, 0, true},
      {"right, a walled tile", {"", "", "", "", "", "......#"}, -20, 0, true},
      {"right, north wall only", {"", "", "", "", "", ".....^"}, -20, 0, false},
      {"mid-step is never tested", {"", "", "", "", "", ".....>"}, -8, 0, false},
  };
  for (const auto& c : cases) {
    setmap(c.rows, edgecrop);
    int xgo = c.xgo, ygo = c.ygo;
    EXPECT_EQ(stepwallcheck(5, 5, xgo, ygo, 0), c.stopped ? 1 : 0) << c.name;
    EXPECT_EQ(xgo == 0 && ygo == 0, c.stopped || (c.xgo == 0 && c.ygo == 0)) << c.name;
  }
}

TEST_F(Walls, TheEdgeOfACroppedMapIsAWallButAWrappingMapGoesOn) {
  setmap({}, edgecrop);
  int xgo = 20, ygo = 0;
  EXPECT_EQ(stepwallcheck(0, 3, xgo, ygo, 0), 1);
  setmap({"...............<"}, edgewrap);
  xgo = 20;
  // The tile beyond the left edge is the last of the row, whose west wall does not matter...
  EXPECT_EQ(stepwallcheck(0, 0, xgo, ygo, 0), 0);
  // ...but its east wall does.
  setmap({"...............>"}, edgewrap);
  xgo = 20;
  EXPECT_EQ(stepwallcheck(0, 0, xgo, ygo, 0), 1);
}

TEST_F(Walls, BothAxesAreTestedAndOnlyTheStoppedOneIsCleared) {
  setmap({"", "", "", "", "", ".....^"}, edgecrop);
  int xgo = -20, ygo = 20;
  EXPECT_EQ(stepwallcheck(5, 5, xgo, ygo, 0), 1);
  EXPECT_EQ(ygo, 0);
  EXPECT_EQ(xgo, -20);
}

TEST_F(Walls, SameDestinationTile) {
  setmap({}, edgecrop);
  // Standing at (40, 40) and stepping left from (60, 40): both head for tile (2, 2).
  EXPECT_EQ(samedestinationtile(40, 40, 0, 0, 60, 40, 20, 0), -1);
  EXPECT_EQ(samedestinationtile(40, 40, 0, 0, 60, 40, -20, 0), 0);
  // Mid-step: the step still to go counts, at most one tile.
  EXPECT_EQ(samedestinationtile(52, 40, 12, 0, 40, 40, 0, 0), -1);
  EXPECT_EQ(samedestinationtile(100, 40, 60, 0, 80, 40, 0, 0), -1);
  // On a wrapping map tiles one map apart are the same.
  setmap({}, edgewrap);
  EXPECT_EQ(samedestinationtile(0, 0, 20, 0, 300, 0, 0, 0), -1);
  EXPECT_EQ(samedestinationtile(0, 0, 0, 0, 320, 200, 0, 0), -1);
}

TEST_F(Walls, TouchDistance) {
  setmap({}, edgecrop);
  EXPECT_TRUE(withintouchdistance(100, 100, 120, 80, 20));
  EXPECT_FALSE(withintouchdistance(100, 100, 121, 100, 20));
  EXPECT_FALSE(withintouchdistance(0, 0, 300, 0, 20));
  // Across the edge of a wrapping map 16 tiles wide.
  setmap({}, edgewrap);
  EXPECT_TRUE(withintouchdistance(0, 0, 300, 0, 20));
  EXPECT_TRUE(withintouchdistance(310, 0, 0, 0, 20));
  EXPECT_FALSE(withintouchdistance(0, 0, 270, 0, 20));
  EXPECT_FALSE(withintouchdistance(0, 0, 160, 0, 20));
  // Maps one or two tiles across (a remainder by 0 or by the distance itself)
  // take the shorter way round.
  for (int tiles : {1, 2}) {
    maptilewidth = tiles;
    EXPECT_TRUE(withintouchdistance(0, 0, 10, 0, 20)) << tiles;
    EXPECT_TRUE(withintouchdistance(0, 0, tiles * 20 - 5, 0, 20)) << tiles;
  }
  maptilewidth = maptileheight = 0;
  EXPECT_TRUE(withintouchdistance(0, 0, 15, 15, 20));
}

TEST_F(Walls, WrapWalkerCropsOrWraps) {
  setmap({}, edgecrop);
  int x = -4, y = 190, xgo = 16, ygo = -20;
  EXPECT_TRUE(wrapwalker(x, y, xgo, ygo));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(xgo, 0);
  EXPECT_EQ(y, 180);
  EXPECT_EQ(ygo, 0);
  x = 100, y = 100, xgo = 8, ygo = 0;
  EXPECT_FALSE(wrapwalker(x, y, xgo, ygo));
  EXPECT_EQ(xgo, 8);
  setmap({}, edgewrap);
  x = -4, y = 200, xgo = 16, ygo = -20;
  EXPECT_FALSE(wrapwalker(x, y, xgo, ygo));
  EXPECT_EQ(x, 316);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(xgo, 16);
}

// Before a map is loaded its size is 0 x 0 tiles: there is nothing to wrap
// round or crop to, so walkers keep their places, a step moves a point by
// its amount and nothing more, and destination tiles and touching are those
// of a plain plane; a clamp into a cropped map of no tiles can only give the
// origin. Nothing divides by the size, nothing loops.
TEST_F(Walls, AMapOfNoSizeNeitherDividesNorLoops) {
  for (int edge : {edgecrop, edgewrap}) {
    SCOPED_TRACE(edge == edgewrap ? "wrapping" : "cropped");
    setmap({}, edge);
    maptilewidth = maptileheight = 0;
    int x = 37, y = -5, xgo = 20, ygo = -20;
    EXPECT_FALSE(wrapwalker(x, y, xgo, ygo));
    EXPECT_EQ(std::vector<int>({x, y, xgo, ygo}), std::vector<int>({37, -5, 20, -20}));
    clampmappos(x, y, 20);
    EXPECT_EQ(x, edge == edgewrap ? 37 : 0);
    EXPECT_EQ(y, edge == edgewrap ? -5 : 0);
    x = 37, y = -5;
    stepposition(x, y, 1, 20, 20);
    EXPECT_EQ(x, 57);
    EXPECT_EQ(y, -5);
    stepposition(x, y, 0, 400, 20);
    EXPECT_EQ(x, 57);
    EXPECT_EQ(y, -405);
    const struct {
      int x1, y1, xgo1, ygo1, x2, y2, xgo2, ygo2, want;
    } meets[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, -1},
        {40, 40, 0, 0, 60, 40, 20, 0, -1},   // both head for tile (2, 2)
        {0, 0, 0, 0, 40, 0, 20, 0, 0},       // tiles 0 and 1
        {0, 0, 0, 0, 0, 400, 0, 0, 0},       // tile rows 0 and 20
    };
    for (const auto& m : meets)
      EXPECT_EQ(samedestinationtile(m.x1, m.y1, m.xgo1, m.ygo1, m.x2, m.y2, m.xgo2, m.ygo2), m.want)
          << m.x2 << "," << m.y2;
    EXPECT_FALSE(withintouchdistance(0, 0, 100, 100, 20));
    EXPECT_FALSE(withintouchdistance(0, 0, 0, 40, 20));
    EXPECT_TRUE(withintouchdistance(0, 0, 15, -20, 20));
    EXPECT_TRUE(withintouchdistance(300, 300, 300, 300, 20));
  }
}

TEST_F(Walls, ClampMapPos) {
  setmap({}, edgecrop);
  int x = 400, y = -20;
  clampmappos(x, y, 20);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 0);
  x = 17, y = 11;
  clampmappos(x, y, 1);
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, 9);
  setmap({}, edgewrap);
  x = 330, y = -20;
  clampmappos(x, y, 20);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 180);
}

TEST_F(Walls, HeroesPassWallsWithNowallsAndVehiclesFollowTheirRules) {
  putleader(5, 5);
  walkers[0].stepx = -20;
  EXPECT_EQ(herostepneedswallcheck(0), -1);
  gamerecord.nowalls = -1;
  EXPECT_EQ(herostepneedswallcheck(0), 0);
  gamerecord.nowalls = 0;
  walkers[0].stepx = -8;
  EXPECT_EQ(herostepneedswallcheck(0), 0);  // not at the start of its step
  walkers[0].stepx = -20;
  // Riding: walls are skipped where the vehicle's override rule holds.
  setmap({"", "", "", "", "", "....."}, edgecrop);
  passmap.data[static_cast<size_t>(5 * 16 + 5)] = 0x10;
  vehiclestate.active = -1;
  vehiclestate.def.override_walls = 1;
  EXPECT_EQ(herostepneedswallcheck(0), 0);
  vehiclestate.def.override_walls = 2;
  EXPECT_EQ(herostepneedswallcheck(0), -1);
  vehiclestate.def.flags[vehflagPassWalls] = -1;
  EXPECT_EQ(herostepneedswallcheck(0), 0);
}

TEST_F(Walls, VehicleBlockedByRule) {
  setmap({"", "", "", "", "", "......"}, edgecrop);
  passmap.data[static_cast<size_t>(5 * 16 + 6)] = 0x20;
  vehiclestate.def.blocked_by = 2;
  int xgo = -20, ygo = 0;
  EXPECT_EQ(stepwallcheck(5, 5, xgo, ygo, 0), 0);  // NPCs and scripts pass no vehicle flag
  xgo = -20;
  EXPECT_EQ(stepwallcheck(5, 5, xgo, ygo, -1), 1);
}

TEST_F(Walls, TurningABlockedNpc) {
  const struct {
    int movetype, dir, want;
  } cases[] = {{2, 1, 3}, {2, 3, 1}, {3, 3, 0}, {3, 1, 2}, {4, 0, 3},
               {4, 2, 1}, {1, 2, 2}, {6, 1, 1}, {2, 7, 1}, {4, -1, 2}};
  for (const auto& c : cases) {
    NpcInstance n;
    n.dir = c.dir;
    NpcDefinition d;
    d.movetype = c.movetype;
    turnblockednpc(n, d);
    EXPECT_EQ(n.dir, c.want) << "type " << c.movetype << " from " << c.dir;
  }
  NpcDefinition random;
  random.movetype = 5;
  std::vector<bool> seen(4, false);
  for (int i = 0; i < 40; ++i) {
    NpcInstance n;
    turnblockednpc(n, random);
    ASSERT_GE(n.dir, 0);
    ASSERT_LE(n.dir, 3);
    seen[static_cast<size_t>(n.dir)] = true;
  }
  EXPECT_EQ(seen, std::vector<bool>(4, true));
}

TEST_F(Walls, VehicleRules) {
  const struct {
    int rule, bits, def, want;
  } cases[] = {{1, 0x10, 0, -1}, {1, 0x20, 0, 0}, {2, 0x20, 0, -1}, {3, 0x30, 0, -1}, {3, 0x10, 0, 0},
               {4, 0x20, 0, -1}, {4, 0, 0, 0},    {5, 0x20, 0, -1}, {5, 0x10, 0, 0},  {6, 0x10, 0, -1},
               {7, 0, 0, -1},    {7, 0x10, 0, 0}, {8, 0, 0, -1},    {0, 0x30, -1, -1}, {9, 0x30, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(vehiclerulematch(c.rule, c.bits, c.def), c.want) << c.rule << " " << c.bits;
}

}  // namespace
