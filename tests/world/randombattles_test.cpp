// Random battles: the zone of a tile, the formation picked from a set and
// the cursor all sets share, the step countdown and the test of the tick.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "base/utils.h"
#include "builder_maps.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/vehiclestate.h"
#include "worldgame.h"

namespace {

class RandomBattles : public WorldGame {
 protected:
  // The leader on a tile, standing.
  static void leaderat(int tx, int ty) {
    trail[0].x = tx * 20;
    trail[0].y = ty * 20;
  }
};

TEST_F(RandomBattles, TheZoneOfATileComesFromTheFoemapsOwnSize) {
  GameBuilder game = worldgame({WorldMapSpec{}}, 1, 1);
  // A foemap wider and higher than the map's layer 0 (16 x 10).
  Bytes zones(20 * 12, 0);
  zones[2 * 20 + 17] = 4;
  zones[11 * 20 + 0] = 255;
  zones[1 * 20 + 0] = 9;
  settilemap(game, 0, 'e', 20, 12, {zones});
  start(game);
  const struct {
    int x, y, want;
  } cases[] = {{17, 2, 4}, {0, 11, 255}, {0, 1, 9}, {16, 0, 0}, {20, 1, 0}, {0, 12, 0}, {-1, 2, 0}, {3, -1, 0}};
  for (const auto& c : cases) EXPECT_EQ(foemapzone(c.x, c.y), c.want) << c.x << "," << c.y;
  // A foemap cut short reads 0 past its end.
  zones.resize(15);
  settilemap(game, 0, 'e', 20, 12, {zones});
  stop();
  start(game);
  EXPECT_EQ(foemapzone(0, 1), 0);
}

TEST_F(RandomBattles, AMapWithoutAFoemapHasNoZones) {
  WorldMapSpec zoned, bare;
  zoned.zones = std::vector<std::string>(10, "1111111111111111");
  bare.foemap = false;
  start(worldgame({zoned, bare}, 1, 1));
  EXPECT_EQ(foemapzone(3, 3), 1);
  gamerecord.mapnum = 1;
  setupmap(0, 0);
  EXPECT_EQ(fatalreports, std::vector<std::string>{"Oh no! Map 1 foemap is missing"});
  EXPECT_EQ(foemapzone(3, 3), 0);  // not the zones of the map before
  gamerecord.battlecountdown = 0;
  randombattletest();
  EXPECT_EQ(lastformation, -1);
}

TEST_F(RandomBattles, PickingFormations) {
  GameBuilder game = worldgame({WorldMapSpec{}}, 1, 1);
  setformationset(game, 0, 10, {0, 0, 0, 0, 0, 0, 0, 42});       // entry 7 only
  setformationset(game, 1, 10, {});                               // empty
  setformationset(game, 2, 10, {0, 0, 0, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 151});
  setformationset(game, 3, 10, {0, 0, 0, 0, 0, 61});
  setformationset(game, 4, 10, {0, 0, 21, 0, 0, 0, 0, 0, 0, 91, 101, 0, 0, 0, 0, 0, 0, 171});
  start(game);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pickformation(0), 41);
  EXPECT_EQ(formationcursor, 7);
  EXPECT_EQ(pickformation(1), -1);
  EXPECT_EQ(pickformation(9), -1);  // past the end of the lump
  EXPECT_EQ(pickformation(-1), -1);
  EXPECT_EQ(pickformation(255), -1);
  // One cursor for all sets: a battle from set 3 leaves it on entry 5, and
  // set 2 goes on from there over its entries 15 and 3.
  EXPECT_EQ(pickformation(3), 60);
  EXPECT_EQ(formationcursor, 5);
  // Set 4 holds formation 10e in each of its entries e = 2, 9, 10, 17, as
  // set 2 does in entries 3 and 15. The pick draws r, then n = randvariance
  // (19, 27) = 14 + floor(rnd x 10), and moves the cursor steps + 1 = floor(n
  // x r) + 1 times to a filled entry: worked out here as the filled entries
  // after the cursor, in turn.
  const struct {
    int set;
    std::vector<int> filled;
  } sets[] = {{2, {3, 15}}, {4, {2, 9, 10, 17}}};
  std::set<int> picked, stepcounts;
  for (uint32_t seed = 1; seed <= 40; ++seed)
    for (const auto& s : sets) {
      const int cursor = static_cast<int>(seed % 20);
      seedrandom(seed);
      const double r = randomunit();
      const int n = 14 + static_cast<int>(std::floor(randomunit() * 10));
      const int steps = static_cast<int>(std::floor(n * r));
      std::vector<int> inturn;
      for (int e : s.filled)
        if (e > cursor) inturn.push_back(e);
      for (int e : s.filled)
        if (e <= cursor) inturn.push_back(e);
      const int entry = inturn[static_cast<size_t>(steps) % inturn.size()];
      seedrandom(seed);
      formationcursor = cursor;
      EXPECT_EQ(pickformation(s.set), 10 * entry) << "set " << s.set << ", seed " << seed << ", " << steps << " steps";
      EXPECT_EQ(formationcursor, entry);
      if (s.set == 4) picked.insert(entry);
      stepcounts.insert(steps);
    }
  // The seeds reach every entry of set 4, and step counts from 0 to above 19.
  EXPECT_EQ(picked.size(), 4u);
  EXPECT_EQ(*stepcounts.begin(), 0);
  EXPECT_GE(*stepcounts.rbegin(), 20);
}

TEST_F(RandomBattles, TheCountdownTakesTheZonesStepRate) {
  WorldMapSpec map;
  map.zones = {"123"};
  GameBuilder game = worldgame({map}, 1, 1);
  setformationset(game, 0, 0, {1});
  setformationset(game, 1, 100, {1});
  setformationset(game, 2, 7, {1});
  start(game);
  const struct {
    int tx, start, want;
  } cases[] = {{0, 50, 50}, {1, 50, 0}, {2, 50, 43}, {2, 3, 0}, {5, 50, 50}};
  for (const auto& c : cases) {
    leaderat(c.tx, 0);
    gamerecord.battlecountdown = c.start;
    battlecountdownstep();
    EXPECT_EQ(gamerecord.battlecountdown, c.want) << "tile " << c.tx;
  }
}

TEST_F(RandomBattles, TheTestOfTheTick) {
  WorldMapSpec map;
  map.zones = {"1.2"};
  GameBuilder game = worldgame({map}, 1, 1);
  setformationset(game, 0, 10, {6});
  setformationset(game, 1, 10, {});
  setformationset(game, 2, 10, {0, 9});
  start(game);
  auto test = [](int tx) {
    lastformation = -1;
    trail[0].x = tx * 20;
    trail[0].y = 0;
    gamerecord.battlecountdown = 0;
    randombattletest();
  };
  test(1);  // no zone: nothing, the countdown waits at 0
  EXPECT_EQ(lastformation, -1);
  EXPECT_EQ(gamerecord.battlecountdown, 0);
  test(0);
  EXPECT_EQ(lastformation, 5);
  EXPECT_GE(gamerecord.battlecountdown, 40);
  EXPECT_LE(gamerecord.battlecountdown, 159);
  test(2);  // an empty set fights nothing, but the countdown starts again
  EXPECT_EQ(lastformation, -1);
  EXPECT_GT(gamerecord.battlecountdown, 0);
  gen[genSuspendBits] = 1 << suspendrandomenemies;
  test(0);
  EXPECT_EQ(lastformation, -1);
  gen[genSuspendBits] = 0;
  // A map's instead-of-battle script takes the battle's place.
  gmap[gmapInsteadOfBattleScript] = 12;
  test(0);
  EXPECT_EQ(lastformation, -1);
  EXPECT_EQ(startedscripts, (std::vector<StartedScript>{{12, "rand-battle", {{0, 5}, {1, 1}}}}));
  gmap[gmapInsteadOfBattleScript] = 0;
}

TEST_F(RandomBattles, RidingAVehicle) {
  WorldMapSpec map;
  map.zones = {"1"};
  GameBuilder game = worldgame({map}, 1, 1);
  setformationset(game, 0, 10, {6});
  setformationset(game, 2, 10, {4});
  setformationset(game, 254, 10, {8});
  start(game);
  vehiclestate.active = -1;
  // -1 fights no random battles while riding, but the steps still count
  // on the map's zones; a set above 255 is no set at all.
  const struct {
    int random_battles, tx, want, countdown;
  } cases[] = {{3, 4, 3, 20},   {0, 0, 5, 20},    {0, 4, -1, 30},     {-1, 0, -1, 20},
               {255, 4, 7, 20}, {300, 0, -1, 30}, {30000, 4, -1, 30}};
  for (const auto& c : cases) {
    vehiclestate.def.random_battles = c.random_battles;
    lastformation = -1;
    trail[0].x = c.tx * 20;
    trail[0].y = 0;
    gamerecord.battlecountdown = 0;
    randombattletest();
    EXPECT_EQ(lastformation, c.want) << c.random_battles;
    gamerecord.battlecountdown = 30;
    battlecountdownstep();
    EXPECT_EQ(gamerecord.battlecountdown, c.countdown) << c.random_battles;
  }
}

}  // namespace
