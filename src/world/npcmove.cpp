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

// How many present NPCs head for each tile, keyed by tilekey. An open-addressed
// table rather than an array over the map, so an NPC standing off the map and
// a map of any size cost the same. A key whose count drops to 0 keeps its
// entry, so the probe chains of other keys stay whole; the table is emptied
// and filled again before it grows crowded.
class DestinationCounts {
 public:
  void clear() {
    entries.fill(Entry{});
    used = 0;
  }
  // False when the key would be a new entry of a crowded table: the caller
  // fills the table afresh.
  bool add(int64_t key) {
    Entry& e = entries[find(key)];
    if (e.key != key) {
      if (used >= kMaxUsed) return false;
      e.key = key;
      ++used;
    }
    ++e.count;
    return true;
  }
  void remove(int64_t key) {
    Entry& e = entries[find(key)];
    if (e.key == key && e.count > 0) --e.count;
  }
  int count(int64_t key) const {
    const Entry& e = entries[find(key)];
    return e.key == key ? e.count : 0;
  }

 private:
  struct Entry {
    int64_t key = kNoTile;
    int count = 0;
  };
  static constexpr size_t kEntries = 2048;  // a power of two, several times the slots
  static constexpr int kMaxUsed = static_cast<int>(kEntries / 2);
  static_assert(kMaxUsed > kNpcSlotCount, "a fresh fill always fits");

  // The entry holding the key, or the empty one where it would go.
  size_t find(int64_t key) const {
    size_t at = static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 40) & (kEntries - 1);
    while (entries[at].key != key && entries[at].key != kNoTile) at = (at + 1) & (kEntries - 1);
    return at;
  }

  std::array<Entry, kEntries> entries{};
  int used = 0;
};

// The destination of every NPC while updatenpcs runs, and how many head for
// each tile. An NPC moves only while it is visited, so its entry is moved
// after each visit and the obstruction test is one look-up. An activation can
// hide or show any NPC through the tags, or move any of them, so after one
// every entry is worked out again.
std::array<int64_t, kNpcSlotCount> desttiles{};
DestinationCounts destcounts;
bool desttilesvalid = false;

void countdesttiles() {
  destcounts.clear();
  for (const int64_t key : desttiles)
    if (key != kNoTile) destcounts.add(key);
}

void filldesttiles() {
  for (int k = 0; k < kNpcSlotCount; ++k) desttiles[static_cast<size_t>(k)] = destkey(npcl[static_cast<size_t>(k)]);
  countdesttiles();
}

// Moves NPC j's entry to the tile it now heads for.
void movedesttile(int j) {
  int64_t& entry = desttiles[static_cast<size_t>(j)];
  const int64_t key = destkey(npcl[static_cast<size_t>(j)]);
  if (key == entry) return;
  if (entry != kNoTile) destcounts.remove(entry);
  entry = key;
  if (key != kNoTile && !destcounts.add(key)) countdesttiles();
}

// True when another present NPC heads for the tile NPC j heads for: one
// look-up in the counts while updatenpcs keeps them, else (and for the
// reference) a scan of every NPC.
bool npcinway(int j) {
  const NpcInstance& n = npcl[static_cast<size_t>(j)];
  if (desttilesvalid && !npcobstructionbyscan) {
    const int64_t key = destkey(n);
    const int own = desttiles[static_cast<size_t>(j)] == key ? 1 : 0;
    return destcounts.count(key) > own;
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

bool npcobstructionbyscan = false;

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
    movedesttile(j);
  }
  desttilesvalid = false;
}
