// Page files (sequences of planar 320 x 200 records) and the old small-image
// forms kept in int arrays: 4-bit packed sprites, packed 16-colour palettes
// and linear pixel blocks.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "graphics/frame.h"

constexpr int PAGERECORDBYTES = 64000;

// Record n as a new Frame; null when the file or the record is missing.
FrameRef loadpage(const std::string& file, int n);
// Reads record n into dest (at least 320 x 200) and returns it; a missing
// record leaves dest as it was. Null when the file cannot be read or dest is null.
Frame* loadpageinto(const std::string& file, int n, Frame* dest);
// Writes the top-left 320 x 200 pixels of src as record n, keeping the others.
void storepage(const std::string& file, int n, const Frame* src);

// A new w x h Frame of pixel values 0..15, or null when the array does not
// hold a valid packed sprite from element start.
FrameRef unpacksprite(std::span<const int> array, int start);
// The 16 bytes from byte offset o of a packed palette (bytes past the array read 0).
std::array<uint8_t, 16> unpackpalette(std::span<const int> array, int offset);
void drawoldsprite(std::span<const int> sprite, int start, std::span<const int> pal, int paloffset, int x, int y,
                   int page, int scale, bool trans);
void drawoldsprite1x(std::span<const int> sprite, int start, std::span<const int> pal, int paloffset, int x, int y,
                     int page, bool trans);
void drawoldsprite2x(std::span<const int> sprite, std::span<const int> pal, int paloffset, int x, int y, int page,
                     bool trans);
void drawoldsprite4x(std::span<const int> sprite, std::span<const int> pal, int paloffset, int x, int y, int page,
                     bool trans);
void drawoldspritemirrored(std::span<const int> sprite, int start, std::span<const int> pal, int paloffset, int x,
                           int y, int page, bool trans);
// Captures the page rectangle as a packed sprite from element start. Only the
// part of the stream that fits the array is stored; pixels outside the page read 0.
void storeoldsprite(std::span<int> array, int start, int x, int y, int w, int h, int page);
// A linear block of w x h holds and moves exactly (w x h + 1) / 2 pixels,
// two per element. Loading writes them along the page's rows from column
// x mod 320 of row y + x / 320; pixels falling outside the page are skipped.
// Storing reads as many in the same order into the elements after w and h.
void loadlinearblock(std::span<const int> array, int start, int x, int y, int page);
void storelinearblock(std::span<int> array, int start, int x, int y, int w, int h, int page);
