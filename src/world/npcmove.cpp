#include "world/npcmove.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/binfile.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/npcs.h"
#include "world/npcuse.h"
#include "world/playstate.h"
#include "world/vehiclestate.h"
#include "world/walls.h"

namespace {

constexpr int kWanderChance = 25;      // per cent a tick
constexpr int kWanderChanceNear = 5;   // next to the leader
constexpr int kVerticalChance = 50;    // chasers and avoiders pick an axis
constexpr int64_t kNoTile = INT64_MIN;

bool suspended(int bit) {
  return readbit(std::span<const int>(gen.data(), gen.size()), genSuspendBits, bit) != 0;
}

int nextframe(int f) { return f >= 3 || f < 0 ? 0 : f + 1; }

// The tile an NPC is heading for as one number. On a wrapping map tiles one
// map apart are the same tile, so they are taken into the map first; two
// NPCs then head for the same tile exactly when their keys are equal.
int64_t tilekey(int tx, int ty) {
  if (mapwraps()) {
    if (maptilewidth > 0) tx = (tx % maptilewidth + maptilewidth) % maptilewidth;
    if (maptileheight > 0) ty = (ty % maptileheight + maptileheight) % maptileheight;
  }
  return (static_cast<int64_t>(tx) << 32) | static_cast<uint32_t>(ty);
}

int64_t destkey(const NpcInstance& n) {
  if (!npcpresent(n)) return kNoTile;
  return tilekey(destinationtile(n.x, n.xgo), destinationtile(n.y, n.ygo));
}

// The destination of every NPC while updatenpcs runs. An NPC moves only
// while it is visited, so its entry is refreshed after each visit and the
// obstruction test compares numbers instead of working out 300 tiles. An
// activation can hide or show any NPC through the tags, so after one every
// entry is worked out again.
std::array<int64_t, kNpcSlotCount> desttiles{};
bool desttilesvalid = false;

void filldesttiles() {
  for (int k = 0; k < kNpcSlotCount; ++k) desttiles[static_cast<size_t>(k)] = destkey(npcl[static_cast<size_t>(k)]);
}

// True when another present NPC heads for the tile NPC j heads for.
bool npcinway(int j) {
  const NpcInstance& n = npcl[static_cast<size_t>(j)];
  if (desttilesvalid) {
    const int64_t key = destkey(n);
    for (int k = 0; k < kNpcSlotCount; ++k)
      if (k != j && desttiles[static_cast<size_t>(k)] == key) return true;
    return false;
  }
  for (int k = 0; k < kNpcSlotCount; ++k) {
    const NpcInstance& o = npcl[static_cast<size_t>(k)];
    if (k != j && npcpresent(o) && samedestinationtile(o.x, o.y, o.xgo, o.ygo, n.x, n.y, n.xgo, n.ygo)) return true;
  }
  return false;
}

// The direction toward the leader on one axis (less: toward smaller
// coordinates); across the edge of a wrapping map when that is shorter.
int towardleader(int pos, int leader, int tiles, int less, int more) {
  int d = leader < pos ? less : leader > pos ? more : randomint(4);
  if (mapwraps()) {
    const int half = tiles * kTileSize / 2;
    if (leader - half > pos) d = less;
    else if (leader + half < pos) d = more;
  }
  return d;
}

void choosemove(int j, NpcInstance& n, const NpcDefinition& def) {
  if (def.movetype <= 0 || (def.speed <= 0 && def.movetype != npcmoveInPlace)) return;
  if (j == activenpc || suspended(suspendnpcs) || n.xgo != 0 || n.ygo != 0) return;
  switch (def.movetype) {
    case npcmoveWander: {
      const int chance = withintouchdistance(n.x, n.y, trail[0].x, trail[0].y, kTileSize) ? kWanderChanceNear
                                                                                       : kWanderChance;
      if (randomint(100) < chance) {
        n.dir = randomint(4);
        startnpcstep(n, n.dir);
      }
      break;
    }
    case npcmovePace:
    case npcmoveRightTurns:
    case npcmoveLeftTurns:
    case npcmoveRandomTurns:
      startnpcstep(n, n.dir);
      break;
    case npcmoveChase:
    case npcmoveAvoid: {
      int d = randomint(100) < kVerticalChance
                  ? towardleader(n.y, trail[0].y, maptileheight, dirUp, dirDown)
                  : towardleader(n.x, trail[0].x, maptilewidth, dirLeft, dirRight);
      if (def.movetype == npcmoveAvoid) d = turneddirection(d, 2);
      n.dir = d;
      startnpcstep(n, d);
      break;
    }
    case npcmoveInPlace:
      n.wtog = nextframe(n.wtog);
      break;
    default:
      break;
  }
}

// Moves one axis by the speed, never past the end of the step. A script's
// walk may leave any value in go, the lowest one included.
void moveaxis(int& go, int& pos, int speed) {
  const int d = static_cast<int>(std::min<int64_t>(speed, std::llabs(int64_t{go})));
  if (go > 0) {
    go -= d;
    pos -= d;
  } else if (go < 0) {
    go += d;
    pos += d;
  }
}

}  // namespace

void startnpcstep(NpcInstance& npc, int d) {
  switch (d) {
    case dirUp: npc.ygo = kTileSize; break;
    case dirRight: npc.xgo = -kTileSize; break;
    case dirDown: npc.ygo = -kTileSize; break;
    case dirLeft: npc.xgo = kTileSize; break;
    default: break;
  }
}

void stepnpc(int j) {
  if (j < 0 || j >= kNpcSlotCount) return;
  NpcInstance& n = npcl[static_cast<size_t>(j)];
  const NpcDefinition* def = npcdefof(n);
  if (!def) return;
  n.wtog = nextframe(n.wtog);
  bool blocked = false;
  if (stepstarting(n.xgo) || stepstarting(n.ygo)) {
    if (!suspended(suspendnpcwalls) && stepwallcheck(n.x / kTileSize, n.y / kTileSize, n.xgo, n.ygo, 0)) {
      n.xgo = n.ygo = 0;
      turnblockednpc(n, *def);
      blocked = true;
    }
    if (!blocked && !suspended(suspendobstruction)) {
      if (npcinway(j)) {
        n.xgo = n.ygo = 0;
        turnblockednpc(n, *def);
        blocked = true;
      } else if (def->activation != npcactStepOn &&
                 samedestinationtile(n.x, n.y, n.xgo, n.ygo, trail[0].x, trail[0].y, walkers[0].stepx, walkers[0].stepy)) {
        n.xgo = n.ygo = 0;
        // A walker held up by the leader waits a few ticks before turning.
        if (n.wtog == 3) turnblockednpc(n, *def);
        blocked = true;
      }
    }
  }
  if (!blocked) {
    if (def->speed > 0) {
      moveaxis(n.xgo, n.x, def->speed);
      moveaxis(n.ygo, n.y, def->speed);
    } else {
      n.xgo = n.ygo = 0;
    }
    if (wrapwalker(n.x, n.y, n.xgo, n.ygo)) turnblockednpc(n, *def);
  }
  if (def->activation == npcactTouch && textboxstate.showing == 0 &&
      withintouchdistance(n.x, n.y, trail[0].x, trail[0].y, kTileSize)) {
    activenpc = j;
    usenpc(npcuseTouch, n.x, n.y);
    if (desttilesvalid) filldesttiles();
  }
}

void updatenpcs() {
  filldesttiles();
  desttilesvalid = true;
  for (int j = 0; j < kNpcSlotCount; ++j) {
    NpcInstance& n = npcl[static_cast<size_t>(j)];
    const NpcDefinition* def = npcdefof(n);
    if (!def) continue;
    if (vehiclestate.active && j == vehiclestate.npc) {
      if (!vehiclestate.mounting && !vehiclestate.cleanup && !vehiclestate.ahead) {
        n.x = trail[0].x;
        n.y = trail[0].y;
        n.dir = trail[0].dir;
        n.wtog = walkers[0].walkframe;
      }
    } else {
      choosemove(j, n, *def);
    }
    if (n.xgo != 0 || n.ygo != 0) stepnpc(j);
    desttiles[static_cast<size_t>(j)] = destkey(n);
  }
  desttilesvalid = false;
}
