// The camera: following, panning, gliding, kept on a cropped map and
// wrapped round a wrapping one.
#include <gtest/gtest.h>

#include <climits>

#include "gamedata/general.h"
#include "world/camera.h"
#include "world/walls.h"
#include "worldstate.h"

namespace {

class Camera : public WorldState {
 protected:
  void mode(int m, int a1 = 0, int a2 = 0, int a3 = 0, int a4 = 0) {
    gen[genCameraMode] = m;
    gen[genCameraArg1] = a1;
    gen[genCameraArg2] = a2;
    gen[genCameraArg3] = a3;
    gen[genCameraArg4] = a4;
  }
};

TEST_F(Camera, FollowsTheLeaderOnASmallCroppedMap) {
  // 10 tiles wide: the camera takes the negative bound while the leader is at
  // x 40 or more and 0 while it is at 0 or 20.
  setmap({}, edgecrop);
  maptilewidth = 10;
  const struct {
    int x, want;
  } cases[] = {{0, 0}, {20, 0}, {40, -120}, {100, -120}, {180, -120}};
  for (const auto& c : cases) {
    trail[0].x = c.x;
    updatecamera();
    EXPECT_EQ(camerax, c.want) << c.x;
  }
}

TEST_F(Camera, FollowsATrailSlotOrAnNpcAndIgnoresBadOnes) {
  setmap({}, edgecrop, 100, 100);
  trail[10].x = 1000;
  trail[10].y = 800;
  mode(cameraHero, 10);
  updatecamera();
  EXPECT_EQ(camerax, 1000 - 160 + 10);
  EXPECT_EQ(cameray, 800 - 100 + 10);
  npcl[299].x = 500;
  npcl[299].y = 400;
  mode(cameraNpc, 299);
  updatecamera();
  EXPECT_EQ(camerax, 350);
  EXPECT_EQ(cameray, 310);
  // Numbers from scripts and saves beyond the trail or the NPCs leave it be.
  const std::vector<std::pair<int, int>> bad = {{cameraHero, 16}, {cameraHero, -1}, {cameraNpc, 300}, {cameraNpc, -2}};
  for (const auto& [m, arg] : bad) {
    mode(m, arg);
    updatecamera();
    EXPECT_EQ(camerax, 350) << m << " " << arg;
    EXPECT_EQ(cameray, 310) << m << " " << arg;
  }
}

TEST_F(Camera, PanningStopsAfterItsSteps) {
  setmap({}, edgecrop, 100, 100);
  camerax = cameray = 200;
  mode(cameraPan, dirRight, 3, 5);
  std::vector<int> xs;
  for (int i = 0; i < 4; ++i) {
    updatecamera();
    xs.push_back(camerax);
  }
  EXPECT_EQ(xs, (std::vector<int>{205, 210, 215, 215}));
  EXPECT_EQ(gen[genCameraMode], cameraStopped);
  // Hitting the edge of the map stops a pan at once.
  camerax = 2;
  mode(cameraPan, dirLeft, 3, 5);
  updatecamera();
  EXPECT_EQ(camerax, 0);
  EXPECT_EQ(gen[genCameraMode], cameraStopped);
  // The debug nudge is one pan step of 5 pixels.
  gen[genCameraArg1] = dirDown;
  nudgecamera();
  updatecamera();
  EXPECT_EQ(cameray, 205);
  EXPECT_EQ(gen[genCameraMode], cameraStopped);
}

TEST_F(Camera, Gliding) {
  setmap({}, edgecrop, 100, 100);
  camerax = cameray = 100;
  mode(cameraGlide, 130, 400, 10, 0);  // a y speed of 0 jumps to the target at once
  updatecamera();
  EXPECT_EQ(camerax, 110);
  EXPECT_EQ(cameray, 400);
  EXPECT_EQ(gen[genCameraArg4], 0);
  updatecamera();
  updatecamera();
  EXPECT_EQ(camerax, 130);
  EXPECT_EQ(gen[genCameraMode], cameraStopped);
  // A glide toward beyond the map stops at the edge.
  mode(cameraGlide, -50, 400, 40, 0);
  for (int i = 0; i < 4; ++i) updatecamera();
  EXPECT_EQ(camerax, 0);
  EXPECT_EQ(gen[genCameraMode], cameraStopped);
}

TEST_F(Camera, WrapsRoundAWrappingMap) {
  setmap({}, edgewrap);
  int x = -170, y = 400;
  confinecamera(x, y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 0);
  x = -160;
  confinecamera(x, y);
  EXPECT_EQ(x, -160);
  // The default-edge-tile mode leaves the camera alone.
  setmap({}, edgedefaulttile);
  x = -170, y = 9000;
  confinecamera(x, y);
  EXPECT_EQ(x, -170);
  EXPECT_EQ(y, 9000);
}

// Script words and save data may put the camera, its targets and steps
// anywhere in the int range: every move stops at the ends of the range.
TEST_F(Camera, ExtremeWordsNeitherOverflowNorWrap) {
  setmap({}, edgedefaulttile, 100, 100);  // nothing confines the camera here
  camerax = INT_MAX - 3;
  cameray = INT_MIN + 3;
  mode(cameraPan, dirRight, 2, INT_MAX);
  updatecamera();
  EXPECT_EQ(camerax, INT_MAX);
  mode(cameraPan, dirUp, 2, INT_MAX);
  updatecamera();
  EXPECT_EQ(cameray, INT_MIN);
  camerax = 0;
  mode(cameraPan, dirLeft, 2, INT_MIN);
  updatecamera();
  EXPECT_EQ(camerax, INT_MAX) << "a negative step to the left moves right";
  // A glide across the whole range moves by its speed.
  camerax = INT_MIN;
  cameray = 0;
  mode(cameraGlide, INT_MAX, 0, 7, 0);
  updatecamera();
  EXPECT_EQ(camerax, INT_MIN + 7);
  EXPECT_EQ(gen[genCameraMode], cameraGlide);
  // Following an NPC placed at the end of the range.
  npcl[0].x = INT_MIN;
  npcl[0].y = INT_MIN + 50;
  mode(cameraNpc, 0);
  updatecamera();
  EXPECT_EQ(camerax, INT_MIN);
  EXPECT_EQ(cameray, INT_MIN);
  // On a wrapping map of 100 tiles (2000 pixels) every position wraps into
  // -160..1839.
  setmap({}, edgewrap, 100, 100);
  const struct {
    int in, want;
  } wraps[] = {{INT_MAX, static_cast<int>((int64_t{INT_MAX} + 160) % 2000 - 160)},
               {INT_MIN, static_cast<int>(((int64_t{INT_MIN} + 160) % 2000 + 2000) % 2000 - 160)},
               {-161, 1839},
               {1840, -160}};
  for (const auto& c : wraps) {
    int x = c.in, y = c.in;
    confinecamera(x, y);
    EXPECT_EQ(x, c.want) << c.in;
    EXPECT_EQ(y, c.want) << c.in;
  }
}

}  // namespace
