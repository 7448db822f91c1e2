// Vehicles on a built game: the rise and fall heights tick by tick, the
// dismount test, a vehicle that cannot move, a vehicle NPC number from a save
// that names no NPC, and the forced dismount.
#include <gtest/gtest.h>

#include <vector>

#include "gamedata/tilemaps.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/vehicles.h"
#include "world/vehiclestate.h"
#include "world/walls.h"
#include "worldgame.h"

namespace {

class Vehicles : public WorldGame {
 protected:
  void SetUp() override {
    WorldMapSpec meadow;
    meadow.npcs = {{0, 3, 3, 1, 2, 0}};
    meadow.npcdefs = {NpcDefinition{}};
    start(worldgame({meadow}, 3, 3, 1));
    resetvehiclestate(vehiclestate);
    vehiclestate.active = -1;
    vehiclestate.npc = 0;
    vehiclestate.def.elevation = 20;
  }
};

TEST_F(Vehicles, RiseAndFallTickByTick) {
  struct Step { int z; int rising, falling, dismount, cleanup; };
  vehiclestate.rising = -1;
  const Step rise[] = {{4, -1, 0, 0, 0}, {8, -1, 0, 0, 0}, {12, -1, 0, 0, 0}, {16, -1, 0, 0, 0},
                       {18, -1, 0, 0, 0}, {19, -1, 0, 0, 0}, {20, 0, 0, 0, 0}};
  for (const Step& s : rise) {
    vehicletick();
    EXPECT_EQ((std::vector<int>{trail[0].z, vehiclestate.rising, vehiclestate.falling, vehiclestate.dismount, vehiclestate.cleanup}),
              (std::vector<int>{s.z, s.rising, s.falling, s.dismount, s.cleanup}));
  }
  vehiclestate.falling = -1;
  const Step fall[] = {{19, 0, -1, 0, 0}, {18, 0, -1, 0, 0}, {17, 0, -1, 0, 0}, {15, 0, -1, 0, 0},
                       {13, 0, -1, 0, 0}, {9, 0, -1, 0, 0}, {5, 0, -1, 0, 0}, {1, 0, -1, 0, 0},
                       {0, 0, 0, 0, 0}};  // -3 becomes 0; dismount and cleanup follow in the same tick
  for (const Step& s : fall) {
    vehicletick();
    EXPECT_EQ((std::vector<int>{trail[0].z, vehiclestate.rising, vehiclestate.falling, vehiclestate.dismount, vehiclestate.cleanup}),
              (std::vector<int>{s.z, s.rising, s.falling, s.dismount, s.cleanup}));
  }
  EXPECT_EQ(vehiclestate.active, 0) << "the cleanup leaves the party on foot";
}

TEST_F(Vehicles, ARefusedDismountTakesOffAgain) {
  vehiclestate.def.dismount_to = 1;  // needs vehicle bit A, which the open ground lacks
  vehiclestate.dismount = -1;
  vehicletick();
  EXPECT_EQ(vehiclestate.rising, -1);
  EXPECT_EQ(vehiclestate.cleanup, 0);
}

// A vehicle whose speed is 0 or below cannot carry the party a pixel: each
// gather still ends (the leader is put on the point) and no step is started
// that such a speed could never end, so the party is never held busy.
TEST_F(Vehicles, ASpeedOfZeroOrBelowNeverHoldsThePartyBusy) {
  enum class Phase { dismountahead, landahead, leave };
  struct Case {
    const char* what;
    Phase phase;
    int speed;  // the riding speed, or for the steps on foot the restored one
  } cases[] = {
      {"landing ahead at speed 0", Phase::landahead, 0},
      {"landing ahead at speed -3", Phase::landahead, -3},
      {"walking ahead after the dismount at speed 0", Phase::dismountahead, 0},
      {"leaving, then walking ahead at speed -1", Phase::leave, -1},
  };
  for (const Case& c : cases) {
    stop();
    SetUp();
    vehiclestate.def.elevation = 0;
    vehiclestate.def.flags[vehflagDismountAhead] = -1;
    for (Walker& w : walkers) w.stepx = w.stepy = 0;
    trail[0].dir = dirRight;
    const int x = trail[0].x, y = trail[0].y;
    if (c.phase == Phase::landahead) {
      vehiclestate.def.flags[vehflagLandAhead] = -1;
      walkers[0].speed = c.speed;
      vehiclestate.old_speed = 4;
      vehiclestate.dismount = -1;
      for (int tick = 0; tick < 3 && vehiclestate.active; ++tick) vehicletick();
      EXPECT_EQ(vehiclestate.active, 0) << c.what;
      EXPECT_EQ(trail[0].x, x + kTileSize) << c.what << ": the party lands on the tile ahead";
    } else {
      vehiclestate.old_speed = c.speed;
      if (c.phase == Phase::dismountahead) {
        vehiclestate.cleanup = -1;
        vehicletick();
      } else {
        leavevehicle();
      }
      EXPECT_EQ(vehiclestate.active, 0) << c.what;
      EXPECT_EQ(walkers[0].speed, c.speed) << c.what;
      EXPECT_EQ(walkers[0].stepx, 0) << c.what << ": no step the leader could not end";
      EXPECT_EQ(trail[0].x, x) << c.what;
    }
    EXPECT_EQ(trail[0].y, y) << c.what;
    EXPECT_EQ(vehiclebusy(), 0) << c.what;
  }
}

TEST_F(Vehicles, AVehicleNpcBeyondTheInstancesPutsThePartyOnFoot) {
  vehiclestate.npc = 300;
  EXPECT_EQ(vehicletick(), 0);
  EXPECT_EQ(vehiclestate.active, 0);
}

TEST_F(Vehicles, LeavingBringsThePartyDown) {
  for (TrailPoint& t : trail) t.z = 20;
  vehiclestate.def.on_dismount = -7;
  leavevehicle();
  EXPECT_EQ(vehiclestate.active, 0);
  for (const TrailPoint& t : trail) EXPECT_EQ(t.z, 0);
  ASSERT_FALSE(startedscripts.empty());
  EXPECT_EQ(startedscripts[0].label, "dismount");
}

}  // namespace
