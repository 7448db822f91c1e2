#include "gamedata/enemies.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/binsize.h"

namespace {

std::string enemypath(int copy) { return copy ? tempfolder + "dt1.tmp" : gameprefix + ".dt1"; }

// The byte offset of an enemy's word in the copy, -1 when no record holds it.
int64_t enemywordoffset(int enemy, int word) {
  if (enemy < 0 || word < 0 || word >= kEnemyWords) return -1;
  return (int64_t{enemy} * kEnemyWords + word) * 2;
}

// True when the file holds both bytes of the word at the offset.
bool holdsword(const std::string& path, int64_t offset) {
  return offset >= 0 && offset + 2 <= filesize(path);
}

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

int readenemyword(int enemy, int word) {
  const std::string path = enemypath(1);
  const int64_t offset = enemywordoffset(enemy, word);
  if (!holdsword(path, offset)) return 0;
  return readshortfromfile(path, offset + 1);  // file positions count from 1
}

bool writeenemyword(int enemy, int word, int value) {
  const std::string path = enemypath(1);
  const int64_t offset = enemywordoffset(enemy, word);
  if (!holdsword(path, offset)) {
    debug("writeenemyword: " + path + " holds no word " + std::to_string(word) + " of enemy " +
          std::to_string(enemy));
    return false;
  }
  writeshorttofile(path, offset + 1, value);
  return true;
}
