/*
 * Builds fonts from packed bit arrays, from bitmap files, or from another font by adding an
 * outline or a shadow. A layer keeps its glyphs end to end in a sheet one row high, and each
 * glyph's offset and size locate its pixels there. Layer 1 holds the letters and layer 0 the
 * outline or shadow behind them. Derived fonts share the source's layer 1 through a shared pointer
 * and are assembled in a local Font, so source and target may be the same object.
 */
#include "graphics/fonts.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/debuglog.h"
#include "base/files.h"
#include "graphics/bmp.h"
#include "graphics/data/builtinfont.h"
#include "graphics/frame.h"

namespace {

// A layer whose sheet holds total bytes, all 0. Null when the sheet cannot be made.
std::shared_ptr<FontLayer> newlayer(int total) {
  auto layer = std::make_shared<FontLayer>();
  // At least one pixel wide, so a font whose glyphs are all empty still gets a sheet.
  layer->sheet = frame_create(total > 0 ? total : 1, 1, 1, true, false);
  if (!layer->sheet) return nullptr;
  return layer;
}

// The glyph's rows follow each other without padding, so pixel (x, y) is at y * w + x.
const uint8_t* glyphpixels(const FontLayer& layer, int c) {
  return layer.sheet->img + layer.glyphs[c].offset;
}

}  // namespace

// Drops this font's hold on its layers; a layer shared with a derived font lives on there. The
// metrics are left as they were.
void font_unload(Font* font) {
  if (!font) return;
  font->layers[0].reset();
  font->layers[1].reset();
}

void font_create8x8(Font* font, std::span<const int> fontarray) {
  if (!font) return;
  // The old layers go before the new sheet exists, so a failed allocation leaves the font without
  // layers.
  font_unload(font);
  auto layer = newlayer(256 * 64);
  if (!layer) return;
  font->h = 8;
  font->offx = 0;
  font->offy = 0;
  font->cols = 1;
  for (int c = 0; c < 256; ++c) {
    font->w[c] = 8;
    layer->glyphs[c] = GlyphInfo{c * 64, 0, 0, 8, 8};
    uint8_t* px = layer->sheet->img + c * 64;
    for (int j = 0; j < 8; ++j) {
      // Four elements per character, two columns in each: column 3 of character 65 is the high
      // byte of element 261. Elements past the end of a short array count as 0 and give blank
      // columns.
      size_t element = static_cast<size_t>(c * 4 + j / 2);
      int word = element < fontarray.size() ? fontarray[element] : 0;
      // Elements may be sign-extended 16-bit words: take the bytes by mask.
      int column = (j % 2 ? word >> 8 : word) & 0xFF;
      for (int k = 0; k < 8; ++k) px[k * 8 + j] = (column >> k) & 1;
    }
  }
  font->layers[1] = layer;
}

void createedgefont(Font* newfont, const Font* source) {
  if (!source) {
    debug("createedgefont wasn't passed a font!");
    return;
  }
  if (!source->layers[1]) {
    debug("createedgefont was passed a blank font!");
    return;
  }
  if (!newfont) return;
  const FontLayer& src = *source->layers[1];
  std::array<GlyphInfo, 256> outline{};
  int total = 0;
  for (int c = 0; c < 256; ++c) {
    const GlyphInfo& g = src.glyphs[c];
    // A skipped glyph keeps width 0 in outline, which the drawing loop below uses to pass over it.
    if (g.w < 0 || g.h < 0 || g.w > MAXGLYPHSIZE || g.h > MAXGLYPHSIZE) continue;  // no outline fits
    // One pixel is added on each side, and the offset moves by -1 so the outline stays centred on
    // the letter. An 8 x 8 glyph takes 10 x 10 = 100 bytes, so the next one starts 100 further on.
    outline[c] = GlyphInfo{total, static_cast<int8_t>(g.offx - 1), static_cast<int8_t>(g.offy - 1),
                           static_cast<int8_t>(g.w + 2), static_cast<int8_t>(g.h + 2)};
    total += (g.w + 2) * (g.h + 2);
  }
  auto layer = newlayer(total);
  if (!layer) return;
  layer->glyphs = outline;
  std::shared_ptr<FontLayer> shared = source->layers[1];  // before unloading a self-copy
  Font result;
  result.w = source->w;
  result.h = source->h;
  result.offx = source->offx;
  result.offy = source->offy;
  result.cols = source->cols + 1;
  // The next colour number after those of the source: a font with cols 1 gets an outline in colour
  // 2.
  const uint8_t colour = static_cast<uint8_t>(result.cols);
  for (int c = 0; c < 256; ++c) {
    const GlyphInfo& g = src.glyphs[c];
    if (outline[c].w == 0) continue;
    const int ow = g.w + 2;
    uint8_t* out = layer->sheet->img + outline[c].offset;
    const uint8_t* in = glyphpixels(src, c);
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        if (!in[y * g.w + x]) continue;
        // Glyph pixel (x, y) sits at (x + 1, y + 1) in the outline. Its neighbours above, left,
        // right and below are painted; diagonal ones are not, nor is the pixel itself unless it
        // has a set neighbour.
        out[y * ow + x + 1] = colour;
        out[(y + 1) * ow + x] = colour;
        out[(y + 1) * ow + x + 2] = colour;
        out[(y + 2) * ow + x + 1] = colour;
      }
  }
  result.layers[0] = layer;
  result.layers[1] = shared;
  *newfont = result;
}

void createshadowfont(Font* newfont, const Font* source, int xdrop, int ydrop) {
  if (!source) {
    debug("createshadowfont wasn't passed a font!");
    return;
  }
  if (!source->layers[1]) {
    debug("createshadowfont was passed a blank font!");
    return;
  }
  if (!newfont) return;
  const FontLayer& src = *source->layers[1];
  auto layer = std::make_shared<FontLayer>();
  // The shadow has the letters' exact shapes, so the sheet is copied and recoloured while the
  // glyph table keeps its offsets and sizes.
  layer->sheet = frame_copy(src.sheet.get(), false, false);
  if (!layer->sheet) return;
  Font result = *source;
  result.cols = source->cols + 1;
  const Frame* sheet = layer->sheet.get();
  // Covers just the first row, which is the whole of a sheet made by newlayer.
  for (int i = 0; i < sheet->w; ++i) {
    bool set = sheet->msk ? sheet->msk[i] != 0 : sheet->img[i] != 0;
    if (set) sheet->img[i] = static_cast<uint8_t>(result.cols);
  }
  layer->glyphs = src.glyphs;
  for (GlyphInfo& g : layer->glyphs) {
    g.offx = static_cast<int8_t>(g.offx + xdrop);
    g.offy = static_cast<int8_t>(g.offy + ydrop);
  }
  result.layers[0] = layer;
  result.layers[1] = source->layers[1];
  *newfont = result;
}

// The fallback should be a different font: font is unloaded first, so it could not supply its own
// missing glyphs.
void font_loadbmps(Font* font, const Font* fallback) {
  font_unload(font);
  if (!font) return;
  std::array<GlyphInfo, 256> glyphs{};
  std::array<int, 256> advance{};
  std::vector<uint8_t> pixels;
  for (int c = 0; c < 256; ++c) {
    const std::string file = "testfont/" + std::to_string(c) + ".bmp";
    FrameRef picture = filepresent(file) ? loadbmp(file) : nullptr;
    // Glyph sizes are stored in 8 bits. An oversized picture is dropped and the fallback glyph
    // takes its place.
    if (picture && (picture->w > MAXGLYPHSIZE || picture->h > MAXGLYPHSIZE)) {
      debug("font_loadbmps: " + file + " is " + std::to_string(picture->w) + "x" + std::to_string(picture->h) +
            ", larger than " + std::to_string(MAXGLYPHSIZE) + " pixels");
      picture.reset();
    }
    if (picture) {
      // The offset is the pixel count so far, so it must be taken before this glyph's pixels are
      // appended.
      glyphs[c] = GlyphInfo{static_cast<int32_t>(pixels.size()), 0, 0, static_cast<int8_t>(picture->w),
                            static_cast<int8_t>(picture->h)};
      advance[c] = picture->w;
      // Row by row, to leave out any padding between the picture's width and its pitch.
      for (int y = 0; y < picture->h; ++y)
        pixels.insert(pixels.end(), picture->img + y * picture->pitch,
                      picture->img + y * picture->pitch + picture->w);
      continue;
    }
    if (!fallback || !fallback->layers[1]) {
      debug("font_loadbmps: fallback font not provided");
      // One glyph without a source abandons the whole font, which stays without layers.
      return;
    }
    const FontLayer& from = *fallback->layers[1];
    GlyphInfo g = from.glyphs[c];
    const uint8_t* src = glyphpixels(from, c);
    glyphs[c] = GlyphInfo{static_cast<int32_t>(pixels.size()), g.offx, g.offy, g.w, g.h};
    advance[c] = g.w;
    pixels.insert(pixels.end(), src, src + g.w * g.h);
  }
  // The sheet's size is known only now, so the pixels were gathered in a vector first. Metrics are
  // set after this succeeds.
  auto layer = newlayer(static_cast<int>(pixels.size()));
  if (!layer) return;
  if (!pixels.empty()) std::memcpy(layer->sheet->img, pixels.data(), pixels.size());
  layer->glyphs = glyphs;
  font->w = advance;
  font->h = 6;
  font->offx = 0;
  font->offy = 0;
  font->cols = 1;
  font->layers[1] = layer;
}

void copydefaultfont(std::span<int> fontarray) {
  const std::array<uint16_t, 1024> words = builtinfontwords();
  // Stops at the shorter of the two, so a larger target keeps its remaining elements.
  for (size_t i = 0; i < words.size() && i < fontarray.size(); ++i) fontarray[i] = words[i];
}
