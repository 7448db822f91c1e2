#include "gamedata/enemies.h"

#include <algorithm>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/binsize.h"

namespace {
std::string enemypath(int copy) { return copy ? tempfolder + "dt1.tmp" : gameprefix + ".dt1"; }
}  // namespace

void loadenemyrecord(std::span<int> enemy, int id, int copy) {
  // Zeroed first: a record past the end of the lump reads as zeros.
  std::fill_n(enemy.begin(), std::min<size_t>(enemy.size(), kEnemyWords), 0);
  if (id < 0) {
    debug("loadenemyrecord: invalid enemy id " + std::to_string(id));
    return;
  }
  loadrecord(enemy, enemypath(copy), kEnemyWords, id);
}

void saveenemyrecord(std::span<const int> enemy, int id, int copy) {
  if (id < 0) {
    debug("saveenemyrecord: invalid enemy id " + std::to_string(id));
    return;
  }
  storerecord(enemy, enemypath(copy), kEnemyWords, id);
}
