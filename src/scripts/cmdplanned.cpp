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
    // Sprites
    {cmdLoadHeroSprite, "loadherosprite", 2, nullptr},
    {cmdFreeSprite, "freesprite", 1, nullptr},
    {cmdPlaceSprite, "placesprite", 3, nullptr},
    {cmdSetSpritePalette, "setspritepalette", 2, nullptr},
    {cmdReplaceHeroSprite, "replaceherosprite", 3, nullptr},
    {cmdSetSpriteFrame, "setspriteframe", 2, nullptr},
    {cmdLoadWalkaboutSprite, "loadwalkaboutsprite", 2, nullptr},
    {cmdReplaceWalkaboutSprite, "replacewalkaboutsprite", 3, nullptr},
    {cmdLoadWeaponSprite, "loadweaponsprite", 2, nullptr},
    {cmdReplaceWeaponSprite, "replaceweaponsprite", 3, nullptr},
    {cmdLoadSmallEnemySprite, "loadsmallenemysprite", 2, nullptr},
    {cmdReplaceSmallEnemySprite, "replacesmallenemysprite", 3, nullptr},
    {cmdLoadMediumEnemySprite, "loadmediumenemysprite", 2, nullptr},
    {cmdReplaceMediumEnemySprite, "replacemediumenemysprite", 3, nullptr},
    {cmdLoadLargeEnemySprite, "loadlargeenemysprite", 2, nullptr},
    {cmdReplaceLargeEnemySprite, "replacelargeenemysprite", 3, nullptr},
    {cmdLoadAttackSprite, "loadattacksprite", 2, nullptr},
    {cmdReplaceAttackSprite, "replaceattacksprite", 3, nullptr},
    {cmdLoadBorderSprite, "loadbordersprite", 2, nullptr},
    {cmdReplaceBorderSprite, "replacebordersprite", 3, nullptr},
    {cmdLoadPortraitSprite, "loadportraitsprite", 2, nullptr},
    {cmdReplacePortraitSprite, "replaceportraitsprite", 3, nullptr},
    {cmdCloneSprite, "clonesprite", 1, nullptr},
    {cmdGetSpriteFrame, "getspriteframe", 1, nullptr},
    {cmdSpriteFrameCount, "spriteframecount", 1, nullptr},
    {cmdHorizFlipSprite, "horizflipsprite", 2, nullptr},
    {cmdVertFlipSprite, "vertflipsprite", 2, nullptr},
    {cmdSpriteIsHorizFlipped, "spriteishorizflipped", 1, nullptr},
    {cmdSpriteIsVertFlipped, "spriteisvertflipped", 1, nullptr},
    {cmdGetSpriteType, "getspritetype", 1, nullptr},
    {cmdGetSpriteSetNumber, "getspritesetnumber", 1, nullptr},
    {cmdGetSpritePalette, "getspritepalette", 1, nullptr},
    {cmdPlacePlotSprite, "cmd444", 3, nullptr},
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
