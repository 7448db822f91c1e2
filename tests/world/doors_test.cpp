// Doors and door links: the door the leader stands on or one named by
// number, links chosen by their tag conditions, bad numbers from data, and
// the arrival on the destination door.
#include <gtest/gtest.h>

#include "gamedata/general.h"
#include "world/doors.h"
#include "world/gamestate.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "world/vehiclestate.h"
#include "worldgame.h"

namespace {

class Doors : public WorldGame {
 protected:
  void SetUp() override {
    WorldMapSpec meadow, hut, cave;
    // Door 0 at tile (2, 3), door 1 missing, door 99 at (9, 9); y is stored one greater.
    meadow.doors = std::vector<Door>(100, Door{});
    meadow.doors[0] = {2, 4, 1};
    meadow.doors[1] = {5, 6, 0};
    meadow.doors[99] = {9, 10, 1};
    meadow.links = {
        {0, 2, 1, 5, 0},       // door 0 to the hut's door 2 while tag 5 is on
        {0, 0, 2, -6, 0},      // else to the cave while tag 6 is off
        {99, 150, 1, 0, 0},    // a destination door beyond the 100
        {99, 1, 7, 0, 0},      // a map the game does not have
        {99, 1, 1, 0, 0},
        {3, 0, 0, 0, 0},       // a link back to the meadow
    };
    meadow.doors[3] = {12, 8, 1};
    hut.doors = std::vector<Door>(3, Door{});
    hut.doors[1] = {1, 2, 1};
    hut.doors[2] = {4, 7, 1};
    cave.doors = {Door{8, 9, 1}};
    start(worldgame({meadow, hut, cave}, 1, 1));
  }
  static void leaderat(int tx, int ty) {
    trail[0].x = tx * 20;
    trail[0].y = ty * 20;
  }
  static std::array<int, 3> where() { return {gamerecord.mapnum, trail[0].x, trail[0].y}; }
};

TEST_F(Doors, TheLinkIsChosenByItsTags) {
  settag(5, 1);
  leaderat(2, 3);
  trydoor(0);
  EXPECT_EQ(where(), (std::array<int, 3>{1, 80, 120}));  // door 2 of the hut: (4, 7 - 1)
  EXPECT_EQ(fadeinpending, 2);
  EXPECT_EQ(trail[15].x, 80);
  gamerecord.mapnum = 0;
  setupmap(0, 0);
  settag(5, 0);
  trydoor(1);  // door number + 1
  EXPECT_EQ(where(), (std::array<int, 3>{2, 160, 160}));
  // Neither link's tags hold: nothing happens, no fade.
  gamerecord.mapnum = 0;
  setupmap(0, 0);
  settag(6, 1);
  fadeinpending = 0;
  leaderat(2, 3);
  trydoor(0);
  EXPECT_EQ(where(), (std::array<int, 3>{0, 40, 60}));
  EXPECT_EQ(fadeinpending, 0);
}

TEST_F(Doors, BadLinksAreSkipped) {
  trydoor(100);
  EXPECT_EQ(where(), (std::array<int, 3>{1, 20, 20}));
}

TEST_F(Doors, BadAndMissingDoorsDoNothing) {
  leaderat(6, 6);
  for (int door : {2, 101, 1000, -1, -200}) {
    trydoor(door);
    EXPECT_EQ(where(), (std::array<int, 3>{0, 120, 120})) << door;
  }
  trydoor(0);  // no door under the leader
  EXPECT_EQ(gamerecord.mapnum, 0);
}

TEST_F(Doors, RidingAVehicle) {
  vehiclestate.active = -1;
  settag(5, 1);
  leaderat(2, 3);
  trydoor(0);  // doors are not walked into while riding...
  EXPECT_EQ(gamerecord.mapnum, 0);
  trydoor(1);  // ...but a door given by number still works
  EXPECT_EQ(gamerecord.mapnum, 1);
}

TEST_F(Doors, ADoorToTheSameMapKeepsTheVehicleAndItsHeight) {
  vehiclestate.active = -1;
  vehiclestate.def.flags[vehflagUseDoors] = -1;
  vehiclestate.def.elevation = 12;
  vehiclestate.def.speed = 3;
  leaderat(12, 7);
  trydoor(0);
  EXPECT_EQ(where(), (std::array<int, 3>{0, 40, 60}));
  for (int slot : {0, 5, 10, 15}) EXPECT_EQ(trail[static_cast<size_t>(slot)].z, 12) << slot;
  EXPECT_EQ(walkers[0].speed, 10);  // a stored speed of 3 is 10
  EXPECT_EQ(gamerecord.keepvehicle, 0);
}

}  // namespace
