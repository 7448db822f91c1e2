#include "builder_demo_camera.h"

#include "builder_general.h"
#include "gamedata/tilemaps.h"
#include "graphics/pages.h"
#include "scriptassembler.h"
#include "scripts/commandids.h"
#include "world/currentmap.h"

namespace {

constexpr size_t kMapRecordBytes = 64;
constexpr int kMeadow = 0;
constexpr int kLeader = 0;

// focuscamera puts a tile's centre at the centre of the screen: the camera
// shows the hut from the tile this far right of and below its view.
constexpr int kFocusOffsetX = kPageWidth / 2 - kTileSize / 2, kFocusOffsetY = kPageHeight / 2 - kTileSize / 2;
constexpr int kFocusTileX = (kDemoHutViewX + kFocusOffsetX) / kTileSize;
constexpr int kFocusTileY = (kDemoHutViewY + kFocusOffsetY) / kTileSize;
static_assert(kFocusTileX * kTileSize - kFocusOffsetX == kDemoHutViewX &&
              kFocusTileY * kTileSize - kFocusOffsetY == kDemoHutViewY);

}  // namespace

// The each-step script gets the leader's tile (x, y) and facing. Once per
// playthrough, on the yard's tiles: the player is suspended, the camera
// glides to the hut, rests there, glides back to centre on the leader and
// follows the leader again, and the player goes on.
void adddemohutview(GameBuilder& game) {
  using namespace sc;
  const ScriptNode x = local(0), y = local(1);
  const ScriptNode inyard =
      andand(andand(lt(num(kDemoHutYardLeft - 1), x), lt(x, num(kDemoHutYardRight + 1))),
             andand(lt(num(kDemoHutYardTop - 1), y), lt(y, num(kDemoHutYardBottom + 1))));
  ScriptDef view;
  view.id = kDemoHutViewScript;
  view.name = "hutview";
  view.vars = view.args = 3;
  view.root = do_({if_(andand(eq(global(kDemoHutViewGlobal), num(0)), inyard),
                       {setvar(gvar(kDemoHutViewGlobal), num(1)), cmd(cmdSuspendPlayer),
                        cmd(cmdFocusCamera, {num(kFocusTileX), num(kFocusTileY), num(kDemoHutViewSpeed)}),
                        cmd(cmdWaitForCamera), cmd(cmdWait, {num(kDemoHutViewTicks)}),
                        cmd(cmdFocusCamera, {cmd(cmdHeroX, {num(kLeader)}), cmd(cmdHeroY, {num(kLeader)}),
                                             num(kDemoHutViewSpeed)}),
                        cmd(cmdWaitForCamera), cmd(cmdCameraFollowsHero, {num(kLeader)}),
                        cmd(cmdResumePlayer)})});
  addscripts(game, {view});
  putrecordword(game.lump(game.lumpname(".map")), kMapRecordBytes, kMeadow, gmapEachStepScript, kDemoHutViewScript);
}
