/*
 * Reads and writes texts kept in int arrays and in the records of a game's lumps, and builds
 * display strings from them. The name loaders fetch one record into a temporary buffer and hand it
 * to a packed, unpacked or byte-wise reader, which clamps the stored length. Stat names come from
 * globaltexts, so loadglobaltexts has to run before loadstatnames or the defaults are used. The
 * byte and backslash helpers at the end work on their arguments alone, apart from logging bad
 * input.
 */
#include "gamedata/texts.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/heroes.h"

// Shared state: replaced by loadglobaltexts and read by getglobaltext.
std::string globaltexts;
std::vector<std::string> statnames(12);

// ---- Texts in int arrays ------------------------------------------------------

namespace {

// The length stored at offset, clamped to 0..max; -1 when offset is outside.
template <typename T>
int storedlength(std::span<const T> arr, int offset, int max) {
  // The -1 makes the readers' loops run zero times, so a bad offset gives an empty text without a
  // separate check.
  if (offset < 0 || static_cast<size_t>(offset) >= arr.size()) return -1;
  return std::clamp(static_cast<int>(arr[offset]), 0, std::max(0, max));
}

// Character i sits in element offset + 1 + i / 2, in the low byte for even i. With a length of 3,
// the first element after the length holds characters 0 and 1, the next one character 2. The mask
// drops the sign bits a negative element brings in.
template <typename T>
std::string readpacked(std::span<const T> arr, int offset, int max) {
  int n = storedlength(arr, offset, max);
  std::string text;
  for (int i = 0; i < n; ++i) {
    size_t e = static_cast<size_t>(offset) + 1 + i / 2;
    if (e >= arr.size()) break;
    text += static_cast<char>((static_cast<int>(arr[e]) >> (8 * (i % 2))) & 0xFF);
  }
  return text;
}

// With max 5 and "ABCDEFG", the stored length is 5, three elements follow, the last high byte is
// 0, and 6 is returned. The width is returned even when the offset is bad and nothing is written,
// so a caller stepping through fields keeps its place.
template <typename T>
int writepacked(const std::string& text, std::span<T> arr, int offset, int max) {
  int nominal = std::max(0, max);
  int field = nominal + (nominal % 2);
  if (offset < 0 || static_cast<size_t>(offset) >= arr.size()) return field;
  // The stored length keeps to the field's own maximum, not the raised one.
  int n = std::min(static_cast<int>(text.size()), nominal);
  arr[offset] = static_cast<T>(n);
  for (int w = 0; w < field / 2; ++w) {
    size_t e = static_cast<size_t>(offset) + 1 + w;
    if (e >= arr.size()) break;
    int lo = 2 * w < n ? static_cast<unsigned char>(text[2 * w]) : 0;
    int hi = 2 * w + 1 < n ? static_cast<unsigned char>(text[2 * w + 1]) : 0;
    // Sign extension gives int and 16-bit arrays the same value: a pair with 0x80 or more in its
    // high byte is negative in both.
    arr[e] = static_cast<T>(signextend16(lo | (hi << 8)));
  }
  return field;
}

}  // namespace

std::string readpackedstring(std::span<const int> arr, int offset, int max) {
  return readpacked(arr, offset, max);
}

std::string readpackedstring16(std::span<const int16_t> arr, int offset, int max) {
  return readpacked(arr, offset, max);
}

int writepackedstring(const std::string& text, std::span<int> arr, int offset, int max) {
  return writepacked(text, arr, offset, max);
}

int writepackedstring16(const std::string& text, std::span<int16_t> arr, int offset, int max) {
  return writepacked(text, arr, offset, max);
}

std::string readunpackedstring(std::span<const int> arr, int offset, int max, int gap) {
  int n = storedlength(arr, offset, max);
  std::string text;
  for (int i = 1; i <= n; ++i) {
    // Summed in 64 bits so that a large offset or gap can't overflow before the range check.
    int64_t e = static_cast<int64_t>(offset) + gap + i;
    if (e < 0 || e >= static_cast<int64_t>(arr.size())) break;
    int c = arr[e];
    // Values that are no byte are left out, so the text can be shorter than n.
    if (c >= 0 && c <= 255) text += static_cast<char>(c);
  }
  return text;
}

void writeunpackedstring(const std::string& text, std::span<int> arr, int offset, int max,
                         int gap) {
  if (offset < 0 || static_cast<size_t>(offset) >= arr.size()) return;
  // A negative max counts as 0: the length is stored as 0 and no character element is touched.
  max = std::max(0, max);
  int n = std::min(static_cast<int>(text.size()), max);
  arr[offset] = n;
  for (int i = 1; i <= max; ++i) {
    int64_t e = static_cast<int64_t>(offset) + gap + i;
    // Goes on instead of stopping, since with a negative gap the first positions can lie before
    // the array and later ones inside it.
    if (e < 0 || e >= static_cast<int64_t>(arr.size())) continue;
    arr[e] = i <= n ? static_cast<unsigned char>(text[i - 1]) : 0;
  }
}

std::string intbytestring(std::span<const int> ints, int element) {
  if (element < 0 || static_cast<size_t>(element) >= ints.size()) return "";
  // Bytes left after the length element: an array of 3 read from element 0 has room for 8, so a
  // stored length of 100 is cut to 8.
  int64_t room = (static_cast<int64_t>(ints.size()) - element - 1) * 4;
  int64_t n = std::clamp<int64_t>(ints[element], 0, room);
  std::string text(static_cast<size_t>(n), '\0');
  for (int64_t i = 0; i < n; ++i) {
    // Unsigned, so shifting an int with its top bit set brings in no sign bits.
    uint32_t v = static_cast<uint32_t>(ints[element + 1 + i / 4]);
    text[i] = static_cast<char>((v >> (8 * (i % 4))) & 0xFF);
  }
  return text;
}

// ---- Global texts and stat names ------------------------------------------------

void loadglobaltexts() {
  // Cleared before the read, so a failed read leaves no texts of the previous game.
  globaltexts.clear();
  std::string data;
  if (readwholefile(prefixlump(".stt"), data)) globaltexts = std::move(data);
}

std::string getglobaltext(int id, const std::string& def, int max) {
  if (id < 0) return def;
  // Entry id: a length byte and up to 10 characters, 11 bytes in all.
  int64_t at = static_cast<int64_t>(id) * 11;
  // The slot needs its length byte and at least one byte more: id 3 starts at byte 33 and asks for
  // a lump of 35 bytes or more.
  if (at + 2 > static_cast<int64_t>(globaltexts.size())) return def;
  ByteReader r(std::span(reinterpret_cast<const uint8_t*>(globaltexts.data()), globaltexts.size()));
  r.seek(at);
  size_t n = std::min<size_t>(r.u8(), static_cast<size_t>(std::max(0, max)));
  // A length that runs past the lump gives only the bytes there are.
  return r.text(std::min(n, r.remaining()));
}

void loadstatnames(std::vector<std::string>& names) {
  struct StatName {
    const char* def;
    int id;
  };
  // The position here is the index in names, while id is the slot in the global texts; the two
  // differ, as "Def" is names[4] but text 5. Moving a row changes which stat a caller's index
  // names.
  static constexpr std::array<StatName, 12> table{{{"HP", 0},
                                                   {"MP", 1},
                                                   {"Atk", 2},
                                                   {"Aim", 3},
                                                   {"Def", 5},
                                                   {"Dog", 6},
                                                   {"Mag", 29},
                                                   {"Wil", 30},
                                                   {"Speed", 8},
                                                   {"Counter", 7},
                                                   {"Focus", 31},
                                                   {"HitX", 4}}};
  names.assign(table.size(), "");
  for (size_t i = 0; i < table.size(); ++i) names[i] = getglobaltext(table[i].id, table[i].def, 10);
}

// ---- Names of records ---------------------------------------------------------------

std::string loadmapname(int map) {
  if (map < 0) return "";
  // 40 words hold the 80-byte record, two bytes to a word.
  std::vector<int> buf(40, 0);
  if (!loadrecord(buf, prefixlump(".mn"), 40, map, -1)) return "";
  // Byte 0 is the length, the characters follow one per byte.
  std::string text(static_cast<size_t>(std::min(buf[0] & 0xFF, 39)), '\0');
  textfromints(buf, 1, text);
  return text;
}

std::string loadrecordname(int record, const std::string& lump, int recordbytes, int offset,
                           int max, int gap) {
  if (record < 0 || recordbytes <= 0) return "";
  // Rounded up to whole words, so a record of 5 bytes gets 3.
  std::vector<int> buf(static_cast<size_t>(recordbytes + 1) / 2, 0);
  if (!loadrecordbytes(buf, lump, recordbytes, record)) return "";
  return readunpackedstring(buf, offset, max, gap);
}

std::string loadattackname(int attack) {
  // The length is in word 24; the gap of 1 skips word 25, so the characters start at word 26.
  return loadrecordname(attack, prefixlump(".dt6"), 80, 24, 10, 1);
}

std::string loadenemyname(int enemy) { return loadrecordname(enemy, prefixlump(".dt1"), 320, 0, 16, 0); }

std::string loaditemname(int item) { return loadrecordname(item, prefixlump(".itm"), 200, 0, 8, 0); }

std::string loadshopname(int shop) { return loadrecordname(shop, prefixlump(".sho"), 40, 0, 15, 0); }

namespace {
// Packed name of a song or sound record. The stride is the size the game
// stores; a game without an entry keeps these lumps in the current layout.
std::string packednamerecord(const std::string& lump, int id, int record) {
  if (record < 0) return "";
  int size = getbinsize(id);
  if (size <= 0) size = curbinsize(id);
  // Sized by binsizewords, not by the stride, with one word to spare; readpackedstring stops at
  // its end if the name would run past it.
  std::vector<int> buf(static_cast<size_t>(binsizewords(id)) + 1, 0);
  if (!loadrecordbytes(buf, workfolderlump(lump), size, record)) return "";
  return readpackedstring(buf, 0, 30);
}
}  // namespace

std::string loadsongname(int song, int withnumber) {
  if (song == -1) return "-none-";
  // Song 5 with a number gives "5 " and its name; if the record can't be read, the number and
  // blank remain.
  std::string text = withnumber != 0 ? std::to_string(song) + " " : "";
  return text + packednamerecord("songdata.bin", binsongdata, song);
}

std::string loadsfxname(int sfx) { return packednamerecord("sfxdata.bin", binsfxdata, sfx); }

std::string loadheroname(int hero) {
  if (hero < 0) return "";
  HeroDef def;
  // Loads the whole hero definition for its name alone, which is costly in a loop over many
  // heroes.
  loadherodef(def, hero);
  return def.name;
}

std::string readbrowsename(const std::string& def) {
  std::vector<int> buf(20, 0);
  if (!loadrecordbytes(buf, workfolderlump("browse.txt"), 40, 0)) return def;
  // The length takes the whole first word, so the characters start at byte 2, and 38 of them
  // exactly fill the 40 bytes.
  std::string text(static_cast<size_t>(std::clamp(buf[0], 0, 38)), '\0');
  textfromints(buf, 2, text);
  return text.empty() ? def : text;
}

// ---- Tags ---------------------------------------------------------------------------

std::string gettagname(int tag) {
  if (tag == 0) return "";
  if (tag == 1) return "Never";
  if (tag == -1) return "Always";
  // Widened first because the lowest int has no positive counterpart in 32 bits; its absolute
  // value, 2147483648, is then turned away by the next check.
  int64_t record = std::llabs(static_cast<long long>(tag));
  if (record > 0x7FFFFFFF) return "";
  return loadrecordname(static_cast<int>(record), prefixlump(".tmn"), 42, 0, 20, 0);
}

void settagname(const std::string& name, int tag) {
  if (tag < 0) {
    debug("settagname: bad tag " + std::to_string(tag));
    return;
  }
  // One length word and 20 characters: 21 words, the same 42 bytes gettagname reads. Both sizes
  // have to change together.
  std::array<int, 21> buf{};
  writeunpackedstring(name, buf, 0, 20, 0);
  storerecord(buf, prefixlump(".tmn"), 21, tag);
}

std::string onofftext(int tag) { return tag < 0 ? "OFF" : "ON"; }

namespace {
// Strips only spaces; a name made of nothing else becomes empty, so describetag adds no empty
// parentheses.
std::string trimblanks(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}
}  // namespace

// Tag -5 named "Door" with prefix "Tag" gives "Tag 5=OFF (Door)"; with an empty prefix it starts
// at "5". Tag 0 shows as "0=ON", as onofftext calls only negative tags off.
std::string describetag(int tag, const std::string& prefix, const std::string& zero,
                        const std::string& one, const std::string& minusone) {
  std::string text = prefix;
  if (!prefix.empty()) text += " ";
  text += std::to_string(std::llabs(static_cast<long long>(tag))) + "=" + onofftext(tag);
  std::string name = gettagname(tag);
  if (tag == 0 && !zero.empty()) name = zero;
  if (tag == 1 && !one.empty()) name = one;
  if (tag == -1 && !minusone.empty()) name = minusone;
  name = trimblanks(name);
  if (!name.empty()) text += " (" + name + ")";
  return text;
}

std::string describetagcondition(int tag, const std::string& prefix) {
  return describetag(tag, prefix, "N/A", "Unchangeable", "Unchangeable");
}

// ---- Small helpers ------------------------------------------------------------------

int readbool(std::span<const int> arr, int word, int bit) { return readbit(arr, word, bit) ? -1 : 0; }

void poke8bit(std::span<int> arr, int i, int value) {
  // The test on i < 0 is needed on its own: -1 / 2 is 0 in C++ and would pass the size check.
  if (i < 0 || static_cast<size_t>(i / 2) >= arr.size()) {
    // Logs the last valid index; the signed conversion makes that -1 for an empty array instead of
    // a huge number.
    debug("Dang rotten poke8bit(array(" + std::to_string(static_cast<long long>(arr.size()) - 1) +
          ")," + std::to_string(i) + "," + std::to_string(value) + ") out of range");
    return;
  }
  if (value < 0 || value > 255) {
    debug("Warning: " + std::to_string(value) + " is not an 8-bit number. Discarding bits: " +
          std::to_string(value & ~0xFF));
    value &= 0xFF;
  }
  int& e = arr[i / 2];
  int lo = e & 0xFF;
  int hi = (e >> 8) & 0xFF;
  if (i % 2)
    hi = value;
  else
    lo = value;
  // Rebuilds the element from its low 16 bits, so the result is 0 to 65535 and any sign or higher
  // bits are lost: setting byte 0 of an element holding -1 to 0 leaves 65280.
  e = hi * 256 + lo;
}

int peek8bit(std::span<const int> arr, int i) {
  if (i < 0 || static_cast<size_t>(i / 2) >= arr.size()) {
    debug("Dang rotten peek8bit(array(" + std::to_string(static_cast<long long>(arr.size()) - 1) +
          ")," + std::to_string(i) + ") out of range");
    return 0;
  }
  return (arr[i / 2] >> (8 * (i % 2))) & 0xFF;
}

std::string escape_backslash_codes(const std::string& text) {
  std::string out;
  for (char ch : text) {
    // As a signed char, bytes from 128 up would be negative and give a code with a minus sign.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c >= 32 && c <= 126)
      out += ch;
    else {
      std::string code = std::to_string(c);
      // Padded to three digits because the decoder reads exactly three: byte 7 becomes a backslash
      // and 007.
      out += "\\" + std::string(3 - code.size(), '0') + code;
    }
  }
  return out;
}

// A state machine over single characters: normal copies, escape looks at the one after a
// backslash, code collects three decimal digits. For a backslash and 065, digits grows to "065",
// stoi reads it as decimal 65, and "A" is added.
std::string decode_backslash_codes(const std::string& text) {
  enum { normal = 0, escape = 1, code = 2 } state = normal;
  std::string out;
  std::string digits;
  auto bogus = [&] { debug("Bogus backslash ascii code in string \"" + text + "\""); };
  for (char ch : text) {
    switch (state) {
      case normal:
        if (ch == '\\') {
          state = escape;
          digits.clear();
        } else {
          out += ch;
        }
        break;
      case escape:
        // Set first, so that every escape but a numeric one ends after this character; the digit
        // branch overrides it.
        state = normal;
        if (ch == '\\')
          out += '\\';
        else if (ch == 'n')
          out += '\n';
        else if (ch == 'r')
          out += '\r';
        else if (ch == 't')
          out += '\t';
        else if (ch >= '0' && ch <= '2') {
          digits = ch;
          state = code;
        } else {
          out += '\\';
          out += ch;
        }
        break;
      case code:
        // A code broken off early loses its digits and also the character that ended it.
        if (ch < '0' || ch > '9') {
          bogus();
          state = normal;
          break;
        }
        digits += ch;
        if (digits.size() == 3) {
          int v = std::stoi(digits);
          // 256 to 299 pass the first-digit test and are dropped here.
          if (v < 256)
            out += static_cast<char>(v);
          else
            bogus();
          state = normal;
        }
        break;
    }
  }
  // Text that ends inside a code is reported, and the unfinished part is not added to the result.
  if (state != normal)
    debug("decode_backslash_codes: exited while parsing a backslash code (mode=" +
          std::to_string(static_cast<int>(state)) + ")");
  return out;
}

std::string twodigits(int n) {
  std::string s = std::to_string(n);
  if (n < 100) {
    // 7 becomes "007" and is cut to "07"; 42 becomes "0042" and is cut to "42". From 100 on all
    // digits stay.
    s = "00" + s;
    s = s.substr(s.size() - 2);
  }
  return s;
}
