// The pixel loops under frame drawing and the backends. They do no clipping
// and no argument checks: callers pass rectangles inside both images.
#pragma once
#include <cstdint>

struct Frame;

// Copies the source rectangle starting at byte srcoffset of src.img onto the
// inclusive destination rectangle (sx, sy)-(ex, ey). map, when given, maps
// each byte; trans skips pixels whose mask byte (or pixel, without a mask) is 0.
void blitclipped(const Frame& src, Frame& dest, const uint8_t* map, int srcoffset,
                 int sx, int sy, int ex, int ey, bool trans);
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
