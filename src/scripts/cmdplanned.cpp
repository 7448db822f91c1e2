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
    {cmdSaveInSlot, "saveinslot", 1, nullptr},
    {cmdLastSaveSlot, "lastsaveslot", 0, nullptr},
    {cmdLoadFromSlot, "loadfromslot", 1, nullptr},
    {cmdSaveMapState, "savemapstate", 2, nullptr},
    {cmdLoadMapState, "loadmapstate", 2, nullptr},
    {cmdResetMapState, "resetmapstate", 1, nullptr},
    {cmdDeleteMapState, "deletemapstate", 1, nullptr},
};

// The general set.
constexpr CommandRow generalrows[] = {
    // Party and hero stats
    // Tags, items, money, spells and save slots
    {cmdCheckTag, "checktag", 1, nullptr},
    {cmdSetTag, "settag", 2, nullptr},
    {cmdGetItem, "getitem", 2, nullptr},
    {cmdDeleteItem, "deleteitem", 2, nullptr},
    {cmdGetMoney, "getmoney", 1, nullptr},
    {cmdLoseMoney, "losemoney", 1, nullptr},
    {cmdPayMoney, "paymoney", 1, nullptr},
    {cmdInventory, "inventory", 1, nullptr},
    {cmdTeachSpell, "teachspell", 3, nullptr},
    {cmdForgetSpell, "forgetspell", 2, nullptr},
    {cmdReadSpell, "readspell", 3, nullptr},
    {cmdWriteSpell, "writespell", 4, nullptr},
    {cmdKnowsSpell, "knowsspell", 2, nullptr},
    {cmdCanLearnSpell, "canlearnspell", 3, nullptr},
    {cmdSaveSlotUsed, "saveslotused", 1, nullptr},
    {cmdImportGlobals, "importglobals", 3, nullptr},
    {cmdExportGlobals, "exportglobals", 3, nullptr},
    {cmdDeleteSave, "deletesave", 1, nullptr},
    {cmdPartyMoney, "partymoney", 0, nullptr},
    {cmdSetMoney, "setmoney", 1, nullptr},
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

}  // namespace

std::span<const CommandRow> plannedmaincommands() { return mainrows; }
std::span<const CommandRow> plannedgeneralcommands() { return generalrows; }
