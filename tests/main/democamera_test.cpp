// The demo's view of the hut through whole ticks of the tick loop: the
// first walk into the hut's yard glides the camera to the hut and back to
// the leader while the player waits; later walks there leave the camera on
// the leader.
#include <gtest/gtest.h>

#include <vector>

#include "builder_demo.h"
#include "builder_demo_camera.h"
#include "gamedata/general.h"
#include "gamedata/tilemaps.h"
#include "graphics/input.h"
#include "scripts/scriptslots.h"
#include "world/camera.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }  // every reading is past any deadline

constexpr int kMostTicks = 200;

bool playersuspended() { return (gen[genSuspendBits] >> suspendplayer & 1) != 0; }
bool midstep() { return walkers[0].stepx != 0 || walkers[0].stepy != 0; }
// The camera on the leader, as following it puts it (the meadow shows edge
// tiles beyond its edges, so nothing holds the camera on the map).
int followx() { return trail[0].x - 150; }
int followy() { return trail[0].y - 90; }

class DemoCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    startdemomap("democamera", fakeclock);
    worldtick();  // the first frame fades in
  }
  void TearDown() override {
    resetscripts();
    stopdemomap();
  }
  // Walks with the key held until the leader stands still on tile column tx.
  static bool walkto(int key, int tx) {
    for (int tick = 0; tick < kMostTicks; ++tick) {
      if (trail[0].x == tx * kTileSize && !midstep()) return true;
      if (!worldtick({key})) return false;
    }
    return false;
  }
};

TEST_F(DemoCamera, TheFirstWalkIntoTheYardShowsTheHutAndComesBack) {
  ASSERT_EQ(trail[0].x, kDemoStartX * kTileSize);
  ASSERT_EQ(trail[0].y, kDemoStartY * kTileSize);
  ASSERT_TRUE(walkto(scLeft, kDemoHutYardRight + 1));
  EXPECT_EQ(gen[genCameraMode], cameraHero) << "the yard is not reached yet";
  ASSERT_TRUE(walkto(scLeft, kDemoHutYardRight));

  // Holding the key all along: the player waits while the camera shows the hut.
  const int leaderx = trail[0].x, leadery = trail[0].y;
  bool reachedhut = false, suspended = false;
  int ticks = 0;
  for (; ticks < kMostTicks; ++ticks) {
    ASSERT_TRUE(worldtick({scLeft}));
    suspended = suspended || playersuspended();
    if (camerax == kDemoHutViewX && cameray == kDemoHutViewY) reachedhut = true;
    if (suspended && !playersuspended()) break;
    EXPECT_EQ(trail[0].x, leaderx) << "tick " << ticks;
    EXPECT_EQ(trail[0].y, leadery) << "tick " << ticks;
  }
  EXPECT_TRUE(suspended);
  EXPECT_TRUE(reachedhut);
  EXPECT_GT(ticks, kDemoHutViewTicks) << "the hut is shown for a while";
  EXPECT_LT(ticks, kMostTicks) << "the player goes on";
  EXPECT_EQ(globals[kDemoHutViewGlobal], 1);
  EXPECT_EQ(gen[genCameraMode], cameraHero);
  EXPECT_EQ(gen[genCameraArg1], 0) << "the camera follows the leader again";
  EXPECT_EQ(camerax, followx());
  EXPECT_EQ(cameray, followy());

  // Back out of the yard and in again: the camera stays on the leader.
  ASSERT_TRUE(walkto(scRight, kDemoHutYardRight + 1));
  ASSERT_TRUE(walkto(scLeft, kDemoHutYardRight));
  for (int tick = 0; tick < kDemoHutViewTicks; ++tick) {
    ASSERT_TRUE(worldtick());
    EXPECT_FALSE(playersuspended());
    EXPECT_EQ(gen[genCameraMode], cameraHero);
  }
  EXPECT_EQ(camerax, followx());
}

}  // namespace
