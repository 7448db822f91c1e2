/*
 * Moves hero definitions between HeroDef and fixed-size records of 16-bit words, with the id
 * choosing the record. Reader and writer first pass the id through the same range check against
 * gen, then walk the same word offsets, so a change to one side's layout must be mirrored in the
 * other. The load and save wrappers only supply the path of the current game's lump. Failures are
 * logged; only the writer reports them to its caller.
 */
#include "gamedata/heroes.h"

#include <algorithm>
#include <vector>

#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/recordbytes.h"

namespace {

constexpr int kHeroStoredWords = 301;  // words 301..317 are neither read nor written
constexpr int kNameWord = 0;
constexpr int kNameChars = 16;
constexpr int kListNamesWord = 243;
constexpr int kListNameChars = 10;

// A word string: a count word, then `max` character words (low bytes).
std::string wordstring(std::span<const uint8_t> rec, int at, int max) {
  // A negative count gives an empty string and an oversized one is cut to max, so a bad count
  // can't run into the next field.
  int n = std::clamp(wordat(rec, at), 0, max);
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(wordat(rec, at + 1 + i) & 0xFF));
  return s;
}

void putwordstring(std::span<uint8_t> rec, int at, int max, const std::string& text) {
  // Longer text is cut to max without notice.
  int n = std::min<int>(max, static_cast<int>(text.size()));
  putwordat(rec, at, n);
  // All max character words are written, so a short text also zeroes the rest of its field. The
  // unsigned char cast keeps characters above 127 from turning negative where char is signed.
  for (int i = 0; i < max; ++i)
    putwordat(rec, at + 1 + i, i < n ? static_cast<unsigned char>(text[i]) : 0);
}

// Word index of a spell's attack; its learn word follows directly. List 1, entry 2 gives 47 + 48 +
// 4 = 99, with learn at 100. The last pair, list 3 entry 23, sits at 237 and 238, just below the
// portrait at 239.
int spellword(int list, int entry) { return 47 + 48 * list + 2 * entry; }

// gen[genMaxHero] is the highest valid id, not a count, so the comparison includes it.
bool heroidok(int id, const char* who) {
  if (id >= 0 && id <= gen[genMaxHero]) return true;
  debug(std::string(who) + ": fail on record:" + std::to_string(id));
  return false;
}

}  // namespace

int heronamelimit(const HeroDef& hero) {
  return hero.max_name_len == 0 ? kNameChars : hero.max_name_len;
}

void loadherodef(HeroDef& hero, int id) { DeSerHeroDef(gameprefix + ".dt0", hero, id); }

void DeSerHeroDef(const std::string& path, HeroDef& hero, int id) {
  // On a bad id or an absent record the function returns with hero untouched, so the caller keeps
  // whatever it held before.
  if (!heroidok(id, "DeSerHeroDef")) return;
  bool present = false;
  // Widening id before the multiplication keeps a large byte offset from overflowing int. Hero 2
  // starts at byte 1272, and 602 of its 636 bytes are requested.
  std::vector<uint8_t> rec = readfileregion(path, static_cast<int64_t>(id) * kHeroRecordBytes,
                                            kHeroStoredWords * 2, &present);
  if (!present) return;
  hero.name = wordstring(rec, kNameWord, kNameChars);
  hero.battle_pic = wordat(rec, 17);
  hero.battle_pal = wordat(rec, 18);
  hero.walk_pic = wordat(rec, 19);
  hero.walk_pal = wordat(rec, 20);
  hero.start_level = wordat(rec, 21);
  hero.weapon = wordat(rec, 22);
  // The two levels alternate per stat: stat 0 uses words 23 and 24, stat 11 uses 45 and 46, right
  // before the spells at 47.
  for (int i = 0; i < kHeroStatCount; ++i) {
    hero.lev0[i] = wordat(rec, 23 + 2 * i);
    hero.lev99[i] = wordat(rec, 24 + 2 * i);
  }
  for (int l = 0; l < kHeroSpellLists; ++l) {
    for (int e = 0; e < kHeroSpellsPerList; ++e) {
      hero.spells[l][e].attack = wordat(rec, spellword(l, e));
      hero.spells[l][e].learn = wordat(rec, spellword(l, e) + 1);
    }
  }
  hero.portrait = wordat(rec, 239);
  for (int i = 0; i < 3; ++i) hero.bits[i] = wordat(rec, 240 + i);
  // Each name takes 11 words, a count and 10 characters, so the lists start at 243, 254, 265 and
  // 276 and end at 286.
  for (int l = 0; l < kHeroSpellLists; ++l)
    hero.list_names[l] = wordstring(rec, kListNamesWord + 11 * l, kListNameChars);
  hero.portrait_pal = wordat(rec, 287);
  for (int i = 0; i < 4; ++i) hero.list_types[i] = wordat(rec, 288 + i);
  for (int i = 0; i < 4; ++i) hero.tags[i] = wordat(rec, 292 + i);
  hero.max_name_len = wordat(rec, 296);
  for (int i = 0; i < 4; ++i) hero.extra[i] = wordat(rec, 297 + i);
}

void saveherodef(const HeroDef& hero, int id) { writeherodef(gameprefix + ".dt0", hero, id); }

bool writeherodef(const std::string& path, const HeroDef& hero, int id) {
  // Checked like the reader: a negative id would write nowhere sensible and
  // one past the last hero would grow the lump.
  if (!heroidok(id, "writeherodef")) return false;
  std::vector<uint8_t> rec(kHeroStoredWords * 2, 0);
  putwordstring(rec, kNameWord, kNameChars, hero.name);
  putwordat(rec, 17, hero.battle_pic);
  putwordat(rec, 18, hero.battle_pal);
  putwordat(rec, 19, hero.walk_pic);
  putwordat(rec, 20, hero.walk_pal);
  putwordat(rec, 21, hero.start_level);
  putwordat(rec, 22, hero.weapon);
  for (int i = 0; i < kHeroStatCount; ++i) {
    putwordat(rec, 23 + 2 * i, hero.lev0[i]);
    putwordat(rec, 24 + 2 * i, hero.lev99[i]);
  }
  for (int l = 0; l < kHeroSpellLists; ++l) {
    for (int e = 0; e < kHeroSpellsPerList; ++e) {
      putwordat(rec, spellword(l, e), hero.spells[l][e].attack);
      putwordat(rec, spellword(l, e) + 1, hero.spells[l][e].learn);
    }
  }
  putwordat(rec, 239, hero.portrait);
  for (int i = 0; i < 3; ++i) putwordat(rec, 240 + i, hero.bits[i]);
  for (int l = 0; l < kHeroSpellLists; ++l)
    putwordstring(rec, kListNamesWord + 11 * l, kListNameChars, hero.list_names[l]);
  putwordat(rec, 287, hero.portrait_pal);
  for (int i = 0; i < 4; ++i) putwordat(rec, 288 + i, hero.list_types[i]);
  for (int i = 0; i < 4; ++i) putwordat(rec, 292 + i, hero.tags[i]);
  putwordat(rec, 296, hero.max_name_len);
  for (int i = 0; i < 4; ++i) putwordat(rec, 297 + i, hero.extra[i]);
  if (!writefileregion(path, static_cast<int64_t>(id) * kHeroRecordBytes, rec)) {
    debug("could not write record to " + path);
    return false;
  }
  return true;
}
