#include "gamedata/masterpalettes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/binsize.h"

void loadpalette(Palette& pal, int& n) {
  if (n < 0) {
    debug("loadpalette: invalid palnum " + std::to_string(n));
    n = 0;
  }
  const std::string path = workfolder + "/palettes.bin";
  if (filepresent(path)) {
    std::array<unsigned char, 768> colours{};
    FileHandle f = openforread(path);
    unsigned char header[4] = {};
    if (f && std::fread(header, 1, 4, f.get()) == 4) {
      // Computed wide: a negative or huge header gives an offset outside the
      // file, whose colours are black.
      const int64_t offset = static_cast<int64_t>(readle16(header + 2)) * n + readle16(header);
      const int64_t length = filelength(f.get());
      if (offset >= 0 && offset < length && std::fseek(f.get(), static_cast<long>(offset), SEEK_SET) == 0)
        (void)std::fread(colours.data(), 1, colours.size(), f.get());
    }
    for (int i = 0; i < 256; ++i) {
      pal[i].r = colours[3 * i];
      pal[i].g = colours[3 * i + 1];
      pal[i].b = colours[3 * i + 2];
    }
    return;
  }
  // A missing lump leaves the array as it was: start from black.
  std::array<int, 768> mas{};
  loadbsave(gameprefix + ".mas", mas, "master palette missing from " + gameprefix);
  mastopalette(mas, pal);
}

void mastopalette(std::span<const int> mas, Palette& pal) {
  auto channel = [&](size_t k) -> uint8_t {
    const int v = k < mas.size() ? mas[k] : 0;
    // Values outside 0..63 would wrap in a byte; they are held to the range.
    return v == 0 ? 0 : static_cast<uint8_t>(std::clamp(v * 4 + 3, 0, 255));
  };
  for (size_t i = 0; i < 256; ++i) {
    pal[i].r = channel(3 * i);
    pal[i].g = channel(3 * i + 1);
    pal[i].b = channel(3 * i + 2);
  }
}
