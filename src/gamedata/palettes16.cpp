/*
 * Reads and writes single 8-word palettes in a lump that comes in two layouts, and record 0 tells
 * them apart. In the current layout that record holds the magic word and the number of the last
 * palette, so palette p sits in record p + 1. Loading falls back to the old layout when the magic
 * word is absent, while saving stops there. Both entry points check the table slot before they
 * touch the file.
 */
#include "gamedata/palettes16.h"

#include <algorithm>
#include <vector>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/defaultpalettes.h"

void (*pal16savedhook)(const std::string& path, int p) = nullptr;

namespace {

constexpr int kOldFormPalettes = 100;  // an old-form lump holds palettes 0..99
constexpr int kOldFormWords = 801;

std::string palpath() { return gameprefix + ".pal"; }

bool slotok(size_t tablesize, int slot, const char* who) {
  // Slot + 1 is compared so that the slot's last word fits too: a table of 16 words takes slots 0
  // and 1.
  if (slot >= 0 && (static_cast<size_t>(slot) + 1) * kPal16Words <= tablesize) return true;
  debug(std::string(who) + ": bad palette slot " + std::to_string(slot));
  return false;
}

void setslot(std::span<int> table, int slot, std::span<const int> words) {
  // Words missing from a short source become 0, so an empty span blanks the slot.
  for (int i = 0; i < kPal16Words; ++i)
    table[slot * kPal16Words + i] = i < static_cast<int>(words.size()) ? words[i] : 0;
}

}  // namespace

void loadpal16(std::span<int> table, int slot, int p, int spritetype, int record) {
  if (!slotok(table.size(), slot, "loadpal16")) return;
  std::vector<int> header(kPal16Words, 0);
  loadrecord(header, palpath(), kPal16Words, 0);
  if (header[0] == kPal16Magic) {
    if (p < 0 || p > header[1]) {
      if (p == -1 && spritetype >= 0) {
        int d = readdefpal(spritetype, record);
        if (d >= 0) {
          // Passing sprite type -1 ends the recursion after one level, even if the default palette
          // is itself out of range.
          loadpal16(table, slot, d, -1, record);
          return;
        }
      }
      setslot(table, slot, {});
      return;
    }
    std::vector<int> pal(kPal16Words, 0);
    loadrecord(pal, palpath(), kPal16Words, p + 1);
    setslot(table, slot, pal);
    return;
  }
  std::vector<int> old(kOldFormWords, 0);
  loadbsave(palpath(), old, "16-color palletes missing from " + gameprefix);
  // The old form holds 100 palettes; anything else would read past them.
  if (p < 0 || p >= kOldFormPalettes) {
    setslot(table, slot, {});
    return;
  }
  setslot(table, slot, std::span<const int>(old).subspan(static_cast<size_t>(p) * kPal16Words, kPal16Words));
}

bool savepal16(std::span<const int> table, int slot, int p) {
  if (!slotok(table.size(), slot, "savepal16")) return false;
  std::vector<int> header(kPal16Words, 0);
  loadrecord(header, palpath(), kPal16Words, 0);
  if (header[0] != kPal16Magic) {
    // Writing the current-form header into an old-form lump would ruin it,
    // so saving stops here even when the user carries on.
    reportfatalerror("16-color palette file may be corrupt");
    return false;
  }
  int last = header[1];
  if (last < p) {
    std::vector<int> zero(kPal16Words, 0);
    // Fills the gap so that no palette up to p is left undefined. With last = 3 and p = 6,
    // palettes 4 to 6 are zeroed in records 5 to 7. The header follows, so it does not announce
    // records that are still unwritten.
    for (int q = std::max(last + 1, 0); q <= p; ++q) storerecord(zero, palpath(), kPal16Words, q + 1);
    std::vector<int> head = {kPal16Magic, p, 0, 0, 0, 0, 0, 0};
    storerecord(head, palpath(), kPal16Words, 0);
  }
  if (p >= 0) storerecord(table.subspan(static_cast<size_t>(slot) * kPal16Words, kPal16Words), palpath(), kPal16Words, p + 1);
  if (pal16savedhook) pal16savedhook(palpath(), p);
  return true;
}
