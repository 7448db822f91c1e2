// The demo's horse through whole ticks of the tick loop: boarding it, riding
// it with its rider shown, its menu button, and dismounting; and the same
// horse given a speed of 0 or below, which stays where it is but can still be
// left and its menu opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_demo.h"
#include "builder_records.h"
#include "gamedata/tilemaps.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "menus/menustack.h"
#include "world/gamestate.h"
#include "world/npcs.h"
#include "world/playstate.h"
#include "world/vehiclestate.h"
#include "world/walls.h"
#include "worldharness.h"

namespace {

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }  // every reading is past any deadline

constexpr int kHorseNpc = 5;       // the horse's NPC instance on the meadow
constexpr int kHeroHair = 0xe5;    // the leader's hair colour, at (10, 2) of its sprite
constexpr int kWalkingSpeed = 4;

const int kHorseX = kDemoHorseX * kTileSize, kHorseY = kDemoHorseY * kTileSize;

class DemoHorse : public ::testing::Test {
 protected:
  // The demo (or game) with both heroes, the party beside the horse and
  // facing it, past the first frame's fade-in.
  void start(const GameBuilder* game = nullptr) {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    startdemomap(std::string("demohorse_") + t->name() + std::to_string(runs++), fakeclock, game, true);
    started = true;
    worldtick();
    for (TrailPoint& p : trail) {
      p.x = kHorseX + kTileSize;
      p.y = kHorseY;
      p.dir = dirLeft;
    }
  }
  void stop() {
    if (started) stopdemomap();
    started = false;
  }
  void TearDown() override { stop(); }
  // Ticks with the key held until the party is no longer busy boarding or
  // dismounting; false when that does not happen within a second's ticks.
  static bool settle(const std::vector<int>& held = {}) {
    for (int tick = 0; tick < 20; ++tick) {
      if (!worldtick(held)) return false;
      if (!vehiclebusy()) return true;
    }
    return false;
  }
  static bool midstep() { return walkers[0].stepx != 0 || walkers[0].stepy != 0; }
  // The colour on screen at (10, 2) of the leader's sprite.
  static int leaderpixel() {
    const Frame* page = pageframe(visiblepage);
    const int x = trail[0].x - camerax + 10, y = trail[0].y - cameray + 2;
    return page->img[y * page->pitch + x];
  }
  bool started = false;
  int runs = 0;
};

TEST_F(DemoHorse, BoardRideAndDismount) {
  start();
  // Boarding: the party walks onto the horse and rides it at its speed.
  ASSERT_TRUE(worldtick({scSpace}));
  EXPECT_EQ(vehiclestate.active, -1);
  EXPECT_EQ(vehiclestate.npc, kHorseNpc);
  ASSERT_TRUE(settle());
  EXPECT_EQ(walkers[0].speed, 5);
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(trail[static_cast<size_t>(m * membertrailgap)].x, kHorseX) << "member " << m;
    EXPECT_EQ(trail[static_cast<size_t>(m * membertrailgap)].y, kHorseY) << "member " << m;
  }
  EXPECT_EQ(leaderpixel(), kHeroHair) << "the rider is drawn on the horse";

  // Riding one tile left, the horse under the party.
  ASSERT_TRUE(worldticks(4, {scLeft}));
  ASSERT_TRUE(worldtick());
  EXPECT_EQ(trail[0].x, kHorseX - kTileSize);
  EXPECT_FALSE(midstep());
  EXPECT_EQ(npcl[kHorseNpc].x, kHorseX - kTileSize);
  EXPECT_EQ(leaderpixel(), kHeroHair);

  // The cancel key opens the main menu while riding, and closes it again.
  ASSERT_TRUE(worldtick({scEsc}));
  EXPECT_EQ(topmenuindex, 0);
  ASSERT_TRUE(worldtick());
  ASSERT_TRUE(worldtick({scEsc}));
  EXPECT_EQ(topmenuindex, -1);
  EXPECT_EQ(vehiclestate.active, -1);

  // The use key dismounts; the party walks on at its own speed, the horse stays.
  ASSERT_TRUE(worldtick({scSpace}));
  ASSERT_TRUE(settle());
  EXPECT_EQ(vehiclestate.active, 0);
  EXPECT_EQ(walkers[0].speed, kWalkingSpeed);
  ASSERT_TRUE(worldticks(5, {scRight}));
  EXPECT_EQ(trail[0].x, kHorseX);
  EXPECT_EQ(npcl[kHorseNpc].x, kHorseX - kTileSize);
  EXPECT_EQ(npcl[kHorseNpc].y, kHorseY);
}

// A horse that cannot move: the arrow keys turn the party on it but start no
// step, and the buttons still open the menu and dismount, on the spot or on
// the tile ahead.
TEST_F(DemoHorse, AHorseOfSpeedZeroOrBelowStaysButCanBeLeft) {
  struct Case {
    const char* what;
    int speed;
    bool landahead;
  } cases[] = {
      {"speed 0", 0, false},
      {"speed -3", -3, false},
      {"speed 0, landing on the tile ahead", 0, true},
  };
  for (const Case& c : cases) {
    GameBuilder game = demogame();
    VehicleDefinition horse;
    horse.speed = c.speed;
    horse.use_button = 0;
    horse.menu_button = -1;
    horse.flags[vehflagDrawLeader] = -1;
    horse.flags[vehflagDismountAhead] = horse.flags[vehflagLandAhead] = c.landahead ? -1 : 0;
    setvehiclerecord(game, 0, horse);
    start(&game);
    ASSERT_TRUE(worldtick({scSpace})) << c.what;
    ASSERT_TRUE(settle()) << c.what;
    EXPECT_EQ(vehiclestate.active, -1) << c.what;
    ASSERT_TRUE(worldticks(8, {scDown})) << c.what;
    EXPECT_EQ(trail[0].y, kHorseY) << c.what;
    EXPECT_EQ(trail[0].dir, dirDown) << c.what << ": the party turns";
    EXPECT_FALSE(midstep()) << c.what;
    ASSERT_TRUE(worldtick({scEsc})) << c.what;
    EXPECT_EQ(topmenuindex, 0) << c.what;
    ASSERT_TRUE(worldtick()) << c.what;
    ASSERT_TRUE(worldtick({scEsc})) << c.what;
    EXPECT_EQ(topmenuindex, -1) << c.what;
    ASSERT_TRUE(worldtick({scLeft})) << c.what;  // faces the open tile to the left
    ASSERT_TRUE(worldtick({scSpace})) << c.what;
    ASSERT_TRUE(settle()) << c.what;
    EXPECT_EQ(vehiclestate.active, 0) << c.what;
    EXPECT_EQ(trail[0].x, c.landahead ? kHorseX - kTileSize : kHorseX) << c.what;
    EXPECT_EQ(trail[0].y, kHorseY) << c.what;
    ASSERT_TRUE(worldticks(5, {scDown})) << c.what;
    EXPECT_EQ(trail[0].y, kHorseY + kTileSize) << c.what << ": on foot again";
    stop();
  }
}

}  // namespace
