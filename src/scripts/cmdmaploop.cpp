// Commands that hand work to the map loop: they post a request, which the
// tick loop carries out after the tick's scripts, and most wait for it.

#include "gamedata/general.h"
#include "gamedata/tilemaps.h"
#include "scripts/commandframe.h"
#include "scripts/npcrefs.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"

namespace {

void showtextbox(const CommandCall& cmd) { postrequest(RequestKind::textbox, cmd.arg(0)); }

void usedoor(const CommandCall& cmd) {
  postrequest(RequestKind::door, cmd.arg(0));
  cmd.wait(0);
}

void fightformation(const CommandCall& cmd) {
  if (cmd.arg(0) < 0 || cmd.arg(0) > gen[genMaxFormation]) {
    cmd.result = -1;
    return;
  }
  postrequest(RequestKind::battle, cmd.arg(0));
  cmd.wait(0);
}

void usenpc(const CommandCall& cmd) {
  const int npc = resolvenpcref(cmd.arg(0), 0);
  if (npc < 0) return;
  postrequest(RequestKind::npcuse, npc);
  cmd.wait(0);
}

void teleporttomap(const CommandCall& cmd) {
  if (cmd.arg(0) < 0 || cmd.arg(0) > gen[genMaxMap]) return;
  gamerecord.mapnum = cmd.arg(0);
  for (int i = 0; i < activeslots; ++i) {
    trail[static_cast<size_t>(i)].x = tilestopixels(cmd.arg(1));
    trail[static_cast<size_t>(i)].y = tilestopixels(cmd.arg(2));
  }
  postrequest(RequestKind::mapsetup);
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
