// The pixel loops under frame drawing and the backends. They do no clipping
// and no argument checks: callers pass rectangles inside both images.
#pragma once
#include <cstdint>

#include "gamedata/tilemaps.h"

struct Frame;

// Copies the source rectangle starting at byte srcoffset of src.img onto the
// inclusive destination rectangle (sx, sy)-(ex, ey). map, when given, maps
// each byte; trans skips pixels whose mask byte (or pixel, without a mask) is 0.
// Rows without a map go through the row routines below, with no branch per
// pixel; a source sharing memory with the destination takes the reference form.
void blitclipped(const Frame& src, Frame& dest, const uint8_t* map, int srcoffset,
                 int sx, int sy, int ex, int ey, bool trans);
// The same, pixel by pixel (opaque rows as memmove): the form the fast one
// must match, and the one for a source overlapping the destination.
void blitclippedreference(const Frame& src, Frame& dest, const uint8_t* map, int srcoffset,
                          int sx, int sy, int ex, int ey, bool trans);

// The row routines without a colour map, the fastest this processor has,
// looked up once per layer or blit. Source and destination must not share
// memory. `key` is the source's mask, or its pixels when it has none; opaque
// routines ignore it.
//
// `rows` rows of n pixels (any n) from src onto dest.
using RowBlitter = void (*)(const uint8_t* src, const uint8_t* key, int srcpitch, uint8_t* dest, int destpitch,
                            int n, int rows);
RowBlitter rowblitter(bool trans, bool masked);

// count tiles side by side from dest on, tile k being tiles[k] of the strip
// (tile t starts at byte 20 t pitch of strip and keys), none when negative:
// rows firstrow to firstrow + rows - 1 of each, all 20 columns.
using TileRowBlitter = void (*)(const uint8_t* strip, const uint8_t* keys, int strippitch, const int16_t* tiles,
                                int count, int firstrow, int rows, uint8_t* dest, int destpitch);
TileRowBlitter tilerowblitter(bool trans, bool masked);
// Rows of n < kBlitWindow pixels, such as tiles cut by a destination's left
// or right edge, each done as one kBlitWindow-pixel step: src, key and dest
// point at the step's window, the row is its pixels first..first + n - 1 and
// the window's other destination pixels are written back unchanged. The
// whole window must be readable in src and key and lie inside dest's row.
// Null where the preferred row routines draw such rows without windows.
constexpr int kBlitWindow = 16;
using WindowBlitter = void (*)(const uint8_t* src, const uint8_t* key, int srcpitch, uint8_t* dest, int destpitch,
                               int first, int n, int rows);
WindowBlitter windowblitter(bool trans, bool masked);
// Whether the routines may use the processor's byte-masked vector stores
// (allowed unless told otherwise; tests reach the routines every processor
// has this way). True when they now do.
bool blitusemaskedstores(bool allow);
// Whether a colour map of rows whose bytes are all below 16 may go through
// the processor's byte shuffle (allowed unless told otherwise). True when it
// now does.
bool blitusebyteshuffle(bool allow);

// Draws src with its top-left corner at (x, y), each source pixel a
// scale x scale block, limited to the inclusive rectangle (sx, sy)-(ex, ey).
void blitscaled(const Frame& src, Frame& dest, const uint8_t* map, int x, int y,
                int sx, int sy, int ex, int ey, bool trans, int scale);
// Enlarges a packed w x h 8-bit page zoom (1..4) times into dest (pitch in
// bytes); smooth == 1 smooths diagonals at zoom 2 and 3.
void enlargepage8(const uint8_t* src, uint8_t* dest, int w, int h, int pitch, int zoom, int smooth);
// The same into 32-bit pixels through a 256-colour table; pitch in pixels.
void enlargepage32(const uint8_t* src, uint32_t* dest, int w, int h, int pitch, int zoom,
                   int smooth, const uint32_t* colours);
// Whether the 32-bit enlarger may use the processor's 32-byte vectors
// (allowed unless told otherwise; tests reach the 16-byte form every x86-64
// processor has this way). True when it now does.
bool enlargeusewidevectors(bool allow);
