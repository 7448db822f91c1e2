// Commands that hand work to the map loop: they store a pending request,
// which the runner carries out after the tick's scripts, and most wait for it.
#include <algorithm>
#include <climits>

#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "scripts/npcrefs.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"
#include "world/playstate.h"

namespace {

constexpr int kTilePixels = 20;
constexpr int kPartyWalkers = 4;

// n + 1 without leaving the 32-bit range.
int plusone(int n) { return static_cast<int>(std::min<int64_t>(int64_t{n} + 1, INT_MAX)); }
int topixels(int tiles) {
  return static_cast<int32_t>(static_cast<uint32_t>(tiles) * static_cast<uint32_t>(kTilePixels));
}

void showtextbox(const CommandCall& cmd) { pendingtextbox = cmd.arg(0); }

void usedoor(const CommandCall& cmd) {
  pendingdoor = plusone(cmd.arg(0));
  cmd.wait(0);
}

void fightformation(const CommandCall& cmd) {
  if (cmd.arg(0) < 0 || cmd.arg(0) > gen[genMaxFormation]) {
    cmd.result = -1;
    return;
  }
  pendingbattle = cmd.arg(0) + 1;
  cmd.wait(0);
}

void usenpc(const CommandCall& cmd) {
  const int npc = resolvenpcref(cmd.arg(0), 0);
  if (npc < 0) return;
  pendingnpcuse = npc + 1;
  cmd.wait(0);
}

void teleporttomap(const CommandCall& cmd) {
  if (cmd.arg(0) < 0 || cmd.arg(0) > gen[genMaxMap]) return;
  gam.mapnum = cmd.arg(0);
  for (int i = 0; i < kPartyWalkers && i < static_cast<int>(trailx.size()); ++i) {
    trailx[static_cast<size_t>(i)] = topixels(cmd.arg(1));
    traily[static_cast<size_t>(i)] = topixels(cmd.arg(2));
  }
  pendingmapsetup = 1;
  cmd.wait(0);
}

// A wait the runner never ends: the tick loop stops first. The wait
// argument is left as it was.
void waitforever(const CommandCall& cmd) { cmd.script.state = stWait; }

void gameover(const CommandCall& cmd) {
  quitrequest = 1;
  waitforever(cmd);
}

void resetgame(const CommandCall& cmd) {
  resetrequest = -1;
  waitforever(cmd);
}

constexpr CommandRow commands[] = {
    {cmdShowTextBox, "showtextbox", 1, showtextbox},
    {cmdUseDoor, "usedoor", 1, usedoor},
    {cmdFightFormation, "fightformation", 1, fightformation},
    {cmdUseNpc, "usenpc", 1, usenpc},
    {cmdTeleportToMap, "teleporttomap", 3, teleporttomap},
    {cmdGameOver, "gameover", 0, gameover},
    {cmdResetGame, "cmd438", 0, resetgame},
};

}  // namespace

std::span<const CommandRow> maploopcommands() { return commands; }
