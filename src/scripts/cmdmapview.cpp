// What the map screen shows and what runs over it at once: the backdrop, the
// value text at the bottom left, the text box, the shop and minimap screens,
// leaving a vehicle and the random battles.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "base/binfile.h"
#include "gamedata/general.h"
#include "menus/menuservices.h"
#include "menus/minimap.h"
#include "scripts/commandframe.h"
#include "scripts/plotstrings.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"
#include "world/mapparts.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/textboxactions.h"
#include "world/vehicles.h"
#include "world/walkabouts.h"

namespace {

void showbackdrop() {
  // Backdrop + 1, so a negative backdrop stores 0: none.
  const int64_t last = std::max(gen[genNumBackdrops], 0);
  gen[genScrBackdrop] = static_cast<int>(std::clamp<int64_t>(int64_t{arg(0)} + 1, 0, last));
  loadbackdrop();
}

void showmap() {
  gen[genScrBackdrop] = 0;
  loadbackdrop();
}

void dismountvehicle() { leavevehicle(); }

void useshop() {
  if (arg(0) < 0 || arg(0) > gen[genMaxShop]) return;
  shopmenu(arg(0), fadeinpending, party);
  // The shop may have changed the party: its walkabouts and the NPCs' are loaded again.
  reloadwalkabouts(party);
}

void resumerandomenemies() {
  setbit(std::span<int>(gen.data(), gen.size()), genSuspendBits, suspendrandomenemies, 0);
  gamerecord.battlecountdown = newbattlecountdown();
}

void showvalue() { valuetext = std::to_string(arg(0)); }
void shownovalue() { valuetext.clear(); }

void showstring() {
  if (plotstrexists(arg(0))) valuetext = plotstr(arg(0)).s;
}

void currentmap() { scriptresult = gamerecord.mapnum; }

void advancetextbox() {
  // Only a box on screen: finishing none would still reset the text box
  // state, and with it the NPC being activated.
  if (textboxstate.showing == -1) finishtextbox();
}

// The box number, though only while a box is on screen.
void currenttextbox() { scriptresult = textboxstate.showing == -1 ? textboxstate.id : -1; }

void showminimap() {
  minimapscreen(trail[0].x, trail[0].y);
}

constexpr CommandEntry commands[] = {
    {32, showbackdrop},  {33, showmap},         {34, dismountvehicle},   {37, useshop},
    {63, resumerandomenemies},                   {169, resumerandomenemies},
    {77, showvalue},     {79, shownovalue},     {80, currentmap},        {86, advancetextbox},
    {151, showminimap},  {210, showstring},     {320, currenttextbox},
};

}  // namespace

std::span<const CommandEntry> mapviewcommands() { return commands; }
