// The requests the map loop carries out for scripts and menus: all five
// kinds of one tick in their order, and the battle countdown after a door
// request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_general.h"
#include "builder_records.h"
#include "builder_textboxes.h"
#include "gamedata/general.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"
#include "world/vehiclestate.h"
#include "worldgame.h"

namespace {

constexpr size_t kMapRecordBytes = 64;

class MapRequests : public WorldGame {
 protected:
  void TearDown() override {
    clearpendingrequests();
    WorldGame::TearDown();
  }
};

// Each request leaves a trace of its own in the list of started scripts: the
// box's instead script, the arrival script of the map the door leads to, the
// battle (recorded as "battle") with the after-battle script, the arrival
// script of the map prepared, and the script of the NPC used. Every pair of
// kinds run the other way round gives another list.
TEST_F(MapRequests, AllFiveKindsRunInTheirOrder) {
  WorldMapSpec meadow, hut;
  meadow.doors = {Door{2, 3, 1}};
  meadow.links = {DoorLink{0, 0, 1, 0, 0}};
  NpcDefinition talker;
  talker.script = 30;  // the meadow's NPC: not the one used
  meadow.npcdefs = {talker};
  meadow.npcs = {NpcPlacement{0, 9, 9, 1, 2, 0}};
  hut.doors = {Door{3, 4, 1}};
  talker.script = 31;
  talker.scriptarg = 4;
  hut.npcdefs = {talker};
  hut.npcs = {NpcPlacement{0, 8, 8, 1, 2, 0}};
  GameBuilder game = worldgame({meadow, hut}, 5, 5);
  Bytes& maps = game.lump(game.lumpname(".map"));
  putrecordword(maps, kMapRecordBytes, 0, gmapAutorunScript, 20);
  putrecordword(maps, kMapRecordBytes, 0, gmapAfterBattleScript, 22);
  putrecordword(maps, kMapRecordBytes, 1, gmapAutorunScript, 21);
  putrecordword(maps, kMapRecordBytes, 1, gmapAfterBattleScript, 23);
  TextBox box;
  box.instead_tag = -1;  // always
  box.instead = -40;
  settextboxrecord(game, 1, box);
  setgeneralword(game, genMaxTextbox, 1);
  start(game);
  worldhooks.runbattle = [](int& formation, int&, Party&) {
    startedscripts.push_back({formation, "battle", {}});
    return 1;
  };
  ASSERT_EQ(gamerecord.mapnum, 0);
  postrequest(RequestKind::npcuse, 0);
  postrequest(RequestKind::mapsetup);
  postrequest(RequestKind::battle, 3);
  postrequest(RequestKind::door, 0);
  postrequest(RequestKind::textbox, 1);
  runmaprequests();
  const std::vector<StartedScript> want = {
      {40, "instead", {}},
      {21, "map", {{0, 0}}},
      {3, "battle", {}},
      {23, "afterbattle", {{0, 1}}},
      {21, "map", {{0, 0}}},
      {31, "NPC", {{0, 4}, {1, -1}}},
  };
  EXPECT_EQ(startedscripts, want);
  EXPECT_EQ(gamerecord.mapnum, 1);
  for (RequestKind kind : {RequestKind::textbox, RequestKind::door, RequestKind::battle, RequestKind::mapsetup,
                           RequestKind::npcuse})
    EXPECT_EQ(pendingrequest(kind), std::nullopt) << static_cast<int>(kind);
}

// After a door request the leader's tile counts as a step for the random
// battles, as a walk through a door does: the step rate of its zone (or of
// the ridden vehicle's own formation set) comes off the countdown, never
// below 0, unless a fade-in is pending. Door 5 does not exist, so no map
// change draws a new countdown.
TEST_F(MapRequests, ADoorRequestTakesAStepOffTheCountdownUnlessAFadeInIsPending) {
  WorldMapSpec map;
  map.zones = {"", "", "", "", "", ".....2"};  // tile (5, 5) is in set 2
  GameBuilder game = worldgame({map}, 5, 5);
  setformationset(game, 1, 7, {1});   // set 2: step rate 7
  setformationset(game, 2, 30, {1});  // set 3: step rate 30
  start(game);
  const struct {
    const char* name;
    int door;
    int tx;             // the leader's tile column, row 5
    int vehicleset;     // the ridden vehicle's random_battles; no vehicle when -9
    int fadein;
    int countdown, want;
  } cases[] = {
      {"a tile of set 2", 5, 5, -9, 0, 50, 43},
      {"never below 0", 5, 5, -9, 0, 5, 0},
      {"a fade-in is pending", 5, 5, -9, 2, 50, 50},
      {"a tile of no zone", 5, 4, -9, 0, 50, 50},
      {"riding a vehicle of set 3, off the zones too", 5, 4, 3, 0, 50, 20},
      {"riding a vehicle that takes the map's zones", 5, 5, 0, 0, 50, 43},
      {"a negative door asks for nothing", -1, 5, -9, 0, 50, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    trail[0].x = c.tx * 20;
    trail[0].y = 100;
    vehiclestate = VehicleState{};
    if (c.vehicleset != -9) {
      vehiclestate.active = -1;
      vehiclestate.def.random_battles = c.vehicleset;
    }
    fadeinpending = c.fadein;
    gamerecord.battlecountdown = c.countdown;
    postrequest(RequestKind::door, c.door);
    runmaprequests();
    EXPECT_EQ(gamerecord.battlecountdown, c.want);
    EXPECT_EQ(gamerecord.mapnum, 0);
  }
  vehiclestate = VehicleState{};
}

}  // namespace
