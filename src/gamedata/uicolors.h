// UI colour sets ("uicolors.bin") and the built-in sets. The functions
// fill or store entries 0..62 of an array of at least 63 ints.
#pragma once
#include <span>

#include "gamedata/masterpalettes.h"

constexpr int kUiColorCount = 63;

void ReadUIColors(std::span<int> colors, int n);
void SaveUIColors(std::span<const int> colors, int n);
void defaultuicolors(std::span<int> colors);
void olddefaultuicolors(std::span<int> colors);
// The built-in colours matched to the nearest colours of a master palette.
void matcheduicolors(std::span<int> colors, const Palette& pal);
