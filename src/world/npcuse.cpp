#include "world/npcuse.h"

#include <cstdint>
#include <cstdlib>

#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/npcs.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "world/textboxes.h"
#include "world/vehiclestate.h"
#include "world/walls.h"
#include "world/worldhooks.h"

namespace {

constexpr int kNpcInstances = 300;
constexpr int kBoardingSpeed = 10;

int sign(int v) { return (v > 0) - (v < 0); }

// Where a walk ends, and the rest of a tile's step walked back, in 64 bits:
// a script's walk may leave any length to go.
int walkend(int pos, int go) { return saturate32(int64_t{pos} - go); }
int turnedback(int go) { return saturate32(-sign(go) * (kTileSize - std::llabs(int64_t{go}))); }

// Whether instance i stands on (x, y), or walks to or from it; an NPC caught
// walking away from the tile turns back to it.
bool npcat(NpcInstance& n, int x, int y) {
  if (n.x == x && n.y == y) return true;
  const bool midx = n.x % kTileSize != 0, midy = n.y % kTileSize != 0;
  if (midx == midy) return false;
  int tx = walkend(n.x, n.xgo), ty = walkend(n.y, n.ygo);
  clampmappos(tx, ty, kTileSize);
  if (tx == x && ty == y) return true;
  if (tx + kTileSize * sign(n.xgo) != x || ty + kTileSize * sign(n.ygo) != y) return false;
  n.xgo = turnedback(n.xgo);
  n.ygo = turnedback(n.ygo);
  return true;
}

int findnpc(int mode, int x, int y) {
  for (int i = 0; i < kNpcInstances && i < static_cast<int>(npcl.size()); ++i) {
    NpcInstance& n = npcl[static_cast<size_t>(i)];
    if (n.id <= 0 || (vehiclestate.active && i == vehiclestate.npc)) continue;
    const NpcDefinition* def = npcdefof(n);
    if (!def) continue;
    if (mode == npcuseKey && def->activation == npcactStepOn) continue;
    if (npcat(n, x, y)) return i;
  }
  return -1;
}

void giveitem(int item) {
  const int before = itemtotal(item);
  additems(item, 1);
  if (itemtotal(item) == before) debug("NPC item " + std::to_string(item - 1) + " dropped: the inventory is full");
}

void boardvehicle(int vehicle) {
  resetvehiclestate(vehiclestate);
  loadvehicledef(gameprefix + ".veh", vehiclestate.def, vehicle - 1);
  const int bits = passbitsat(trail[0].x / kTileSize, trail[0].y / kTileSize, 0);
  if (!vehiclerulematch(vehiclestate.def.mount_from, bits, -1)) return;
  vehiclestate.active = -1;
  vehiclestate.npc = activenpc;
  vehiclestate.old_speed = walkers[0].speed;
  walkers[0].speed = kBoardingSpeed;
  vehiclestate.mounting = -1;
  if (vehiclestate.def.riding_tag > 1) settag(vehiclestate.def.riding_tag, 1);
}

}  // namespace

void usenpc(int mode, int x, int y) {
  if (mode == npcuseKey) {
    x = trail[0].x;
    y = trail[0].y;
    stepposition(x, y, trail[0].dir, kTileSize, kTileSize);
  }
  if (activenpc < 0 && mode != npcuseScript) activenpc = findnpc(mode, x, y);
  if (activenpc < 0) return;
  if (activenpc >= kNpcInstances || activenpc >= static_cast<int>(npcl.size())) {
    debug("usenpc: NPC " + std::to_string(activenpc) + " is out of range");
    activenpc = -1;
    return;
  }
  NpcInstance& n = npcl[static_cast<size_t>(activenpc)];
  const NpcDefinition* found = npcdefof(n);
  if (!found) {
    // An id past the definitions, or an NPC a script names that is not there.
    debug("usenpc: NPC " + std::to_string(activenpc) + " has no definition (id " + std::to_string(n.id) + ")");
    activenpc = -1;
    return;
  }
  const NpcDefinition def = *found;
  if (def.item != 0) giveitem(def.item);
  textboxstate.sayerdir = -1;
  if (mode != npcuseScript && def.facetype < facetypeKeep) {
    textboxstate.sayerdir = n.dir;
    n.dir = (trail[0].dir + 2) % 4;
  }
  if (def.usetag > 0) settag(kOneTimeTagBase + def.usetag, 1);
  if (def.script > 0 && worldstartscript(def.script, "NPC") == 1) {
    worldstorescriptarg(0, def.scriptarg);
    worldstorescriptarg(1, -(activenpc + 1));
  }
  if (def.vehicle > 0) boardvehicle(def.vehicle);
  if (def.textbox > 0) {
    // The definition's own field: after an instead chain it names the box shown.
    int& box = npcdefs[static_cast<size_t>(n.id - 1)].textbox;
    opentextbox(box);
  } else if (def.textbox == 0) {
    // No box opens, so the NPC is not held as the one being talked to.
    activenpc = -1;
  }
  // A negative box shows nothing, and the NPC stays the one being talked to
  // until the next activation.
  updateherotags(party);
  updateitemtags();
  if (textboxstate.id == -1) updatenpcvisibility();
}
