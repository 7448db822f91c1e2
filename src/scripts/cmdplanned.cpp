// The rows of the commands still to be built, by the set of the chain that
// will carry each out. A row moves to its command group when its command is
// built; until then the chain answers the id with 0 and a "not built yet" line.
#include <span>

#include "scripts/commandframe.h"

namespace {

// Stand-in: every id below gives 0 and logs "not built yet" until its command is built

// The main set.
constexpr CommandRow mainrows[] = {
    // Saving, loading and map state
    {cmdSaveMenuAlwaysSave, "cmd155", 0, nullptr},
    {cmdSaveMenu, "savemenu", 1, nullptr},
    {cmdLoadMenu, "loadmenu", 1, nullptr},
};

// The general set.
constexpr CommandRow generalrows[] = {
    // Party and hero stats
    {cmdPickHero, "pickhero", 0, nullptr},
    {cmdRenameHeroBySlot, "renameherobyslot", 1, nullptr},
};

// The hero set.
constexpr CommandRow herorows[] = {
    // Party and hero stats
    {cmdStatusScreen, "statusscreen", 1, nullptr},
    {cmdSpellsMenu, "spellsmenu", 1, nullptr},
    {cmdEquipMenu, "equipmenu", 1, nullptr},
    {cmdOrderMenu, "ordermenu", 0, nullptr},
    {cmdTeamMenu, "teammenu", 0, nullptr},
};

}  // namespace

std::span<const CommandRow> plannedmaincommands() { return mainrows; }
std::span<const CommandRow> plannedgeneralcommands() { return generalrows; }
std::span<const CommandRow> plannedherocommands() { return herorows; }
