// The built-in font: 256 glyphs of 8 x 8 pixels in the font array format
// (four 16-bit words per character, two glyph columns per word, low byte left,
// bit k of a column byte row k from the top).
#pragma once
#include <array>
#include <cstdint>

std::array<uint16_t, 1024> builtinfontwords();
