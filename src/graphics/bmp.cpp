#include "graphics/bmp.h"

#include <vector>

#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/recordbytes.h"
#include "graphics/frame.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t u32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t u16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

bool readwhole(const std::string& file, Bytes& out) {
  std::string data;
  if (!canreadfile(file) || !readwholefile(file, data)) return false;
  out.assign(data.begin(), data.end());
  return true;
}

struct BmpInfo {
  int w = 0, h = 0;  // h > 0
  bool topdown = false;
  int bits = 0;
  uint32_t compression = 0;
  size_t dataoffset = 0;
};

// The headers of a BMP file, range-checked; false (logged) when unusable.
bool parseheader(const std::string& file, const Bytes& b, BmpInfo& info) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  const int32_t w = static_cast<int32_t>(u32(b, 18));
  const int32_t h = static_cast<int32_t>(u32(b, 22));
  info.bits = u16(b, 28);
  info.compression = u32(b, 30);
  info.dataoffset = u32(b, 10);
  info.topdown = h < 0;
  if (w <= 0 || h == 0 || h == INT32_MIN || w > MAXBMPSIDE || (h < 0 ? -h : h) > MAXBMPSIDE) {
    debug("BMP " + file + ": bad size " + std::to_string(w) + "x" + std::to_string(h));
    return false;
  }
  info.w = w;
  info.h = h < 0 ? -h : h;
  return true;
}

size_t rowbytes(int w, int bits) { return ((static_cast<size_t>(w) * bits + 31) / 32) * 4; }

// Frame row of the file's i-th stored row.
int framerow(const BmpInfo& info, int i) { return info.topdown ? i : info.h - 1 - i; }

void readplain(const Bytes& b, const BmpInfo& info, Frame* f) {
  const size_t stride = rowbytes(info.w, info.bits);
  for (int i = 0; i < info.h; ++i) {
    const size_t start = info.dataoffset + stride * static_cast<size_t>(i);
    if (start >= b.size()) break;  // the file ends early: the rest stays 0
    uint8_t* row = f->img + framerow(info, i) * f->pitch;
    for (int x = 0; x < info.w; ++x) {
      const size_t at = start + (info.bits == 8 ? static_cast<size_t>(x) : static_cast<size_t>(x) / 2);
      if (at >= b.size()) break;
      row[x] = info.bits == 8 ? b[at] : (x % 2 ? b[at] & 0xF : b[at] >> 4);
    }
  }
}

// Run-length 4-bit data; writes outside the image are dropped.
void readrle4(const Bytes& b, const BmpInfo& info, Frame* f) {
  int x = 0, y = 0;  // y counts rows from the bottom
  const auto put = [&](int v) {
    if (x >= 0 && x < info.w && y >= 0 && y < info.h) f->img[(info.h - 1 - y) * f->pitch + x] = static_cast<uint8_t>(v);
    ++x;
  };
  size_t at = info.dataoffset;
  while (at + 1 < b.size()) {
    const int n = b[at], second = b[at + 1];
    at += 2;
    if (n > 0) {
      for (int k = 0; k < n; ++k) put(k % 2 ? second & 0xF : second >> 4);
      continue;
    }
    if (second == 0) {
      x = 0;
      ++y;
    } else if (second == 1) {
      return;
    } else if (second == 2) {
      if (at + 1 >= b.size()) return;
      x += b[at];
      y += b[at + 1];
      at += 2;
    } else {
      const size_t bytes = (static_cast<size_t>(second) + 1) / 2;
      for (int k = 0; k < second; ++k) {
        const size_t p = at + static_cast<size_t>(k) / 2;
        if (p >= b.size()) return;
        put(k % 2 ? b[p] & 0xF : b[p] >> 4);
      }
      at += bytes + (bytes % 2);
    }
    if (y >= info.h) return;
  }
}

void writebmp(const std::string& file, const Frame* f, int bits, const std::vector<PaletteColor>& table) {
  if (!f || !f->img || f->w <= 0 || f->h <= 0) return;
  if (!canwritefile(file)) return;
  const size_t stride = rowbytes(f->w, bits);
  const uint32_t imagesize = static_cast<uint32_t>(stride * static_cast<size_t>(f->h));
  const uint32_t dataoffset = 54 + 4 * (1u << bits);
  Bytes b;
  b.reserve(dataoffset + imagesize);
  b.push_back('B');
  b.push_back('M');
  put32(b, imagesize + dataoffset);
  put16(b, 0);
  put16(b, 0);
  put32(b, dataoffset);
  put32(b, 40);
  put32(b, static_cast<uint32_t>(f->w));
  put32(b, static_cast<uint32_t>(f->h));
  put16(b, 1);
  put16(b, static_cast<uint16_t>(bits));
  put32(b, 0);
  put32(b, imagesize);
  put32(b, 2834);
  put32(b, 2834);
  put32(b, 0);
  put32(b, 0);
  for (const PaletteColor& c : table) {
    b.push_back(c.b);
    b.push_back(c.g);
    b.push_back(c.r);
    b.push_back(0);
  }
  for (int y = f->h - 1; y >= 0; --y) {
    const uint8_t* row = f->img + y * f->pitch;
    const size_t start = b.size();
    if (bits == 8) {
      b.insert(b.end(), row, row + f->w);
    } else {
      for (int x = 0; x < f->w; x += 2)
        b.push_back(static_cast<uint8_t>((row[x] & 0xF) << 4 | (x + 1 < f->w ? row[x + 1] & 0xF : 0)));
    }
    b.resize(start + stride, 0);
  }
  deleteifexists(file);
  writewholefile(file, std::string(b.begin(), b.end()));
}

}  // namespace

void writebmp8(const std::string& file, const Frame* f, const Palette& pal) {
  writebmp(file, f, 8, std::vector<PaletteColor>(pal.begin(), pal.end()));
}

void writebmp4(const std::string& file, const Frame* f, const Palette& pal, const std::array<uint8_t, 16>& index) {
  std::vector<PaletteColor> table;
  for (uint8_t i : index) table.push_back(pal[i]);
  writebmp(file, f, 4, table);
}

FrameRef loadbmp(const std::string& file) {
  Bytes b;
  BmpInfo info;
  if (!readwhole(file, b) || !parseheader(file, b, info)) return nullptr;
  if (info.bits != 4 && info.bits != 8) return nullptr;
  if (info.bits == 8 && info.compression != 0) {
    debug("BMP " + file + ": 8-bit compression " + std::to_string(info.compression) + " is not read");
    return nullptr;
  }
  if (info.topdown && info.compression != 0) {
    debug("BMP " + file + ": compressed rows stored top first");
    return nullptr;
  }
  FrameRef f = frame_create(info.w, info.h, 1, true, false);
  if (!f) return nullptr;
  if (info.compression == 0) readplain(b, info, f.get());
  else if (info.compression == 2) readrle4(b, info, f.get());
  return f;
}

FrameRef loadbmp24(const std::string& file, const Palette& pal) {
  Bytes b;
  BmpInfo info;
  if (!readwhole(file, b) || !parseheader(file, b, info)) return nullptr;
  if (info.bits != 24) return nullptr;
  if (info.compression != 0) {
    debug("BMP " + file + ": 24-bit compression " + std::to_string(info.compression) + " is not read");
    return nullptr;
  }
  // Cleared, so a file that ends early leaves colour 0 rather than old memory.
  FrameRef f = frame_create(info.w, info.h, 1, true, false);
  if (!f) return nullptr;
  const size_t stride = rowbytes(info.w, 24);
  for (int i = 0; i < info.h; ++i) {
    uint8_t* row = f->img + framerow(info, i) * f->pitch;
    for (int x = 0; x < info.w; ++x) {
      const size_t at = info.dataoffset + stride * static_cast<size_t>(i) + 3 * static_cast<size_t>(x);
      if (at + 2 >= b.size()) return f;
      row[x] = static_cast<uint8_t>(closestcolor(pal, b[at + 2], b[at + 1], b[at]));
    }
  }
  return f;
}

int readbmpheader(const std::string& file, std::array<uint8_t, 40>& header) {
  if (!canreadfile(file) || filelengthof(file) < 54) return 0;
  const Bytes b = readfileregion(file, 0, 54);
  if (b[0] != 'B' || b[1] != 'M') return 0;
  std::copy(b.begin() + 14, b.begin() + 54, header.begin());
  return -1;
}

int closestcolor(const Palette& pal, int r, int g, int b) {
  int best = 0, bestdist = 1000000;
  for (int i = 0; i < 256; ++i) {
    const int dr = r - pal[i].r, dg = g - pal[i].g, db = b - pal[i].b;
    const int d = dr * dr + dg * dg + db * db;
    if (d == 0) return i;
    if (d < bestdist) {
      bestdist = d;
      best = i;
    }
  }
  return best;
}

bool loadbmprgb16(const std::string& file, std::array<PaletteColor, 256>& out) {
  Bytes b;
  BmpInfo info;
  if (!readwhole(file, b) || !parseheader(file, b, info)) return false;
  if (info.bits != 24 || info.compression != 0 || info.w != 16 || info.h != 16) return false;
  std::array<PaletteColor, 256> pixels{};
  const size_t stride = rowbytes(16, 24);
  for (int i = 0; i < 16; ++i)
    for (int x = 0; x < 16; ++x) {
      const size_t at = info.dataoffset + stride * static_cast<size_t>(i) + 3 * static_cast<size_t>(x);
      if (at + 2 >= b.size()) break;
      pixels[static_cast<size_t>(framerow(info, i) * 16 + x)] = PaletteColor{b[at], b[at + 1], b[at + 2], 0};
    }
  out = pixels;
  return true;
}

bool convertbmppalette(const std::string& file, const Palette& master, std::array<uint8_t, 256>& out) {
  Bytes b;
  BmpInfo info;
  if (!readwhole(file, b) || !parseheader(file, b, info)) return false;
  if (info.bits != 4 && info.bits != 8) return false;
  const size_t tablestart = 14 + u32(b, 14);
  size_t colours = u32(b, 46);
  if (colours == 0 || colours > (1u << info.bits)) colours = 1u << info.bits;
  out.fill(0);
  for (size_t i = 0; i < colours; ++i) {
    const size_t at = tablestart + 4 * i;
    if (at + 2 >= b.size() || at + 2 >= info.dataoffset) break;
    out[i] = static_cast<uint8_t>(closestcolor(master, b[at + 2], b[at + 1], b[at]));
  }
  return true;
}
