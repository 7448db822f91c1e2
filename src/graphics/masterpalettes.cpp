/*
 * Fills palettes from the game's files or from a built-in table, and runs the screen fades while
 * keeping fadedin in step. loadpalette prefers palettes.bin in the work folder; without it, the
 * .mas lump is read and converted by mastopalette, and n then has no effect on the colours.
 */
#include "graphics/masterpalettes.h"

#include <vector>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "graphics/data/builtinpalette.h"

bool fadedin = false;

void loadpalette(Palette& palette, int& n) {
  if (n < 0) {
    debug("loadpalette: invalid palnum " + std::to_string(n));
    n = 0;
  }
  const std::string bin = joinpath(workfolder, "palettes.bin");
  if (filepresent(bin)) {
    std::string data;
    readwholefile(bin, data);
    auto byte = [&](int64_t i) { return i >= 0 && i < static_cast<int64_t>(data.size()) ? static_cast<uint8_t>(data[static_cast<size_t>(i)]) : 0; };
    auto word = [&](int i) { return static_cast<int16_t>(byte(i) | (byte(i + 1) << 8)); };
    // Word 0 of the file is the offset of the first palette, word 2 the distance between palettes:
    // with 4 and 768, palette 2 starts at 1540. Bytes past the end read 0, so a short file gives
    // black entries.
    const int64_t start = static_cast<int64_t>(word(2)) * n + word(0);
    for (int i = 0; i < 256; ++i) {
      palette[static_cast<size_t>(i)].r = byte(start + 3 * i);
      palette[static_cast<size_t>(i)].g = byte(start + 3 * i + 1);
      palette[static_cast<size_t>(i)].b = byte(start + 3 * i + 2);
    }
    return;
  }
  std::array<int, 768> mas{};
  loadbsave(gameprefix + ".mas", mas, "master palette missing from " + gameprefix);
  mastopalette(mas, palette);
}

void mastopalette(const std::array<int, 768>& mas, Palette& palette) {
  // Widens 0..63 to a byte and keeps 0 at 0: 1 becomes 7 and 63 becomes 255.
  auto c = [&](int k) { return static_cast<uint8_t>(mas[static_cast<size_t>(k)] ? clampint(mas[static_cast<size_t>(k)] * 4 + 3, 0, 255) : 0); };
  for (int i = 0; i < 256; ++i) {
    palette[static_cast<size_t>(i)].r = c(3 * i);
    palette[static_cast<size_t>(i)].g = c(3 * i + 1);
    palette[static_cast<size_t>(i)].b = c(3 * i + 2);
  }
}

void builtinpalette(Palette& palette) {
  for (size_t i = 0; i < builtinpalettecolors.size() && i < palette.size(); ++i) {
    const BuiltinRgb& c = builtinpalettecolors[i];
    palette[i] = PaletteColor{c.b, c.g, c.r, 0};
  }
}

void screenfadein() {
  fadedin = true;
  fadetopalette(masterpalette);
}

void screenfadeout(int r, int g, int b) {
  fadedin = false;
  fadetocolor(r, g, b);
}
