// The game's general data `gen`: settings, record counts ("last" = highest
// record number in use), starting values, bit flags and a few values that
// change during play. Stored as a BSAVE block in gameprefix + ".gen".
#pragma once
#include <array>
#include <string>

constexpr int genMax = 360;  // last index of gen
// Each element holds a signed 16-bit value.
extern std::array<int, genMax + 1> gen;

// Word indices of gen.
enum GenWord {
  genMaxMap = 0,             // last map
  genTitleScreen = 1,        // backdrop screen of the title picture
  genTitleMusic = 2,         // song + 1, 0 none
  genVictoryMusic = 3,       // song + 1, 0 none
  genPassVersion = 5,        // 256 or more: the current passcode form
  genPassRotator = 6,        // key of the current passcode form
  genPassword = 7,           // 7..15: the current passcode form's characters
  genMaxHeroPic = 26,        // 26..32: last sprite of the sprite types Hero,
  genMaxEnemy1Pic = 27,      //   Small, Medium, Large Enemy, Walkabout,
  genMaxEnemy2Pic = 28,      //   Weapon, Attack
  genMaxEnemy3Pic = 29,
  genMaxNPCPic = 30,
  genMaxWeaponPic = 31,
  genMaxAttackPic = 32,
  genMaxTile = 33,           // last tileset
  genMaxAttack = 34,
  genMaxHero = 35,
  genMaxEnemy = 36,
  genMaxFormation = 37,
  genMaxPal = 38,            // last 16-colour palette
  genMaxTextbox = 39,
  genNewGameScript = 41,
  genGameoverScript = 42,
  genSuspendBits = 44,       // bits: see GenSuspendBit
  genCameraMode = 45,        // arguments in 46..49
  genCameraArg1 = 46,
  genCameraArg2 = 47,
  genCameraArg3 = 48,
  genCameraArg4 = 49,
  genScrBackdrop = 50,       // backdrop + 1 shown by script, 0 none
  genDays = 51,              // play time
  genHours = 52,
  genMinutes = 53,
  genSeconds = 54,
  genMaxVehicle = 55,
  genMaxTagname = 56,
  genLoadGameScript = 57,
  genTextboxBackdrop = 58,   // backdrop + 1 of the text box on screen
  genEnemyDissolve = 59,
  genJoy = 60,               // joystick ready
  genDamageCap = 63,         // the most an attack changes a stat by, 0 no cap
  genStatCap0 = 65,          // 65..76: caps of the twelve stats, 0 or less none
  genMaxSFX = 77,            // last sound effect
  genMasterPal = 78,         // default master palette (and UI colour set)
  genMaxMasterPal = 79,      // last UI colour set
  genMaxMenu = 80,
  genMaxMenuItem = 81,       // last record of "menuitem.bin"
  genMaxItem = 82,
  genMaxBoxBorder = 83,
  genMaxPortrait = 84,
  genMaxInventory = 85,      // inventory size setting, 0 = 600 slots
  genErrorLevel = 86,        // script error display level
  genPassOldKey1 = 93,       // old passcode form: keys in 93 and 199,
  genPassOldLength = 94,     //   length in 94 (-1 none), stored in 200..359
  genVersion = 95,           // format version, 10 current
  genStartMoney = 96,
  genMaxShop = 97,
  genPassOldestKey = 98,     // oldest passcode form: key, count, and the
  genPassOldestLength = 99,  //   characters from word 5
  genNumBackdrops = 100,     // a count, not a last number
  genBits = 101,             // bits: see GenBit
  genStartX = 102,
  genStartY = 103,
  genStartMap = 104,
  genDeathSFX = 171,         // default enemy death sound + 1, 0 none
  genMaxSong = 172,
  genAcceptSFX = 173,        // sound + 1, 0 none (also 174..176, 179..185)
  genCancelSFX = 174,
  genCursorSFX = 175,
  genTextboxLine = 176,
  genBits2 = 177,            // bits: see GenBit2
  genLearntSFX = 179,        // 179..185: further interface sounds, sound + 1
  genCannotLearnSFX = 180,
  genBoughtSFX = 181,
  genHiredSFX = 182,
  genSoldSFX = 183,
  genCannotBuySFX = 184,
  genCannotSellSFX = 185,
  genPassOldKey2 = 199,
  genPassOldFirst = 200,
  genPassOldLast = 359,
  genDamageDisplayTicks = 186,
  genDamageDisplayRise = 187,
};

// Bits of gen[genSuspendBits]; a set bit switches a behaviour off.
enum GenSuspendBit {
  suspendnpcs = 0,
  suspendplayer = 1,          // menu key and vehicle buttons
  suspendobstruction = 2,
  suspendherowalls = 3,
  suspendnpcwalls = 4,
  suspendcaterpillar = 5,
  suspendrandomenemies = 6,
  suspendboxadvance = 7,
  suspendoverlay = 8,
  suspendambientmusic = 9,
};

// Bits of gen[genBits].
enum GenBit {
  genbitcaterpillar = 1,
  genbitnohprefill = 2,      // a level-up leaves HP as it was
  genbitnomprefill = 3,      // a level-up leaves MP and level-MP as they were
  genbitkeepdeadonheal = 4,
  genbitteammenu = 5,
  genbitdebugkeysoff = 8,
  genbitdebugswitch = 9,     // also: equipment bonuses grow with the levels gained
  genbitrescriptwhilerunning = 10,
  genbitskiptitle = 11,
  genbitskipload = 12,
};

// Bits of gen[genBits2].
enum GenBit2 {
  genbit2oldpushnpc = 0,
  genbit2battlecompat = 1,
  genbit2oldsaves = 2,
  genbit2scriptcompat = 3,
  genbit2expfordead = 3,     // experience shared with the dead heroes too
};

// Loads gen from gameprefix + ".gen": the 7-byte header is skipped and the
// words are read from offset 7 until the end of the file or gen is full.
// gen is cleared first, so a short file never keeps another game's values.
// A missing lump is reported through fatalerrorhook ("general data missing
// from " + gameprefix) and leaves gen as it was; returns false then.
bool loadgeneraldata();
// Writes gen as the BSAVE block gameprefix + ".gen" of 1000 data bytes
// (words 0..499, those past gen as 0).
bool savegeneraldata();
