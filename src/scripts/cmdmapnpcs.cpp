// NPC definitions changed by scripts, and the wall tests of the party's and
// the NPCs' next steps.
#include <cstdint>
#include <cstdlib>

#include "gamedata/general.h"
#include "gamedata/npcs.h"
#include "graphics/spritecache.h"
#include "graphics/sprites.h"
#include "scripts/commandframe.h"
#include "scripts/npcrefs.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"
#include "world/walls.h"

namespace {

constexpr int kWalkaboutSpriteType = 4;
constexpr int kFieldPicture = 0, kFieldPalette = 1;
constexpr int kFirstInstanceRef = -300, kLastInstanceRef = -1;

// An NPC argument as a definition number: -300..-1 name an instance (-1 is
// instance 0) and stand for its definition; -1 when a free instance is named.
int npcdefinitionarg(int npc) {
  if (npc < kFirstInstanceRef || npc > kLastInstanceRef) return npc;
  const int instance = -npc - 1;
  if (instance >= static_cast<int>(npcl.size())) return -1;
  return static_cast<int>(std::llabs(npcl[static_cast<size_t>(instance)].id)) - 1;
}

void alternpc(const CommandCall& cmd) {
  const int field = cmd.arg(1), value = cmd.arg(2);
  if (field < 0 || field >= kNpcDefFields) return;
  const int def = npcdefinitionarg(cmd.arg(0));
  if (def < 0 || def >= kNpcDefCount || def >= static_cast<int>(npcdefs.size())) return;
  const size_t d = static_cast<size_t>(def);
  WalkaboutGraphics* cached = d < npcwalkgraphics.size() ? &npcwalkgraphics[d] : nullptr;
  if (field == kFieldPicture) {
    if (value < 0 || value > gen[genMaxNPCPic]) return;
    if (cached) {
      cached->sprite.reset();
      cached->sprite = frame_fetch(kWalkaboutSpriteType, value);
    }
  } else if (field == kFieldPalette) {
    // Any value is stored; the fetch gives no palette for one the game lacks.
    if (cached) {
      spritepal_release(cached->pal);
      cached->pal = spritepal_fetch(value, kWalkaboutSpriteType, npcdefs[d].pic);
    }
  }
  setnpcdatafield(npcdefs[d], field, value);
}

// The pending step of a walker facing the direction, in the form the wall
// test takes (positive towards smaller coordinates); none for other values.
void stepfordirection(int direction, int& xgo, int& ygo) {
  xgo = ygo = 0;
  switch (direction) {
    case dirUp: ygo = kTileSize; break;
    case dirRight: xgo = -kTileSize; break;
    case dirDown: ygo = -kTileSize; break;
    case dirLeft: xgo = kTileSize; break;
    default: break;
  }
}

int wallstopsstep(int x, int y, int direction) {
  int xgo = 0, ygo = 0;
  stepfordirection(direction, xgo, ygo);
  return stepwallcheck(x / kTileSize, y / kTileSize, xgo, ygo, 0);
}

void checkherowall(const CommandCall& cmd) {
  const int member = cmd.arg(0);
  if (member < 0 || member >= activeslots) return;
  const size_t at = static_cast<size_t>(member * membertrailgap);
  cmd.result = wallstopsstep(trail[at].x, trail[at].y, cmd.arg(1));
}

void checknpcwall(const CommandCall& cmd) {
  const int npc = resolvenpcref(cmd.arg(0), 0);
  if (npc < 0) return;
  const NpcInstance& n = npcl[static_cast<size_t>(npc)];
  cmd.result = wallstopsstep(n.x, n.y, cmd.arg(1));
}

constexpr CommandRow commands[] = {
    {cmdAlterNpc, "alternpc", 3, alternpc},
    {cmdCheckHeroWall, "checkherowall", 2, checkherowall},
    {cmdCheckNpcWall, "checknpcwall", 2, checknpcwall},
};

}  // namespace

std::span<const CommandRow> mapnpccommands() { return commands; }
