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


int topixels(int tiles) {
  return static_cast<int32_t>(static_cast<uint32_t>(tiles) * static_cast<uint32_t>(kTileSize));
}

void showtextbox() { postrequest(RequestKind::textbox, arg(0)); }

void usedoor() {
  postrequest(RequestKind::door, arg(0));
  waitoncommand(0);
}

void fightformation() {
  if (arg(0) < 0 || arg(0) > gen[genMaxFormation]) {
    scriptresult = -1;
    return;
  }
  postrequest(RequestKind::battle, arg(0));
  waitoncommand(0);
}

void usenpc() {
  const int npc = resolvenpcref(arg(0), 0);
  if (npc < 0) return;
  postrequest(RequestKind::npcuse, npc);
  waitoncommand(0);
}

void teleporttomap() {
  if (arg(0) < 0 || arg(0) > gen[genMaxMap]) return;
  gamerecord.mapnum = arg(0);
  for (int i = 0; i < activeslots; ++i) {
    trail[static_cast<size_t>(i)].x = topixels(arg(1));
    trail[static_cast<size_t>(i)].y = topixels(arg(2));
  }
  postrequest(RequestKind::mapsetup);
  waitoncommand(0);
}

// A wait the runner never ends: the tick loop stops first. The wait
// argument is left as it was.
void waitforever() {
  if (currentscript >= 0) topscript().state = stWait;
}

void gameover() {
  quitrequest = 1;
  waitforever();
}

void resetgame() {
  resetrequest = -1;
  waitforever();
}

constexpr CommandEntry commands[] = {
    {11, showtextbox}, {15, usedoor}, {16, fightformation}, {35, usenpc},
    {61, teleporttomap}, {73, gameover}, {438, resetgame},
};

}  // namespace

std::span<const CommandEntry> maploopcommands() { return commands; }
