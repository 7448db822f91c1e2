/*
 * Keeps numbered sets of 63 colour indices as 16-bit words in one file, and builds fallback sets
 * from tables. Reading and saving share the same range check on the set number and the same offset
 * calculation, so a saved set is found again. A read that cannot get a whole set gives the default
 * set instead. One built-in set is computed by matching RGB values against the palette passed in,
 * so its indices depend on that palette.
 */
#include "gamedata/uicolors.h"

#include <algorithm>
#include <vector>

#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/recordbytes.h"

namespace {

constexpr int kUiColorBinId = 7;
constexpr int kBuiltInEntries = uiBoxBorder;  // the border entries 48..62 are 0 in the built-in sets

constexpr std::array<int, kBuiltInEntries> kDefaultSet = {
    0,   144, 80,  110, 240, 102, 144, 244, 215, 242, 67,  212, 215, 240, 0,   220,
    110, 0,   242, 40,  211, 221, 83,  90,  182, 173, 100, 159, 115, 60,  132, 156,
    98,  105, 195, 204, 70,  66,  217, 210, 87,  82,  108, 232, 54,  116, 48,  160};

// Packed as 0xRRGGBB, in the same entry order as the set above: entry 1, 0xA19CB0, is red 161,
// green 156, blue 176.
constexpr std::array<int, kBuiltInEntries> kMatchedRgb = {
    0x000000, 0xA19CB0, 0x4F595A, 0xFFFC62, 0xFFFFFF, 0x8E6B00, 0xA19CB0, 0x003B95,
    0x228B22, 0x001D48, 0x153289, 0x154C15, 0x228B22, 0xFFFFFF, 0x000000, 0x6BEB61,
    0xFFFC62, 0x000000, 0x001D48, 0x8084D0, 0x123D12, 0x98FA90, 0x500000, 0xFF7F7F,
    0x4F7A54, 0xD3F88E, 0x5E4600, 0xF1EA89, 0x471747, 0xDF90FF, 0x76352C, 0xD3A560,
    0x2D2200, 0xD7A100, 0x4D3836, 0xF6D2B6, 0x2179D3, 0x0E2059, 0x3CB23A, 0x0E300E,
    0xBF0000, 0x340000, 0xFFDD30, 0xCD8316, 0x8236AC, 0x5F1F5F, 0x2F342E, 0xBAABC1};

std::string uicolorpath() { return workfolder + "/uicolors.bin"; }

// Byte offset of set n, or -1 when the stored size gives no usable record.
int64_t setoffset(int n) {
  // The distance between sets comes from the size lookup, not from kUiColorCount; a size of zero
  // or less falls back to curbinsize. With 126-byte records, set 2 starts at byte 252.
  int size = getbinsize(kUiColorBinId);
  if (size <= 0) size = curbinsize(kUiColorBinId);
  return static_cast<int64_t>(n) * size;
}

// Index of the master-palette colour closest to (r, g, b): least squared
// distance, the lowest index on a tie.
int nearestmastercolor(const Palette& masterpalette, int r, int g, int b) {
  int best = 0;
  // Negative means nothing has been compared yet, so entry 0 is taken first whatever its distance.
  long bestdist = -1;
  for (int i = 0; i < static_cast<int>(masterpalette.size()); ++i) {
    const PaletteColor& c = masterpalette[i];
    long dr = c.r - r, dg = c.g - g, db = c.b - b;
    long dist = dr * dr + dg * dg + db * db;
    if (bestdist < 0 || dist < bestdist) {
      best = i;
      bestdist = dist;
    }
  }
  return best;
}

// Guards every public function here: the loops below index up to entry 62 without further checks.
// A longer array is accepted.
bool sizeok(size_t size, const char* who) {
  if (size >= kUiColorCount) return true;
  debug(std::string(who) + ": colour array has only " + std::to_string(size) + " entries");
  return false;
}

}  // namespace

void defaultuicolors(std::span<int> colors) {
  if (!sizeok(colors.size(), "defaultuicolors")) return;
  // Clears the whole span, even past entry 62, and leaves the border entries 0 because the table
  // stops at 47.
  std::fill(colors.begin(), colors.end(), 0);
  std::copy(kDefaultSet.begin(), kDefaultSet.end(), colors.begin());
}

void olddefaultuicolors(std::span<int> colors) {
  if (!sizeok(colors.size(), "olddefaultuicolors")) return;
  std::fill(colors.begin(), colors.end(), 0);
  const int head[] = {0, 7, 8, 14, 15, 6, 7, 1, 2, 18, 21, 35, 37, 15, 240, 10, 14, 240};
  std::copy(std::begin(head), std::end(head), colors.begin());
  // Fills the 15 fill and edge pairs after the 18 head entries, 16 colours apart: i = 0 sets
  // entries 18 and 19 to 18 and 28, i = 14 sets 46 and 47 to 242 and 252.
  for (int i = 0; i < 15; ++i) {
    colors[18 + 2 * i] = 18 + 16 * i;
    colors[19 + 2 * i] = 28 + 16 * i;
  }
}

void matcheduicolors(std::span<int> colors, const Palette& pal) {
  if (!sizeok(colors.size(), "matcheduicolors")) return;
  std::fill(colors.begin(), colors.end(), 0);
  for (int i = 0; i < kBuiltInEntries; ++i) {
    int rgb = kMatchedRgb[i];
    colors[i] = nearestmastercolor(pal, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
}

void ReadUIColors(std::span<int> colors, int n) {
  if (!sizeok(colors.size(), "ReadUIColors")) return;
  int64_t length = filelengthof(uicolorpath());
  // The highest palette number is itself valid, hence > and not >=. This fallback is silent,
  // unlike the one below.
  if (length < 0 || n < 0 || n > gen[genMaxMasterPal]) {
    defaultuicolors(colors);
    return;
  }
  int64_t at = setoffset(n);
  // A set that the file does not hold whole would be partly black.
  if (at + kUiColorCount * 2 > length) {
    debug("ReadUIColors: set " + std::to_string(n) + " lies past the end of " + uicolorpath());
    defaultuicolors(colors);
    return;
  }
  std::vector<uint8_t> bytes = readfileregion(uicolorpath(), at, kUiColorCount * 2);
  for (int i = 0; i < kUiColorCount; ++i) colors[i] = wordat(bytes, i);
}

void SaveUIColors(std::span<const int> colors, int n) {
  if (!sizeok(colors.size(), "SaveUIColors")) return;
  if (n < 0 || n > gen[genMaxMasterPal]) {
    debug("SaveUIColors: attempt to save colors out of range " + std::to_string(n));
    return;
  }
  // Only the first 63 entries are stored; extra ones in a longer array are ignored.
  std::vector<uint8_t> bytes(kUiColorCount * 2, 0);
  for (int i = 0; i < kUiColorCount; ++i) putwordat(bytes, i, colors[i]);
  if (!writefileregion(uicolorpath(), setoffset(n), bytes))
    debug("SaveUIColors: could not write " + uicolorpath());
}
