// The positions commands in map pixels through the runner: placing a hero's
// trail point and the camera on cropped, wrapping and edge-tile maps, and
// reading them back, with extreme arguments.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "builder_commandcalls.h"
#include "gamedata/general.h"
#include "scripts/commandids.h"
#include "scripttest.h"
#include "world/camera.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/playstate.h"

namespace {

// Runs each position command as a small script and compares its effect on the globals trail,
// camerax, cameray and gen with values worked out beforehand. SetUp registers the scripts, sizes
// the map and gives every trail point its own coordinates; the placing tests then switch the edge
// mode before each call, since the same arguments land differently under each mode. They check a
// position twice, first in the global and then through the matching read command. TearDown puts
// the map size back because these globals outlive a test.
constexpr int kMapWide = 16, kMapHigh = 10;  // 320 x 200 pixels

// The remainder of v by n in 0..n - 1.
int wrapped(int v, int n) { return static_cast<int>((int64_t{v} % n + n) % n); }
// A camera position on a wrapping map n pixels across: -160..n - 161.
int camerawrapped(int v, int n) { return static_cast<int>((int64_t{v} + 160) % n + n) % n - 160; }

class PositionCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    usescripts({commandcallscript(cmdPutHero, 3), commandcallscript(cmdPutCamera, 2),
                commandcallscript(cmdHeroPixelX, 1), commandcallscript(cmdHeroPixelY, 1),
                commandcallscript(cmdCameraPixelX, 0), commandcallscript(cmdCameraPixelY, 0)});
    gmap.assign(64, 0);
    setmap(edgecrop);
    resettrail();
  }
  // Every trail point somewhere of its own, facing down.
  static void resettrail() {
    // Distinct coordinates make a write to the wrong point, or a read from it, show up. They start
    // at 1000, beyond the 320 x 200 map, so they never equal a position the tests ask for.
    for (int p = 0; p < trailsize; ++p) trail[static_cast<size_t>(p)] = TrailPoint{1000 + p, 2000 + p, 0, 2};
  }
  void TearDown() override {
    maptilewidth = maptileheight = 0;
    gmap.assign(1, 0);
    ScriptTest::TearDown();
  }
  static void setmap(int edge) {
    gmap[gmapEdgeMode] = edge;
    maptilewidth = kMapWide;
    maptileheight = kMapHigh;
  }
};

TEST_F(PositionCommands, PuttingAHeroHoldsThePointOnTheMap) {
  // Cropping keeps a whole 20 pixel tile on the map, so the largest x is 15 * 20 = 300 and the
  // largest y is 9 * 20 = 180. Wrapping has no such margin: y 9999 becomes 199, INT_MIN becomes x
  // 192 and INT_MAX becomes y 47.
  constexpr int kRight = (kMapWide - 1) * 20, kBottom = (kMapHigh - 1) * 20;
  const struct {
    const char* what;
    int edge, rank, x, y;
    int point, wantx, wanty;
  } cases[] = {
      {"inside", edgecrop, 0, 39, 41, 0, 39, 41},
      {"rank 1 is point 5", edgecrop, 1, 7, 8, 5, 7, 8},
      {"cropped", edgecrop, 3, -5, 9999, 15, 0, kBottom},
      {"cropped extremes", edgecrop, 2, INT_MAX, INT_MIN, 10, kRight, 0},
      {"edge tile mode crops too", edgedefaulttile, 2, INT_MIN, INT_MAX, 10, 0, kBottom},
      {"wrapped", edgewrap, 1, -5, 9999, 5, 320 - 5, 9999 % 200},
      {"wrapped extremes", edgewrap, 0, INT_MIN, INT_MAX, 0, wrapped(INT_MIN, 320), wrapped(INT_MAX, 200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resettrail();
    setmap(c.edge);
    const auto before = trail;
    EXPECT_EQ(runcommandcall(cmdPutHero, {c.rank, c.x, c.y}), 0);
    for (int p = 0; p < trailsize; ++p) {
      const TrailPoint& t = trail[static_cast<size_t>(p)];
      // A rank's point is five times the rank, so rank 3 writes point 15 and the points between
      // stay untouched.
      if (p == c.point) {
        EXPECT_EQ(t.x, c.wantx);
        EXPECT_EQ(t.y, c.wanty);
        EXPECT_EQ(t.dir, 2) << "the facing stays";
      } else {
        EXPECT_EQ(t, before[static_cast<size_t>(p)]) << "point " << p << " stays";
      }
    }
    EXPECT_EQ(runcommandcall(cmdHeroPixelX, {c.rank}), c.wantx);
    EXPECT_EQ(runcommandcall(cmdHeroPixelY, {c.rank}), c.wanty);
  }
}

TEST_F(PositionCommands, RanksOutside0To3DoNothingAndReadZero) {
  for (int rank : {-1, 4, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(rank);
    // No point holds 40 or 0 here, so a stray write would change the trail and a read of 0 cannot
    // have come from it.
    const auto before = trail;
    EXPECT_EQ(runcommandcall(cmdPutHero, {rank, 40, 40}), 0);
    EXPECT_EQ(trail, before);
    EXPECT_EQ(runcommandcall(cmdHeroPixelX, {rank}), 0);
    EXPECT_EQ(runcommandcall(cmdHeroPixelY, {rank}), 0);
  }
}

TEST_F(PositionCommands, PuttingTheCameraStopsItAndKeepsItOnTheMap) {
  // The map is exactly one screen, which leaves 0, 0 as the only cropped camera position. When
  // wrapping, x 500 gives (500 + 160) % 320 - 160 = -140, and y -170 gives -10, then 190, then 30.
  const struct {
    const char* what;
    int edge, x, y, wantx, wanty;
  } cases[] = {
      {"on a cropped map of one screen", edgecrop, 5, -7, 0, 0},
      {"cropped extremes", edgecrop, INT_MAX, INT_MIN, 0, 0},
      {"wrapped into -160 .. the size - 161", edgewrap, 500, -170, -140, 30},
      {"wrapped extremes", edgewrap, INT_MAX, INT_MIN, camerawrapped(INT_MAX, 320), camerawrapped(INT_MIN, 200)},
      {"edge tile mode leaves it", edgedefaulttile, INT_MAX, INT_MIN, INT_MAX, INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setmap(c.edge);
    // The same filler in the mode and its four arguments shows both that the mode is rewritten and
    // that the arguments are not.
    for (int w = genCameraMode; w <= genCameraArg4; ++w) gen[static_cast<size_t>(w)] = 7;
    EXPECT_EQ(runcommandcall(cmdPutCamera, {c.x, c.y}), 0);
    EXPECT_EQ(gen[genCameraMode], cameraStopped);
    for (int w = genCameraArg1; w <= genCameraArg4; ++w)
      EXPECT_EQ(gen[static_cast<size_t>(w)], 7) << "a stopped camera's words stay, word " << w;
    EXPECT_EQ(camerax, c.wantx);
    EXPECT_EQ(cameray, c.wanty);
    EXPECT_EQ(runcommandcall(cmdCameraPixelX, {}), c.wantx);
    EXPECT_EQ(runcommandcall(cmdCameraPixelY, {}), c.wanty);
  }
}

}  // namespace
