/*
 * Draws strings glyph by glyph, one font layer after another, through a small palette that gives
 * each pixel value its colour. The print functions choose the font and palette, the page overloads
 * look up the page's frame, and all of them end in the drawtext that takes a Frame. installfont
 * has to run first, since it fills both fonts and connects the page display's hooks. The text
 * colours are shared state that stays set between calls.
 */
#include "graphics/text.h"

#include <algorithm>

#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/pages.h"

std::vector<int> uicolorset;
Font normalfont;
Font outlinefont;
int textforeground = 0;
int textbackground = 0;

int uicolor(int entry) {
  return entry >= 0 && entry < static_cast<int>(uicolorset.size()) ? uicolorset[static_cast<size_t>(entry)] : 0;
}

namespace {

void drawfps(const std::string& text, int page) { printoutlined(text, 255, 190, uicolor(uiText), page); }

}  // namespace

void drawtext(const std::string& text, int x, int y, const Font& font, const uint8_t* palette, Frame* dest) {
  if (!dest || !palette) return;
  // Comes before the loop because clipr is read there.
  usecliptarget(dest);
  x += font.offx;
  y += font.offy;
  const bool trans = palette[0] == 0;
  for (const auto& layer : font.layers) {
    if (!layer || !layer->sheet) continue;
    const Frame* sheet = layer->sheet.get();
    int pen = x;
    for (char ch : text) {
      // Where char is signed, codes 128 to 255 would otherwise index the tables with negative
      // numbers.
      const unsigned char c = static_cast<unsigned char>(ch);
      const GlyphInfo& g = layer->glyphs[c];
      // The sheet is one long row, each glyph a run of w * h bytes: an 8x8 glyph at offset 64
      // needs a sheet at least 128 wide. A glyph that fails the test is not drawn but still
      // advances the pen.
      if (g.w > 0 && g.h > 0 && g.offset >= 0 && g.offset + g.w * g.h <= sheet->w) {
        // A header over the glyph's run of the sheet; never reference counted.
        Frame glyph;
        glyph.w = g.w;
        glyph.h = g.h;
        glyph.pitch = g.w;
        glyph.img = sheet->img + g.offset;
        glyph.msk = sheet->msk ? sheet->msk + g.offset : nullptr;
        glyph.refc = FRAME_NOREFC;
        frame_draw(&glyph, palette, pen + g.offx, y + g.offy, 1, trans, dest);
      }
      if (pen > clipr) break;
      // The advance comes from the font, not the layer's glyph, so all layers stay aligned.
      pen += font.w[c];
    }
  }
}

void drawtext(const std::string& text, int x, int y, const Font& font, const uint8_t* palette, int page) {
  drawtext(text, x, y, font, palette, pageframe(page));
}

void printtext(const std::string& text, int x, int y, Frame* dest) {
  uint8_t palette[2] = {static_cast<uint8_t>(textbackground), static_cast<uint8_t>(textforeground)};
  drawtext(text, x, y, normalfont, palette, dest);
}

void printtext(const std::string& text, int x, int y, int page) { printtext(text, x, y, pageframe(page)); }

void printoutlined(const std::string& text, int x, int y, int colour, Frame* dest) {
  setprintcolors(colour, 0);
  uint8_t palette[3] = {0, static_cast<uint8_t>(colour), static_cast<uint8_t>(uicolor(uiOutline))};
  drawtext(text, x, y, outlinefont, palette, dest);
}

void printoutlined(const std::string& text, int x, int y, int colour, int page) {
  printoutlined(text, x, y, colour, pageframe(page));
}

void setprintcolors(int foreground, int background) {
  textforeground = foreground;
  textbackground = background;
}

void installfont(std::span<const int> fontarray) {
  font_create8x8(&normalfont, fontarray);
  // Derived from normalfont, which must therefore be built first.
  createedgefont(&outlinefont, &normalfont);
  outlinefont.offx = 1;
  outlinefont.offy = 1;
  outlinefont.h += 2;
  // Page display draws its frame-rate text and reads UI colours through these.
  fpsoverlayhook = drawfps;
  uicolorhook = uicolor;
}

int centertextx(const std::string& text, int centrex) {
  const int length = static_cast<int>(text.size());
  // Ten characters centred on 300 would start at 260 but are moved left to 239. The right limit is
  // applied last, so 40 or more characters give a negative x.
  return std::min(std::max(centrex - 4 * length, 0), 319 - 8 * length);
}

std::vector<std::string> textpieces(const std::string& text, int width) {
  std::vector<std::string> pieces;
  // A width of 0 would never advance the loop.
  if (width < 1) width = 1;
  for (size_t at = 0; at < text.size(); at += static_cast<size_t>(width)) pieces.push_back(text.substr(at, width));
  return pieces;
}
