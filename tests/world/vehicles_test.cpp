// Vehicles on a built game: the rise and fall heights tick by tick, the
// dismount test, a vehicle that cannot move, a vehicle NPC number from a save
// that names no NPC, and the forced dismount.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/commandline.h"
#include "builder_records.h"
#include "graphics/input.h"
#include "menus/menustack.h"
#include "scriptassembler.h"
#include "scripts/scriptslots.h"
#include "gamedata/tilemaps.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/tags.h"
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

// Boarding and riding through whole ticks of a built game, its scripts run
// for real: the party walks onto the horse at speed 10, rides at the horse's
// speed with the horse under it, the use button runs the horse's script
// (not while a step is under way), and the cancel button, set to dismount,
// puts the party back on foot at its own speed.
class Riding : public ::testing::Test {
 protected:
  static constexpr int kUseScript = 7, kMountScript = 8, kDismountScript = 9, kRidingTag = 20;

  void SetUp() override {
    WorldMapSpec meadow;
    NpcDefinition horse;
    horse.vehicle = 1;  // vehicle record 0
    meadow.npcdefs = {horse};
    meadow.npcs = {{0, 6, 5, 1, 2, 0}};
    GameBuilder game = worldgame({meadow}, 5, 5);
    VehicleDefinition veh;
    veh.speed = 5;
    veh.use_button = kUseScript;
    veh.menu_button = 0;  // dismount
    veh.riding_tag = kRidingTag;
    veh.on_mount = -kMountScript;
    veh.on_dismount = -kDismountScript;
    setvehiclerecord(game, 0, veh);
    // Each script counts its runs in the global of its own number.
    std::vector<ScriptDef> scripts;
    for (int id : {kUseScript, kMountScript, kDismountScript}) {
      ScriptDef def;
      def.id = id;
      def.root = sc::do_({sc::inc(sc::gvar(id), sc::num(1))});
      scripts.push_back(def);
    }
    addscripts(game, scripts);
    savedlevel = errorsuppresslevel;
    errorsuppresslevel = 99;  // a script error is logged, no screen waits for a key
    resetscripts();
    startworld(game, std::string("riding_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::fill(globals.begin(), globals.end(), 0);
    worldtick();  // the first frame fades in
  }
  void TearDown() override {
    stopworld();
    resetscripts();
    errorsuppresslevel = savedlevel;
  }
  static void press(int key, int ticks) { worldticks(ticks, key ? std::vector<int>{key} : std::vector<int>{}); }
  static int g(int id) { return globals[static_cast<size_t>(id)]; }
  int savedlevel = 0;
};

TEST_F(Riding, BoardRideUseTheButtonsAndDismount) {
  // Turned to the horse by walking into it, then the use key.
  press(scRight, 1);
  press(0, 1);
  ASSERT_EQ(trail[0].x, 100);
  ASSERT_EQ(trail[0].dir, 1);
  press(scEnter, 1);
  EXPECT_EQ(vehiclestate.active, -1);
  EXPECT_EQ(vehiclestate.npc, 0);
  EXPECT_EQ(vehiclestate.old_speed, 4);
  EXPECT_TRUE(tagcheck(kRidingTag, 0));
  // Gathering onto the horse at speed 10: two ticks of walking...
  EXPECT_EQ(trail[0].x, 110);
  EXPECT_EQ(vehiclestate.mounting, -1);
  press(0, 1);
  EXPECT_EQ(trail[0].x, 120);
  EXPECT_EQ(g(kMountScript), 0);
  // ... and on the next the party is on it: the mount script starts, the
  // horse's speed is the leader's.
  press(0, 1);
  EXPECT_EQ(vehiclestate.mounting, 0);
  EXPECT_EQ(walkers[0].speed, 5);
  press(0, 1);
  EXPECT_EQ(g(kMountScript), 1);

  // Riding right: 5 pixels a tick, the horse under the party.
  press(scRight, 1);
  EXPECT_EQ(trail[0].x, 125);
  EXPECT_EQ(npcl[0].x, 125);
  press(0, 3);
  EXPECT_EQ(trail[0].x, 140);
  EXPECT_EQ(npcl[0].x, 140);
  EXPECT_EQ(npcl[0].dir, 1);

  // The use button pressed as a step starts does nothing...
  worldtick({scDown, scEnter});
  press(0, 5);
  EXPECT_EQ(trail[0].y, 120);
  EXPECT_EQ(g(kUseScript), 0);
  // ... pressed while standing it runs the horse's script, which runs on the
  // next tick; the party stays on the horse.
  press(scEnter, 1);
  press(0, 1);
  EXPECT_EQ(g(kUseScript), 1);
  EXPECT_EQ(vehiclestate.active, -1);

  // The cancel button asks for the dismount; on the next tick the party is on
  // foot: the dismount script starts, speed and tag are given back.
  press(scEsc, 1);
  EXPECT_EQ(vehiclestate.dismount, -1);
  EXPECT_EQ(topmenuindex, -1) << "no main menu while riding";
  press(0, 1);
  EXPECT_EQ(vehiclestate.active, 0);
  EXPECT_EQ(walkers[0].speed, 4);
  EXPECT_FALSE(tagcheck(kRidingTag, 0));
  press(0, 1);
  EXPECT_EQ(g(kDismountScript), 1);
  EXPECT_EQ(g(kMountScript), 1);
  EXPECT_EQ(g(kUseScript), 1);

  // On foot the party walks at 4 pixels a tick; the horse stays behind.
  press(scRight, 1);
  EXPECT_EQ(trail[0].x, 144);
  EXPECT_EQ(npcl[0].x, 140);
  EXPECT_EQ(npcl[0].y, 120);
}

}  // namespace
