// The camera commands through the runner: the mode words each one sets, the
// glide target kept on the map, extreme arguments, and a pan and a glide
// carried out by whole ticks until waitforcamera lets its script go on.
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "builder_commandcalls.h"
#include "builder_world.h"
#include "gamedata/general.h"
#include "scripts/commandids.h"
#include "scripts/scriptslots.h"
#include "scripttest.h"
#include "world/camera.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

using namespace sc;
using Words = std::array<int, 5>;  // general words 45..49

// Runs single camera commands through small calling scripts and compares the five camera words
// they leave. No ticks pass here, so these tests see what a command asks for, not the movement.
class CameraCommands : public ScriptTest {
 protected:
  // The number beside each command is how many arguments its calling script passes on. gmap needs
  // its 64 entries before setmap writes the edge mode into it.
  void SetUp() override {
    ScriptTest::SetUp();
    usescripts({commandcallscript(cmdCameraFollowsHero, 1), commandcallscript(cmdPanCamera, 3),
                commandcallscript(cmdFocusCamera, 3), commandcallscript(cmdMapWidth, 0),
                commandcallscript(cmdMapHeight, 0)});
    gmap.assign(64, 0);
    setmap(edgecrop, 100, 100);
    camerax = cameray = 0;
  }
  // The map globals outlive the test, so they are put back to an empty map before the base class
  // cleans up.
  void TearDown() override {
    maptilewidth = maptileheight = 0;
    gmap.assign(1, 0);
    ScriptTest::TearDown();
  }
  static void setmap(int edge, int wide, int high) {
    gmap[gmapEdgeMode] = edge;
    maptilewidth = wide;
    maptileheight = high;
  }
  // The camera words after the command, which gives no value.
  Words after(int command, const std::vector<int>& args, const Words& before = {9, 9, 9, 9, 9}) {
    // Filling the words with 9 first makes those a command leaves alone visible: they still read 9
    // afterwards.
    for (int w = 0; w < 5; ++w) gen[static_cast<size_t>(genCameraMode + w)] = before[static_cast<size_t>(w)];
    EXPECT_EQ(runcommandcall(command, args), 0);
    Words words{};
    for (int w = 0; w < 5; ++w) words[static_cast<size_t>(w)] = gen[static_cast<size_t>(genCameraMode + w)];
    return words;
  }
};

// Each rank is 5 trail points further back, held to 0..15: rank 2 gives 10, and rank 7 gives 15
// rather than 35. INT_MAX must also end at 15, though five times it does not fit an int.
TEST_F(CameraCommands, FollowingAHeroTakesTheRanksTrailPoint) {
  const struct {
    int rank, point;
  } cases[] = {{0, 0}, {2, 10}, {7, 15}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rank);
    EXPECT_EQ(after(cmdCameraFollowsHero, {c.rank}), (Words{cameraHero, c.point, 9, 9, 9}));
  }
}

// Steps are distance times 20 pixels divided by the step, with halves rounded to the even number,
// so 0.5 gives 0 and 2.5 gives 2. Direction is held to 0..3, distance to at least 0 and step to at
// least 1. With distance and step both INT_MAX the answer is 20, so the product needs more room
// than an int.
TEST_F(CameraCommands, PanningSetsDirectionStepsAndStep) {
  const struct {
    int direction, distance, step;
    int worddirection, steps, wordstep;
  } cases[] = {
      {1, 3, 7, 1, 9, 7},                    // round(60 / 7)
      {0, 5, 0, 0, 100, 1},                  // the step raised to 1 pixel
      {2, 1, 40, 2, 0, 40},                  // 0.5 rounds to 0
      {2, 3, 40, 2, 2, 40},                  // 1.5 rounds to 2
      {2, 5, 40, 2, 2, 40},                  // 2.5 rounds to 2
      {-5, -1, -3, 0, 0, 1},                 // everything raised to its least
      {9, INT_MAX, 1, 3, INT_MAX, 1},        // the steps saturate
      {INT_MIN, INT_MAX, INT_MAX, 0, 20, INT_MAX},
      {INT_MAX, INT_MIN, INT_MIN, 3, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.distance) + " " + std::to_string(c.step));
    EXPECT_EQ(after(cmdPanCamera, {c.direction, c.distance, c.step}),
              (Words{cameraPan, c.worddirection, c.steps, c.wordstep, 9}));
  }
}

// The target is the view's top left corner with the tile centred: tile 30 gives 30 * 20 - 150 =
// 450 across and 30 * 20 - 90 = 510 down. An axis whose target is cropped gets speed 0, while the
// other keeps its own. When wrapping, the tile's centre is wrapped before half the screen is taken
// off, so a target can be negative: 4010 becomes 10, then -150. Uncropped, speed INT_MIN becomes
// INT_MAX, as its magnitude does not fit an int.
TEST_F(CameraCommands, FocusingGlidesToATargetKeptOnTheMap) {
  const struct {
    const char* what;
    int edge, wide, high;
    int tx, ty, speed;
    Words words;
  } cases[] = {
      {"cropped on both axes", edgecrop, 100, 10, 5, 4, -4, {cameraGlide, 0, 0, 0, 0}},
      {"inside the map", edgecrop, 100, 100, 30, 30, 3, {cameraGlide, 450, 510, 3, 3}},
      {"cropped in x only", edgecrop, 100, 100, 1, 30, 3, {cameraGlide, 0, 510, 0, 3}},
      {"beyond the far edges", edgecrop, 100, 100, INT_MAX, INT_MAX, INT_MIN,
       {cameraGlide, 2000 - 320, 2000 - 200, 0, 0}},
      {"wrapped", edgewrap, 100, 100, 200, -10, 3, {cameraGlide, 4010 % 2000 - 160, 2000 - 130 - 160, 3, 3}},
      {"edge tile mode leaves the target", edgedefaulttile, 100, 100, INT_MAX, INT_MIN, INT_MIN,
       {cameraGlide, INT_MAX, INT_MIN, INT_MAX, INT_MAX}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setmap(c.edge, c.wide, c.high);
    EXPECT_EQ(after(cmdFocusCamera, {c.tx, c.ty, c.speed}), c.words);
  }
}

// An empty map reports 0 by 0.
TEST_F(CameraCommands, MapSize) {
  setmap(edgecrop, 32, 20);
  EXPECT_EQ(runcommandcall(cmdMapWidth, {}), 32);
  EXPECT_EQ(runcommandcall(cmdMapHeight, {}), 20);
  setmap(edgecrop, 0, 0);
  EXPECT_EQ(runcommandcall(cmdMapWidth, {}), 0);
  EXPECT_EQ(runcommandcall(cmdMapHeight, {}), 0);
}

// A pan and then a glide, each waited for, carried out by the tick loop.
TEST(CameraCommandTicks, APanAndAGlideEndAndTheScriptGoesOn) {
  constexpr int kPanTicks = 8;  // 2 tiles in steps of 5 pixels
  WorldMapSpec map;
  // 40 by 20 tiles are 800 by 400 pixels, larger than the 320 by 200 view, so the camera has room
  // to move both ways.
  map.pass = std::vector<std::string>(20, std::string(40, '.'));
  GameBuilder game = worldgame({map}, 5, 5);
  // The pan's end position is stored before global 0 is set, because the test loop stops on that
  // flag and the glide then moves the camera on.
  addscripts(game, {mainscript({cmd(cmdPanCamera, {num(1), num(2), num(5)}), cmd(cmdWaitForCamera),
                                setvar(gvar(2), cmd(cmdCameraPixelX)), setvar(gvar(3), cmd(cmdCameraPixelY)),
                                setvar(gvar(0), num(1)), cmd(cmdFocusCamera, {num(20), num(8), num(30)}),
                                cmd(cmdWaitForCamera), setvar(gvar(1), num(1))})});
  startworld(game, "cmdcamera_ticks");
  worldtick();  // the first frame fades in
  ASSERT_EQ(camerax, 0) << "the camera follows the leader at tile 5, held at the map's edge";
  ASSERT_EQ(cameray, 5 * 20 - 100 + 10);
  // Start from an empty script stack with both flags cleared, so the ticks counted below belong to
  // this run.
  resetscripts();
  ASSERT_EQ(startscript(1, currentscript + 1, 0, "test", 0), 1);
  globals[0] = globals[1] = 0;
  int ticks = 0;
  // The limit turns a pan that never ends into a failed check instead of a hang.
  while (globals[0] == 0 && ticks < 20) {
    worldtick();
    ++ticks;
  }
  EXPECT_EQ(ticks, kPanTicks + 1) << "the script goes on the tick after the pan's last step";
  EXPECT_EQ(globals[2], 40) << "where the pan ended";
  EXPECT_EQ(globals[3], 10);
  // The tick count carries on from the pan. From (40, 10) to (250, 70) at 30 pixels a tick, the
  // glide needs 7 ticks across and 2 down, well within the limit.
  while (currentscript >= 0 && ticks < 60) {
    worldtick();
    ++ticks;
  }
  EXPECT_EQ(globals[1], 1);
  // Neither axis is cropped: the furthest corner on this map is (480, 200).
  EXPECT_EQ(camerax, 20 * 20 - 150);
  EXPECT_EQ(cameray, 8 * 20 - 90);
  EXPECT_EQ(gen[genCameraMode], cameraStopped);
  resetscripts();
  stopworld();
}

}  // namespace
