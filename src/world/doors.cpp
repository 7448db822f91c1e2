/*
 * Turns a door number or the leader's tile into a door of the current map, and that door into a
 * move to its link's destination. trydoor settles the door index and followdoorlink does the rest
 * on gamerecord. The links must be read while gamerecord.mapnum is still the old map, and the
 * doors after it has become the new one, since both loads go by that number.
 */
#include "world/doors.h"

#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/doors.h"
#include "gamedata/general.h"
#include "graphics/palette.h"
#include "world/battles.h"
#include "world/gamestate.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/tags.h"
#include "world/vehiclestate.h"
#include "world/walls.h"

namespace {

constexpr int kDoorExistsBit = 1;
constexpr int kDoorFadeTicks = 2;

bool doorexists(const Door& d) { return (d.bits & kDoorExistsBit) != 0; }

// A link leading somewhere this game has: its door numbers come from files.
bool linkusable(const DoorLink& link) {
  if (link.dest < 0 || link.dest >= kDoorCount || link.destmap < 0 || link.destmap > gen[genMaxMap]) {
    debug("door link from door " + std::to_string(link.source) + " leads to bad door " +
          std::to_string(link.dest) + " of map " + std::to_string(link.destmap));
    return false;
  }
  return true;
}

}  // namespace

void trydoor(int door) {
  // A vehicle without this flag blocks only the lookup by tile; a door given by number still
  // works.
  if (vehiclestate.active && !vehicleflag(vehflagUseDoors) && door == 0) return;
  if (door > 0) {
    // Door numbers come from scripts and text boxes.
    if (door > kDoorCount) return;
    if (doorexists(gamerecord.doors[static_cast<size_t>(door - 1)])) followdoorlink(door - 1);
    return;
  }
  if (door < 0) return;
  // The leader stands one tile above the door's stored row, hence the + 1, which mirrors the
  // placing in followdoorlink. With 20-pixel tiles, a door at row 5 puts the leader at y 80, and
  // 80 / 20 + 1 gives 5 again.
  const int x = trail[0].x / kTileSize, y = trail[0].y / kTileSize + 1;
  for (int i = 0; i < kDoorCount; ++i) {
    const Door& d = gamerecord.doors[static_cast<size_t>(i)];
    if (doorexists(d) && d.x == x && d.y == y) {
      followdoorlink(i);
      return;
    }
  }
}

void followdoorlink(int door) {
  gamerecord.keepvehicle = 0;
  const int frommap = gamerecord.mapnum;
  loaddoorlinks(maplumppath(gamerecord.mapnum, 'd'), gamerecord.doorlinks);
  const DoorLink* found = nullptr;
  for (const DoorLink& link : gamerecord.doorlinks) {
    if (link.source != door || !tagcheck(link.tag1, -1) || !tagcheck(link.tag2, -1)) continue;
    // A bad link is passed over, so a later one from the same door can still be taken.
    if (!linkusable(link)) continue;
    found = &link;
    break;
  }
  if (!found) return;
  const DoorLink link = *found;
  gamerecord.mapnum = link.destmap;
  loaddoors(gameprefix + ".dox", gamerecord.doors, gamerecord.mapnum);
  const Door& dest = gamerecord.doors[static_cast<size_t>(link.dest)];
  trail[0].x = dest.x * kTileSize;
  trail[0].y = dest.y * kTileSize - kTileSize;
  screenfadeout(0, 0, 0);
  fadeinpending = kDoorFadeTicks;
  if (gamerecord.mapnum == frommap) gamerecord.keepvehicle = -1;
  setupmap(0, 0);
  gamerecord.battlecountdown = newbattlecountdown();
}
