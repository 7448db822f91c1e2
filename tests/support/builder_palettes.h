// Test-game builder: default palettes ("defpal" + type + ".bin") and master
// palettes ("palettes.bin").
#pragma once

#include <array>
#include <vector>

#include "gamebuilder.h"

// The lump of one sprite type: the given values as 16-bit words, no header.
void setdefpallump(GameBuilder& game, int spritetype, const std::vector<int>& pals);
// "palettes.bin" with its header and record sizes and no palettes yet
// (the header is padded with zeros to `headerbytes`).
void setpalettesbin(GameBuilder& game, int headerbytes, int recordbytes);
