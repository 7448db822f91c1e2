/*
 * Turns Windows BMP files into frames or colour lists and frames back into files. Each full reader
 * loads the whole file into a byte vector, lets parseheader fill a BmpInfo, and then decodes from
 * that struct. The two that create a Frame call pixelsfit first, so the size claimed by the header
 * is tested before memory is asked for. Stored rows are padded to a stride, and framerow maps
 * their order to top-first frame rows. Both public writers only prepare a colour table and share
 * writebmp.
 */
#include "graphics/bmp.h"

#include <array>
#include <span>
#include <vector>

#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/recordbytes.h"
#include "graphics/frame.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Byte offsets of the fields read from the file and info headers.
constexpr size_t kDataOffsetAt = 10;
constexpr size_t kInfoHeaderAt = 14;
constexpr size_t kWidthAt = 18;
constexpr size_t kBitsAt = 28;
constexpr size_t kColoursUsedAt = 46;
constexpr size_t kHeadersBytes = 54;

// Low byte first, the order BMP uses, whatever the byte order of the machine: 54 goes out as the
// bytes 54, 0, 0, 0.
void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

bool readwhole(const std::string& file, Bytes& out) {
  return canreadfile(file) && readwholefile(file, out);
}

// Once parseheader succeeds, w and h lie in 1..MAXBMPSIDE and the sign of the stored height
// survives only in topdown. Depth, compression and dataoffset are copied as found, so each caller
// has to filter them itself.
struct BmpInfo {
  int w = 0, h = 0;  // h > 0
  bool topdown = false;
  int bits = 0;
  uint32_t compression = 0;
  size_t dataoffset = 0;
};

// The headers of a BMP file, range-checked; false (logged) when unusable.
bool parseheader(const std::string& file, const Bytes& b, BmpInfo& info) {
  // The length test comes first, so that every fixed-offset read below stays inside the buffer.
  if (b.size() < kHeadersBytes || b[0] != 'B' || b[1] != 'M') return false;
  ByteReader r(b);
  r.seek(kDataOffsetAt);
  info.dataoffset = r.u32();
  r.seek(kWidthAt);
  const int32_t w = r.s32();
  const int32_t h = r.s32();
  // Compression sits directly behind the 16-bit depth, at offset 30, so one seek serves both
  // reads.
  r.seek(kBitsAt);
  info.bits = r.u16();
  info.compression = r.u32();
  info.topdown = h < 0;
  // INT32_MIN is turned away before -h is evaluated, because its negation does not fit in 32 bits.
  // The side limit also keeps later products of width, height and depth small.
  if (w <= 0 || h == 0 || h == INT32_MIN || w > MAXBMPSIDE || (h < 0 ? -h : h) > MAXBMPSIDE) {
    debug("BMP " + file + ": bad size " + std::to_string(w) + "x" + std::to_string(h));
    return false;
  }
  info.w = w;
  info.h = h < 0 ? -h : h;
  return true;
}

// Rows are padded to a multiple of 4 bytes. A 24-bit row of width 5 has 120 bits, which rounds up
// to 4 words, so 16 bytes hold 15 bytes of pixels.
size_t rowbytes(int w, int bits) { return ((static_cast<size_t>(w) * bits + 31) / 32) * 4; }

// Run-length data gives at most 255 pixels for each 2 bytes of codes.
constexpr uint64_t kPackedPixelsPerByte = 128;

// Whether the file can hold the picture's pixel data, checked before a
// Frame of the header's size is made: plain rows need every row's bytes
// (the last row's padding may be missing); compressed data needs a byte
// for every 128 pixels at least. A header alone cannot ask for a frame.
bool pixelsfit(const std::string& file, const Bytes& b, const BmpInfo& info) {
  const uint64_t length = b.size();
  // An offset at or past the end of the file counts as no data; subtracting without the test would
  // wrap round to a huge unsigned number.
  const uint64_t data = length > info.dataoffset ? length - info.dataoffset : 0;
  const uint64_t pixels = static_cast<uint64_t>(info.w) * static_cast<uint64_t>(info.h);
  bool fits;
  if (info.compression == 0) {
    const uint64_t lastrow = (static_cast<uint64_t>(info.w) * static_cast<uint64_t>(info.bits) + 7) / 8;
    // For 8-bit pixels, 10 wide and 3 high, the stride is 12 and the last row needs 10, so 2 * 12
    // + 10 = 34 bytes are enough.
    fits = data >= rowbytes(info.w, info.bits) * static_cast<uint64_t>(info.h - 1) + lastrow;
  } else {
    // The true ratio is 127.5 pixels per byte; rounding it up to 128 means that a fully packed run
    // is not refused.
    fits = data > 0 && pixels <= data * kPackedPixelsPerByte;
  }
  if (!fits)
    debug("BMP " + file + ": " + std::to_string(info.w) + "x" + std::to_string(info.h) +
          " pixels cannot be in its " + std::to_string(length) + " bytes");
  return fits;
}

// Frame row of the file's i-th stored row.
int framerow(const BmpInfo& info, int i) { return info.topdown ? i : info.h - 1 - i; }

// Expects a depth of 4 or 8 and a frame of the header's size. Each row is found by its own seek,
// which steps over the padding, so the buffer holds only the bytes that carry pixels: 3 for a
// 4-bit row of width 5, though the stride is 4.
void readplain(const Bytes& b, const BmpInfo& info, Frame* f) {
  ByteReader r(b);
  const size_t stride = rowbytes(info.w, info.bits);
  Bytes stored(info.bits == 8 ? static_cast<size_t>(info.w) : (static_cast<size_t>(info.w) + 1) / 2);
  for (int i = 0; i < info.h; ++i) {
    // The file ends early: the rest stays 0.
    if (!r.seek(static_cast<int64_t>(info.dataoffset + stride * static_cast<size_t>(i))) || r.remaining() == 0)
      break;
    const size_t got = r.readsome(stored);
    uint8_t* row = f->img + framerow(info, i) * f->pitch;
    for (int x = 0; x < info.w; ++x) {
      const size_t at = info.bits == 8 ? static_cast<size_t>(x) : static_cast<size_t>(x) / 2;
      if (at >= got) break;
      // In 4-bit data the left pixel of each pair is the high half of the byte.
      row[x] = info.bits == 8 ? stored[at] : (x % 2 ? stored[at] & 0xF : stored[at] >> 4);
    }
  }
}

// Run-length 4-bit data; writes outside the image are dropped.
void readrle4(const Bytes& b, const BmpInfo& info, Frame* f) {
  int x = 0, y = 0;  // y counts rows from the bottom
  // x advances even when the pixel is dropped, so a run that crosses the right edge does not wrap
  // into the next row and the codes after it keep their position.
  const auto put = [&](int v) {
    if (x >= 0 && x < info.w && y >= 0 && y < info.h) f->img[(info.h - 1 - y) * f->pitch + x] = static_cast<uint8_t>(v);
    ++x;
  };
  ByteReader r(b);
  r.seek(static_cast<int64_t>(info.dataoffset));
  while (r.remaining() >= 2) {
    const int n = r.u8(), second = r.u8();
    if (n > 0) {
      // A run alternates between the two halves of its byte: a count of 5 with 0x12 gives 1, 2, 1,
      // 2, 1.
      for (int k = 0; k < n; ++k) put(k % 2 ? second & 0xF : second >> 4);
      continue;
    }
    // A zero count makes the second byte a command: 0 ends the row, 1 ends the picture, 2 moves
    // right and up by the next two bytes, and 3 or more starts a literal run.
    if (second == 0) {
      x = 0;
      ++y;
    } else if (second == 1) {
      return;
    } else if (second == 2) {
      if (r.remaining() < 2) return;
      x += r.u8();
      y += r.u8();
    } else {
      // A literal run of `second` pixels, padded to a whole number of words.
      std::array<uint8_t, 128> run{};
      // At most 255 pixels make 128 bytes, which is exactly the size of the run buffer.
      const size_t bytes = (static_cast<size_t>(second) + 1) / 2;
      const size_t got = r.readsome(std::span(run).first(bytes));
      for (int k = 0; k < second; ++k) {
        const size_t p = static_cast<size_t>(k) / 2;
        if (p >= got) return;
        put(k % 2 ? run[p] & 0xF : run[p] >> 4);
      }
      // Five literal pixels take 3 bytes, so one filler byte follows. Left unread, it would be
      // taken for the next count and shift all later codes.
      if (bytes % 2) r.skip(1);
    }
    if (y >= info.h) return;
  }
}

// bits must be 4 or 8, and table must hold exactly 1 << bits colours, because the data offset in
// the header is worked out from that count and not from the table's size.
void writebmp(const std::string& file, const Frame* f, int bits, const std::vector<PaletteColor>& table) {
  if (!f || !f->img || f->w <= 0 || f->h <= 0) return;
  if (!canwritefile(file)) return;
  const size_t stride = rowbytes(f->w, bits);
  const uint32_t imagesize = static_cast<uint32_t>(stride * static_cast<size_t>(f->h));
  // This gives 54 + 64 = 118 for 4 bits and 54 + 1024 = 1078 for 8 bits.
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
  // The height is written as a positive number, which means bottom row first, so the frame is
  // walked upwards.
  for (int y = f->h - 1; y >= 0; --y) {
    const uint8_t* row = f->img + y * f->pitch;
    const size_t start = b.size();
    if (bits == 8) {
      b.insert(b.end(), row, row + f->w);
    } else {
      // With an odd width the last byte has no right-hand pixel; its low half is 0 and nothing is
      // read past the row.
      for (int x = 0; x < f->w; x += 2)
        b.push_back(static_cast<uint8_t>((row[x] & 0xF) << 4 | (x + 1 < f->w ? row[x + 1] & 0xF : 0)));
    }
    // Pads the row with zeros to the stride, so 5 bytes grow to 8.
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
  // readrle4 counts its rows from the bottom only, so a top-first compressed file cannot be
  // placed.
  if (info.topdown && info.compression != 0) {
    debug("BMP " + file + ": compressed rows stored top first");
    return nullptr;
  }
  if (!pixelsfit(file, b, info)) return nullptr;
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
  if (!pixelsfit(file, b, info)) return nullptr;
  // Cleared, so a last row cut short leaves colour 0 rather than old memory.
  FrameRef f = frame_create(info.w, info.h, 1, true, false);
  if (!f) return nullptr;
  ByteReader r(b);
  const size_t stride = rowbytes(info.w, 24);
  Bytes stored(3 * static_cast<size_t>(info.w));
  for (int i = 0; i < info.h; ++i) {
    // A pixel the file does not hold all three bytes of ends the picture.
    if (!r.seek(static_cast<int64_t>(info.dataoffset + stride * static_cast<size_t>(i)))) return f;
    const size_t got = r.readsome(stored);
    uint8_t* row = f->img + framerow(info, i) * f->pitch;
    for (int x = 0; x < info.w; ++x) {
      const size_t at = 3 * static_cast<size_t>(x);
      if (at + 3 > got) return f;
      // The file stores blue, green, red, so the bytes are passed in reverse.
      row[x] = static_cast<uint8_t>(closestcolor(pal, stored[at + 2], stored[at + 1], stored[at]));
    }
  }
  return f;
}

int readbmpheader(const std::string& file, std::array<uint8_t, 40>& header) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header copied below.
  if (!canreadfile(file) || filelengthof(file) < 54) return 0;
  const Bytes b = readfileregion(file, 0, 54);
  if (b[0] != 'B' || b[1] != 'M') return 0;
  std::copy(b.begin() + 14, b.begin() + 54, header.begin());
  return -1;
}

// Compares squared distances over all 256 entries. An exact match returns at once, and because
// only a strictly smaller distance replaces the best, the lowest index wins a tie.
int closestcolor(const Palette& pal, int r, int g, int b) {
  // With components in 0..255 the largest distance is 3 * 255 * 255 = 195075, so the first entry
  // always replaces this start value.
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
  // Filled apart from out, so a caller's array is touched only on success. There is no pixelsfit
  // test here: a file that ends early still succeeds, with zeros for the rest.
  std::array<PaletteColor, 256> pixels{};
  ByteReader r(b);
  const size_t stride = rowbytes(16, 24);
  std::array<uint8_t, 3 * 16> stored{};
  for (int i = 0; i < 16; ++i) {
    // Pixels the file does not hold all three bytes of stay 0.
    if (!r.seek(static_cast<int64_t>(info.dataoffset + stride * static_cast<size_t>(i)))) break;
    const size_t got = r.readsome(stored);
    for (int x = 0; x < 16; ++x) {
      const size_t at = 3 * static_cast<size_t>(x);
      if (at + 3 > got) break;
      pixels[static_cast<size_t>(framerow(info, i) * 16 + x)] = PaletteColor{stored[at], stored[at + 1], stored[at + 2], 0};
    }
  }
  out = pixels;
  return true;
}

bool convertbmppalette(const std::string& file, const Palette& master, std::array<uint8_t, 256>& out) {
  Bytes b;
  BmpInfo info;
  if (!readwhole(file, b) || !parseheader(file, b, info)) return false;
  if (info.bits != 4 && info.bits != 8) return false;
  ByteReader r(b);
  r.seek(kInfoHeaderAt);
  // The colour table follows the info header, whose first field is its size.
  const size_t tablestart = kInfoHeaderAt + r.u32();
  r.seek(kColoursUsedAt);
  size_t colours = r.u32();
  // A count of 0 stands for the full table. Capping it at 16 or 256 also keeps i inside out.
  if (colours == 0 || colours > (1u << info.bits)) colours = 1u << info.bits;
  out.fill(0);
  r.seek(static_cast<int64_t>(tablestart));
  // With the table at 54 and pixels at 86, entry 7 has its red byte at 84 and is taken; entry 8
  // would have it at 88, so the loop stops after 8 colours.
  for (size_t i = 0; i < colours; ++i) {
    // Entries are blue, green, red and a reserved byte; one cut off by the
    // end of the file or by the pixel data ends the table.
    if (tablestart + 4 * i + 2 >= info.dataoffset) break;
    std::array<uint8_t, 4> entry{};
    // Three bytes suffice, since the reserved fourth is not used.
    if (r.readsome(entry) < 3) break;
    out[i] = static_cast<uint8_t>(closestcolor(master, entry[2], entry[1], entry[0]));
  }
  return true;
}
