// The built-in 256-colour palette shown before a game's own palette is loaded.
#pragma once
#include <array>
#include <cstdint>

struct BuiltinRgb {
  uint8_t r, g, b;
};

extern const std::array<BuiltinRgb, 256> builtinpalettecolors;
