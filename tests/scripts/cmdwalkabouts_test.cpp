// The hero walkabout commands through the runner: walks started, facings,
// frames, speeds, heights and tile positions of the heroes by rank, ranks
// outside 0..3 and extreme arguments; and walks carried out by whole ticks
// until waitforhero lets the script go on.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "builder_commandcalls.h"
#include "builder_world.h"
#include "scripts/commandids.h"
#include "scripts/scriptslots.h"
#include "scripttest.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "worldharness.h"

namespace {

using namespace sc;

// Size in tiles: x runs 0..15 and y 0..9, so the last tile starts at pixel (300, 180).
constexpr int kMapWide = 16, kMapHigh = 10;

// Every command of the group with its argument count.
const std::vector<std::pair<int, int>> kCommands = {
    {cmdWalkHero, 3},      {cmdSetHeroFrame, 2},     {cmdHeroX, 1},          {cmdHeroY, 1},
    {cmdSetHeroDirection, 2}, {cmdSetHeroSpeed, 2}, {cmdSetHeroPosition, 3}, {cmdSetHeroZ, 2},
    {cmdHeroDirection, 1}, {cmdHeroIsWalking, 1},   {cmdHeroFrame, 1},      {cmdGetHeroSpeed, 1},
};

class WalkaboutCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    std::vector<ScriptDef> scripts;
    for (const auto& [id, argc] : kCommands) scripts.push_back(commandcallscript(id, argc));
    usescripts(scripts);
    // gmap needs its full length before setmap writes the edge mode into it, and assigning it
    // later would clear that mode again.
    gmap.assign(64, 0);
    setmap(edgecrop);
    // Every point gets its own position, so a test can tell exactly which points a command moved.
    for (int p = 0; p < trailsize; ++p) trail[static_cast<size_t>(p)] = TrailPoint{100 + p, 200 + p, 0, 2};
    // A nonzero speed lets the rank tests notice a getter that reads some hero's speed for a bad
    // rank.
    for (int r = 0; r < activeslots; ++r) walkers[static_cast<size_t>(r)].speed = 4;
  }
  // Leaves no map size or edge mode behind for the tests that follow.
  void TearDown() override {
    maptilewidth = maptileheight = 0;
    gmap.assign(1, 0);
    ScriptTest::TearDown();
  }
  // Sets only the edge mode and the size in tiles, which is what placing a hero needs here; no map
  // is loaded.
  static void setmap(int edge) {
    gmap[gmapEdgeMode] = edge;
    maptilewidth = kMapWide;
    maptileheight = kMapHigh;
  }
  static const Walker& walker(int rank) { return walkers[static_cast<size_t>(rank)]; }
  // The hero of rank r has its first point at r * 5, and its facing and height are kept there.
  static const TrailPoint& point(int p) { return trail[static_cast<size_t>(p)]; }
};

TEST_F(WalkaboutCommands, WalkingSetsTheFacingAndTheRemainingWalkOfOneAxis) {
  EXPECT_EQ(runcommandcall(cmdWalkHero, {0, 1, 2}), 0);
  // The remaining walk has the opposite sign to the movement: direction 1 goes right, yet two
  // tiles are stored as -40. In the same way a positive stepy goes up and a negative one down.
  EXPECT_EQ(walker(0).stepx, -40);
  EXPECT_EQ(point(0).dir, 1);
  runcommandcall(cmdWalkHero, {0, 0, 1});
  EXPECT_EQ(walker(0).stepy, 20);
  EXPECT_EQ(walker(0).stepx, -40) << "the other axis keeps its walk";
  EXPECT_EQ(point(0).dir, 0);

  // The INT_MAX row wraps twice over: INT_MAX x 20 keeps -20 in 32 bits, and direction 1 negates
  // that to 20. A walk that wraps to 0 still turns the hero, while a direction outside 0..3 leaves
  // both facing and walk alone.
  const struct {
    int rank, direction, distance;
    int stepx, stepy, dir;
  } cases[] = {
      {1, 2, 3, 0, -60, 2},
      {2, 3, 1, 20, 0, 3},
      {3, 0, -2, 0, -40, 0},                       // a negative distance walks the other way
      {1, 1, INT_MAX, 20, 0, 1},                   // the pixels wrap as the script math does
      {1, 0, INT_MIN, 0, 0, 0},                    // 2^31 x 20 wraps to 0
      {1, 0, 1 << 29, 0, INT_MIN, 0},              // 2^29 x 20 wraps to the least int
      {1, 3, 1 << 29, INT_MIN, 0, 3},
      {2, 7, 5, 0, 0, 2},                          // another direction changes nothing
      {2, -1, 5, 0, 0, 2},
      {2, INT_MIN, 5, 0, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rank) + " " + std::to_string(c.direction) + " " + std::to_string(c.distance));
    // Walks and facings are reset for each row, as a walk on one axis would otherwise survive into
    // the next.
    for (Walker& w : walkers) w.stepx = w.stepy = 0;
    for (TrailPoint& t : trail) t.dir = 2;
    runcommandcall(cmdWalkHero, {c.rank, c.direction, c.distance});
    EXPECT_EQ(walker(c.rank).stepx, c.stepx);
    EXPECT_EQ(walker(c.rank).stepy, c.stepy);
    EXPECT_EQ(point(c.rank * 5).dir, c.dir);
    // A hero counts as walking while either axis has pixels left, so the INT_MIN distance, which
    // wraps to 0, reads as not walking.
    EXPECT_EQ(runcommandcall(cmdHeroIsWalking, {c.rank}), c.stepx != 0 || c.stepy != 0 ? 1 : 0);
  }
}

TEST_F(WalkaboutCommands, FacingsFramesSpeedsAndHeights) {
  // Each row writes through the setter and reads through the getter. Directions drop their sign
  // and are taken mod 4: -6 gives 6 mod 4 = 2. Frames are clamped to 0..1 and speeds to 0..20.
  const struct {
    const char* what;
    int setter, rank, value;
    int getter, want;
  } cases[] = {
      {"a direction's size mod 4", cmdSetHeroDirection, 1, -6, cmdHeroDirection, 2},
      {"direction 5", cmdSetHeroDirection, 3, 5, cmdHeroDirection, 1},
      {"direction INT_MIN", cmdSetHeroDirection, 0, INT_MIN, cmdHeroDirection, 0},
      {"direction INT_MAX", cmdSetHeroDirection, 0, INT_MAX, cmdHeroDirection, 3},
      {"frame 1", cmdSetHeroFrame, 2, 1, cmdHeroFrame, 1},
      {"frame 5 clamped", cmdSetHeroFrame, 2, 5, cmdHeroFrame, 1},
      {"frame -1 clamped", cmdSetHeroFrame, 2, -1, cmdHeroFrame, 0},
      {"frame INT_MAX", cmdSetHeroFrame, 2, INT_MAX, cmdHeroFrame, 1},
      {"speed 50 clamped", cmdSetHeroSpeed, 0, 50, cmdGetHeroSpeed, 20},
      {"speed 0 allowed", cmdSetHeroSpeed, 0, 0, cmdGetHeroSpeed, 0},
      {"speed INT_MIN", cmdSetHeroSpeed, 1, INT_MIN, cmdGetHeroSpeed, 0},
      {"speed 7", cmdSetHeroSpeed, 3, 7, cmdGetHeroSpeed, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(runcommandcall(c.setter, {c.rank, c.value}), 0);
    EXPECT_EQ(runcommandcall(c.getter, {c.rank}), c.want);
  }
  // The walk counter holds the frame times 2.
  runcommandcall(cmdSetHeroFrame, {1, 1});
  EXPECT_EQ(walker(1).walkframe, 2);
  // An odd counter lies between two frames and is halved downwards: 3 / 2 = 1.
  walkers[1].walkframe = 3;
  EXPECT_EQ(runcommandcall(cmdHeroFrame, {1}), 1);

  // Heights take any rank, as the nearest of 0..3.
  const struct {
    int rank, point;
  } heights[] = {{9, 15}, {-4, 0}, {INT_MIN, 0}, {INT_MAX, 15}, {2, 10}};
  for (const auto& h : heights) {
    for (TrailPoint& t : trail) t.z = 0;
    runcommandcall(cmdSetHeroZ, {h.rank, -5});
    // Only the hero's first point takes the height, and a negative height is stored as given.
    for (int p = 0; p < trailsize; ++p) EXPECT_EQ(point(p).z, p == h.point ? -5 : 0) << h.rank << " point " << p;
  }
}

TEST_F(WalkaboutCommands, TilesAreTrailPixelsOver20TruncatedTowardsZero) {
  // Truncation makes -19 tile 0 and -39 tile -1, where rounding down would give -1 and -2. The
  // positions go into point 5, the first of rank 1.
  const struct {
    int x, y, tx, ty;
  } cases[] = {{39, 40, 1, 2}, {0, 19, 0, 0}, {-19, -20, 0, -1}, {-39, 20, -1, 1}, {INT_MIN, INT_MAX, INT_MIN / 20, INT_MAX / 20}};
  for (const auto& c : cases) {
    trail[5].x = c.x;
    trail[5].y = c.y;
    EXPECT_EQ(runcommandcall(cmdHeroX, {1}), c.tx) << c.x;
    EXPECT_EQ(runcommandcall(cmdHeroY, {1}), c.ty) << c.y;
  }
}

TEST_F(WalkaboutCommands, SettingAPositionPutsTheHerosFivePointsOnTheTile) {
  // Pixels are the tile times 20 after the edge rule. Cropping takes (-3, 99) to tile (0, 9), so
  // (0, 180); wrapping takes (-1, 10) to (15, 0), so (300, 0). In the last row INT_MIN wraps to
  // column 0 and INT_MAX to row 7, which is pixel 140.
  const struct {
    const char* what;
    int edge, rank, tx, ty;
    int first, last, x, y;
  } cases[] = {
      {"rank 2: points 10 to 14", edgecrop, 2, 3, 4, 10, 14, 60, 80},
      {"rank 0: points 0 to 4", edgecrop, 0, 15, 9, 0, 4, 300, 180},
      {"rank 3: point 15 alone", edgecrop, 3, 1, 1, 15, 15, 20, 20},
      {"cropped", edgecrop, 1, -3, 99, 5, 9, 0, 180},
      {"cropped extremes", edgecrop, 1, INT_MAX, INT_MIN, 5, 9, 300, 0},
      {"wrapped", edgewrap, 1, -1, 10, 5, 9, 300, 0},
      {"wrapped extremes", edgewrap, 2, INT_MIN, INT_MAX, 10, 14, (INT_MIN % 16 + 16) % 16 * 20, INT_MAX % 10 * 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setmap(c.edge);
    // Put back for every row, since the row before has moved some points.
    for (int p = 0; p < trailsize; ++p) trail[static_cast<size_t>(p)] = TrailPoint{100 + p, 200 + p, 0, 2};
    EXPECT_EQ(runcommandcall(cmdSetHeroPosition, {c.rank, c.tx, c.ty}), 0);
    for (int p = 0; p < trailsize; ++p) {
      // Points of the other heroes must keep their place, and even the moved ones keep their
      // facing.
      const bool moved = p >= c.first && p <= c.last;
      EXPECT_EQ(point(p).x, moved ? c.x : 100 + p) << "point " << p;
      EXPECT_EQ(point(p).y, moved ? c.y : 200 + p) << "point " << p;
      EXPECT_EQ(point(p).dir, 2) << "point " << p;
    }
  }
}

TEST_F(WalkaboutCommands, RanksOutside0To3DoNothingAndReadZero) {
  // Facing, walk and frame are all nonzero, so a getter that fell back to a real hero would not
  // return 0.
  for (TrailPoint& t : trail) t.dir = 3;
  for (Walker& w : walkers) {
    w.stepx = 20;
    w.walkframe = 2;
  }
  const auto trailbefore = trail;
  std::vector<int> stepsbefore, speedsbefore;
  for (const Walker& w : walkers) {
    stepsbefore.push_back(w.stepx);
    speedsbefore.push_back(w.speed);
  }
  for (int rank : {-1, 4, INT_MIN, INT_MAX}) {
    for (const auto& [id, argc] : kCommands) {
      if (id == cmdSetHeroZ) continue;  // takes any rank
      // One list serves every command: the rank comes first, and resize cuts it to the command's
      // argument count.
      std::vector<int> args = {rank, 1, 1};
      args.resize(static_cast<size_t>(argc));
      EXPECT_EQ(runcommandcall(id, args), 0) << id << " rank " << rank;
    }
  }
  EXPECT_EQ(trail, trailbefore);
  for (int r = 0; r < activeslots; ++r) {
    EXPECT_EQ(walker(r).stepx, stepsbefore[static_cast<size_t>(r)]);
    EXPECT_EQ(walker(r).stepy, 0);
    EXPECT_EQ(walker(r).speed, speedsbefore[static_cast<size_t>(r)]);
    EXPECT_EQ(walker(r).walkframe, 2);
  }
}

// Walks carried out by the tick loop on an open 16 x 10 map: the leader
// starts on tile (5, 5) at 4 pixels a tick.
class WalkaboutTicks : public ::testing::Test {
 protected:
  void start(std::vector<ScriptNode> statements) {
    // The spec is left at its defaults, and the edge test relies on these giving the height in
    // kMapHigh.
    WorldMapSpec map;
    GameBuilder game = worldgame({map}, 5, 5);
    addscripts(game, {mainscript(std::move(statements))});
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    startworld(game, std::string("cmdwalkabouts_") + t->name());
    // Set only once the world is up, so that TearDown stops nothing that was not started.
    started_ = true;
    worldtick();  // the first frame fades in
    // The script starts in a cleared list after the fade-in tick, so that tick is not part of the
    // counts below.
    resetscripts();
    globals[0] = 0;
    ASSERT_EQ(startscript(1, currentscript + 1, 0, "test", 0), 1);
  }
  // Ticks until global 0 is set or `most` ran; the ticks that ran.
  static int ticksuntilset(int most) {
    int ticks = 0;
    while (globals[0] == 0 && ticks < most) {
      worldtick();
      ++ticks;
    }
    return ticks;
  }
  void TearDown() override {
    if (!started_) return;
    resetscripts();
    stopworld();
  }
  bool started_ = false;
};

TEST_F(WalkaboutTicks, AWalkEndsOnItsTileAndTheWaitingScriptGoesOn) {
  // Global 0 is set last because it ends the tick loop; by then global 1 already holds the tile
  // read after the wait.
  start({cmd(cmdWalkHero, {num(0), num(1), num(2)}), cmd(cmdWaitForHero, {num(0)}),
         setvar(gvar(1), cmd(cmdHeroX, {num(0)})), setvar(gvar(0), num(1))});
  // A tile is 20 pixels, so it takes 5 ticks at speed 4.
  EXPECT_EQ(ticksuntilset(30), 2 * 5 + 1) << "two tiles at 4 pixels a tick, then the script goes on";
  EXPECT_EQ(globals[1], 7);
  EXPECT_EQ(trail[0].x, 7 * 20);
  EXPECT_EQ(trail[0].y, 5 * 20);
  EXPECT_EQ(trail[0].dir, 1);
  EXPECT_EQ(walkers[0].stepx, 0);
}

// A walk of the least int is taken at its size: the leader walks down until
// the map's edge crops the walk and ends it.
TEST_F(WalkaboutTicks, AWalkOfTheLeastIntEndsAtTheMapsEdge) {
  // 2^29 tiles times 20 pixels wraps to INT_MIN, and a negative stepy means down, although
  // direction 0 normally walks up.
  start({cmd(cmdWalkHero, {num(0), num(0), num(1 << 29)}), cmd(cmdWaitForHero, {num(0)}),
         setvar(gvar(0), num(1))});
  // From row 5 to row 9 is 4 tiles, about 20 ticks, so 60 leaves ample room. Reaching it would
  // mean the walk never ended and waitforhero still held the script.
  EXPECT_LT(ticksuntilset(60), 60);
  EXPECT_EQ(trail[0].x, 5 * 20);
  EXPECT_EQ(trail[0].y, (kMapHigh - 1) * 20);
  EXPECT_EQ(walkers[0].stepy, 0);
}

}  // namespace
