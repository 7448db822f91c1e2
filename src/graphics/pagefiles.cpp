/*
 * Moves pixels between Frames and two kinds of storage: page records in files and small images in
 * int arrays whose elements are used as 16-bit words. Page functions check the file and the
 * Frame's size before the planar copy. Sprites are unpacked into a temporary Frame and then
 * blitted with their 16 colours, while linear blocks are copied straight to and from a page. Array
 * access is bounded throughout: missing elements read as 0, and storing stops at the end of the
 * array.
 */
#include "graphics/pagefiles.h"

#include <vector>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/recordbytes.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/pages.h"

namespace {

constexpr int PAGEW = 320;
constexpr int PAGEH = 200;
constexpr int PLANEBYTES = PAGERECORDBYTES / 4;

// The planar copies touch the whole 320 x 200 area without further checks, so a caller's Frame
// must pass this first.
bool pagesized(const Frame* f) { return f && f->img && f->w >= PAGEW && f->h >= PAGEH; }

// Element e of the array, 0 past its end.
int element(std::span<const int> array, long long e) {
  return e >= 0 && e < static_cast<long long>(array.size()) ? array[static_cast<size_t>(e)] : 0;
}

// Packed palette byte j from byte offset o.
uint8_t palettebyte(std::span<const int> array, long long j) {
  // Two bytes per element, low byte first: byte 3 is the high byte of element 1.
  const int word = element(array, j / 2);
  return static_cast<uint8_t>(j % 2 ? (word >> 8) & 0xFF : word & 0xFF);
}

bool inside(const Frame* f, int x, int y) { return x >= 0 && y >= 0 && x < f->w && y < f->h; }

int pixelat(const Frame* f, int x, int y) { return inside(f, x, y) ? f->img[y * f->pitch + x] : 0; }

// Pixel stream position k of the linear block order starting at (x, y).
bool linearposition(int x, int y, long long k, int& px, int& py) {
  // Runs on from the end of one row to the start of the next: x 318, y 5 and k 4 give 1922, which
  // is column 2 of row 6. A negative position is refused, as its remainder would be a negative
  // column.
  const long long start = static_cast<long long>(y) * PAGEW + x + k;
  if (start < 0) return false;
  px = static_cast<int>(start % PAGEW);
  py = static_cast<int>(start / PAGEW);
  return py < PAGEH;
}

// The pixels a linear block of w x h holds and moves: (w x h + 1) / 2.
long long linearpixels(long long w, long long h) { return (w * h + 1) / 2; }

// Whether record n lies within the file (logged when it does not).
bool haspagerecord(const std::string& file, int n) {
  const long long length = filelengthof(file);
  // The whole record must be there: record 1 needs a file of at least 128000 bytes. The product is
  // 64-bit so that a large n does not overflow.
  if (n >= 0 && length >= static_cast<long long>(n) * PAGERECORDBYTES + PAGERECORDBYTES) return true;
  debug("loadpage: wanted page " + std::to_string(n) + "; " + file + " is only " + std::to_string(length) + " bytes");
  return false;
}

// Unpacks the four planes of record n into f.
void readpagerecord(const std::string& file, int n, Frame* f) {
  const std::vector<uint8_t> record = readfileregion(file, static_cast<long long>(n) * PAGERECORDBYTES, PAGERECORDBYTES);
  // Plane k holds every fourth pixel from column k, 80 bytes a row: pixel (5, 2) is in plane 1 at
  // i = 1, byte 16000 + 160 + 1 = 16161. Rows step by the Frame's pitch, so a wider Frame keeps
  // its other pixels.
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < PAGEH; ++y)
      for (int i = 0; i < PAGEW / 4; ++i) f->img[y * f->pitch + 4 * i + k] = record[k * PLANEBYTES + y * 80 + i];
}

}  // namespace

FrameRef loadpage(const std::string& file, int n) {
  if (!canreadfile(file) || !haspagerecord(file, n)) return nullptr;
  FrameRef f = frame_create(PAGEW, PAGEH, 1, false, false);
  // If no Frame could be created, the empty reference is returned without reading the record.
  if (f) readpagerecord(file, n, f.get());
  return f;
}

Frame* loadpageinto(const std::string& file, int n, Frame* dest) {
  if (!canreadfile(file) || !dest) return nullptr;
  // A missing record or a Frame that is too small still returns dest, so the result does not tell
  // whether anything was loaded.
  if (!haspagerecord(file, n)) return dest;
  if (!pagesized(dest)) {
    debug("loadpage: " + frame_describe(dest) + " is smaller than a page");
    return dest;
  }
  readpagerecord(file, n, dest);
  return dest;
}

void storepage(const std::string& file, int n, const Frame* src) {
  // Checked before the file is touched, so a bad page number or Frame leaves it as it was.
  if (n < 0 || !pagesized(src)) {
    debug("storepage: cannot store page " + std::to_string(n) + " from " + frame_describe(src));
    return;
  }
  if (!canwritefile(file)) return;
  std::vector<uint8_t> record(PAGERECORDBYTES);
  // The same plane order as in readpagerecord; the two must stay in step for a stored page to load
  // back.
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < PAGEH; ++y)
      for (int i = 0; i < PAGEW / 4; ++i) record[k * PLANEBYTES + y * 80 + i] = src->img[y * src->pitch + 4 * i + k];
  writefileregion(file, static_cast<long long>(n) * PAGERECORDBYTES, record);
}

FrameRef unpacksprite(std::span<const int> array, int start) {
  // Two elements of width and height come before the pixels. An 8 x 8 sprite takes 2 + 16
  // elements; 3 x 3 pixels take 2 + 3, as the last group of four is rounded up.
  const int w = element(array, start);
  const int h = element(array, static_cast<long long>(start) + 1);
  const long long pixels = static_cast<long long>(w) * h;
  // The pixel stream must lie within the array: four pixels per element.
  if (start < 0 || w <= 0 || h <= 0 || static_cast<long long>(start) + 2 + (pixels + 3) / 4 > static_cast<long long>(array.size())) {
    debug("unpacksprite: no valid " + std::to_string(w) + "x" + std::to_string(h) + " sprite at element " +
          std::to_string(start));
    return nullptr;
  }
  FrameRef f = frame_create(w, h, 1, true, false);
  if (!f) return nullptr;
  for (long long k = 0; k < pixels; ++k) {
    // Pixels run down the columns, four to an element with the highest four bits first. In a
    // sprite 3 high, k = 4 is row 1 of column 1 and comes from bits 12 to 15 of the second pixel
    // element.
    const int word = array[static_cast<size_t>(start + 2 + k / 4)];
    const int v = (word >> (12 - 4 * (k % 4))) & 0xF;
    f->img[(k % h) * f->pitch + k / h] = static_cast<uint8_t>(v);
  }
  return f;
}

std::array<uint8_t, 16> unpackpalette(std::span<const int> array, int offset) {
  std::array<uint8_t, 16> pal{};
  for (int j = 0; j < 16; ++j) pal[j] = palettebyte(array, static_cast<long long>(offset) + j);
  return pal;
}

void drawoldsprite(std::span<const int> sprite, int start, std::span<const int> pal, int paloffset, int x, int y,
                   int page, int scale, bool trans) {
  usecliptarget(pageframe(page));
  const FrameRef f = unpacksprite(sprite, start);
  if (!f) return;
  // Sixteen colours are enough, because unpacksprite yields values 0..15.
  const std::array<uint8_t, 16> colours = unpackpalette(pal, paloffset);
  frame_blit(f.get(), colours.data(), x, y, scale, trans, page);
}

void drawoldsprite1x(std::span<const int> sprite, int start, std::span<const int> pal, int paloffset, int x, int y,
                     int page, bool trans) {
  drawoldsprite(sprite, start, pal, paloffset, x, y, page, 1, trans);
}

void drawoldsprite2x(std::span<const int> sprite, std::span<const int> pal, int paloffset, int x, int y, int page,
                     bool trans) {
  drawoldsprite(sprite, 0, pal, paloffset, x, y, page, 2, trans);
}

void drawoldsprite4x(std::span<const int> sprite, std::span<const int> pal, int paloffset, int x, int y, int page,
                     bool trans) {
  drawoldsprite(sprite, 0, pal, paloffset, x, y, page, 4, trans);
}

void drawoldspritemirrored(std::span<const int> sprite, int start, std::span<const int> pal, int paloffset, int x,
                           int y, int page, bool trans) {
  usecliptarget(pageframe(page));
  const FrameRef f = unpacksprite(sprite, start);
  if (!f) return;
  const std::array<uint8_t, 16> colours = unpackpalette(pal, paloffset);
  // The colours are applied in place before mirroring, so the blit needs no palette. With trans,
  // value 0 stays 0 instead of taking colours[0], which keeps it recognisable as transparent for
  // the blit.
  for (int row = 0; row < f->h; ++row) {
    uint8_t* line = f->img + row * f->pitch;
    for (int col = 0; col < f->w; ++col)
      if (!(trans && line[col] == 0)) line[col] = colours[line[col]];
  }
  frame_mirror(f.get());
  frame_blit(f.get(), nullptr, x, y, 1, trans, page);
}

void storeoldsprite(std::span<int> array, int start, int x, int y, int w, int h, int page) {
  const Frame* f = pageframe(page);
  if (!f || start < 0 || w < 0 || h < 0) return;
  const auto fits = [&](long long e) { return e >= 0 && e < static_cast<long long>(array.size()); };
  if (fits(start)) array[static_cast<size_t>(start)] = w;
  if (fits(start + 1LL)) array[static_cast<size_t>(start) + 1] = h;
  const long long pixels = static_cast<long long>(w) * h;
  // With a width or height of 0 the loop does not run, so h is not used as a divisor then.
  // Elements rise with k, so the first one that does not fit ends the copy.
  for (long long k = 0; k < pixels; ++k) {
    const long long e = start + 2 + k / 4;
    if (!fits(e)) break;
    const int px = x + static_cast<int>(k / h);
    const int py = y + static_cast<int>(k % h);
    const int v = pixelat(f, px, py) & 0xF;
    const int shift = 12 - 4 * static_cast<int>(k % 4);
    int& word = array[static_cast<size_t>(e)];
    // Cleared at the first of its four pixels, because the values are then merged in with OR. A
    // last element that is only partly filled keeps 0 in its low bits.
    if (k % 4 == 0) word = 0;
    word |= v << shift;
  }
}

void loadlinearblock(std::span<const int> array, int start, int x, int y, int page) {
  Frame* f = pageframe(page);
  if (!f || start < 0) return;
  // The count comes from the stored width and height: 3 x 3 gives 5 pixels in 3 elements.
  const long long pixels = linearpixels(element(array, start), element(array, start + 1LL));
  for (long long k = 0; k < pixels; ++k) {
    const long long e = start + 2 + k / 2;
    if (e >= static_cast<long long>(array.size())) break;
    int px, py;
    // Skips a pixel off the page but still counts it, so the following pixels keep their
    // positions.
    if (!linearposition(x, y, k, px, py) || !inside(f, px, py)) continue;
    const int word = array[static_cast<size_t>(e)];
    // The even pixel is the high byte, the odd one the low byte: 0x1234 gives 0x12, then 0x34.
    f->img[py * f->pitch + px] = static_cast<uint8_t>(k % 2 ? word & 0xFF : (word >> 8) & 0xFF);
  }
}

void storelinearblock(std::span<int> array, int start, int x, int y, int w, int h, int page) {
  const Frame* f = pageframe(page);
  if (!f || start < 0 || w < 0 || h < 0) return;
  const auto fits = [&](long long e) { return e >= 0 && e < static_cast<long long>(array.size()); };
  if (fits(start)) array[static_cast<size_t>(start)] = w;
  if (fits(start + 1LL)) array[static_cast<size_t>(start) + 1] = h;
  const long long pixels = linearpixels(w, h);
  for (long long k = 0; k < pixels; ++k) {
    const long long e = start + 2 + k / 2;
    if (!fits(e)) break;
    int px, py;
    const int v = linearposition(x, y, k, px, py) ? pixelat(f, px, py) : 0;
    int& word = array[static_cast<size_t>(e)];
    // The even pixel overwrites the whole element and the odd one fills its low byte, so an odd
    // count leaves the last low byte 0.
    word = k % 2 ? (word & 0xFF00) | v : v << 8;
  }
}
