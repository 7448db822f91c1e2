/*
 * Lays out hero records and attack records on top of the record writers of builder_general. A hero
 * is written whole from a HeroDef, while an attack is built up word by word, its words divided
 * between two lumps. setattackword makes that division, and setattacktext goes through it so that
 * a caption may cross from one lump to the other.
 */
#include "builder_heroes.h"

#include "builder_general.h"

namespace {

constexpr size_t kHeroBytes = 636;

// Takes max + 1 words: the count, then the characters, zero-filled so that rewriting a hero leaves
// no old letters. A negative count means the text's own size.
void putwordstring(Bytes& dt0, int id, size_t at, int max, const std::string& text, int count) {
  putrecordword(dt0, kHeroBytes, id, at, count >= 0 ? count : static_cast<int>(text.size()));
  for (int i = 0; i < max; ++i)
    putrecordword(dt0, kHeroBytes, id, at + 1 + i,
                  i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : 0);
}

}  // namespace

// Words 0 to 300 are all written, so nothing of an earlier hero stays in them; the remaining words
// up to 317 are not touched.
void setherorecord(GameBuilder& game, int id, const HeroDef& h, int namelength) {
  Bytes& dt0 = game.lump(game.lumpname(".dt0"));
  growtorecord(dt0, kHeroBytes, id);
  auto put = [&](size_t word, int v) { putrecordword(dt0, kHeroBytes, id, word, v); };
  putwordstring(dt0, id, 0, 16, h.name, namelength);
  put(17, h.battle_pic);
  put(18, h.battle_pal);
  put(19, h.walk_pic);
  put(20, h.walk_pal);
  put(21, h.start_level);
  put(22, h.weapon);
  // The two stat tables are interleaved: stat 0 takes words 23 and 24, stat 11 words 45 and 46,
  // just before the spells.
  for (int i = 0; i < 12; ++i) {
    put(23 + 2 * i, h.lev0[i]);
    put(24 + 2 * i, h.lev99[i]);
  }
  for (int l = 0; l < 4; ++l) {
    for (int e = 0; e < 24; ++e) {
      // Each list is 24 pairs, or 48 words. The last pair, list 3 and entry 23, falls on words 237
      // and 238, right before the portrait.
      put(47 + 48 * l + 2 * e, h.spells[l][e].attack);
      put(48 + 48 * l + 2 * e, h.spells[l][e].learn);
    }
  }
  put(239, h.portrait);
  for (int i = 0; i < 3; ++i) put(240 + i, h.bits[i]);
  for (int l = 0; l < 4; ++l) putwordstring(dt0, id, 243 + 11 * l, 10, h.list_names[l], -1);
  put(287, h.portrait_pal);
  for (int i = 0; i < 4; ++i) put(288 + i, h.list_types[i]);
  for (int i = 0; i < 4; ++i) put(292 + i, h.tags[i]);
  put(296, h.max_name_len);
  for (int i = 0; i < 4; ++i) put(297 + i, h.extra[i]);
}

void setattackword(GameBuilder& game, int id, int word, int value, size_t binbytes) {
  if (word < 40) {
    putrecordword(game.lump(game.lumpname(".dt6")), 80, id, word, value);
  } else {
    // The second lump counts its words from 0 again, so word 73 becomes word 33 of its record.
    putrecordword(game.lump("attack.bin"), binbytes, id, word - 40, value);
  }
}

void setattackname(GameBuilder& game, int id, const std::string& name, int storedlength) {
  putunpackedtext(game.lump(game.lumpname(".dt6")), 80, id, 24, 1, 10, name, storedlength);
}

void setattacktext(GameBuilder& game, int id, int lengthword, const std::string& text,
                   int storedlength, size_t binbytes) {
  setattackword(game, id, lengthword, storedlength >= 0 ? storedlength : static_cast<int>(text.size()),
                binbytes);
  // Two characters go into each word, and an odd last one gets a zero high byte. With length word
  // 37, characters 0 to 3 fill words 38 and 39, and the fifth starts word 40, in the other lump.
  for (size_t i = 0; i < text.size(); i += 2) {
    int lo = static_cast<uint8_t>(text[i]);
    int hi = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
    setattackword(game, id, lengthword + 1 + static_cast<int>(i / 2), lo | (hi << 8), binbytes);
  }
}
