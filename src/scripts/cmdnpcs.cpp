// The NPC instances of the current map as scripts see them: found by
// reference, by tile or by pixel, created, destroyed, moved, turned and
// queried; and the camera following one of them. A reference that names no
// instance makes a command do nothing (result 0 unless a command says
// otherwise).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/npcs.h"
#include "scripts/commandframe.h"
#include "scripts/npcrefs.h"
#include "scripts/scripterrors.h"
#include "world/camera.h"
#include "world/gamestate.h"
#include "world/walls.h"

namespace {

constexpr int kCountEveryMatch = -1;  // a copy number that counts the matches
constexpr int kLastFrame = 1;         // a walkabout shows frame 0 or 1 of a direction
constexpr int kWtogPerFrame = 2;      // walk counter steps per shown frame
constexpr int kExtraCount = 3;        // NpcInstance::extra

int instancecount() { return std::min<int>(kNpcSlotCount, static_cast<int>(npcl.size())); }
NpcInstance& instance(int index) { return npcl[static_cast<size_t>(index)]; }

// The instance a reference names (copy 0), null when it names none.
NpcInstance* referenced(int reference) {
  const int index = resolvenpcref(reference, 0);
  return index < 0 ? nullptr : &instance(index);
}

// How a script names an instance it is given back.
int referenceof(int index) { return -1 - index; }

bool validdefinition(int def) { return def >= 0 && def < kNpcDefCount; }

// The definition an instance names, shown or hidden; -1 for a free one.
int definitionof(const NpcInstance& n) { return saturate32(std::llabs(int64_t{n.id}) - 1); }

// The loaded definition, null past the table.
const NpcDefinition* loadeddefinition(int def) {
  if (def < 0 || def >= static_cast<int>(npcdefs.size())) return nullptr;
  return &npcdefs[static_cast<size_t>(def)];
}

// Tiles as a pixel distance walked towards smaller coordinates (the sign
// of xgo and ygo), wrapping in 32 bits as the script math does.
int tilesback(int tiles) {
  return static_cast<int32_t>(static_cast<uint32_t>(tiles) * static_cast<uint32_t>(-kTileSize));
}

// The copy-th shown instance that `matches` (instances in index order) as a
// reference; with copy -1 the number of them; 0 when there is none.
template <typename Match>
int findshown(int copy, Match matches) {
  int counter = 0;
  for (int i = 0; i < instancecount(); ++i) {
    const NpcInstance& n = instance(i);
    if (n.id <= 0 || !matches(n)) continue;
    if (counter == copy) return referenceof(i);
    ++counter;
  }
  return copy == kCountEveryMatch ? counter : 0;
}

// A pixel inside the 20-pixel square that starts at `from`, compared in 64 bits.
bool insquare(int pixel, int from) { return pixel >= from && int64_t{pixel} < int64_t{from} + kTileSize; }

void setnpcframe(const CommandCall& cmd) {
  if (NpcInstance* n = referenced(cmd.arg(0))) n->wtog = clampint(cmd.arg(1), 0, kLastFrame) * kWtogPerFrame;
}

void npcx(const CommandCall& cmd) {
  if (const NpcInstance* n = referenced(cmd.arg(0))) cmd.result = n->x / kTileSize;
}

void npcy(const CommandCall& cmd) {
  if (const NpcInstance* n = referenced(cmd.arg(0))) cmd.result = n->y / kTileSize;
}

void walknpc(const CommandCall& cmd) {
  NpcInstance* n = referenced(cmd.arg(0));
  if (!n) return;
  const int direction = cmd.arg(1), tiles = cmd.arg(2);
  switch (direction) {
    case dirUp: n->ygo = tilestopixels(tiles); break;
    case dirRight: n->xgo = tilesback(tiles); break;
    case dirDown: n->ygo = tilesback(tiles); break;
    case dirLeft: n->xgo = tilestopixels(tiles); break;
    default: return;
  }
  n->dir = direction;
}

void setnpcdirection(const CommandCall& cmd) {
  if (NpcInstance* n = referenced(cmd.arg(0))) n->dir = facingof(cmd.arg(1));
}

void setnpcposition(const CommandCall& cmd) {
  NpcInstance* n = referenced(cmd.arg(0));
  if (!n) return;
  int tx = cmd.arg(1), ty = cmd.arg(2);
  clampmappos(tx, ty, 1);
  n->x = tilestopixels(tx);
  n->y = tilestopixels(ty);
}

void npcdirection(const CommandCall& cmd) {
  if (const NpcInstance* n = referenced(cmd.arg(0))) cmd.result = n->dir;
}

void npcisstill(const CommandCall& cmd) {
  if (const NpcInstance* n = referenced(cmd.arg(0))) cmd.result = n->xgo == 0 && n->ygo == 0 ? 1 : 0;
}

void npcreference(const CommandCall& cmd) {
  const int def = cmd.arg(0);
  if (!validdefinition(def)) return;
  const int index = resolvenpcref(def, cmd.arg(1));
  if (index >= 0) cmd.result = referenceof(index);
}

void npcatspot(const CommandCall& cmd) {
  const int tx = cmd.arg(0), ty = cmd.arg(1);
  cmd.result = findshown(cmd.arg(2), [&](const NpcInstance& n) {
    return n.x / kTileSize == tx && n.y / kTileSize == ty;
  });
}

void getnpcid(const CommandCall& cmd) {
  const NpcInstance* n = referenced(cmd.arg(0));
  cmd.result = n ? definitionof(*n) : -1;
}

void npccopycount(const CommandCall& cmd) {
  const int def = cmd.arg(0);
  if (!validdefinition(def)) return;
  int count = 0;
  for (int i = 0; i < instancecount(); ++i)
    if (instance(i).id == def + 1) ++count;
  cmd.result = count;
}

void changenpcid(const CommandCall& cmd) {
  const int def = cmd.arg(1);
  if (!validdefinition(def)) return;
  if (NpcInstance* n = referenced(cmd.arg(0))) n->id = def + 1;
}

// The instance createnpc takes: the highest-numbered free one, else the
// highest-numbered hidden one (with a warning); -1 when there is neither.
int instancetocreate(int def, int tx, int ty) {
  for (int i = instancecount() - 1; i >= 0; --i)
    if (instance(i).id == 0) return i;
  int hidden = -1;
  for (int i = instancecount() - 1; i >= 0 && hidden < 0; --i)
    if (instance(i).id < 0) hidden = i;
  Scripterr("create NPC: trying to create NPC id " + std::to_string(def) + " at " +
                std::to_string(tilestopixels(tx)) + "," + std::to_string(tilestopixels(ty)),
            errDiagnostic);
  if (hidden < 0) {
    Scripterr("create NPC error: couldn't create NPC: too many NPCs exist", errBadArgument);
    return -1;
  }
  const NpcInstance& n = instance(hidden);
  Scripterr("create NPC warning: had to overwrite tag-disabled NPC id " + std::to_string(definitionof(n)) + " at " +
                std::to_string(n.x) + "," + std::to_string(n.y) + ": too many NPCs exist",
            errBadArgument);
  return hidden;
}

void createnpc(const CommandCall& cmd) {
  const int def = cmd.arg(0);
  if (!validdefinition(def)) return;
  int tx = cmd.arg(1), ty = cmd.arg(2);
  const int index = instancetocreate(def, tx, ty);
  if (index < 0) return;
  NpcInstance& n = instance(index);
  n.id = def + 1;
  clampmappos(tx, ty, 1);
  n.x = tilestopixels(tx);
  n.y = tilestopixels(ty);
  n.dir = facingof(cmd.arg(3));
  n.xgo = n.ygo = 0;
  cmd.result = referenceof(index);
}

void destroynpc(const CommandCall& cmd) {
  if (NpcInstance* n = referenced(cmd.arg(0))) n->id = 0;
}

void putnpc(const CommandCall& cmd) {
  NpcInstance* n = referenced(cmd.arg(0));
  if (!n) return;
  int x = cmd.arg(1), y = cmd.arg(2);
  clampmappos(x, y, kTileSize);
  n->x = x;
  n->y = y;
}

void npcpixelx(const CommandCall& cmd) {
  if (const NpcInstance* n = referenced(cmd.arg(0))) cmd.result = n->x;
}

void npcpixely(const CommandCall& cmd) {
  if (const NpcInstance* n = referenced(cmd.arg(0))) cmd.result = n->y;
}

void npcatpixel(const CommandCall& cmd) {
  const int px = cmd.arg(0), py = cmd.arg(1);
  cmd.result = findshown(cmd.arg(2), [&](const NpcInstance& n) { return insquare(px, n.x) && insquare(py, n.y); });
}

void npciswalking(const CommandCall& cmd) {
  if (const NpcInstance* n = referenced(cmd.arg(0))) cmd.result = n->xgo != 0 || n->ygo != 0 ? 1 : 0;
}

void readnpc(const CommandCall& cmd) {
  const int field = cmd.arg(1);
  if (field < 0 || field >= kNpcDefFields) return;
  const int first = cmd.arg(0);
  int def = first;
  if (!validdefinition(first)) {
    const NpcInstance* n = referenced(first);
    if (!n || n->id == 0) return;
    def = definitionof(*n);
  }
  if (const NpcDefinition* d = loadeddefinition(def)) cmd.result = getnpcdatafield(*d, field);
}

void npcframe(const CommandCall& cmd) {
  if (const NpcInstance* n = referenced(cmd.arg(0))) cmd.result = n->wtog / kWtogPerFrame;
}

void npcextra(const CommandCall& cmd) {
  const int which = cmd.arg(1);
  if (which < 0 || which >= kExtraCount) return;
  if (const NpcInstance* n = referenced(cmd.arg(0))) cmd.result = n->extra[static_cast<size_t>(which)];
}

void setnpcextra(const CommandCall& cmd) {
  const int which = cmd.arg(1);
  if (which < 0 || which >= kExtraCount) return;
  if (NpcInstance* n = referenced(cmd.arg(0))) n->extra[static_cast<size_t>(which)] = cmd.arg(2);
}

void camerafollowsnpc(const CommandCall& cmd) {
  const int index = resolvenpcref(cmd.arg(0), 0);
  if (index < 0) return;
  gen[genCameraMode] = cameraNpc;
  gen[genCameraArg1] = index;
}

constexpr CommandRow npcrows[] = {
    {cmdSetNpcFrame, "setnpcframe", 2, setnpcframe},
    {cmdCameraFollowsNpc, "camerafollowsnpc", 1, camerafollowsnpc},
    {cmdNpcX, "npcx", 1, npcx},
    {cmdNpcY, "npcy", 1, npcy},
    {cmdWalkNpc, "walknpc", 3, walknpc},
    {cmdSetNpcDirection, "setnpcdirection", 2, setnpcdirection},
    {cmdSetNpcPosition, "setnpcposition", 3, setnpcposition},
    {cmdNpcDirection, "npcdirection", 1, npcdirection},
    {cmdNpcIsStill, "cmd117", 1, npcisstill},
    {cmdNpcReference, "npcreference", 2, npcreference},
    {cmdNpcAtSpot, "npcatspot", 3, npcatspot},
    {cmdGetNpcId, "getnpcid", 1, getnpcid},
    {cmdNpcCopyCount, "npccopycount", 1, npccopycount},
    {cmdChangeNpcId, "changenpcid", 2, changenpcid},
    {cmdCreateNpc, "createnpc", 4, createnpc},
    {cmdDestroyNpc, "destroynpc", 1, destroynpc},
    {cmdNpcAtPixel, "npcatpixel", 3, npcatpixel},
    {cmdNpcIsWalking, "npciswalking", 1, npciswalking},
    {cmdReadNpc, "readnpc", 2, readnpc},
    {cmdNpcFrame, "npcframe", 1, npcframe},
    {cmdNpcExtra, "npcextra", 2, npcextra},
    {cmdSetNpcExtra, "setnpcextra", 3, setnpcextra},
};

constexpr CommandRow positionrows[] = {
    {cmdPutNpc, "putnpc", 3, putnpc},
    {cmdNpcPixelX, "npcpixelx", 1, npcpixelx},
    {cmdNpcPixelY, "npcpixely", 1, npcpixely},
};

}  // namespace

std::span<const CommandRow> npccommands() { return npcrows; }
std::span<const CommandRow> npcpositioncommands() { return positionrows; }
