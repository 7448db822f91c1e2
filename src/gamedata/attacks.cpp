/*
 * Loads, saves and unpacks attacks whose words are split over two lumps. The halves meet in one
 * joined array: words 0 to 39 come from the ".dt6" lump and word 40 onwards from "attack.bin",
 * whose record size may differ between games. Loaders grow and zero the array before reading, so
 * anything a lump lacks reads as 0. unpackattack then spreads the joined words over an
 * AttackRecord. The same work exists for files on disk and for AttackLumps in memory, where stores
 * reach the disk only through AttackLumps::save.
 */
#include "gamedata/attacks.h"

#include <algorithm>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"

namespace {

constexpr int kAttackBinId = 0;
constexpr int kBinStart = kAttackDt6Words;  // attack.bin words start at word 40

std::string dt6path() { return gameprefix + ".dt6"; }
std::string attackbinpath() { return workfolder + "/attack.bin"; }

// Attack ids come from files and scripts. Index -1 would be the "current
// position" of the record helpers, i.e. attack 0, so it is refused too.
bool attackidok(int id, const char* who) {
  // genMaxAttack is the last valid id, not a count, so the id may equal it.
  if (id >= 0 && id <= gen[genMaxAttack]) return true;
  debug(std::string(who) + ": invalid attack id " + std::to_string(id));
  return false;
}

// Words past the end read as 0, so a short array from an older layout can still be unpacked or
// saved.
int word(const std::vector<int>& w, int k) { return k < static_cast<int>(w.size()) ? w[k] : 0; }

// The five values do not lie together in the array, so the caller lists their word positions in
// AttackChainValue order. Bits 1 and 2 of the flag word become -1 or 0: a word of 3 sets both
// flags.
AttackChain chain(const std::vector<int>& w, std::array<int, 5> at, int bitsword) {
  AttackChain c;
  for (int i = 0; i < 5; ++i) c.values[i] = word(w, at[i]);
  int bits = word(w, bitsword);
  c.flags[0] = (bits & 1) ? -1 : 0;
  c.flags[1] = (bits & 2) ? -1 : 0;
  return c;
}

void sizeforattack(std::vector<int>& words) {
  // Only grows the array. The fills and copies from word 40 on rely on this having run.
  if (static_cast<int>(words.size()) < attackwordcount()) words.resize(attackwordcount(), 0);
}

}  // namespace

// With the current 162 bytes this is 81 + 40 + 1 = 122 words, enough for word 120, the last one
// unpackattack reads. A larger stored size makes it grow.
int attackwordcount() { return binsizewords(kAttackBinId) + kBinStart + 1; }

bool loaddt6part(std::vector<int>& words, int id) {
  sizeforattack(words);
  // Cleared before the id is checked, so a refused id leaves zeros in this half and not the
  // previous attack.
  std::fill_n(words.begin(), kAttackDt6Words, 0);
  if (!attackidok(id, "loaddt6part")) return false;
  return loadrecord(std::span(words).first(kAttackDt6Words), dt6path(), kAttackDt6Words, id) == 1;
}

bool savedt6part(const std::vector<int>& words, int id) {
  if (!attackidok(id, "savedt6part")) return false;
  return storerecord(words, dt6path(), kAttackDt6Words, id);
}

bool loadattackbinpart(std::vector<int>& words, int id) {
  sizeforattack(words);
  std::fill(words.begin() + kBinStart, words.end(), 0);
  // The size the game stores sets the length and place of a record, as an older game may hold
  // shorter records than are written now.
  int b = getbinsize(kAttackBinId) / 2;
  if (b <= 0 || !attackidok(id, "loadattackbinpart")) return false;
  // A scratch record of b + 1 zeroed words, so a record past the end of
  // the lump leaves zeros rather than what the array held before.
  std::vector<int> part(b + 1, 0);
  int got = loadrecord(part, attackbinpath(), b, id);
  std::copy_n(part.begin(), std::min<size_t>(part.size(), words.size() - kBinStart),
              words.begin() + kBinStart);
  return got == 1;
}

bool saveattackbinpart(const std::vector<int>& words, int id) {
  // Writes at the current size, 162 / 2 = 81 words, while loadattackbinpart steps by the stored
  // size. The two must agree for a saved attack to be found again.
  int c = curbinsize(kAttackBinId) / 2;
  if (c <= 0 || !attackidok(id, "saveattackbinpart")) return false;
  std::vector<int> part(c, 0);
  for (int i = 0; i < c; ++i) part[i] = word(words, kBinStart + i);
  return storerecord(part, attackbinpath(), c, id);
}

bool loadattackwords(std::vector<int>& words, int id) {
  sizeforattack(words);
  std::fill(words.begin(), words.end(), 0);
  if (!attackidok(id, "loadattackwords")) return false;
  // Only the ".dt6" half decides the result. When the second half cannot be read its words stay 0
  // and the load still counts as good.
  bool ok = loaddt6part(words, id);
  loadattackbinpart(words, id);
  return ok;
}

bool saveattackwords(const std::vector<int>& words, int id) {
  if (!attackidok(id, "saveattackwords")) return false;
  bool ok = savedt6part(words, id);
  // The save is called before ok is tested, so the second half is written even when the first
  // failed.
  if (curbinsize(kAttackBinId) / 2 > 0) ok = saveattackbinpart(words, id) && ok;
  return ok;
}

bool loadattackwords(std::vector<int>& words, int id, const AttackLumps& lumps) {
  sizeforattack(words);
  std::fill(words.begin(), words.end(), 0);
  if (!attackidok(id, "loadattackwords")) return false;
  const bool ok = lumps.dt6.load(std::span(words).first(kAttackDt6Words), kAttackDt6Words, id);
  const int b = getbinsize(kAttackBinId) / 2;
  if (b <= 0) return ok;
  std::vector<int> part(b + 1, 0);
  // Only logged: the words from 40 on come out as 0 and the result still follows the ".dt6" half.
  if (!lumps.bin.present()) debug("File not found loading record " + std::to_string(id) + " from " + attackbinpath());
  lumps.bin.load(part, b, id);
  std::copy_n(part.begin(), std::min<size_t>(part.size(), words.size() - kBinStart), words.begin() + kBinStart);
  return ok;
}

void saveattackwords(const std::vector<int>& words, int id, AttackLumps& lumps) {
  if (!attackidok(id, "saveattackwords")) return;
  // Changes the lumps in memory only; AttackLumps::save has to follow to keep the change.
  lumps.dt6.store(words, kAttackDt6Words, id);
  const int c = curbinsize(kAttackBinId) / 2;
  if (c <= 0) return;
  std::vector<int> part(c, 0);
  for (int i = 0; i < c; ++i) part[i] = word(words, kBinStart + i);
  lumps.bin.store(part, c, id);
}

// The paths are taken from gameprefix and workfolder at this moment, so a game must be open before
// one is made.
AttackLumps::AttackLumps() : dt6(dt6path()), bin(attackbinpath()) {}

bool AttackLumps::save() {
  const bool dt6saved = dt6.save();
  // bin.save() comes first in the expression, so both lumps are tried even if the first save
  // failed.
  return bin.save() && dt6saved;
}

bool loadattackrecord(AttackRecord& rec, int id) {
  std::vector<int> words(attackwordcount(), 0);
  bool ok = loadattackwords(words, id);
  // Runs after a failed load too, so rec is then filled from the zeroed words and keeps nothing of
  // its old content.
  unpackattack(words, rec);
  return ok;
}

void unpackattack(const std::vector<int>& w, AttackRecord& rec) {
  // Works on a padded copy: the fixed positions below go up to word 120 and are read without a
  // range check.
  std::vector<int> words = w;
  if (words.size() < 121) words.resize(121, 0);
  rec.name = readunpackedstring(words, 24, 10, 1);
  rec.text_b = readpackedstring(words, 73, 38);
  rec.text_a = readpackedstring(words, 37, 38);
  for (int i = 0; i <= 7; ++i) rec.v[i] = words[i];
  rec.v[8] = words[58];
  // The record's order is not the array's. Words 12 and 13 belong to chain_a, so values 9 to 12
  // sit one word lower than their index and values 13 to 18 one word higher.
  for (int i = 9; i <= 12; ++i) rec.v[i] = words[i - 1];
  for (int i = 13; i <= 18; ++i) rec.v[i] = words[i + 1];
  rec.v[19] = words[100];
  rec.v[20] = words[36];
  rec.v[21] = words[57];
  for (int t = 0; t < 2; ++t)
    for (int j = 0; j < 3; ++j) rec.triples[t][j] = words[59 + 3 * t + j];
  for (int p = 0; p < 3; ++p)
    for (int j = 0; j < 2; ++j) rec.pairs[p][j] = words[93 + 2 * p + j];
  rec.v[22] = words[99];
  rec.chain_a = chain(words, {12, 13, 101, 102, 103}, 104);
  // In the last two chains the rate is the word after the mode, so 107 is listed before 106 and
  // 113 before 112.
  rec.chain_b = chain(words, {105, 107, 106, 108, 109}, 110);
  rec.chain_c = chain(words, {111, 113, 112, 114, 115}, 116);
  for (int i = 23; i <= 26; ++i) rec.v[i] = words[117 + i - 23];
  for (int n = 0; n < 64; ++n) rec.bits64[n] = isbitset(words, n, 20);
  for (int n = 0; n < 20; ++n) rec.bits20[n] = isbitset(words, n, 65);
}
