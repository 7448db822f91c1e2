#include "gamedata/masterpalettes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "base/binfile.h"
#include "base/bytereader.h"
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
    ByteReader r = ByteReader::wholefile(f.get());
    // The header: where palette 0 starts, then the bytes of each palette.
    const int first = r.s16();
    const int recordbytes = r.s16();
    if (r.ok()) {
      // Computed wide: a negative or huge header gives an offset outside the
      // file, whose colours are black. A palette cut off by the end of the
      // file is black from there on.
      const int64_t offset = static_cast<int64_t>(recordbytes) * n + first;
      if (offset >= 0 && offset < static_cast<int64_t>(r.size()) && r.seek(offset)) r.readsome(colours);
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
