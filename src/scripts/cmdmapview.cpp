// What the map screen shows and what runs over it at once: the backdrop, the
// value text at the bottom left, the text box, the shop and minimap screens,
// leaving a vehicle and the random battles.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "base/binfile.h"
#include "gamedata/general.h"
#include "menus/minimap.h"
#include "menus/shopmenu.h"
#include "scripts/commandframe.h"
#include "scripts/plotstrings.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"
#include "world/battles.h"
#include "world/mapparts.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/textboxactions.h"
#include "world/vehicles.h"
#include "world/walkabouts.h"

namespace {

void showbackdrop(const CommandCall& cmd) {
  // Backdrop + 1, so a negative backdrop stores 0: none.
  const int64_t last = std::max(gen[genNumBackdrops], 0);
  gen[genScrBackdrop] = static_cast<int>(std::clamp<int64_t>(int64_t{cmd.arg(0)} + 1, 0, last));
  loadbackdrop();
}

void showmap(const CommandCall&) {
  gen[genScrBackdrop] = 0;
  loadbackdrop();
}

void dismountvehicle(const CommandCall&) { leavevehicle(); }

void useshop(const CommandCall& cmd) {
  if (cmd.arg(0) < 0 || cmd.arg(0) > gen[genMaxShop]) return;
  shopmenu(cmd.arg(0), fadeinpending, party);
  // The shop may have changed the party: its walkabouts and the NPCs' are loaded again.
  reloadwalkabouts(party);
}

void resumerandomenemies(const CommandCall&) {
  setbit(std::span<int>(gen.data(), gen.size()), genSuspendBits, suspendrandomenemies, 0);
  gamerecord.battlecountdown = newbattlecountdown();
}

void showvalue(const CommandCall& cmd) { valuetext = std::to_string(cmd.arg(0)); }
void shownovalue(const CommandCall&) { valuetext.clear(); }

void showstring(const CommandCall& cmd) {
  if (plotstrexists(cmd.arg(0))) valuetext = plotstr(cmd.arg(0)).s;
}

void currentmap(const CommandCall& cmd) { cmd.result = gamerecord.mapnum; }

void advancetextbox(const CommandCall&) {
  // Only a box on screen: finishing none would still reset the text box
  // state, and with it the NPC being activated.
  if (textboxstate.showing == -1) finishtextbox();
}

// The box number, though only while a box is on screen.
void currenttextbox(const CommandCall& cmd) { cmd.result = textboxstate.showing == -1 ? textboxstate.id : -1; }

void showminimap(const CommandCall&) {
  minimapscreen(trail[0].x, trail[0].y);
}

constexpr CommandRow commands[] = {
    {cmdShowBackdrop, "showbackdrop", 1, showbackdrop},
    {cmdShowMap, "showmap", 0, showmap},
    {cmdDismountVehicle, "dismountvehicle", 0, dismountvehicle},
    {cmdUseShop, "useshop", 1, useshop},
    {cmdResumeRandomEnemys, "resumerandomenemys", 0, resumerandomenemies},
    {cmdResumeRandomEnemies, "resumerandomenemies", 0, resumerandomenemies},
    {cmdShowValue, "showvalue", 1, showvalue},
    {cmdShowNoValue, "shownovalue", 0, shownovalue},
    {cmdCurrentMap, "currentmap", 0, currentmap},
    {cmdAdvanceTextBox, "advancetextbox", 0, advancetextbox},
    {cmdShowMinimap, "showminimap", 0, showminimap},
    {cmdShowString, "showstring", 1, showstring},
    {cmdCurrentTextBox, "currenttextbox", 0, currenttextbox},
};

}  // namespace

std::span<const CommandRow> mapviewcommands() { return commands; }
