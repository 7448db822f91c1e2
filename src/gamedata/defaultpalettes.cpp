/*
 * Reads and writes the default palette of each sprite record, and stores palettes themselves.
 * Defaults live in one lump per sprite type, as one 16-bit word per record. When that lump is
 * absent, loaddefaultpals works them out from the heroes, enemies, NPCs, items or attacks that use
 * the sprites. The guesses are only returned to the caller; savedefaultpals is what writes them.
 * Palettes go either into a numbered record of "palettes.bin" or into the ".mas" lump with fewer
 * bits per colour.
 */
#include "gamedata/defaultpalettes.h"

#include <algorithm>
#include <vector>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "gamedata/attacks.h"
#include "gamedata/binsize.h"
#include "gamedata/enemies.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/items.h"
#include "gamedata/npcs.h"
#include "gamedata/recordbytes.h"

namespace {

std::string defpalpath(int type) {
  return workfolder + "/defpal" + std::to_string(type) + ".bin";
}

// Elements 0..last that exist in the array.
int lastelement(std::span<const int> pals, int last) {
  // Gives -1 for an empty array, which the callers treat as nothing to do.
  return std::min(last, static_cast<int>(pals.size()) - 1);
}

void guessheroes(std::span<int> pals, int last) {
  for (int h = 0; h <= gen[genMaxHero]; ++h) {
    HeroDef hero;  // fresh each time: a failed read must not repeat the last hero
    loadherodef(hero, h);
    // No FirstUse here: when two heroes share a battle picture, the later hero's palette stays.
    if (hero.battle_pic >= 0 && hero.battle_pic <= last) pals[hero.battle_pic] = hero.battle_pal;
  }
}

// Fills the records still unset from `found`: the first user of a record wins.
struct FirstUse {
  std::vector<bool> done;
  // One flag for each of the records 0 to last. A flag is needed because palette 0 is a valid
  // answer and cannot mean unset.
  explicit FirstUse(int last) : done(static_cast<size_t>(last + 1), false) {}
  void offer(std::span<int> pals, int record, int pal) {
    // Also drops records outside the array, so callers can offer what a definition holds without
    // checking it.
    if (record < 0 || record >= static_cast<int>(done.size()) || done[record]) return;
    done[record] = true;
    pals[record] = pal;
  }
};

void guessenemies(std::span<int> pals, int last, int type) {
  FirstUse first(last);
  std::vector<int> enemy(kEnemyWords, 0);
  for (int e = 0; e <= gen[genMaxEnemy]; ++e) {
    loadenemyrecord(enemy, e, 0);
    // Word 55 holds the enemy's picture size from 0, and the sprite types for enemies run from 1
    // to 3: a value of 2 belongs to type 3.
    if (enemy[55] + 1 == type) first.offer(pals, enemy[53], enemy[54]);
  }
}

void guesswalkabouts(std::span<int> pals, int last) {
  FirstUse first(last);
  // Heroes are offered before the map NPCs, so a hero's palette wins for a walkabout that both
  // use.
  for (int h = 0; h <= gen[genMaxHero]; ++h) {
    HeroDef hero;
    loadherodef(hero, h);
    first.offer(pals, hero.walk_pic, hero.walk_pal);
  }
  // Each map's definitions are read once, however many records are unused.
  std::vector<int> defs(kNpcDefCount * kNpcDefFields, 0);
  for (int m = 0; m <= gen[genMaxMap]; ++m) {
    // Cleared for each map, so a short lump cannot pass on definitions of the map before.
    std::fill(defs.begin(), defs.end(), 0);
    if (!loadbsave(maplumppath(m, 'n'), defs, "npcstat lump " + std::to_string(m) + " is missing"))
      continue;
    for (int d = 0; d < kNpcDefCount; ++d)
      first.offer(pals, defs[d * kNpcDefFields], defs[d * kNpcDefFields + 1]);
  }
}

void guessweapons(std::span<int> pals, int last) {
  FirstUse first(last);
  std::vector<int> item(kItemWords, 0);
  for (int i = 0; i <= gen[genMaxItem]; ++i) {
    loaditemdata(item, i);
    // Only items with a 1 in this word offer their picture and palette; the others are passed
    // over.
    if (item[49] == 1) first.offer(pals, item[52], item[53]);
  }
}

void guessattacks(std::span<int> pals, int last) {
  FirstUse first(last);
  std::vector<int> words(attackwordcount(), 0);
  for (int a = 0; a <= gen[genMaxAttack]; ++a) {
    // The words are zeroed inside each load, so the shared buffer carries nothing from one attack
    // to the next.
    loadattackwords(words, a);
    first.offer(pals, words[0], words[1]);
  }
}

}  // namespace

int readdefpal(int spritetype, int record) {
  if (spritetype < 0) return -1;
  bool present = false;
  std::vector<uint8_t> bytes =
      readfileregion(defpalpath(spritetype), 2 * static_cast<int64_t>(record), 2, &present);
  // -1 tells the caller that no lump exists, whereas a record past the end of an existing lump
  // gives 0.
  if (!present) return -1;
  return record < 0 ? 0 : wordat(bytes, 0);
}

void loaddefaultpals(int spritetype, std::span<int> pals, int last) {
  int top = lastelement(pals, last);
  bool present = false;
  std::vector<uint8_t> bytes;
  if (spritetype >= 0)
    bytes = readfileregion(defpalpath(spritetype), 0, static_cast<size_t>(std::max(top + 1, 0)) * 2,
                           &present);
  // A negative sprite type ends up here too, as nothing was read for it; guessdefaultpals then
  // sets zeros and logs the type.
  if (!present) {
    guessdefaultpals(spritetype, pals, last);
    return;
  }
  // Records past the end of a short lump get 0, as readdefpal answers.
  for (int i = 0; i <= top; ++i) pals[i] = wordat(bytes, i);
}

void savedefaultpals(int spritetype, std::span<const int> pals, int last) {
  if (spritetype < 0) return;
  int top = lastelement(pals, last);
  if (top < 0) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(top + 1) * 2, 0);
  for (int i = 0; i <= top; ++i) putwordat(bytes, i, pals[i]);
  if (!writefileregion(defpalpath(spritetype), 0, bytes))
    debug("savedefaultpals: could not write " + defpalpath(spritetype));
}

void guessdefaultpals(int spritetype, std::span<int> pals, int last) {
  int top = lastelement(pals, last);
  // Records that no definition uses keep this 0, and so does the whole array for an unknown type.
  for (int i = 0; i <= top; ++i) pals[i] = 0;
  if (top < 0) return;
  // Cut to the records asked for, so the guessing functions cannot touch elements after last.
  std::span<int> used = pals.first(static_cast<size_t>(top + 1));
  switch (spritetype) {
    case 0: guessheroes(used, top); break;
    case 1: case 2: case 3: guessenemies(used, top, spritetype); break;
    case 4: guesswalkabouts(used, top); break;
    case 5: guessweapons(used, top); break;
    case 6: guessattacks(used, top); break;
    default: debug("Unknown sprite type: " + std::to_string(spritetype));
  }
}

bool storepalette(const Palette& pal, int n) {
  std::string path = workfolder + "/palettes.bin";
  bool present = false;
  std::vector<uint8_t> head = readfileregion(path, 0, 4, &present);
  if (!present) return false;
  // The lump starts with two words: the size of its header and the size of one palette record,
  // both in bytes.
  int headerbytes = wordat(head, 0), recordbytes = wordat(head, 1);
  // A size of 0 or less would give negative offsets; one below 768 has no
  // room for the whole palette, so only what fits in the record is written.
  if (recordbytes <= 0 || headerbytes < 0 || n < 0) {
    debug("storepalette: cannot store palette " + std::to_string(n) + " with header " +
          std::to_string(headerbytes) + " and record size " + std::to_string(recordbytes));
    return false;
  }
  // At least 768 bytes, so the loop can write 256 colours of three bytes even if the record is
  // shorter. The resize below then cuts the buffer to the record; in a longer record the bytes
  // after the colours are 0.
  std::vector<uint8_t> rec(static_cast<size_t>(std::max(recordbytes, 768)), 0);
  for (size_t c = 0; c < pal.size(); ++c) {
    rec[3 * c] = pal[c].r;
    rec[3 * c + 1] = pal[c].g;
    rec[3 * c + 2] = pal[c].b;
  }
  rec.resize(static_cast<size_t>(recordbytes));
  // With a header of 4 and records of 768 bytes, palette 2 starts at 4 + 2 * 768 = 1540. The
  // product is taken in 64 bits so a large n cannot overflow.
  return writefileregion(path, headerbytes + static_cast<int64_t>(n) * recordbytes, rec);
}

bool writemaspalette(const Palette& pal) { return writemaspaletteto(pal, gameprefix + ".mas"); }

bool writemaspaletteto(const Palette& pal, const std::string& path) {
  std::vector<int> words(768, 0);
  for (size_t c = 0; c < pal.size(); ++c) {
    // Drops the two low bits to go from 0..255 to 0..63: 255 becomes 63 and 130 becomes 32.
    words[3 * c] = pal[c].r >> 2;
    words[3 * c + 1] = pal[c].g >> 2;
    words[3 * c + 2] = pal[c].b >> 2;
  }
  // 1536 is the size in bytes: 768 words of two bytes, one word per colour component.
  return savebsave(path, words, 1536);
}

bool savemaspalette() {
  Palette pal{};
  // Copies the palette that the general data names as master into the ".mas" lump, so it should
  // run again after that choice or that palette changes.
  int n = gen[genMasterPal];
  loadpalette(pal, n);
  return writemaspalette(pal);
}
