// The rows of the commands still to be built, by the set of the chain that
// will carry each out. A row moves to its command group when its command is
// built; until then the chain answers the id with 0 and a "not built yet" line.
#include <span>

#include "scripts/commandframe.h"

namespace {

// Stand-in: every id below gives 0 and logs "not built yet" until its command is built

// The main set.
constexpr CommandRow mainrows[] = {
    // Map blocks, pass blocks and tilesets
    {cmdReadMapBlock, "readmapblock", 3, nullptr},
    {cmdWriteMapBlock, "writemapblock", 4, nullptr},
    {cmdReadPassBlock, "readpassblock", 2, nullptr},
    {cmdWritePassBlock, "writepassblock", 3, nullptr},
    {cmdLoadTileset, "loadtileset", 2, nullptr},
    {cmdSetTileAnimationOffset, "settileanimationoffset", 3, nullptr},
    {cmdGetTileAnimationOffset, "gettileanimationoffset", 2, nullptr},
    {cmdAnimationStartTile, "animationstarttile", 2, nullptr},
    {cmdChangeTileset, "changetileset", 2, nullptr},
    {cmdLayerTileset, "layertileset", 1, nullptr},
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

// The NPC set.
constexpr CommandRow npcrows[] = {
    // NPCs
    {cmdSetNpcFrame, "setnpcframe", 2, nullptr},
    {cmdNpcX, "npcx", 1, nullptr},
    {cmdNpcY, "npcy", 1, nullptr},
    {cmdWalkNpc, "walknpc", 3, nullptr},
    {cmdSetNpcDirection, "setnpcdirection", 2, nullptr},
    {cmdSetNpcPosition, "setnpcposition", 3, nullptr},
    {cmdNpcDirection, "npcdirection", 1, nullptr},
    {cmdNpcIsStill, "cmd117", 1, nullptr},
    {cmdNpcReference, "npcreference", 2, nullptr},
    {cmdNpcAtSpot, "npcatspot", 3, nullptr},
    {cmdGetNpcId, "getnpcid", 1, nullptr},
    {cmdNpcCopyCount, "npccopycount", 1, nullptr},
    {cmdChangeNpcId, "changenpcid", 2, nullptr},
    {cmdCreateNpc, "createnpc", 4, nullptr},
    {cmdDestroyNpc, "destroynpc", 1, nullptr},
    {cmdNpcAtPixel, "npcatpixel", 3, nullptr},
    {cmdNpcIsWalking, "npciswalking", 1, nullptr},
    {cmdReadNpc, "readnpc", 2, nullptr},
    {cmdNpcFrame, "npcframe", 1, nullptr},
    {cmdNpcExtra, "npcextra", 2, nullptr},
    {cmdSetNpcExtra, "setnpcextra", 3, nullptr},
    // Camera, mouse, map size and general data
    {cmdCameraFollowsNpc, "camerafollowsnpc", 1, nullptr},
};

// The general set.
constexpr CommandRow generalrows[] = {
    // Party and hero stats
    {cmdLeader, "leader", 0, nullptr},
    {cmdRankInCaterpillar, "rankincaterpillar", 1, nullptr},
    {cmdEquipWhere, "equipwhere", 2, nullptr},
    {cmdRoomInActiveParty, "roominactiveparty", 0, nullptr},
    {cmdLockHero, "lockhero", 1, nullptr},
    {cmdUnlockHero, "unlockhero", 1, nullptr},
    {cmdFindHero, "findhero", 1, nullptr},
    {cmdCheckEquipment, "checkequipment", 2, nullptr},
    {cmdHeroBySlot, "herobyslot", 1, nullptr},
    {cmdHeroByRank, "herobyrank", 1, nullptr},
    {cmdPickHero, "pickhero", 0, nullptr},
    {cmdRenameHeroBySlot, "renameherobyslot", 1, nullptr},
    // Camera, mouse, map size and general data
    {cmdCameraFollowsHero, "camerafollowshero", 1, nullptr},
    {cmdPanCamera, "pancamera", 3, nullptr},
    {cmdFocusCamera, "focuscamera", 3, nullptr},
    {cmdMapWidth, "mapwidth", 0, nullptr},
    {cmdMapHeight, "mapheight", 0, nullptr},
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
    // Music, sound and palette
    {cmdPlaySong, "playsong", 1, nullptr},
    {cmdStopSong, "stopsong", 0, nullptr},
    {cmdFadeScreenOut, "fadescreenout", 3, nullptr},
    {cmdFadeScreenIn, "fadescreenin", 0, nullptr},
    {cmdResetPalette, "resetpalette", 0, nullptr},
    {cmdTweakPalette, "tweakpalette", 5, nullptr},
    {cmdReadColor, "readcolor", 2, nullptr},
    {cmdWriteColor, "writecolor", 3, nullptr},
    {cmdUpdatePalette, "updatepalette", 0, nullptr},
    {cmdGreyscalePalette, "greyscalepalette", 2, nullptr},
    {cmdGetMusicVolume, "getmusicvolume", 0, nullptr},
    {cmdSetMusicVolume, "setmusicvolume", 1, nullptr},
    {cmdRemapSound, "cmd195", 2, nullptr},
    {cmdUnmapSound, "cmd196", 1, nullptr},
    {cmdPlaySound, "playsound", 3, nullptr},
    {cmdPauseSound, "pausesound", 1, nullptr},
    {cmdStopSound, "stopsound", 1, nullptr},
    {cmdCurrentSong, "currentsong", 0, nullptr},
    {cmdSoundIsPlaying, "soundisplaying", 1, nullptr},
    {cmdSoundRemapActive, "cmd237", 0, nullptr},
    {cmdGetColor, "getcolor", 1, nullptr},
    {cmdSetColor, "setcolor", 2, nullptr},
    {cmdRgb, "rgb", 3, nullptr},
    {cmdExtractColor, "extractcolor", 2, nullptr},
    {cmdLoadPalette, "loadpalette", 1, nullptr},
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
    // Hero walkabouts
    {cmdWalkHero, "walkhero", 3, nullptr},
    {cmdSetHeroFrame, "setheroframe", 2, nullptr},
    {cmdHeroX, "herox", 1, nullptr},
    {cmdHeroY, "heroy", 1, nullptr},
    {cmdSetHeroDirection, "setherodirection", 2, nullptr},
    {cmdSetHeroSpeed, "setherospeed", 2, nullptr},
    {cmdSetHeroPosition, "setheroposition", 3, nullptr},
    {cmdSetHeroZ, "setheroz", 2, nullptr},
    {cmdHeroDirection, "herodirection", 1, nullptr},
    {cmdHeroIsWalking, "heroiswalking", 1, nullptr},
    {cmdPutHero, "puthero", 3, nullptr},
    {cmdHeroPixelX, "heropixelx", 1, nullptr},
    {cmdHeroPixelY, "heropixely", 1, nullptr},
    {cmdHeroFrame, "heroframe", 1, nullptr},
    {cmdGetHeroSpeed, "getherospeed", 1, nullptr},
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

// The positions and general-data set.
constexpr CommandRow positionrows[] = {
    // NPCs
    {cmdPutNpc, "putnpc", 3, nullptr},
    {cmdNpcPixelX, "npcpixelx", 1, nullptr},
    {cmdNpcPixelY, "npcpixely", 1, nullptr},
    // Camera, mouse, map size and general data
    {cmdPutCamera, "putcamera", 2, nullptr},
    {cmdCameraPixelX, "camerapixelx", 0, nullptr},
    {cmdCameraPixelY, "camerapixely", 0, nullptr},
    {cmdReadGeneral, "readgeneral", 1, nullptr},
    {cmdWriteGeneral, "writegeneral", 2, nullptr},
    {cmdInitMouse, "initmouse", 0, nullptr},
    {cmdMousePixelX, "mousepixelx", 0, nullptr},
    {cmdMousePixelY, "mousepixely", 0, nullptr},
    {cmdMouseButton, "mousebutton", 1, nullptr},
    {cmdPutMouse, "putmouse", 2, nullptr},
    {cmdMouseRegion, "mouseregion", 4, nullptr},
    {cmdReadGmap, "readgmap", 1, nullptr},
    {cmdWriteGmap, "writegmap", 2, nullptr},
};

// The hero set.
constexpr CommandRow herorows[] = {
    // Party and hero stats
    {cmdGetHeroStat, "getherostat", 3, nullptr},
    {cmdAddHero, "addhero", 1, nullptr},
    {cmdDeleteHero, "deletehero", 1, nullptr},
    {cmdSwapOutHero, "swapouthero", 1, nullptr},
    {cmdSwapInHero, "swapinhero", 1, nullptr},
    {cmdSetHeroStat, "setherostat", 4, nullptr},
    {cmdSwapByPosition, "swapbyposition", 2, nullptr},
    {cmdSetHeroPicture, "setheropicture", 3, nullptr},
    {cmdSetHeroPalette, "setheropalette", 3, nullptr},
    {cmdGetHeroPicture, "getheropicture", 2, nullptr},
    {cmdGetHeroPalette, "getheropalette", 2, nullptr},
    {cmdStatusScreen, "statusscreen", 1, nullptr},
    {cmdSpellsMenu, "spellsmenu", 1, nullptr},
    {cmdEquipMenu, "equipmenu", 1, nullptr},
    {cmdOrderMenu, "ordermenu", 0, nullptr},
    {cmdTeamMenu, "teammenu", 0, nullptr},
    {cmdSetHeroLevel, "setherolevel", 3, nullptr},
    {cmdGiveExperience, "giveexperience", 2, nullptr},
    {cmdHeroLevelled, "herolevelled", 1, nullptr},
    {cmdSpellsLearnt, "spellslearnt", 2, nullptr},
    {cmdTotalExperience, "totalexperience", 1, nullptr},
    {cmdExperienceToLevel, "experiencetolevel", 1, nullptr},
    {cmdExperienceToNextLevel, "experiencetonextlevel", 1, nullptr},
    {cmdSetExperience, "setexperience", 3, nullptr},
    {cmdLearnLevelSpells, "cmd445", 2, nullptr},
    {cmdResetHeroPicture, "cmd449", 2, nullptr},
    {cmdResetHeroPalette, "cmd450", 2, nullptr},
};

}  // namespace

std::span<const CommandRow> plannedmaincommands() { return mainrows; }
std::span<const CommandRow> plannednpccommands() { return npcrows; }
std::span<const CommandRow> plannedgeneralcommands() { return generalrows; }
std::span<const CommandRow> plannedpositioncommands() { return positionrows; }
std::span<const CommandRow> plannedherocommands() { return herorows; }
