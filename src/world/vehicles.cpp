/*
 * Runs a vehicle ride as a set of phases, each switched on by a nonzero field of vehiclestate.
 * vehicletick runs them in a fixed order (mount, rise, fall, dismount, cleanup, step ahead,
 * buttons), so a phase that ends can start a later one within the same tick, while one placed
 * earlier waits for the next. Text boxes and scripts that result are returned to the caller as an
 * action number. leavevehicle skips the phases and ends the ride at once.
 */
#include "world/vehicles.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "world/controls.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "world/textboxes.h"
#include "world/walls.h"
#include "world/worldhooks.h"

int vehicletargetx = 0, vehicletargety = 0;

namespace {

constexpr int kGatherSnap = 4;       // a member this close (or its speed) snaps
constexpr int kMaxClimb = 4;
constexpr int kCountdownBase = 100, kCountdownVariance = 60;
constexpr int kLastNpc = 299;

int sign(int v) { return (v > 0) - (v < 0); }

// An on_mount / on_dismount value as an action: n > 0 text box n, n < 0 script.
int mountaction(int n) { return n > 0 ? n + 1 : n; }

int climbstep(int z) {
  // Half the remaining height, held to 1..4, so the climb slows near the top. With elevation 20, z
  // goes 4, 8, 12, 16, 18, 19, 20; the minimum of 1 guarantees that it arrives.
  const int half = static_cast<int>(std::lrint((vehiclestate.def.elevation - z) / 2.0));
  return std::max(1, std::min(kMaxClimb, half));
}

void collapsetrailonleader() {
  // Overwriting the whole trail puts the followers on the leader's spot and stops them from
  // walking an old path.
  for (int s = 1; s < trailsize; ++s) {
    trail[static_cast<size_t>(s)].x = trail[0].x;
    trail[static_cast<size_t>(s)].y = trail[0].y;
    trail[static_cast<size_t>(s)].dir = trail[0].dir;
  }
  for (TrailPoint& t : trail) t.z = 0;
}

// The leader starts a normal 20-pixel step in its facing, unless its speed
// (0 or below) could never end the step.
void leaderstepahead() {
  if (walkers[0].speed <= 0) return;
  // A positive step is distance still to go up or left, a negative one down or right; gatheraxis
  // uses the same signs.
  switch (trail[0].dir) {
    case dirUp: walkers[0].stepy = kTileSize; break;
    case dirRight: walkers[0].stepx = -kTileSize; break;
    case dirDown: walkers[0].stepy = -kTileSize; break;
    case dirLeft: walkers[0].stepx = kTileSize; break;
    default: break;
  }
}

// In this mode the landing rule is tested on the vehicle's own tile, and the leader walks off it
// only when the ride ends.
bool aheadonly() { return vehicleflag(vehflagDismountAhead) && !vehicleflag(vehflagLandAhead); }

void gatheraxis(int& pos, int& step, int target, int speed, int mapsize) {
  // A member that cannot move (speed 0 or below) is put on the target at
  // once, so the gather always ends and the party is never held busy.
  if (speed <= 0 || std::abs(pos - target) < std::max(speed, kGatherSnap)) {
    step = 0;
    pos = target;
  }
  // A step under way is left to finish before another is chosen.
  if (pos == target || step != 0) return;
  step = kTileSize * sign(pos - target);
  // Only a newly started step turns round, so a member across the edge of a
  // wrapping map takes the shorter way without reversing mid-step.
  if (mapwraps() && mapsize > 0 && std::abs(pos - target) > mapsize / 2) step = -step;
}

void risephase() {
  bool all = true;
  for (int m = 0; m < activeslots; ++m) {
    // Members stand membertrailgap entries apart in the trail, so this is the height of member m.
    int& z = trail[static_cast<size_t>(m * membertrailgap)].z;
    if (z < vehiclestate.def.elevation) z += climbstep(z);
    if (z < vehiclestate.def.elevation) all = false;
  }
  if (all) vehiclestate.rising = 0;
}

void fallphase() {
  bool all = true;
  for (int m = 0; m < activeslots; ++m) {
    int& z = trail[static_cast<size_t>(m * membertrailgap)].z;
    if (z > 0) z -= climbstep(z);
    if (z > 0) all = false;
  }
  if (!all) return;
  // The last step may carry a height below 0, for example 3 - 4 = -1, so all heights are levelled
  // here.
  for (TrailPoint& t : trail) t.z = 0;
  vehiclestate.falling = 0;
  vehiclestate.dismount = -1;
}

void dismountphase() {
  // Cleared first, so one request makes one attempt.
  vehiclestate.dismount = 0;
  int tx = trail[0].x / kTileSize, ty = trail[0].y / kTileSize;
  // Only with both flags is the tile in front tested as the landing place, and it then becomes the
  // gathering target too.
  if (vehicleflag(vehflagDismountAhead) && vehicleflag(vehflagLandAhead)) {
    offsetposition(tx, ty, trail[0].dir, 1);
    clampmappos(tx, ty, 1);
  }
  if (vehiclerulematch(vehiclestate.def.dismount_to, passbitsat(tx, ty, 0), -1)) {
    collapsetrailonleader();
    if (vehicleflag(vehflagDismountAhead)) {
      vehiclestate.ahead = -1;
      vehicletargetx = tx * kTileSize;
      vehicletargety = ty * kTileSize;
    } else {
      vehiclestate.cleanup = -1;
    }
  } else if (vehiclestate.def.elevation > 0) {
    // Landing was refused, so a flying vehicle climbs again; one on the ground just stays mounted.
    vehiclestate.rising = -1;
  }
}

void cleanupphase(int& action) {
  // The action, riding tag, old speed, flags and NPC number are all read before resetvehiclestate
  // discards them.
  action = mountaction(vehiclestate.def.on_dismount);
  if (vehiclestate.def.riding_tag > 1) settag(vehiclestate.def.riding_tag, 0);
  // The step ahead is walked at the restored speed, so that speed is set first.
  walkers[0].speed = vehiclespeed(vehiclestate.old_speed);
  if (aheadonly()) leaderstepahead();
  if (vehiclestate.npc >= 0 && vehiclestate.npc < static_cast<int>(npcl.size())) {
    npcl[static_cast<size_t>(vehiclestate.npc)].xgo = 0;
    npcl[static_cast<size_t>(vehiclestate.npc)].ygo = 0;
  }
  resetvehiclestate(vehiclestate);
  collapsetrailonleader();
  gamerecord.battlecountdown = randvariance(kCountdownBase, kCountdownVariance);
}

bool newpress(int control) { return controls[static_cast<size_t>(control)] > 1; }

void buttonphase(int& action) {
  // Buttons wait until no phase is running and no text box is showing.
  if (vehiclestate.active != -1 || vehiclebusy() || textboxstate.showing != 0) return;
  if (readbit(std::span<const int>(gen.data(), gen.size()), genSuspendBits, suspendplayer)) return;
  const std::pair<int, int> buttons[2] = {{ccUse, vehiclestate.def.use_button}, {ccCancel, vehiclestate.def.menu_button}};
  for (const auto& [control, button] : buttons) {
    if (!newpress(control) || walkers[0].stepx != 0 || walkers[0].stepy != 0) continue;
    // -2 disables the button, -1 returns action 1, 0 starts a dismount and a positive value is a
    // script, returned negated. Action 1 cannot be mistaken for a box, since mountaction turns box
    // 1 into 2.
    if (button == -2) continue;
    if (button == -1) {
      action = 1;
    } else if (button == 0) {
      walkers[0].stepx = walkers[0].stepy = 0;
      // A flying vehicle has to come down first; fallphase then asks for the dismount itself.
      if (vehiclestate.def.elevation > 0)
        vehiclestate.falling = -1;
      else
        vehiclestate.dismount = -1;
    } else {
      action = -button;
    }
  }
}

}  // namespace

// Serves both mounting and stepping off ahead: it walks the active heroes to one point and clears
// the caller's phase once all have arrived.
void vehiclegather(int& phase, int cleanupflag, int x, int y, int& action) {
  const int count = partyherocount(activeslots - 1);
  const int mapw = maptilewidth * kTileSize, maph = maptileheight * kTileSize;
  bool all = true;
  for (int j = 0; j < activeslots && j < count; ++j) {
    const size_t s = static_cast<size_t>(j * membertrailgap), m = static_cast<size_t>(j);
    gatheraxis(trail[s].x, walkers[m].stepx, x, walkers[m].speed, mapw);
    gatheraxis(trail[s].y, walkers[m].stepy, y, walkers[m].speed, maph);
    if (trail[s].x != x || trail[s].y != y) all = false;
  }
  if (!all) return;
  phase = 0;
  action = mountaction(vehiclestate.def.on_mount);
  walkers[0].speed = vehiclespeed(vehiclestate.def.speed);
  for (Walker& w : walkers) w.stepx = w.stepy = 0;
  // Cleanup comes earlier in the tick than the step ahead, so it runs on the next tick.
  if (cleanupflag) vehiclestate.cleanup = -1;
  if (vehiclestate.def.elevation > 0) vehiclestate.rising = -1;
}

int vehicletick() {
  int action = 0;
  if (vehiclestate.npc < 0 || vehiclestate.npc > kLastNpc || vehiclestate.npc >= static_cast<int>(npcl.size())) {
    // A vehicle NPC number from a save that names no instance.
    debug("Vehicle NPC " + std::to_string(vehiclestate.npc) + " is out of range; the party is on foot");
    resetvehiclestate(vehiclestate);
    return 0;
  }
  const NpcInstance& npc = npcl[static_cast<size_t>(vehiclestate.npc)];
  // Gathering waits until the vehicle NPC stands still, so the target does not move.
  if (vehiclestate.mounting && npc.xgo == 0 && npc.ygo == 0) vehiclegather(vehiclestate.mounting, 0, npc.x, npc.y, action);
  if (vehiclestate.rising) risephase();
  if (vehiclestate.falling) fallphase();
  if (vehiclestate.dismount) dismountphase();
  if (vehiclestate.cleanup) cleanupphase(action);
  if (vehiclestate.ahead) vehiclegather(vehiclestate.ahead, -1, vehicletargetx, vehicletargety, action);
  buttonphase(action);
  return action;
}

void leavevehicle() {
  if (!vehiclestate.active) return;
  walkers[0].speed = vehiclespeed(vehiclestate.old_speed);
  if (aheadonly()) leaderstepahead();
  const int dismount = vehiclestate.def.on_dismount;
  if (dismount > 0) {
    // opentextbox may change the number it is given as it follows an instead chain, so it gets a
    // copy.
    int box = dismount;
    opentextbox(box);
  } else if (dismount < 0) {
    worldstartscript(-dismount, "dismount");
  }
  if (vehiclestate.def.riding_tag > 1) settag(vehiclestate.def.riding_tag, 0);
  // Comes after the speed, flags and riding tag have been used, as they are part of the state
  // being reset.
  resetvehiclestate(vehiclestate);
  for (int s = 1; s < trailsize; ++s) {
    trail[static_cast<size_t>(s)].x = trail[0].x;
    trail[static_cast<size_t>(s)].y = trail[0].y;
  }
  // The party comes down with the vehicle, as a dismount by the button does.
  for (TrailPoint& t : trail) t.z = 0;
  gamerecord.battlecountdown = randvariance(kCountdownBase, kCountdownVariance);
}
