// Whole ticks of the tick loop on built games, with injected keys and a
// seeded generator: the party walking over walls, wrapping and cropped
// edges at speeds that do and do not divide a tile, the caterpillar trail,
// pushing NPCs, harm tiles, doors and random battles.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "builder_records.h"
#include "builder_world.h"
#include "gamedata/general.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/npcmove.h"
#include "world/party.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

using Keys = std::vector<std::pair<int, int>>;  // scan code (0 none) held for n ticks

std::string testname(const std::string& extra = "") {
  const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string("worldtick_") + t->name() + extra;
}

// A still NPC of that pushability.
NpcDefinition crate(int pushtype) {
  NpcDefinition d;
  d.speed = 4;
  d.pushtype = pushtype;
  return d;
}

class WorldTick : public ::testing::Test {
 protected:
  void start(const GameBuilder& game, const std::string& name, uint32_t seed = 1) {
    startworld(game, name, seed);
    started = true;
    // The first frame fades in; the party takes commands from the next tick.
    worldtick();
  }
  void stop() {
    if (started) stopworld();
    started = false;
  }
  void TearDown() override { stop(); }
  static void press(const Keys& keys) {
    for (const auto& [key, ticks] : keys) worldticks(ticks, key ? std::vector<int>{key} : std::vector<int>{});
  }
  bool started = false;
};

struct MoveCase {
  const char* name;
  std::vector<std::string> pass;
  int edge;
  int tx, ty, speed;
  Keys keys;
  int x, y, dir;  // the leader afterwards
};

TEST_F(WorldTick, LeaderMovement) {
  const std::vector<std::string> open;
  const std::vector<std::string> walledin = {"", "", "", "", "", "....#", "...#.#", "....#"};
  const MoveCase cases[] = {
      {"one step right", open, edgecrop, 5, 5, 4, {{scRight, 5}}, 120, 100, 1},
      {"a step runs to its end after the key is let go", open, edgecrop, 5, 5, 4, {{scLeft, 1}, {0, 6}}, 80, 100, 3},
      {"held keys walk on", open, edgecrop, 5, 5, 4, {{scDown, 10}}, 100, 140, 2},
      {"up beats down", open, edgecrop, 5, 5, 4, {{scUp, 5}}, 100, 80, 0},
      {"walls on every side: up", walledin, edgecrop, 4, 6, 4, {{scUp, 5}}, 80, 120, 0},
      {"walls on every side: right", walledin, edgecrop, 4, 6, 4, {{scRight, 5}}, 80, 120, 1},
      {"walls on every side: down", walledin, edgecrop, 4, 6, 4, {{scDown, 5}}, 80, 120, 2},
      {"walls on every side: left", walledin, edgecrop, 4, 6, 4, {{scLeft, 5}}, 80, 120, 3},
      {"a one-sided wall stops one way", {"", "", "", "", "", "....>"}, edgecrop, 4, 5, 4, {{scRight, 5}}, 80, 100, 1},
      {"and the other", {"", "", "", "", "", "....>"}, edgecrop, 5, 5, 4, {{scLeft, 5}}, 100, 100, 3},
      {"the edge of a cropped map", open, edgecrop, 0, 5, 4, {{scLeft, 5}}, 0, 100, 3},
      {"round a wrapping map's left edge", open, edgewrap, 0, 5, 4, {{scLeft, 5}}, 300, 100, 3},
      {"round a wrapping map's top edge", open, edgewrap, 3, 0, 4, {{scUp, 10}}, 60, 160, 0},
      {"a wall beyond a wrapping edge", {"", "", "", "", "", "...............#"}, edgewrap, 0, 5, 4, {{scLeft, 5}}, 0, 100, 3},
      {"speed 6 ends on the tile", open, edgecrop, 5, 5, 6, {{scRight, 1}, {0, 3}}, 120, 100, 1},
      {"speed 6, mid-step", open, edgecrop, 5, 5, 6, {{scRight, 1}, {0, 2}}, 118, 100, 1},
      {"speed 7, two steps", open, edgecrop, 5, 5, 7, {{scRight, 6}}, 140, 100, 1},
      {"speed 25, a step a tick", open, edgecrop, 5, 5, 25, {{scDown, 3}}, 100, 160, 2},
      {"speed 0 stays put", open, edgecrop, 5, 5, 0, {{scRight, 5}}, 100, 100, 1},
  };
  int n = 0;
  for (const MoveCase& c : cases) {
    WorldMapSpec map;
    map.pass = c.pass;
    map.edge = c.edge;
    start(worldgame({map}, c.tx, c.ty), testname(std::to_string(n++)));
    walkers[0].speed = c.speed;
    press(c.keys);
    EXPECT_EQ(trail[0].x, c.x) << c.name;
    EXPECT_EQ(trail[0].y, c.y) << c.name;
    EXPECT_EQ(trail[0].dir, c.dir) << c.name;
    stop();
  }
}

TEST_F(WorldTick, TheCaterpillarFollowsTheLeader) {
  start(worldgame({WorldMapSpec{}}, 2, 5, 2), testname());
  newpartyhero(2, 1, party, -1);
  loadpartywalkabouts(party);
  // Two tiles right, then one down: the follower walks one tile behind.
  press({{scRight, 10}, {scDown, 5}});
  EXPECT_EQ(trail[0].x, 80);
  EXPECT_EQ(trail[0].y, 120);
  EXPECT_EQ(trail[5].x, 80);
  EXPECT_EQ(trail[5].y, 100);
  EXPECT_EQ(trail[5].dir, 2);
  EXPECT_EQ(trail[10].x, 60);
  EXPECT_EQ(trail[10].y, 100);
  // Both are drawn, the follower (higher up) first, so the leader covers it where they overlap.
  Frame* shown = pageframe(visiblepage);
  const int sx = 80 - camerax, sy = 120 - cameray;
  EXPECT_EQ(shown->img[(sy + 10) * shown->pitch + sx + 10], worldspritecolour(0));
  EXPECT_EQ(shown->img[(sy - 10) * shown->pitch + sx + 10], worldspritecolour(1));
}

TEST_F(WorldTick, PushingNpcs) {
  const struct {
    const char* name;
    int pushtype, key;
    bool blocker;  // another NPC stands on the tile beyond
    int crate_x, crate_y;
  } cases[] = {
      {"any direction, pushed right", 1, scRight, false, 140, 100},
      {"left and right only, pushed right", 3, scRight, false, 140, 100},
      {"up only, pushed right", 4, scRight, false, 120, 100},
      {"right only, pushed right", 5, scRight, false, 140, 100},
      {"another NPC is on the tile beyond", 1, scRight, true, 120, 100},
      {"up and down, pushed up", 2, scUp, false, 100, 60},
  };
  int n = 0;
  for (const auto& c : cases) {
    WorldMapSpec map;
    map.npcdefs = {crate(c.pushtype), crate(0)};
    const bool up = c.key == scUp;
    map.npcs = {{0, up ? 5 : 6, up ? 4 : 5, 1, 2, 0}};
    if (c.blocker) map.npcs.push_back({1, 7, 5, 2, 2, 0});
    start(worldgame({map}, 5, 5), testname(std::to_string(n++)));
    press({{c.key, 1}, {0, 6}});
    EXPECT_EQ(trail[0].x, 100) << c.name;  // the leader itself is stopped
    EXPECT_EQ(trail[0].y, 100) << c.name;
    EXPECT_EQ(npcl[0].x, c.crate_x) << c.name;
    EXPECT_EQ(npcl[0].y, c.crate_y) << c.name;
    stop();
  }
}

TEST_F(WorldTick, HarmTilesHurtOnArrival) {
  WorldMapSpec map;
  map.pass = {"", "", "", "", "", "......h.h"};
  map.harmdamage = 3;
  map.harmflash = 0x55;
  start(worldgame({map}, 5, 5, 2), testname());
  newpartyhero(2, 1, party, -1);
  loadpartywalkabouts(party);
  press({{scRight, 5}});
  EXPECT_EQ(party[0].stats[0][statHP], 7);
  EXPECT_EQ(pageframe(visiblepage)->img[0], 0x55);  // the frame shown is covered with the flash colour
  press({{0, 1}});
  EXPECT_NE(pageframe(visiblepage)->img[0], 0x55);
  press({{0, 5}});
  EXPECT_EQ(party[0].stats[0][statHP], 7);  // standing on it does no more harm
  // The whole party is shown: the follower is hurt when it steps on the tile.
  press({{scRight, 5}});
  EXPECT_EQ(party[1].stats[0][statHP], 7);
  EXPECT_EQ(party[0].stats[0][statHP], 7);
  // Shown alone, the leader's hero only.
  gen[genBits] &= ~(1 << genbitcaterpillar);
  press({{scRight, 10}});
  EXPECT_EQ(party[0].stats[0][statHP], 4);
  EXPECT_EQ(party[1].stats[0][statHP], 7);
}

TEST_F(WorldTick, ADeadlyHarmTileEndsThePlaythrough) {
  WorldMapSpec map;
  map.pass = {"", "", "", "", "", "......h"};
  map.harmdamage = 25;
  start(worldgame({map}, 5, 5), testname());
  EXPECT_FALSE(worldticks(5, {scRight}));
  EXPECT_EQ(party[0].stats[0][statHP], 0);
  EXPECT_EQ(partydead, 1);
}

TEST_F(WorldTick, ADoorLeadsToTheOtherMapAndBack) {
  WorldMapSpec meadow, hut;
  meadow.doors = {Door{7, 6, 1}};  // tile (7, 5); y is stored one greater
  meadow.links = {DoorLink{0, 0, 1, 0, 0}};
  hut.doors = {Door{3, 3, 1}};     // tile (3, 2)
  hut.links = {DoorLink{0, 0, 0, 0, 0}};
  start(worldgame({meadow, hut}, 5, 5), testname());
  press({{scRight, 10}});
  EXPECT_EQ(gamerecord.mapnum, 1);
  EXPECT_EQ(trail[0].x, 60);
  EXPECT_EQ(trail[0].y, 40);
  EXPECT_EQ(trail[15].x, 60);  // the trail comes along
  // Standing on the destination door does not use it; stepping off and on again does.
  press({{0, 5}});
  EXPECT_EQ(gamerecord.mapnum, 1);
  press({{scDown, 5}, {0, 5}, {scUp, 5}, {0, 2}});
  EXPECT_EQ(gamerecord.mapnum, 0);
  EXPECT_EQ(trail[0].x, 140);
  EXPECT_EQ(trail[0].y, 100);
}

// A map whose words 17 and 18 are 1 keeps its NPCs and tiles in map-state
// files when the party leaves it; coming back gives them back. Word 17 at 2
// always reloads the NPCs from the game.
TEST_F(WorldTick, MapStateIsKeptAcrossADoorAndBack) {
  for (int mode : {1, 2}) {
    WorldMapSpec meadow, hut;
    meadow.doors = {Door{7, 6, 1}};
    meadow.links = {DoorLink{0, 0, 1, 0, 0}};
    meadow.npcdefs = {crate(0)};
    meadow.npcs = {NpcPlacement{0, 12, 8, 1, 2}};
    meadow.npcdatamode = mode;
    meadow.tiledatamode = 1;
    hut.doors = {Door{3, 3, 1}};
    hut.links = {DoorLink{0, 0, 0, 0, 0}};
    start(worldgame({meadow, hut}, 5, 5), testname(std::to_string(mode)));
    npcl[0].x = 200;
    npcl[0].extra = {1, 2, 3};
    maplayers[0].data[3] = 9;
    passmap.data[4] = 0x0F;
    press({{scRight, 10}});
    ASSERT_EQ(gamerecord.mapnum, 1);
    press({{scDown, 5}, {0, 5}, {scUp, 5}, {0, 2}});
    ASSERT_EQ(gamerecord.mapnum, 0);
    EXPECT_EQ(npcl[0].x, mode == 1 ? 200 : 240) << mode;
    if (mode == 1) {
      EXPECT_EQ(npcl[0].extra[2], 3);
    }
    EXPECT_EQ(maplayers[0].data[3], 9);
    EXPECT_EQ(passmap.data[4], 0x0F);
    stop();
  }
}

TEST_F(WorldTick, StepsInAZoneCountDownToARandomBattle) {
  WorldMapSpec map;
  map.zones = {"", "", "", "", "", "......11"};
  GameBuilder game = worldgame({map}, 5, 5);
  setformationset(game, 0, 100, {0, 0, 0, 0, 0, 0, 8});  // only entry 6: formation 7
  start(game, testname());
  // Off the zone the countdown waits.
  const int countdown = gamerecord.battlecountdown;
  press({{scLeft, 5}, {scRight, 5}});
  EXPECT_EQ(gamerecord.battlecountdown, countdown);
  // One step into the zone takes 100 off it (never below 0); the battle follows at once.
  press({{scRight, 5}});
  EXPECT_EQ(lastformation, 7);
  EXPECT_GE(gamerecord.battlecountdown, 40);
  EXPECT_LE(gamerecord.battlecountdown, 159);
  EXPECT_EQ(fadeinpending, 1);  // 2 after the battle, one frame shown since
}

}  // namespace
