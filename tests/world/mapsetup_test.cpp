// Map preparation: the header's words, NPCs kept over a battle, the arrival
// scripts, the trail after a load, reloading parts of a map.
#include <gtest/gtest.h>

#include "builder_general.h"
#include "builder_maps.h"
#include "gamedata/general.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/mapparts.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "worldgame.h"

namespace {

// Runs setupmap or reloadmapparts on a started two-map game and reads the outcome from the globals
// they fill, such as gmap, npcl, trail and startedscripts. The first argument of setupmap is -1
// after a battle, the second -1 after a load. It prepares the map in gamerecord.mapnum, so a test
// sets that before asking for the other map.
class MapSetup : public WorldGame {
 protected:
  GameBuilder twomaps() {
    WorldMapSpec a, b;
    NpcDefinition still;
    still.speed = 4;
    a.npcdefs = {still};
    a.npcs = {{0, 6, 6, 1, 2, 0}};
    b.pass = std::vector<std::string>(12, std::string(24, '.'));  // a bigger map
    GameBuilder game = worldgame({a, b}, 2, 2);
    Bytes& map = game.lump(game.lumpname(".map"));
    putrecordword(map, 64, 0, gmapAutorunScript, 40);
    putrecordword(map, 64, 0, gmapAutorunArg, 7);
    putrecordword(map, 64, 0, gmapAfterBattleScript, 41);
    putrecordword(map, 64, 1, gmapFirstLayerAbove, 3);
    return game;
  }
};

TEST_F(MapSetup, ArrivingStartsTheMapsScriptAndABattleItsAfterBattleScript) {
  start(twomaps());
  setupmap(0, 0);
  EXPECT_EQ(startedscripts, (std::vector<StartedScript>{{40, "map", {{0, 7}}}}));
  startedscripts.clear();
  gamerecord.lastbattleresult = 1;
  setupmap(-1, 0);
  EXPECT_EQ(startedscripts, (std::vector<StartedScript>{{41, "afterbattle", {{0, 1}}}}));
}

TEST_F(MapSetup, NpcsStayWhereTheyWereAfterABattle) {
  start(twomaps());
  // 200 is away from the placed column, 6 * 20 = 120, so a kept NPC and a reloaded one give
  // different answers.
  npcl[0].x = 200;
  setupmap(-1, 0);
  EXPECT_EQ(npcl[0].x, 200);
  setupmap(0, 0);
  EXPECT_EQ(npcl[0].x, 120);
}

TEST_F(MapSetup, LayerWordThirtyOneZeroIsTwo) {
  start(twomaps());
  EXPECT_EQ(gmap[gmapFirstLayerAbove], 2);
  gamerecord.mapnum = 1;
  setupmap(0, 0);
  EXPECT_EQ(gmap[gmapFirstLayerAbove], 3);
}

TEST_F(MapSetup, TheTrailAfterALoadAndOnArrival) {
  start(twomaps());
  // Only entries 0, 5, 10 and 15 are set; a load fills the gaps in fifths. Entry 3 is three fifths
  // of the way from 100 to 60, so 76, and entry 12 two fifths from 60 to 0, so 36.
  const int xs[4] = {100, 60, 60, 0};
  for (int m = 0; m < 4; ++m) {
    trail[static_cast<size_t>(5 * m)].x = xs[m];
    trail[static_cast<size_t>(5 * m)].y = 40;
  }
  walkers[0].stepx = 12;
  walkers[0].speed = 9;
  setupmap(0, -1);
  EXPECT_EQ(trail[3].x, 76);
  EXPECT_EQ(trail[12].x, 36);
  EXPECT_EQ(walkers[0].stepx, 0);
  EXPECT_EQ(walkers[0].speed, 4);
  // A plain arrival puts the whole trail on the leader, on the ground.
  trail[10].z = 5;
  setupmap(0, 0);
  for (int i = 0; i < trailsize; ++i) {
    EXPECT_EQ(trail[static_cast<size_t>(i)].x, 100) << i;
    EXPECT_EQ(trail[static_cast<size_t>(i)].z, 0) << i;
  }
}

TEST_F(MapSetup, ReloadingASmallerLayerKeepsTheLeaderOnTheMap) {
  start(twomaps());
  gamerecord.mapnum = 1;
  setupmap(0, 0);
  // Column 23, row 11 is the last tile of map 1 but outside 16 x 10, so the leader is pulled back
  // to column 15 (300) and row 9 (180).
  trail[0].x = 23 * 20;
  trail[0].y = 11 * 20;
  reloadmapparts(0, 8);  // map 0's layers: 16 x 10
  EXPECT_EQ(maptilewidth, 16);
  EXPECT_EQ(trail[0].x, 300);
  EXPECT_EQ(trail[0].y, 180);
  reloadmapparts(1, 16);
  EXPECT_EQ(passmap.wide, 24);
  // Emptying the slot shows that bit 2 reads the placement again: definition 0 comes back as id 1.
  npcl[0].id = 0;
  reloadmapparts(0, 2);
  EXPECT_EQ(npcl[0].id, 1);
}

}  // namespace
