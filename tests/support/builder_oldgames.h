// Test-game builder: games as older versions of the kit left them, for the
// upgrade. A format version in the general data, records at the sizes of
// their time, the lumps of the old forms (doors, 16-colour palettes, the
// song list, the passcode forms) and none of the lumps that came later.
// Written field by field like the other builders.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gamebuilder.h"
#include "gamedata/doors.h"

// Record sizes before "binsize.bin" existed.
constexpr size_t kOldSayBytes = 400;
constexpr size_t kOldMapBytes = 40;
constexpr size_t kOldStfBytes = 64;

// What the old game made by oldgame() holds, so that tests can name it.
namespace oldgamecontent {
constexpr int maps = 2;              // maps 0 and 1 unless asked otherwise
constexpr int tilex = 3, tiley = 2;  // tile 158 of each map's layer; 5 elsewhere
constexpr int textboxes = 3;         // boxes 0..2
constexpr int attacks = 2, heroes = 2, enemies = 2, formations = 2, palettes = 2;
constexpr int acceptsound = 3, cancelsound = 4;  // general words 173, 174
constexpr int fontword = 0x1111;     // every word of the game's own font
constexpr char passcode[] = "Sesame9";
}  // namespace oldgamecontent

// A minimal game at format version `version` in the layout that version
// wrote. Every version: "archinym.lmp", ".gen", a font of its own, ".mas",
// one tileset, walkabout sprites (".pt4"), maps with a one-layer tile lump,
// a foemap of zeros, door links and NPC definitions, text boxes of 400 bytes, attacks (".dt6"), heroes, enemies,
// formations, an item, the ".sng" song list and ".map"/".stf" records at
// their old sizes. Versions 0 and 1 keep doors in ".dor" (later ".dox"),
// versions 0 to 2 the passcode in its oldest form and no record counts
// (later the counts and the old passcode form), versions 0 to 4 the
// 16-colour palettes in their old block. Never present: "binsize.bin",
// "attack.bin", "songdata.bin", "palettes.bin", menus, UI colours,
// vehicles, "fixbits.bin".
GameBuilder oldgame(int version);
// The same with maps 0..maps-1 (up to 100).
GameBuilder oldgame(int version, int maps);

// The doors of map `map` (0..19) in the old ".dor" block of 20 maps x 300 words.
void setolddoors(GameBuilder& game, int map, const std::vector<Door>& doors);
// ".mas": the master palette as a block of 768 words of 0..63.
void setmaspalette(GameBuilder& game, const std::array<std::array<uint8_t, 3>, 256>& colours);
// The passcode in the upgrade's scrambles: the oldest form (characters from
// general word 5 as c + key + i, count in word 99, key in 98) and the old
// form (length in 94, character i at word 200 + (key2 + 7i) mod 160 as
// c xor key1, keys in 93 and 199).
void setoldestpasscode(GameBuilder& game, const std::string& text, int key);
void setoldpasscode(GameBuilder& game, const std::string& text, int key1, int key2);
// "fixbits.bin": one word.
void setfixbits(GameBuilder& game, int bits);
// The word with bits 0..11 and 13, as a game that had every fix.
constexpr int kAllFixBits = 0x2FFF;

// "veldrane.new": a lumped file holding "VELDRANE.VEH" with the default
// vehicles 0..2 (boat, ship, airship).
Bytes defaultvehiclesfile();
