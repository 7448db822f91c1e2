// Positions in map pixels: the heroes' trail points and the camera.
#include <span>

#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "scripts/heroranks.h"
#include "world/camera.h"
#include "world/playstate.h"
#include "world/walls.h"

namespace {

// The position is held on the map first; the rest of the trail stays.
void puthero(const CommandCall& cmd) {
  const int rank = cmd.arg(0);
  // A rank that fails the check changes nothing, as rankpoint is reached only past this line.
  if (!validrank(rank)) return;
  int x = cmd.arg(1), y = cmd.arg(2);
  clampmappos(x, y, kTileSize);
  rankpoint(rank).x = x;
  rankpoint(rank).y = y;
}

void putcamera(const CommandCall& cmd) {
  // The mode stays stopped after the command; nothing here sets it back.
  gen[genCameraMode] = cameraStopped;
  camerax = cmd.arg(0);
  cameray = cmd.arg(1);
  // Works on the stored globals, so camerapixelx and camerapixely then read the confined position,
  // not the raw arguments.
  confinecamera(camerax, cameray);
}

// For an invalid rank the result is left unassigned.
void heropixelx(const CommandCall& cmd) {
  if (validrank(cmd.arg(0))) cmd.result = rankpoint(cmd.arg(0)).x;
}
void heropixely(const CommandCall& cmd) {
  if (validrank(cmd.arg(0))) cmd.result = rankpoint(cmd.arg(0)).y;
}
void camerapixelx(const CommandCall& cmd) { cmd.result = camerax; }
void camerapixely(const CommandCall& cmd) { cmd.result = cameray; }

// The number in each row must cover the arguments its function reads: puthero reads 0 to 2, hence
// 3.
constexpr CommandRow commands[] = {
    {cmdPutHero, "puthero", 3, puthero},
    {cmdPutCamera, "putcamera", 2, putcamera},
    {cmdHeroPixelX, "heropixelx", 1, heropixelx},
    {cmdHeroPixelY, "heropixely", 1, heropixely},
    {cmdCameraPixelX, "camerapixelx", 0, camerapixelx},
    {cmdCameraPixelY, "camerapixely", 0, camerapixely},
};

}  // namespace

std::span<const CommandRow> positioncommands() { return commands; }
