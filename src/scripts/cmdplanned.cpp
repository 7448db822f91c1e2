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
    {cmdSaveInSlot, "saveinslot", 1, nullptr},
    {cmdLastSaveSlot, "lastsaveslot", 0, nullptr},
    {cmdSaveMenu, "savemenu", 1, nullptr},
    {cmdLoadFromSlot, "loadfromslot", 1, nullptr},
    {cmdLoadMenu, "loadmenu", 1, nullptr},
    {cmdSaveMapState, "savemapstate", 2, nullptr},
    {cmdLoadMapState, "loadmapstate", 2, nullptr},
    {cmdResetMapState, "resetmapstate", 1, nullptr},
    {cmdDeleteMapState, "deletemapstate", 1, nullptr},
};

// The general set.
constexpr CommandRow generalrows[] = {
    // Party and hero stats
    {cmdPickHero, "pickhero", 0, nullptr},
    {cmdRenameHeroBySlot, "renameherobyslot", 1, nullptr},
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
    // Formations and enemy data
    {cmdFormationSongWord, "cmd189", 1, nullptr},
    {cmdSetFormationSong, "setformationsong", 2, nullptr},
    {cmdReadEnemyData, "readenemydata", 2, nullptr},
    {cmdWriteEnemyData, "writeenemydata", 3, nullptr},
    {cmdGetFormationSong, "getformationsong", 1, nullptr},
    {cmdAddEnemyToFormation, "addenemytoformation", 5, nullptr},
    {cmdFindEnemyInFormation, "findenemyinformation", 3, nullptr},
    {cmdDeleteEnemyFromFormation, "deleteenemyfromformation", 2, nullptr},
    {cmdFormationSlotEnemy, "formationslotenemy", 2, nullptr},
    {cmdFormationSlotX, "formationslotx", 2, nullptr},
    {cmdFormationSlotY, "formationsloty", 2, nullptr},
    {cmdSetFormationBackground, "setformationbackground", 4, nullptr},
    {cmdGetFormationBackground, "getformationbackground", 1, nullptr},
    {cmdLastFormation, "lastformation", 0, nullptr},
    {cmdRandomFormation, "randomformation", 1, nullptr},
    {cmdFormationSetFrequency, "formationsetfrequency", 1, nullptr},
    {cmdFormationProbability, "formationprobability", 2, nullptr},
    // The slice tree
    {cmdSliceIsSprite, "sliceissprite", 1, nullptr},
    {cmdSpriteLayer, "spritelayer", 0, nullptr},
    {cmdFreeSlice, "freeslice", 1, nullptr},
    {cmdFirstChild, "firstchild", 1, nullptr},
    {cmdNextSibling, "nextsibling", 1, nullptr},
    {cmdCreateContainer, "createcontainer", 2, nullptr},
    {cmdSetParent, "setparent", 2, nullptr},
    {cmdCheckParentage, "checkparentage", 2, nullptr},
    {cmdSliceIsContainer, "sliceiscontainer", 1, nullptr},
    {cmdSliceIsRect, "sliceisrect", 1, nullptr},
    {cmdSliceToFront, "slicetofront", 1, nullptr},
    {cmdSliceToBack, "slicetoback", 1, nullptr},
    {cmdLastChild, "lastchild", 1, nullptr},
    {cmdYSortChildren, "ysortchildren", 1, nullptr},
    {cmdSetSortOrder, "setsortorder", 2, nullptr},
    {cmdSortChildren, "sortchildren", 2, nullptr},
    {cmdPreviousSibling, "previoussibling", 1, nullptr},
    {cmdGetSortOrder, "getsortorder", 1, nullptr},
    {cmdSliceIsText, "sliceistext", 1, nullptr},
    {cmdSliceAtPixel, "sliceatpixel", 5, nullptr},
    {cmdFindCollidingSlice, "findcollidingslice", 4, nullptr},
    {cmdParentSlice, "parentslice", 1, nullptr},
    {cmdChildCount, "childcount", 1, nullptr},
    {cmdLookupSlice, "lookupslice", 2, nullptr},
    {cmdSliceIsValid, "cmd439", 1, nullptr},
    {cmdMoveSliceBelow, "cmd446", 2, nullptr},
    {cmdMoveSliceAbove, "cmd447", 2, nullptr},
    {cmdChildAt, "cmd448", 2, nullptr},
    // Rectangle and text slices
    {cmdCreateRect, "createrect", 3, nullptr},
    {cmdGetRectStyle, "getrectstyle", 1, nullptr},
    {cmdSetRectStyle, "setrectstyle", 2, nullptr},
    {cmdGetRectFgCol, "getrectfgcol", 1, nullptr},
    {cmdSetRectFgCol, "setrectfgcol", 2, nullptr},
    {cmdGetRectBgCol, "getrectbgcol", 1, nullptr},
    {cmdSetRectBgCol, "setrectbgcol", 2, nullptr},
    {cmdGetRectBorder, "getrectborder", 1, nullptr},
    {cmdSetRectBorder, "setrectborder", 2, nullptr},
    {cmdGetRectTrans, "getrecttrans", 1, nullptr},
    {cmdSetRectTrans, "setrecttrans", 2, nullptr},
    {cmdCreateText, "createtext", 0, nullptr},
    {cmdSetSliceText, "setslicetext", 2, nullptr},
    {cmdGetTextColor, "gettextcolor", 1, nullptr},
    {cmdSetTextColor, "settextcolor", 2, nullptr},
    {cmdGetWrap, "getwrap", 1, nullptr},
    {cmdSetWrap, "setwrap", 2, nullptr},
    {cmdGetTextBg, "gettextbg", 1, nullptr},
    {cmdSetTextBg, "settextbg", 2, nullptr},
    {cmdGetOutline, "getoutline", 1, nullptr},
    {cmdSetOutline, "setoutline", 2, nullptr},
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
