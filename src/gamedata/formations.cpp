/*
 * Reads and writes formations in the temporary working copy, and reads formation sets from the
 * game's own lump. Loads blank the output first, so a failed one leaves no stale values.
 */
#include "gamedata/formations.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/binsize.h"

namespace {

constexpr int64_t kFormationBytes = 2 * kFormationWords;
constexpr int kFormationSetWords = 25;

std::string formationpath() { return tempfolder + "for.tmp"; }

}  // namespace

bool loadformation(std::span<int> words, int formation) {
  std::fill(words.begin(), words.end(), 0);
  if (formation < 0) return false;
  return loadrecord(words, formationpath(), kFormationWords, formation) == 1;
}

bool storeformation(std::span<const int> words, int formation) {
  const std::string path = formationpath();
  // The record must lie wholly inside the file: formation 2 needs 240 bytes. Widening before the
  // addition avoids int overflow.
  if (formation < 0 || (int64_t{formation} + 1) * kFormationBytes > filesize(path)) {
    debug("storeformation: " + path + " holds no formation " + std::to_string(formation));
    return false;
  }
  return storerecord(words, path, kFormationWords, formation);
}

bool loadformationset(FormationSet& out, int set) {
  out = FormationSet{};
  if (set < 0 || set >= kFormationSets) return false;
  std::array<int, kFormationSetWords> words{};
  if (loadrecord(words, gameprefix + ".efs", kFormationSetWords, set, -1) != 1) return false;
  out.frequency = words[0];
  // Word 0 is the frequency, so entries come from words 1 to 20; words 21 to 24 are not used.
  std::copy_n(words.begin() + 1, kFormationSetEntries, out.entries.begin());
  return true;
}
