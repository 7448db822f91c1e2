// Texts stored in records (packed and unpacked), the global texts of the
// ".stt" lump, stat names, tag names, the names of maps, attacks, enemies,
// items, shops, songs and sounds, the long name of "browse.txt", and small
// text helpers. Every reader is bounded by its array or file: lengths read
// from game data are clamped, never trusted.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// ---- Texts in int arrays ------------------------------------------------------
// Packed: a length word at the offset, then two characters per element, the
// first in the low byte. Unpacked: a length word, then after `gap` elements
// one character per element.

// n = element at offset clamped to 0..max; the characters from offset + 1 on
// (fewer when the array ends first).
std::string readpackedstring(std::span<const int> arr, int offset, int max);
// The same over 16-bit elements.
std::string readpackedstring16(std::span<const int16_t> arr, int offset, int max);
// Stores min(length, max) at offset and the characters from offset + 1 on,
// zero-padded to max / 2 elements. An odd max is raised by one (the field
// spans whole words); the raised max is returned. Nothing outside the array
// is written.
int writepackedstring(const std::string& text, std::span<int> arr, int offset, int max);
int writepackedstring16(const std::string& text, std::span<int16_t> arr, int offset, int max);
// n = element at offset clamped to 0..max; for i = 1..n, element
// offset + gap + i is a character when it lies in 0..255 (skipped otherwise).
std::string readunpackedstring(std::span<const int> arr, int offset, int max, int gap = 0);
// Stores min(length, max) at offset, the characters from offset + gap + 1 on
// and 0 for the positions length + 1 to max.
void writeunpackedstring(const std::string& text, std::span<int> arr, int offset, int max,
                         int gap = 0);
// An int length at `element`, then that many bytes from the next element on
// (four per int, low byte first); cut at the end of the array.
std::string intbytestring(std::span<const int> ints, int element = 0);

// ---- Global texts and stat names ------------------------------------------------

// The whole ".stt" lump: text id N is a length byte at 11 * N, then its
// characters.
extern std::string globaltexts;
// The 12 stat names, filled when a game is opened.
extern std::vector<std::string> statnames;

// Reads gameprefix + ".stt" (read only). A missing or empty lump clears the
// texts so that the defaults apply, rather than keeping an earlier game's.
void loadglobaltexts();
// Text `id`, at most `max` characters, or the default when the lump has no
// such slot (also for a negative id). A stored length of 0 gives "".
std::string getglobaltext(int id, const std::string& def, int max);
// Fills names (resized to 12) with the stat names or their defaults.
void loadstatnames(std::vector<std::string>& names);

// ---- Names of records ---------------------------------------------------------------

// Map name from the ".mn" lump (80-byte records: byte 0 length, at most 39,
// then one character per byte). A missing lump is logged.
std::string loadmapname(int map);
// Unpacked name of record `record` (recordbytes long) of a lump; "" for a
// negative record, a missing lump or a record past its end.
std::string loadrecordname(int record, const std::string& lump, int recordbytes, int offset,
                           int max, int gap);
std::string loadattackname(int attack);  // ".dt6", 80 bytes, word 24, gap 1, max 10
std::string loadenemyname(int enemy);    // ".dt1", 320 bytes, max 16
std::string loaditemname(int item);      // ".itm", 200 bytes, max 8
std::string loadshopname(int shop);      // ".sho", 40 bytes, max 15
// "-none-" for song -1; else (when withnumber is nonzero) the number and a
// blank, then the packed name of the song's "songdata.bin" record.
std::string loadsongname(int song, int withnumber = 0);
// Packed name of the sound's "sfxdata.bin" record.
std::string loadsfxname(int sfx);
// The name of hero definition `hero`; "" for a negative hero.
std::string loadheroname(int hero);
// The work folder's "browse.txt" long name (record 0) when not empty, else def.
std::string readbrowsename(const std::string& def);

// ---- Tags ---------------------------------------------------------------------------

// "" for 0, "Never" for 1, "Always" for -1, else the name of tag |tag|.
std::string gettagname(int tag);
// Writes the name (at most 20 characters) as record `tag` of the ".tmn"
// lump; other records stay as they are. Negative tags are refused.
void settagname(const std::string& name, int tag);
// "OFF" for a negative tag condition, else "ON".
std::string onofftext(int tag);
// prefix, |tag|, "=", ON/OFF, then " (" + name + ")" when the tag has one;
// the texts for 0, 1 and -1 replace the name for those values when given.
std::string describetag(int tag, const std::string& prefix, const std::string& zero,
                        const std::string& one, const std::string& minusone);
// describetag with "N/A" for 0 and "Unchangeable" for 1 and -1.
std::string describetagcondition(int tag, const std::string& prefix);

// ---- Small helpers ------------------------------------------------------------------

// -1 when readbit(arr, word, bit) is 1, else 0.
int readbool(std::span<const int> arr, int word, int bit);
// Byte i of an int array of 16-bit words: the low byte of element i / 2 when
// i is even, its high byte when odd. Out of range (also i < 0): logged, no
// change / 0. Values outside 0..255 are logged and cut to their low 8 bits.
void poke8bit(std::span<int> arr, int i, int value);
int peek8bit(std::span<const int> arr, int i);
// Printable ASCII stays, a backslash doubles, LF/CR/tab become \n \r \t, any
// other character a backslash and three decimal digits.
std::string escape_backslash_codes(const std::string& text);
// The reverse; bad codes are logged and dropped.
std::string decode_backslash_codes(const std::string& text);
// n in decimal, with a leading zero below 10.
std::string twodigits(int n);
