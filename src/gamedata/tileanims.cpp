/*
 * Loads and stores one fixed-size record of tile animation words per tileset, at the tileset
 * number times the record size. Both directions refuse a negative tileset with a log line.
 */
#include "gamedata/tileanims.h"

#include <vector>

#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/recordbytes.h"

namespace {
// Each word takes two bytes, so 40 words make 80 and tileset 3 starts at byte 240.
constexpr int kTapRecordBytes = kTileAnimWords * 2;
std::string tappath() { return gameprefix + ".tap"; }
}  // namespace

void loadtilepatterns(int tileset, TileAnimRecord& words) {
  if (tileset < 0) {
    debug("loadtilepatterns: invalid tileset " + std::to_string(tileset));
    return;
  }
  bool present = false;
  std::vector<uint8_t> bytes = readfileregion(
      tappath(), static_cast<int64_t>(tileset) * kTapRecordBytes, kTapRecordBytes, &present);
  // The caller's words stay as they were, so defaults set beforehand survive.
  if (!present) return;
  for (int i = 0; i < kTileAnimWords; ++i) words[i] = wordat(bytes, i);
}

void savetilepatterns(int tileset, const TileAnimRecord& words) {
  if (tileset < 0) {
    debug("savetilepatterns: invalid tileset " + std::to_string(tileset));
    return;
  }
  std::vector<uint8_t> bytes(kTapRecordBytes, 0);
  for (int i = 0; i < kTileAnimWords; ++i) putwordat(bytes, i, words[i]);
  writefileregion(tappath(), static_cast<int64_t>(tileset) * kTapRecordBytes, bytes);
}
