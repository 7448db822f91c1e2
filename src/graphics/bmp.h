// Windows BMP images: 8-bit and 4-bit writing, reading of 4-bit (plain and
// run-length), 8-bit and 24-bit files, and nearest-colour matching.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "graphics/frame.h"
#include "graphics/pages.h"

// Largest width or height accepted from a file.
constexpr int MAXBMPSIDE = 16384;

void writebmp8(const std::string& file, const Frame* f, const Palette& pal);
// f holds pixel values 0..15; colour i of the file is pal[index[i]].
void writebmp4(const std::string& file, const Frame* f, const Palette& pal, const std::array<uint8_t, 16>& index);
// A 4-bit or 8-bit file as a new Frame of its pixel values (the colour table
// is ignored); null when missing, not a BMP, of another depth, with sizes
// that do not fit, or with more pixels than the file can hold (plain rows
// cut short, or compressed data under a byte per 128 pixels). Run-length
// data that ends early or runs outside the image is cut off.
FrameRef loadbmp(const std::string& file);
// A 24-bit file with each pixel replaced by the nearest palette colour;
// refused as above.
FrameRef loadbmp24(const std::string& file, const Palette& pal);
// -1 with the 40-byte info header copied out when the file starts with "BM", else 0.
int readbmpheader(const std::string& file, std::array<uint8_t, 40>& header);
int closestcolor(const Palette& pal, int r, int g, int b);
// The pixels of a 16 x 16 24-bit file as colours, top row first; false (out
// unchanged) for any other file.
bool loadbmprgb16(const std::string& file, std::array<PaletteColor, 256>& out);
// The colour table of a 4-bit or 8-bit file matched to the master palette:
// out[i] is the master index nearest to colour i (entries past the table 0).
// False for any other file.
bool convertbmppalette(const std::string& file, const Palette& master, std::array<uint8_t, 256>& out);
