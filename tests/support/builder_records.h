// Test-game builder: vehicles (".veh"), UI colour sets ("uicolors.bin"),
// tile animation patterns (".tap"), 16-colour palettes (".pal"), items
// (".itm") and enemies (".dt1"), written from their layouts.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gamebuilder.h"
#include "gamedata/vehicles.h"

// Record `id` of ".veh" (80 bytes): name length byte 0 (or `namelength`),
// name from byte 1, speed word 8, flag bits word 9, words 11..21.
void setvehiclerecord(GameBuilder& game, int id, const VehicleDefinition& veh,
                      int namelength = -1);
// Set `n` of "uicolors.bin", 63 words at n x recordbytes.
void setuicolorset(GameBuilder& game, int n, const std::vector<int>& colors,
                   size_t recordbytes = 126);
// Record `tileset` of ".tap": 40 words.
void settilepatternrecord(GameBuilder& game, int tileset, const std::array<int, 40>& words);

using Pal16 = std::array<uint8_t, 16>;  // master-palette index of colours 0..15
// The current form: 4444, the last palette number, 12 zero bytes, then the
// palettes at 16 + 16n. `last` defaults to the last palette given.
void setpal16lump(GameBuilder& game, const std::vector<Pal16>& pals, int last = -1);
// The old form: a BSAVE block whose data holds palette n at data byte 16n.
void setoldpal16lump(GameBuilder& game, const std::vector<Pal16>& pals);

// Word `word` of item `id` (200-byte records) and of enemy `id` (320 bytes).
void setitemword(GameBuilder& game, int id, int word, int value);
void setenemyword(GameBuilder& game, int id, int word, int value);

// Records of a ".pt" sprite lump: `frames` pictures of w x h per record, each
// picture column by column, two rows per byte (the upper row in the high
// nibble). pixel(record, frame, x, y) gives each colour 0..15.
Bytes spriterecords(int records, int frames, int w, int h,
                    const std::function<int(int record, int frame, int x, int y)>& pixel);

// Record `set` of ".efs" (formation set set + 1): the step rate, then
// formation + 1 for entries 0..19 (0 empty).
void setformationset(GameBuilder& game, int set, int steprate, const std::vector<int>& entries);
