// Reading the game's master palettes ("palettes.bin", or the older ".mas"
// lump), the built-in palette, and the screen fades towards them.
#pragma once
#include <array>

#include "graphics/pages.h"

// True after a fade in, false after a fade out.
extern bool fadedin;

// Reads master palette n; a negative n is logged and read as 0 (n changes too).
void loadpalette(Palette& palette, int& n);
// Converts the 768 words of a ".mas" lump (0..63 each).
void mastopalette(const std::array<int, 768>& mas, Palette& palette);
void builtinpalette(Palette& palette);
void screenfadein();
void screenfadeout(int r, int g, int b);
