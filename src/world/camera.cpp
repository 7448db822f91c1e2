#include "world/camera.h"

#include <cstdint>
#include <cstdlib>

#include "base/utils.h"
#include "gamedata/general.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/walls.h"

namespace {

constexpr int kWrapMargin = 160;   // added before wrapping, on both axes
constexpr int kNudgeStep = 5;

int& word(int w) { return gen[static_cast<size_t>(w)]; }

void pagesize(int& w, int& h) {
  const Frame* f = pageframe(drawpage);
  w = f ? f->w : kPageWidth;
  h = f ? f->h : kPageHeight;
}

// Centres the camera on a walker's tile. The sums are taken in 64 bits: an
// NPC's position comes from map and save data.
void follow(int x, int y) {
  int w = 0, h = 0;
  pagesize(w, h);
  camerax = saturate32(int64_t{x} - w / 2 + kTileSize / 2);
  cameray = saturate32(int64_t{y} - h / 2 + kTileSize / 2);
}

// One axis of a glide; an axis that arrives takes the target and its speed
// becomes 0. An axis without a speed jumps to its target at once. Target and
// speed are script words, so the distance is taken in 64 bits; a step short
// of the target stays within the int range.
void glideaxis(int& cam, int target, int& speed) {
  const int64_t distance = int64_t{target} - cam;
  if (speed > 0 && std::llabs(distance) > speed) {
    cam += distance > 0 ? speed : -speed;
  } else {
    speed = 0;
    cam = target;
  }
}

// One axis of the camera on a wrapping map `size` pixels across, in 64 bits
// (a script may put the camera anywhere); a size of 0 or less leaves it.
int wrapaxis(int v, int size) {
  if (size <= 0) return v;
  const int64_t shifted = int64_t{v} + kWrapMargin;
  return static_cast<int>((shifted % size + size) % size - kWrapMargin);
}

}  // namespace

void updatecamera() {
  const int arg = word(genCameraArg1);
  const size_t at = static_cast<size_t>(arg);
  switch (word(genCameraMode)) {
    case cameraHero:
      // The followed trail slot comes from scripts and saves: one beyond the
      // trail leaves the camera where it is.
      if (arg >= 0 && arg < trailsize) follow(trail[at].x, trail[at].y);
      break;
    case cameraNpc:
      if (arg >= 0 && arg < kNpcSlotCount) follow(npcl[at].x, npcl[at].y);
      break;
    case cameraPan:
      if (word(genCameraArg2) > 0) {
        offsetposition(camerax, cameray, arg, word(genCameraArg3));
        --word(genCameraArg2);
      }
      if (word(genCameraArg2) < 1) word(genCameraMode) = cameraStopped;
      break;
    case cameraGlide:
      glideaxis(camerax, word(genCameraArg1), word(genCameraArg3));
      glideaxis(cameray, word(genCameraArg2), word(genCameraArg4));
      confinecamera(camerax, cameray);
      if (word(genCameraArg3) == 0 && word(genCameraArg4) == 0) word(genCameraMode) = cameraStopped;
      break;
    default:
      break;
  }
  confinecamera(camerax, cameray);
}

void confinecamera(int& x, int& y) {
  const int edge = gmapword(gmapEdgeMode);
  if (edge == edgecrop) {
    const int nx = clampint(x, 0, maptilewidth * kTileSize - kPageWidth);
    const int ny = clampint(y, 0, maptileheight * kTileSize - kPageHeight);
    const int mode = word(genCameraMode);
    if (nx != x) {
      if (mode == cameraPan) word(genCameraMode) = cameraStopped;
      if (mode == cameraGlide) word(genCameraArg3) = 0;
    }
    if (ny != y) {
      if (mode == cameraPan) word(genCameraMode) = cameraStopped;
      if (mode == cameraGlide) word(genCameraArg4) = 0;
    }
    x = nx;
    y = ny;
  } else if (edge == edgewrap) {
    x = wrapaxis(x, maptilewidth * kTileSize);
    y = wrapaxis(y, maptileheight * kTileSize);
  }
}

void nudgecamera() {
  word(genCameraMode) = cameraPan;
  word(genCameraArg2) = 1;
  word(genCameraArg3) = kNudgeStep;
}
