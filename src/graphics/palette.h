// Master palettes from the game's lumps, the built-in palette, and the
// screen fades between scenes.
#pragma once
#include <span>

#include "graphics/pages.h"

// True after a fade in, false after a fade out.
extern bool fadedin;

// Reads master palette n from "palettes.bin" in the work folder, or the one
// palette of the older ".mas" lump. A negative n is logged and becomes 0.
void loadpalette(Palette& pal, int& n);
// Converts 768 colour values of 0..63 (red, green, blue per entry).
void mastopalette(std::span<const int> mas, Palette& pal);
void builtinpalette(Palette& pal);
void screenfadein();
void screenfadeout(int red, int green, int blue);
