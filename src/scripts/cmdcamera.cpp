// Commands that steer the map camera by its mode in general words 45..49
// (the camera itself moves each tick by that mode), and the map's size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/tilemaps.h"
#include "graphics/pages.h"
#include "scripts/commandframe.h"
#include "world/camera.h"
#include "world/currentmap.h"
#include "world/gamestate.h"

namespace {

constexpr int kLastRank = activeslots - 1;
constexpr int kLastPanDirection = 3;
// A glide target puts the tile's centre at the centre of the screen.
constexpr int kFocusOffsetX = kPageWidth / 2 - kTileSize / 2;
constexpr int kFocusOffsetY = kPageHeight / 2 - kTileSize / 2;

int& word(int w) { return gen[static_cast<size_t>(w)]; }

void camerafollowshero(const CommandCall& cmd) {
  word(genCameraMode) = cameraHero;
  word(genCameraArg1) = std::clamp(cmd.arg(0), 0, kLastRank) * membertrailgap;
}

// The steps of a pan: the distance in pixels over the pixels per step,
// rounded halves to even.
void pancamera(const CommandCall& cmd) {
  const int step = std::max(cmd.arg(2), 1);
  const double pixels = static_cast<double>(std::max(cmd.arg(1), 0)) * kTileSize;
  word(genCameraMode) = cameraPan;
  word(genCameraArg1) = std::clamp(cmd.arg(0), 0, kLastPanDirection);
  word(genCameraArg2) = roundhalfeven(pixels / step);
  word(genCameraArg3) = step;
}

// A glide to the point that centres the tile on the screen, kept on the map
// as the camera itself would be. The mode is set first, so that a cropped
// axis of the target also loses its speed.
void focuscamera(const CommandCall& cmd) {
  const int speed = saturate32(std::llabs(int64_t{cmd.arg(2)}));
  word(genCameraMode) = cameraGlide;
  word(genCameraArg1) = saturate32(int64_t{cmd.arg(0)} * kTileSize - kFocusOffsetX);
  word(genCameraArg2) = saturate32(int64_t{cmd.arg(1)} * kTileSize - kFocusOffsetY);
  word(genCameraArg3) = speed;
  word(genCameraArg4) = speed;
  confinecamera(word(genCameraArg1), word(genCameraArg2));
}

void mapwidth(const CommandCall& cmd) { cmd.result = maptilewidth; }
void mapheight(const CommandCall& cmd) { cmd.result = maptileheight; }

constexpr CommandRow commands[] = {
    {cmdCameraFollowsHero, "camerafollowshero", 1, camerafollowshero},
    {cmdPanCamera, "pancamera", 3, pancamera},
    {cmdFocusCamera, "focuscamera", 3, focuscamera},
    {cmdMapWidth, "mapwidth", 0, mapwidth},
    {cmdMapHeight, "mapheight", 0, mapheight},
};

}  // namespace

std::span<const CommandRow> cameracommands() { return commands; }
