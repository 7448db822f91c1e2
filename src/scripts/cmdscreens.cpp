// The commands that open a built-in screen: the hero picker, naming, status,
// spells, equipment, the order and team menus, and the save and load
// pickers. Each checks its slot first; a slot that holds no hero opens
// nothing.
#include "scripts/cmdscreens.h"

#include "graphics/palette.h"
#include "menus/equipscreen.h"
#include "menus/heroname.h"
#include "menus/heropicker.h"
#include "menus/herostatus.h"
#include "menus/partyorder.h"
#include "menus/saveslotpicker.h"
#include "menus/screentexts.h"
#include "menus/spellscreen.h"
#include "scripts/commandframe.h"
#include "scripts/validators.h"
#include "world/maprequests.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/savegame.h"

CommandScreens commandscreens = {heropicker, heronamescreen, herostatusscreen, spellscreen,
                                 equipscreen, partyordermenu, saveslotpicker};

namespace {

constexpr int kOrderMode = 0, kTeamMode = 1;
constexpr int kSaveMode = 0, kLoadMode = 1;
constexpr int kFirstScriptSlot = 1;  // scripts count save slots from 1
constexpr int kExitChosen = -1;      // loadmenu's answer for "Exit" or cancel
constexpr int kQuitToTitle = 2;      // quitrequest: leave the game as from a quit choice

bool holdshero(int slot) { return slot >= 0 && slot < partyslots && party[static_cast<size_t>(slot)].hero > 0; }

// An active slot 0..3 that holds a hero.
bool activehero(int slot) { return slot >= 0 && slot < activeslots && holdshero(slot); }

void pickhero(const CommandCall& cmd) {
  cmd.result = commandscreens.heropicker(screentext(kTextWhichHero), true);
}

void renameherobyslot(const CommandCall& cmd) {
  const int slot = cmd.arg(0);
  if (valid_hero_party(slot) && holdshero(slot)) commandscreens.heronamescreen(slot);
}

void statusscreen(const CommandCall& cmd) {
  int slot = cmd.arg(0);
  if (activehero(slot)) commandscreens.herostatusscreen(slot, party);
}

void spellsmenu(const CommandCall& cmd) {
  if (activehero(cmd.arg(0))) commandscreens.spellscreen(cmd.arg(0));
}

void equipmenu(const CommandCall& cmd) {
  const int slot = cmd.arg(0) == -1 ? partyslotofhero(-1, 0, activeslots - 1, 1) : cmd.arg(0);
  if (activehero(slot)) commandscreens.equipscreen(slot, party);
}

void ordermenu(const CommandCall&) { commandscreens.partyordermenu(kOrderMode, party); }

void teammenu(const CommandCall&) { commandscreens.partyordermenu(kTeamMode, party); }

// The save picker's slot counted from 1, 0 when cancelled; saved there when asked.
void savefrompicker(const CommandCall& cmd, bool save) {
  cmd.result = commandscreens.saveslotpicker(kSaveMode) + kFirstScriptSlot;
  if (cmd.result > 0 && save) writesaveslot(cmd.result - kFirstScriptSlot, party);
}

void savemenu(const CommandCall& cmd) { savefrompicker(cmd, cmd.arg(0) != 0); }

void savemenualwayssave(const CommandCall& cmd) { savefrompicker(cmd, true); }

// The load picker's slot counted from 1, 0 for a new game, -1 for "Exit".
// Asked to act on it, the script waits: for the load of the slot, or for
// the end of the game after "Exit", which fades the screen out.
void loadmenu(const CommandCall& cmd) {
  cmd.result = commandscreens.saveslotpicker(kLoadMode) + kFirstScriptSlot;
  if (cmd.arg(0) == 0) return;
  if (cmd.result == kExitChosen) {
    quitrequest = kQuitToTitle;
    cmd.wait(0);
    screenfadeout(0, 0, 0);
  } else if (cmd.result > 0) {
    postrequest(RequestKind::load, cmd.result - kFirstScriptSlot);
    cmd.wait(0);
  }
}

constexpr CommandRow mainrows[] = {
    {cmdSaveMenuAlwaysSave, "cmd155", 0, savemenualwayssave},
    {cmdSaveMenu, "savemenu", 1, savemenu},
    {cmdLoadMenu, "loadmenu", 1, loadmenu},
};

constexpr CommandRow generalrows[] = {
    {cmdPickHero, "pickhero", 0, pickhero},
    {cmdRenameHeroBySlot, "renameherobyslot", 1, renameherobyslot},
};

constexpr CommandRow herorows[] = {
    {cmdStatusScreen, "statusscreen", 1, statusscreen},
    {cmdSpellsMenu, "spellsmenu", 1, spellsmenu},
    {cmdEquipMenu, "equipmenu", 1, equipmenu},
    {cmdOrderMenu, "ordermenu", 0, ordermenu},
    {cmdTeamMenu, "teammenu", 0, teammenu},
};

}  // namespace

std::span<const CommandRow> screenmaincommands() { return mainrows; }
std::span<const CommandRow> screengeneralcommands() { return generalrows; }
std::span<const CommandRow> screenherocommands() { return herorows; }
