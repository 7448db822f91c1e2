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

namespace {

std::string palettesbinpath() { return workfolder + "/palettes.bin"; }

// Where palette n starts in "palettes.bin", or -1 when it starts outside the
// file. The header gives where palette 0 starts, then the bytes of each
// palette; computed wide, a negative or huge header lands outside the file.
int64_t paletteoffset(ByteReader& r, int n) {
  const int first = r.s16();
  const int recordbytes = r.s16();
  if (!r.ok()) return -1;
  const int64_t offset = static_cast<int64_t>(recordbytes) * n + first;
  return offset >= 0 && offset < static_cast<int64_t>(r.size()) ? offset : -1;
}

}  // namespace

bool masterpalettepresent(int n) {
  if (n < 0) return false;
  const std::string path = palettesbinpath();
  if (filepresent(path)) {
    FileHandle f = openforread(path);
    ByteReader r = ByteReader::wholefile(f.get());
    return paletteoffset(r, n) >= 0;
  }
  // The older lump holds the one palette 0.
  return n == 0 && filepresent(gameprefix + ".mas") != 0;
}

void loadpalette(Palette& pal, int& n) {
  if (n < 0) {
    debug("loadpalette: invalid palnum " + std::to_string(n));
    n = 0;
  }
  const std::string path = palettesbinpath();
  if (filepresent(path)) {
    std::array<unsigned char, 768> colours{};
    FileHandle f = openforread(path);
    ByteReader r = ByteReader::wholefile(f.get());
    // A palette outside the file is black; one cut off by the end of the
    // file is black from there on.
    const int64_t offset = paletteoffset(r, n);
    if (offset >= 0 && r.seek(offset)) r.readsome(colours);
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
