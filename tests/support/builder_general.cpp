/*
 * Builds test-game lumps byte by byte inside a GameBuilder. Several name setters choose a lump, a
 * record size and a word position, then go through putunpackedtext or putpackedtext down to
 * putrecordword and putrecordbyte. Those grow the lump through growtorecord, so records can be
 * written in any order. The general data is addressed separately, past its block header.
 * useasworkfolder belongs after the setters, since it writes the game out and points the shared
 * workfolder and gameprefix at the result.
 */
#include "builder_general.h"

#include <algorithm>
#include <cstdint>

#include "gamedata/binsize.h"

namespace {

constexpr size_t kBsaveHeaderBytes = 7;

}  // namespace

// The five literal bytes and the length word together make the seven header bytes that
// kBsaveHeaderBytes skips.
Bytes bsaveblock(const Bytes& data) {
  Bytes b{0xFD, 0x99, 0x99, 0x00, 0x00};
  appendword(b, static_cast<int>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Only ever grows the lump, so earlier contents survive. With 80-byte records, index 2 starts at
// byte 160 and the lump becomes at least 240 bytes long.
size_t growtorecord(Bytes& lump, size_t recordbytes, size_t index) {
  size_t start = recordbytes * index;
  if (lump.size() < start + recordbytes) lump.resize(start + recordbytes, 0);
  return start;
}

// Only the record itself is made to exist, so `byte` must stay below `recordbytes`; a larger one
// would land in the next record or past the end.
void putrecordbyte(Bytes& lump, size_t recordbytes, size_t index, size_t byte, int value) {
  size_t start = growtorecord(lump, recordbytes, index);
  lump[start + byte] = static_cast<uint8_t>(value & 0xFF);
}

// Low byte first; putrecordbyte masks each half, so 300 is stored as 2C 01 and -1 as FF FF.
void putrecordword(Bytes& lump, size_t recordbytes, size_t index, size_t word, int value) {
  putrecordbyte(lump, recordbytes, index, 2 * word, value);
  putrecordbyte(lump, recordbytes, index, 2 * word + 1, value >> 8);
}

// Writes all `max` character words, so a shorter name leaves nothing of a longer one behind. Text
// past `max` is cut, yet the length word still counts it unless `storedlength` says otherwise.
void putunpackedtext(Bytes& lump, size_t recordbytes, size_t index, size_t lengthword,
                     size_t gap, int max, const std::string& text, int storedlength) {
  putrecordword(lump, recordbytes, index, lengthword,
                storedlength >= 0 ? storedlength : static_cast<int>(text.size()));
  for (int i = 0; i < max; ++i) {
    // The cast to uint8_t keeps characters above 127 from being sign-extended into the word's high
    // byte.
    int c = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : 0;
    putrecordword(lump, recordbytes, index, lengthword + gap + 1 + i, c);
  }
}

// There is no cut and no zero fill here: the caller must see that 2 * (lengthword + 1) plus the
// text fits the record, and old bytes after a shorter text stay.
void putpackedtext(Bytes& lump, size_t recordbytes, size_t index, size_t lengthword,
                   const std::string& text, int storedlength) {
  putrecordword(lump, recordbytes, index, lengthword,
                storedlength >= 0 ? storedlength : static_cast<int>(text.size()));
  for (size_t i = 0; i < text.size(); ++i)
    putrecordbyte(lump, recordbytes, index, 2 * (lengthword + 1) + i, static_cast<uint8_t>(text[i]));
}

void setgeneralword(GameBuilder& game, int word, int value) {
  std::string name = game.lumpname(".gen");
  if (!game.haslump(name)) game.setlump(name, bsaveblock(Bytes(1000, 0)));
  Bytes& gen = game.lump(name);
  // Word 10, for example, sits at byte 7 + 20 = 27.
  size_t at = kBsaveHeaderBytes + 2 * static_cast<size_t>(word);
  if (gen.size() < at + 2) gen.resize(at + 2, 0);
  gen[at] = static_cast<uint8_t>(value & 0xFF);
  gen[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Uses findlump so that a const game can be read without creating the lump. The cast to int16_t
// brings the sign back: FF FF reads as -1.
int generalword(const GameBuilder& game, int word) {
  const Bytes* gen = game.findlump(game.lumpname(".gen"));
  const size_t at = kBsaveHeaderBytes + 2 * static_cast<size_t>(word);
  if (!gen || word < 0 || gen->size() < at + 2) return 0;
  return static_cast<int16_t>((*gen)[at] | ((*gen)[at + 1] << 8));
}

// The comparison is signed and a missing word counts as 0, so an `atleast` of 0 or less does not
// create a missing lump.
void raisegeneralword(GameBuilder& game, int word, int atleast) {
  if (generalword(game, word) < atleast) setgeneralword(game, word, atleast);
}

void setgeneralwords(GameBuilder& game, const std::vector<int>& values) {
  Bytes data;
  for (int v : values) appendword(data, v);
  game.setlump(game.lumpname(".gen"), bsaveblock(data));
}

// Unlike the general data, these words are stored bare, without the BSAVE header.
void setbinsizes(GameBuilder& game, const std::vector<int>& sizes) {
  Bytes data;
  for (int v : sizes) appendword(data, v);
  game.setlump("binsize.bin", data);
}

void setglobaltext(GameBuilder& game, int id, const std::string& text, int storedlength) {
  Bytes& stt = game.lump(game.lumpname(".stt"));
  size_t at = 11 * static_cast<size_t>(id);
  // A slot is one length byte and ten characters. Id 2 starts at byte 22, so a 15-character text
  // fills bytes 23 to 37 and covers the start of slot 3 at byte 33; setting id 3 afterwards
  // overwrites that tail.
  if (stt.size() < at + 11) stt.resize(at + 11, 0);
  stt[at] = static_cast<uint8_t>(storedlength >= 0 ? storedlength : static_cast<int>(text.size()));
  // Texts longer than a slot run on into the following slots.
  if (stt.size() < at + 1 + text.size()) stt.resize(at + 1 + text.size(), 0);
  std::copy(text.begin(), text.end(), stt.begin() + static_cast<long>(at + 1));
}

void settagnamerecord(GameBuilder& game, int tag, const std::string& name) {
  putunpackedtext(game.lump(game.lumpname(".tmn")), 42, tag, 0, 0, 20, name);
}

// The length here is a single byte, not a word, and the characters follow from byte 1, which
// leaves room for 79 in the 80-byte record.
void setmapnamerecord(GameBuilder& game, int map, const std::string& name, int storedlength) {
  Bytes& mn = game.lump(game.lumpname(".mn"));
  putrecordbyte(mn, 80, map, 0, storedlength >= 0 ? storedlength : static_cast<int>(name.size()));
  for (size_t i = 0; i < name.size(); ++i) putrecordbyte(mn, 80, map, 1 + i, static_cast<uint8_t>(name[i]));
}

// With a gap of 1, word 25 is skipped and the ten characters take words 26 to 35.
void setattacknamerecord(GameBuilder& game, int attack, const std::string& name) {
  putunpackedtext(game.lump(game.lumpname(".dt6")), 80, attack, 24, 1, 10, name);
}

void setenemynamerecord(GameBuilder& game, int enemy, const std::string& name) {
  putunpackedtext(game.lump(game.lumpname(".dt1")), 320, enemy, 0, 0, 16, name);
}

void setitemnamerecord(GameBuilder& game, int item, const std::string& name) {
  putunpackedtext(game.lump(game.lumpname(".itm")), 200, item, 0, 0, 8, name);
}

void setshopnamerecord(GameBuilder& game, int shop, const std::string& name) {
  putunpackedtext(game.lump(game.lumpname(".sho")), 40, shop, 0, 0, 15, name);
}

void setsongnamerecord(GameBuilder& game, int song, const std::string& name, size_t recordbytes) {
  putpackedtext(game.lump("songdata.bin"), recordbytes, song, 0, name);
}

void setsfxnamerecord(GameBuilder& game, int sfx, const std::string& name, size_t recordbytes) {
  putpackedtext(game.lump("sfxdata.bin"), recordbytes, sfx, 0, name);
}

void setbrowsetext(GameBuilder& game, const std::string& longname, const std::string& about,
                   int storedlength) {
  Bytes& b = game.lump("browse.txt");
  const std::string* texts[2] = {&longname, &about};
  for (size_t r = 0; r < 2; ++r) {
    const std::string& t = *texts[r];
    // Only the long name, record 0, can be given a false length; the description's is its true
    // size.
    int len = (r == 0 && storedlength >= 0) ? storedlength : static_cast<int>(t.size());
    putrecordword(b, 40, r, 0, len);
    for (size_t i = 0; i < t.size() && i < 38; ++i) putrecordbyte(b, 40, r, 2 + i, static_cast<uint8_t>(t[i]));
  }
}

void addscriptnamerecord(GameBuilder& game, int id, const std::string& name, int storedlength) {
  Bytes& lst = game.lump("plotscr.lst");
  // Taken once, before the first write: that write grows the lump by a whole record, so computing
  // it again would point one record too far.
  size_t index = lst.size() / 40;
  putrecordword(lst, 40, index, 0, id);
  putrecordword(lst, 40, index, 1, storedlength >= 0 ? storedlength : static_cast<int>(name.size()));
  for (size_t i = 0; i < name.size() && i < 36; ++i) putrecordbyte(lst, 40, index, 4 + i, static_cast<uint8_t>(name[i]));
}

void settriggerrecord(GameBuilder& game, int kind, int triggerid, int scriptid,
                      const std::string& name) {
  Bytes& lookup = game.lump("lookup" + std::to_string(kind) + ".bin");
  // Trigger 16384 is record 0 and 16386 record 2, at byte 80. Ids below 16384 have no record and
  // must not be passed.
  size_t index = static_cast<size_t>(triggerid - 16384);
  putrecordword(lookup, 40, index, 0, scriptid);
  putpackedtext(lookup, 40, index, 1, name);
}

std::string useasworkfolder(const GameBuilder& game, const std::string& name) {
  std::string folder = game.writerpgdir(testfolder(name));
  // Drops the last character of the returned path, its closing slash, because gameprefix adds its
  // own; the caller still gets the path with it.
  workfolder = folder.substr(0, folder.size() - 1);
  gameprefix = workfolder + "/" + game.prefix();
  return folder;
}
