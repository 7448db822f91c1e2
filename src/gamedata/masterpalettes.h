// Master palettes: the 256-colour palettes of a game, read from "palettes.bin"
// or the older ".mas" lump.
#pragma once
#include <array>
#include <cstdint>
#include <span>

// One palette entry as backends receive it: blue, green, red, unused.
struct PaletteColor {
  uint8_t b = 0;
  uint8_t g = 0;
  uint8_t r = 0;
  uint8_t a = 0;
};
using Palette = std::array<PaletteColor, 256>;
static_assert(sizeof(Palette) == 1024);

// Reads master palette n from "palettes.bin" in the work folder, or the one
// palette of the older ".mas" lump. A negative n is logged and becomes 0.
void loadpalette(Palette& pal, int& n);
// True when the game holds master palette n: "palettes.bin" has a record that
// starts within the file, or, without that file, n is 0 and the ".mas" lump
// is there.
bool masterpalettepresent(int n);
// Converts 768 colour values of 0..63 (red, green, blue per entry).
void mastopalette(std::span<const int> mas, Palette& pal);
