/*
 * Answers how large a record of each growable type is and where the opened game's lumps lie. The
 * size the game stores comes from "binsize.bin", with a table of older sizes behind it; a second
 * table gives the sizes written now. The path helpers build on workfolder and gameprefix, which
 * must be set first. While a BinSizeHold lives, lookups share one copy of the file in memory, and
 * setbinsize marks that copy as stale.
 */
#include "gamedata/binsize.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/debuglog.h"

std::string gameprefix;
std::string workfolder;
std::string gamefile;

bool validgamebasename(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

std::string workfolderlump(const std::string& name) { return workfolder + "/" + name; }

std::string prefixlump(const std::string& extension) { return gameprefix + extension; }

std::string maplumppath(int map, char letter) {
  if (map < 0) {
    debug("maplumppath: bad map number " + std::to_string(map));
    return "";
  }
  if (map < 100) {
    std::string digits = std::to_string(map);
    // Pads to two digits: map 7 with letter 't' ends in ".t07", while map 100 becomes "100.t" in
    // the work folder.
    if (digits.size() < 2) digits = "0" + digits;
    return gameprefix + "." + letter + digits;
  }
  return workfolder + "/" + std::to_string(map) + "." + letter;
}

namespace {
// Both tables are indexed by BinsizeId, so a new id needs an entry at the same place in each.
constexpr std::array<int, binsizecount> defaultsizes{0, 64, 0, 0, 40, 0, 0, 0, 400};
constexpr std::array<int, binsizecount> currentsizes{162, 84, 32, 34, 64, 48, 64, 126, 412};

// The bytes of "binsize.bin" while a BinSizeHold lives, and the path read.
struct HeldSizes {
  int holds = 0;
  bool read = false;
  std::string path;
  std::vector<uint8_t> bytes;
};
HeldSizes held;

// The stored entry for id from a reader over the whole file, or 0 for none.
int storedsize(ByteReader& r, int id) {
  // Each entry takes two bytes, so id 4 is read at byte 8. A file that ends before both bytes
  // gives 0.
  if (r.seek(static_cast<int64_t>(id) * 2) && r.remaining() >= 2) return r.s16();
  return 0;
}

int storedsizeofheld(int id) {
  const std::string path = workfolderlump("binsize.bin");
  // The path is compared as well, so opening another game during a hold does not answer with the
  // old game's sizes.
  if (!held.read || held.path != path) {
    FileHandle f = openforread(path);
    ByteReader r = ByteReader::wholefile(f.get());
    held.bytes.assign(r.remaining(), 0);
    r.readsome(held.bytes);
    held.path = path;
    held.read = true;
  }
  ByteReader r{std::span<const uint8_t>(held.bytes)};
  return storedsize(r, id);
}

}  // namespace

BinSizeHold::BinSizeHold() { ++held.holds; }

BinSizeHold::~BinSizeHold() {
  // Holds may be nested; the copy is dropped when the last one ends.
  if (--held.holds == 0) {
    held.read = false;
    held.bytes.clear();
  }
}

int defbinsize(int id) { return id >= 0 && id < binsizecount ? defaultsizes[id] : 0; }

int curbinsize(int id) { return id >= 0 && id < binsizecount ? currentsizes[id] : 0; }

int getbinsize(int id) {
  if (id < 0) return 0;
  int stored = 0;
  if (held.holds > 0) {
    stored = storedsizeofheld(id);
  } else {
    FileHandle f = openforread(workfolderlump("binsize.bin"));
    ByteReader r = ByteReader::wholefile(f.get());
    stored = storedsize(r, id);
  }
  // A size of 0 or less is no size: records would get negative offsets.
  return stored > 0 ? stored : defbinsize(id);
}

// Adding 1 before halving rounds an odd size up: 163 bytes need 82 words.
int binsizewords(int id) { return (std::max(curbinsize(id), getbinsize(id)) + 1) / 2; }

void setbinsize(int id, int value) {
  if (id < 0) return;
  FileHandle f = openforreadwrite(workfolderlump("binsize.bin"));
  if (!f) return;
  // The position passed here counts from 1, hence the + 1: id 4 goes to position 9, the byte that
  // storedsize reaches with offset 8.
  putfileshort(f.get(), static_cast<int64_t>(id) * 2 + 1, value);
  // Makes the next lookup under a hold read the file again and see the new entry.
  held.read = false;
}
