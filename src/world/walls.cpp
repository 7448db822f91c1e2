/*
 * Decides where walkers may go: it reads pass bits, cancels steps that walls stop, and keeps
 * positions on the map. herostepneedswallcheck tells whether a party member's step needs the test
 * at all, and stepwallcheck then does it by zeroing the blocked axis. Both act only on a step that
 * is just starting, so one already under way is not stopped between tiles. Nearly everything
 * branches on mapwraps, which reads the current map's edge mode, so the map's size and settings
 * must be loaded first.
 */
#include "world/walls.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/utils.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/vehiclestate.h"

namespace {


// Rounds toward minus infinity where plain division would round toward zero: with b = 20, -1 gives
// -1 instead of 0, and -21 gives -2.
int floordiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// One axis of wrapwalker: true when the walker was cropped on it.
bool wrapaxis(int& pos, int& go, int tiles) {
  const int size = tiles * kTileSize;
  if (tiles <= 0) return false;
  if (mapwraps()) {
    // One map size is added or taken off once, so this serves walkers that have overshot the edge
    // by less than a whole map.
    if (pos < 0) pos += size;
    else if (pos >= size) pos -= size;
    return false;
  }
  bool cropped = false;
  if (pos < 0) {
    pos = 0;
    go = 0;
    cropped = true;
  }
  // The position is the walker's corner, so the last allowed one is a tile short of the edge: 180
  // on a map of 10 tiles.
  if (pos > size - kTileSize) {
    pos = size - kTileSize;
    go = 0;
    cropped = true;
  }
  return cropped;
}

// The distance of two coordinates on one axis for the touch test.
int toucheddistance(int d, int tiles, int distance) {
  if (!mapwraps()) return std::abs(d);
  const int size = tiles * kTileSize;
  // On 10 tiles with a distance of 20 the modulus is 180, so walkers at 0 and 180, neighbours
  // across the edge, get 0. On 2 tiles the modulus of 20 is not above the distance, and d = 30
  // gives min(30, 10) = 10.
  const int modulus = size - distance;
  // The remainder of a map more than two touch distances across counts a
  // point just over the edge as close. Smaller maps (a modulus of 0 would
  // divide by zero) take the shorter way round instead.
  if (modulus > distance) return std::abs(d % modulus);
  if (size <= 0) return std::abs(d);
  const int r = std::abs(d) % size;
  return std::min(r, size - r);
}

}  // namespace

bool mapwraps() { return gmapword(gmapEdgeMode) == edgewrap; }

int passbitsat(int tx, int ty, int outside) {
  if (tx < 0 || ty < 0 || tx >= passmap.wide || ty >= passmap.high) return outside;
  const size_t at = static_cast<size_t>(ty) * static_cast<size_t>(passmap.wide) + static_cast<size_t>(tx);
  return at < passmap.data.size() ? passmap.data[at] : outside;
}

int stepstarting(int go) { return go != 0 && go % kTileSize == 0 ? -1 : 0; }

void offsetposition(int& x, int& y, int direction, int distance) {
  switch (direction) {
    // The sum is made in 64 bits because adding two ints first could overflow before saturate32
    // limits it.
    case dirUp: y = saturate32(int64_t{y} - distance); break;
    case dirRight: x = saturate32(int64_t{x} + distance); break;
    case dirDown: y = saturate32(int64_t{y} + distance); break;
    case dirLeft: x = saturate32(int64_t{x} - distance); break;
    default: break;
  }
}

void stepposition(int& x, int& y, int direction, int amount, int unit) {
  offsetposition(x, y, direction, amount);
  if (mapwraps()) wrapposition(x, y, maptilewidth * unit, maptileheight * unit);
}

void wrapposition(int& x, int& y, int width, int height) {
  // The remainder of a negative number is negative in C++, hence the second step: -1 on a width of
  // 200 becomes 199.
  if (width > 0) x = ((x % width) + width) % width;
  if (height > 0) y = ((y % height) + height) % height;
}

void clampmappos(int& x, int& y, int unit) {
  if (mapwraps()) {
    wrapposition(x, y, maptilewidth * unit, maptileheight * unit);
    return;
  }
  // The inner max keeps the upper bound at 0 for an empty map, since std::clamp needs a high bound
  // no lower than the low one.
  x = std::clamp(x, 0, std::max(maptilewidth - 1, 0) * unit);
  y = std::clamp(y, 0, std::max(maptileheight - 1, 0) * unit);
}

bool wrapwalker(int& x, int& y, int& xgo, int& ygo) {
  // Both axes run before the results are combined; calling them inside the || would skip y
  // whenever x was cropped.
  const bool croppedx = wrapaxis(x, xgo, maptilewidth);
  const bool croppedy = wrapaxis(y, ygo, maptileheight);
  return croppedx || croppedy;
}

int stepwallcheck(int tx, int ty, int& xgo, int& ygo, int vehicle) {
  const int here = passbitsat(tx, ty, 0);
  std::array<int, 4> next{};
  for (int d = 0; d < 4; ++d) {
    int nx = tx, ny = ty;
    stepposition(nx, ny, d, 1, 1);
    // Neighbours off the map count as fully walled, which stops walkers at the edge; on a wrapping
    // map stepposition has already brought them round to the far side.
    next[static_cast<size_t>(d)] = passbitsat(nx, ny, passAllWalls);
  }
  auto blocked = [&](int d, int herebit, int nextbit) {
    const int bits = next[static_cast<size_t>(d)];
    // A wall on either side of the shared border is enough. Going up (ygo = 20), that is a north
    // wall here or a south wall on the tile above.
    return (here & herebit) || (bits & nextbit) || (vehicle && vehiclerulematch(vehiclestate.def.blocked_by, bits, 0));
  };
  bool stopped = false;
  if (ygo > 0 && stepstarting(ygo) && blocked(dirUp, passNorthWall, passSouthWall)) ygo = 0, stopped = true;
  if (ygo < 0 && stepstarting(ygo) && blocked(dirDown, passSouthWall, passNorthWall)) ygo = 0, stopped = true;
  if (xgo > 0 && stepstarting(xgo) && blocked(dirLeft, passWestWall, passEastWall)) xgo = 0, stopped = true;
  if (xgo < 0 && stepstarting(xgo) && blocked(dirRight, passEastWall, passWestWall)) xgo = 0, stopped = true;
  return stopped ? 1 : 0;
}

int turneddirection(int dir, int quarters) { return ((dir + quarters) % 4 + 4) % 4; }

// The clamp limits a longer walk to its next tile: from 100, a go of 20 or 60 both give 80 / 20 =
// 4.
int destinationtile(int pos, int go) { return (pos - std::clamp(go, -kTileSize, kTileSize)) / kTileSize; }

int samedestinationtile(int x1, int y1, int xgo1, int ygo1, int x2, int y2, int xgo2, int ygo2) {
  const int dx = destinationtile(x1, xgo1) - destinationtile(x2, xgo2);
  const int dy = destinationtile(y1, ygo1) - destinationtile(y2, ygo2);
  if (mapwraps()) {
    // Destinations are not wrapped, so they are compared modulo the map: tiles -1 and 9 differ by
    // 10 and meet on a map 10 wide.
    const bool xmeets = maptilewidth > 0 ? dx % maptilewidth == 0 : dx == 0;
    const bool ymeets = maptileheight > 0 ? dy % maptileheight == 0 : dy == 0;
    return xmeets && ymeets ? -1 : 0;
  }
  return dx == 0 && dy == 0 ? -1 : 0;
}

bool withintouchdistance(int x1, int y1, int x2, int y2, int distance) {
  return toucheddistance(x1 - x2, maptilewidth, distance) <= distance &&
         toucheddistance(y1 - y2, maptileheight, distance) <= distance;
}

int herostepneedswallcheck(int member) {
  if (member < 0 || member >= activeslots) return 0;
  const size_t m = static_cast<size_t>(member);
  if (!stepstarting(walkers[m].stepx) && !stepstarting(walkers[m].stepy)) return 0;
  if (gamerecord.nowalls == -1) return 0;
  if (vehicleflag(vehflagPassWalls)) return 0;
  if (!vehiclestate.active) return -1;
  const size_t slot = m * membertrailgap;
  // floordiv keeps a point just left of or above the map from being read as tile 0; it gets 0 bits
  // instead.
  const int bits = passbitsat(floordiv(trail[slot].x, kTileSize), floordiv(trail[slot].y, kTileSize), 0);
  return vehiclerulematch(vehiclestate.def.override_walls, bits, 0) ? 0 : -1;
}

void turnblockednpc(NpcInstance& npc, const NpcDefinition& def) {
  switch (def.movetype) {
    case 2: npc.dir = turneddirection(npc.dir, 2); break;
    case 3: npc.dir = turneddirection(npc.dir, 1); break;
    case 4: npc.dir = turneddirection(npc.dir, -1); break;
    case 5: npc.dir = randomint(4); break;
    default: break;
  }
}
