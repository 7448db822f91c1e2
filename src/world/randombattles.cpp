/*
 * Wears down a countdown as the leader walks and starts a battle or a script once it is spent. The
 * countdown step and the test both pass the leader's tile through ridingzone, so a vehicle's set
 * replaces the tile's in both. The test picks its formation first, which moves the shared cursor
 * even when a script takes the battle's place.
 */
#include "world/randombattles.h"

#include <algorithm>
#include <cmath>

#include "base/binfile.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/formations.h"
#include "gamedata/general.h"
#include "world/currentmap.h"
#include "gamedata/tilemaps.h"
#include "world/battles.h"
#include "world/gamestate.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "world/vehiclestate.h"
#include "world/walls.h"
#include "world/worldhooks.h"

int formationcursor = 0;

namespace {

// The zone a ridden vehicle imposes: its formation set while riding, else
// the tile's. A set above 255 names no formation set and gives no zone.
int ridingzone(int tilezone) {
  if (!vehiclestate.active || vehiclestate.def.random_battles <= 0) return tilezone;
  return vehiclestate.def.random_battles <= kFormationSets ? vehiclestate.def.random_battles : 0;
}

}  // namespace

int pickformation(int set) {
  FormationSet rec;
  loadformationset(rec, set);
  // An all-empty set must leave here, as the search below would never end.
  if (std::all_of(rec.entries.begin(), rec.entries.end(), [](int e) { return e == 0; })) return -1;
  const double r = randomunit();
  const int steps = static_cast<int>(std::floor(randvariance(19, 27) * r));
  // Runs steps + 1 times, so 0 steps still moves on: from cursor 18, with entry 19 empty and entry
  // 0 filled, it lands on 0.
  for (int s = 0; s <= steps; ++s) {
    do {
      formationcursor = formationcursor >= kFormationSetEntries - 1 ? 0 : formationcursor + 1;
    } while (rec.entries[static_cast<size_t>(formationcursor)] == 0);
  }
  return rec.entries[static_cast<size_t>(formationcursor)] - 1;
}

void battlecountdownstep() {
  const int zone = ridingzone(foemapzone(trail[0].x / kTileSize, trail[0].y / kTileSize));
  if (zone <= 0) return;
  // Stops at 0 because the test looks for exactly 0: 30 left at a rate of 40 gives 0, not -10.
  gamerecord.battlecountdown = std::max(gamerecord.battlecountdown - gamerecord.steprates[static_cast<size_t>(zone - 1)], 0);
}

void randombattletest() {
  if (gamerecord.battlecountdown != 0) return;
  if (readbit(std::span<const int>(gen.data(), gen.size()), genSuspendBits, suspendrandomenemies)) return;
  // A negative value bars battles only; the countdown still runs on the tile's zone.
  if (vehiclestate.active && vehiclestate.def.random_battles < 0) return;
  const int tx = static_cast<int>(std::floor(trail[0].x / static_cast<double>(kTileSize)));
  const int ty = static_cast<int>(std::floor(trail[0].y / static_cast<double>(kTileSize)));
  const int zone = ridingzone(foemapzone(tx, ty));
  if (zone == 0) return;
  const int formation = pickformation(zone - 1);
  const int script = gmapword(gmapInsteadOfBattleScript);
  if (script <= 0) {
    // The battle draws the new countdown itself; an empty set starts none.
    if (formation >= 0) {
      fightbattle(formation, BattleCaller::randombattle);
      return;
    }
  } else if (worldstartscript(script, "rand-battle") == 1) {
    worldstorescriptarg(0, formation);
    worldstorescriptarg(1, zone);
  }
  // Without a new countdown, the 0 would set off the test again on the next tick.
  gamerecord.battlecountdown = newbattlecountdown();
}
