/*
 * Advances the walking heroes by one tick and handles what follows when the leader reaches a tile.
 * updateheroes first lets walls and NPCs cancel steps, then shifts the trail, moves each member's
 * trail slot by its walker's speed, and finally runs arrival events, doors, the battle countdown
 * and the map's step script. A step is a count of pixels still to go in walkers, while the
 * position itself lives in trail, so the two must change together. Positive steps lower the
 * coordinate.
 */
#include "world/heromove.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/binfile.h"
#include "gamedata/general.h"
#include "world/camera.h"
#include "world/currentmap.h"
#include "world/doors.h"
#include "world/gamestate.h"
#include "world/npcmove.h"
#include "world/npcs.h"
#include "world/npcuse.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/vehiclestate.h"
#include "world/walls.h"
#include "world/worldhooks.h"

// While this is -1, the next tick that finds the leader on a tile runs the arrival steps even
// without movement, except the door test.
int herostepArrival = -1;

namespace {


bool suspended(int bit) {
  return readbit(std::span<const int>(gen.data(), gen.size()), genSuspendBits, bit) != 0;
}
bool genbit(int word, int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), word, bit) != 0; }

// Rounds down for negative positions too, given a positive b: floordiv(-1, 20) is -1, where plain
// division would give 0 and mix up the tiles on both sides of the edge.
int floordiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

size_t slotof(int member) { return static_cast<size_t>(member * membertrailgap); }

bool hasstep(int member) {
  const size_t m = static_cast<size_t>(member);
  return walkers[m].stepx != 0 || walkers[m].stepy != 0;
}

// Pushing a still NPC the member walked into: the member's facing and the
// NPC's pushability decide the direction.
void pushnpc(int j, int facing) {
  NpcInstance& n = npcl[static_cast<size_t>(j)];
  const NpcDefinition* def = npcdefof(n);
  const int p = def ? def->pushtype : 0;
  if (p <= 0 || n.xgo != 0 || n.ygo != 0) return;
  // Push type 1 allows all four directions, 2 up and down, 3 left and right, and 4 to 7 a single
  // one: up, right, down, left.
  auto allows = [p](int a, int b) { return p == 1 || p == a || p == b; };
  if (facing == dirUp && allows(2, 4)) n.ygo = kTileSize;
  else if (facing == dirDown && allows(2, 6)) n.ygo = -kTileSize;
  else if (facing == dirLeft && allows(3, 7)) n.xgo = kTileSize;
  else if (facing == dirRight && allows(3, 5)) n.xgo = -kTileSize;
  if (genbit(genBits2, genbit2oldpushnpc)) return;
  // A push toward a tile another NPC is heading for is refused.
  for (int k = 0; k < kNpcSlotCount; ++k) {
    const NpcInstance& o = npcl[static_cast<size_t>(k)];
    if (k == j || !npcpresent(o)) continue;
    if (samedestinationtile(o.x, o.y, o.xgo, o.ygo, n.x, n.y, n.xgo, n.ygo)) {
      n.xgo = n.ygo = 0;
      return;
    }
  }
}

// The walls and NPCs that stop member i's starting step.
void obstruction(int i) {
  if (!herostepneedswallcheck(i)) return;
  const size_t m = static_cast<size_t>(i), slot = slotof(i);
  const int tx = floordiv(trail[slot].x, kTileSize), ty = floordiv(trail[slot].y, kTileSize);
  // Walls come first, so the NPC loop below works with the step they leave.
  if (!suspended(suspendherowalls) && !vehiclebusy())
    stepwallcheck(tx, ty, walkers[m].stepx, walkers[m].stepy, vehiclestate.active);
  if (suspended(suspendobstruction) || vehiclebusy()) return;
  for (int j = 0; j < kNpcSlotCount; ++j) {
    const NpcInstance& n = npcl[static_cast<size_t>(j)];
    const NpcDefinition* def = npcdefof(n);
    if (!def || def->activation == npcactStepOn) continue;
    if (!samedestinationtile(n.x, n.y, n.xgo, n.ygo, trail[slot].x, trail[slot].y, walkers[m].stepx, walkers[m].stepy))
      continue;
    // The loop goes on with a step of 0, so later NPCs are compared with the tile the member now
    // stays on. The facing is kept in the trail, which is how pushnpc still knows the direction.
    walkers[m].stepx = walkers[m].stepy = 0;
    pushnpc(j, trail[slot].dir);
    if (def->activation == npcactTouch && i == 0 && withintouchdistance(n.x, n.y, trail[0].x, trail[0].y, kTileSize)) {
      activenpc = j;
      usenpc(npcuseTouch, n.x, n.y);
    }
  }
}

void advancewalkframe(int member) {
  int& f = walkers[static_cast<size_t>(member)].walkframe;
  f = f >= 3 ? 0 : f + 1;
}

void movetrail() {
  // With the caterpillar suspended the members walk on their own: the trail is not shifted, and a
  // walk frame advances only for a member with a step.
  if (suspended(suspendcaterpillar)) {
    for (int i = 0; i < activeslots; ++i)
      if (hasstep(i)) advancewalkframe(i);
    return;
  }
  if (!hasstep(0)) return;
  // Runs from the tail so that each point is copied before it is overwritten. Slot 0 moves later,
  // in updateheroes, so member m stands where the leader was 5m walking ticks ago; at 4 pixels per
  // tick, 5 ticks are one 20-pixel tile.
  for (size_t s = trailsize - 1; s >= 1; --s) {
    trail[s].x = trail[s - 1].x;
    trail[s].y = trail[s - 1].y;
    trail[s].dir = trail[s - 1].dir;
  }
  for (int i = 0; i < activeslots; ++i) advancewalkframe(i);
}

// Moves one axis of a step by the speed, never past the step's end (a speed
// that does not divide 20 still ends the step on the tile); true when moved.
// A script's walk may be any int, so its size is taken in 64 bits.
bool moveaxis(int& go, int& pos, int speed) {
  // A step of 20 at speed 6 goes 6, 6, 6 and then 2. A negative speed counts as 0 and moves
  // nothing.
  const int d = static_cast<int>(std::clamp<int64_t>(speed, 0, std::llabs(int64_t{go})));
  if (d == 0) return false;
  if (go > 0) {
    go -= d;
    pos -= d;
  } else {
    go += d;
    pos += d;
  }
  return true;
}

// A member stepping onto a harm tile loses HP (the leader's hero, or each
// member's own when the whole party is shown).
void harmtest(int i) {
  const size_t slot = slotof(i);
  if (!(passbitsat(trail[slot].x / kTileSize, trail[slot].y / kTileSize, 0) & passHarm)) return;
  int filled = 0;
  for (int s = 0; s < activeslots; ++s) {
    // Member i is the i-th filled slot, not slot i: with heroes in slots 0 and 2, member 1 is slot
    // 2. The count rises only for filled slots, and with too few heroes nobody is hurt.
    if (party[static_cast<size_t>(s)].hero <= 0 || filled++ != i) continue;
    int& hp = party[static_cast<size_t>(s)].stats[0][statHP];
    hp = std::max(hp - gmapword(gmapHarmDamage), 0);
    if (gmapword(gmapHarmFlashColour) != 0) harmflash = -1;
    break;
  }
  partydead = partywipedout(party);
}

void arrival() {
  if (!suspended(suspendobstruction)) {
    for (int j = 0; j < kNpcSlotCount; ++j) {
      const NpcInstance& n = npcl[static_cast<size_t>(j)];
      const NpcDefinition* def = npcdefof(n);
      if (!def || def->activation != npcactStepOn || n.x != trail[0].x || n.y != trail[0].y) continue;
      // Aboard a vehicle, step-on NPCs react only if its flag allows it, and never the vehicle's
      // own NPC, which would otherwise match while sharing the leader's position.
      if (vehiclestate.active && (!vehicleflag(vehflagStepOnNpcs) || j == vehiclestate.npc)) continue;
      activenpc = j;
      usenpc(npcuseTouch, n.x, n.y);
    }
  }
}

}  // namespace

void updateheroes() {
  // Must precede movetrail, so that a step cancelled here neither shifts the trail nor advances
  // the walk frames.
  for (int i = 0; i < activeslots; ++i) obstruction(i);
  movetrail();

  std::array<bool, activeslots> moved{};
  const bool catsuspended = suspended(suspendcaterpillar);
  for (int i = 0; i < activeslots; ++i) {
    const size_t m = static_cast<size_t>(i), slot = slotof(i);
    if (hasstep(i)) {
      const bool x = moveaxis(walkers[m].stepx, trail[slot].x, walkers[m].speed);
      const bool y = moveaxis(walkers[m].stepy, trail[slot].y, walkers[m].speed);
      moved[m] = x || y;
    }
    // Followers in the caterpillar move through the trail, so the end of the leader's step decides
    // when they are tested for harm.
    const int stepper = catsuspended ? i : 0;
    if ((i == 0 || genbit(genBits, genbitcaterpillar)) && moved[static_cast<size_t>(stepper)] && !hasstep(stepper))
      harmtest(i);
    wrapwalker(trail[slot].x, trail[slot].y, walkers[m].stepx, walkers[m].stepy);
  }

  // A longer walk counts at each whole tile it lands on: 60 pixels at speed 4 arrive at 40, 20 and
  // 0 left.
  const bool ontile = walkers[0].stepx % kTileSize == 0 && walkers[0].stepy % kTileSize == 0;
  if (ontile && (moved[0] || herostepArrival == -1)) {
    // Cleared before the events, so a -1 set during them lasts until the next tick.
    herostepArrival = 0;
    arrival();
    // Needs real movement, so a forced arrival on a door does not take it.
    if (moved[0]) trydoor(0);
    if (fadeinpending == 0) battlecountdownstep();
    const int script = gmapword(gmapEachStepScript);
    if (script > 0 && worldstartscript(script, "eachstep") == 1) {
      worldstorescriptarg(0, trail[0].x / kTileSize);
      worldstorescriptarg(1, trail[0].y / kTileSize);
      worldstorescriptarg(2, trail[0].dir);
    }
  }
  updatecamera();
}
