// Commands that walk, place, turn and read the heroes of the caterpillar by
// rank; the hero movement of each tick carries out a walk they start. A rank
// outside 0..3 does nothing and reads 0; no command checks that a hero
// stands at the rank.
#include <algorithm>
#include <cstdint>
#include <span>

#include "scripts/commandframe.h"
#include "scripts/heroranks.h"
#include "world/walls.h"

namespace {

constexpr int kLastWalkFrame = 1;  // the shown frame: the walk counter / 2
constexpr int kWalkCounterPerFrame = 2;
constexpr int kMaxHeroSpeed = 20;

// A product of the script math, wrapping in 32 bits.
int wrappedproduct(int a, int b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The facing turns; the remaining walk on the direction's axis becomes the
// distance in pixels (positive towards smaller coordinates), the other axis
// keeps its own.
void walkhero(const CommandCall& cmd) {
  const int rank = cmd.arg(0), direction = cmd.arg(1), distance = cmd.arg(2);
  if (!validrank(rank)) return;
  Walker& w = rankwalker(rank);
  switch (direction) {
    case dirUp: w.stepy = tilestopixels(distance); break;
    case dirRight: w.stepx = wrappedproduct(distance, -kTileSize); break;
    case dirDown: w.stepy = wrappedproduct(distance, -kTileSize); break;
    case dirLeft: w.stepx = tilestopixels(distance); break;
    default: return;
  }
  rankpoint(rank).dir = direction;
}

void setheroframe(const CommandCall& cmd) {
  if (validrank(cmd.arg(0)))
    rankwalker(cmd.arg(0)).walkframe = std::clamp(cmd.arg(1), 0, kLastWalkFrame) * kWalkCounterPerFrame;
}

void herox(const CommandCall& cmd) {
  if (validrank(cmd.arg(0))) cmd.result = rankpoint(cmd.arg(0)).x / kTileSize;
}
void heroy(const CommandCall& cmd) {
  if (validrank(cmd.arg(0))) cmd.result = rankpoint(cmd.arg(0)).y / kTileSize;
}

void setherodirection(const CommandCall& cmd) {
  if (validrank(cmd.arg(0))) rankpoint(cmd.arg(0)).dir = facingof(cmd.arg(1));
}

void setherospeed(const CommandCall& cmd) {
  if (validrank(cmd.arg(0))) rankwalker(cmd.arg(0)).speed = std::clamp(cmd.arg(1), 0, kMaxHeroSpeed);
}

// The tile is held on the map, then the hero's trail point and the four
// after it (as far as the trail goes) stand on it: the followers gather on
// their hero until they walk again.
void setheroposition(const CommandCall& cmd) {
  const int rank = cmd.arg(0);
  if (!validrank(rank)) return;
  int tx = cmd.arg(1), ty = cmd.arg(2);
  clampmappos(tx, ty, 1);
  const int first = rank * membertrailgap;
  const int last = std::min(first + membertrailgap - 1, trailsize - 1);
  for (int p = first; p <= last; ++p) {
    trail[static_cast<size_t>(p)].x = tilestopixels(tx);
    trail[static_cast<size_t>(p)].y = tilestopixels(ty);
  }
}

// Any rank is taken, as the nearest of 0..3.
void setheroz(const CommandCall& cmd) {
  rankpoint(std::clamp(cmd.arg(0), 0, activeslots - 1)).z = cmd.arg(1);
}

void herodirection(const CommandCall& cmd) {
  if (validrank(cmd.arg(0))) cmd.result = rankpoint(cmd.arg(0)).dir;
}

void heroiswalking(const CommandCall& cmd) {
  if (!validrank(cmd.arg(0))) return;
  const Walker& w = rankwalker(cmd.arg(0));
  cmd.result = w.stepx != 0 || w.stepy != 0 ? 1 : 0;
}

void heroframe(const CommandCall& cmd) {
  if (validrank(cmd.arg(0))) cmd.result = rankwalker(cmd.arg(0)).walkframe / kWalkCounterPerFrame;
}

void getherospeed(const CommandCall& cmd) {
  if (validrank(cmd.arg(0))) cmd.result = rankwalker(cmd.arg(0)).speed;
}

constexpr CommandRow commands[] = {
    {cmdWalkHero, "walkhero", 3, walkhero},
    {cmdSetHeroFrame, "setheroframe", 2, setheroframe},
    {cmdHeroX, "herox", 1, herox},
    {cmdHeroY, "heroy", 1, heroy},
    {cmdSetHeroDirection, "setherodirection", 2, setherodirection},
    {cmdSetHeroSpeed, "setherospeed", 2, setherospeed},
    {cmdSetHeroPosition, "setheroposition", 3, setheroposition},
    {cmdSetHeroZ, "setheroz", 2, setheroz},
    {cmdHeroDirection, "herodirection", 1, herodirection},
    {cmdHeroIsWalking, "heroiswalking", 1, heroiswalking},
    {cmdHeroFrame, "heroframe", 1, heroframe},
    {cmdGetHeroSpeed, "getherospeed", 1, getherospeed},
};

}  // namespace

std::span<const CommandRow> walkaboutcommands() { return commands; }
