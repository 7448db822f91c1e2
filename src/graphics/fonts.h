// Bitmap fonts of up to 256 glyphs: built from an 8 x 8 font array, outlined,
// drop-shadowed, or made from one BMP picture per glyph.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "graphics/frame.h"

// Where a glyph's pixels start in its layer's sheet, where it is drawn
// relative to the pen, and its size. Its pixels are w x h bytes, rows of w.
struct GlyphInfo {
  int32_t offset = 0;
  int8_t offx = 0;
  int8_t offy = 0;
  int8_t w = 0;
  int8_t h = 0;
};

// A glyph sheet plus its glyph table. The sheet is a Frame w = total bytes,
// h = 1; fonts share a layer through the shared pointer, and the last one to
// let go releases the sheet.
struct FontLayer {
  FrameRef sheet;
  std::array<GlyphInfo, 256> glyphs{};
  FontLayer() = default;
  FontLayer(const FontLayer&) = delete;
  FontLayer& operator=(const FontLayer&) = delete;
};

struct Font {
  // Layer 0 is drawn first, layer 1 over it; either may be null.
  std::array<std::shared_ptr<FontLayer>, 2> layers;
  std::array<int, 256> w{};  // advance of each character
  int h = 0;                 // nominal height, not used for drawing
  int offx = 0;              // added to the position of every string
  int offy = 0;
  int cols = 0;  // colours the layers use
};

// The largest glyph picture taken from a BMP: an outline adds 2 pixels and the
// glyph table holds sizes in signed bytes.
constexpr int MAXGLYPHSIZE = 125;

// Words of a font array: 256 glyphs of 8 row bytes, two bytes to a word.
constexpr int kFontArrayWords = 1024;

// A font from a font array of 1024 16-bit values (missing elements read 0).
void font_create8x8(Font* font, std::span<const int> fontarray);
// An outlined version of source: the outline in colour source.cols + 1.
void createedgefont(Font* newfont, const Font* source);
// A drop-shadow version of source, the shadow displaced by (xdrop, ydrop).
void createshadowfont(Font* newfont, const Font* source, int xdrop, int ydrop);
// A font from "testfont/<c>.bmp" for c = 0..255, missing glyphs taken from
// the fallback font.
void font_loadbmps(Font* font, const Font* fallback);
void font_unload(Font* font);
// Fills a font array with the built-in font's 1024 words (values 0..65535).
void copydefaultfont(std::span<int> fontarray);
