// Default 16-colour palettes per sprite type ("defpal" + type + ".bin") and
// the writers of master palette files used by the upgrade.
#pragma once
#include <span>
#include <string>

#include "gamedata/masterpalettes.h"

// The default palette of sprite `record` of a type: -1 when the type has no
// defpal lump, 0 when the lump is too short to hold the record.
int readdefpal(int spritetype, int record);
// Elements 0..last from the lump (0 past its end), or a guess when the lump
// is missing.
void loaddefaultpals(int spritetype, std::span<int> pals, int last);
void savedefaultpals(int spritetype, std::span<const int> pals, int last);
// Guesses each record's default from the heroes, enemies, NPCs, items or
// attacks that use it; records nobody uses get 0.
void guessdefaultpals(int spritetype, std::span<int> pals, int last);

// Writes master palette n into "palettes.bin" as red, green, blue bytes per
// colour; nothing when that lump is missing. False when nothing was written.
bool storepalette(const Palette& pal, int n);
// Writes the ".mas" lump (a BSAVE block of 768 words: red, green and blue
// of each colour shifted right by 2) from a master palette.
bool writemaspalette(const Palette& pal);
// The same block written to another file (the upgrade's side file).
bool writemaspaletteto(const Palette& pal, const std::string& path);
// Rewrites the ".mas" lump from master palette number gen[genMasterPal], loaded into
// a palette of its own (the game's current master palette is not touched).
bool savemaspalette();
