// Small stateless helpers used everywhere: numbers, texts, paths, masks,
// word wrap, growable arrays, a stable index sort and a tiny string cache.
// Texts are byte strings (codes 0..255). Truth values follow the program's
// convention: -1 true, 0 false.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// ---- Numbers ----

// high when value > high; else low when value < low; else value. The upper
// bound is tested last and wins when low > high.
int clampint(int value, int low, int high);
// The nearest integer, halves to the even one; beyond the int range the
// nearest end of it, NaN 0.
int roundhalfeven(double value);
// A 64-bit value brought into the int range.
int saturate32(int64_t value);
double clampfloat(double value, double low, double high);
int greaterof(int a, int b);
int lesserof(int a, int b);
double greaterof(double a, double b);
double lesserof(double a, double b);
// value + step, wrapped once into low..high.
int wraprange(int value, int low, int high, int step);
// A random integer from n - c to n + c - 1, c = n * percent / 100 rounded.
int randvariance(int n, int percent);

// The program's random generator (seeded once at start-up).
void seedrandom(uint32_t seed);
// A random number in [0, 1): the installed source's draw, else the seeded
// generator's. randomint and randvariance draw through it.
double randomunit();
// A replacement for the draws of randomunit, so that a test can force a
// hit, a miss or an escape. An empty answer lets the seeded generator draw;
// an answer outside [0, 1) is brought inside it. Null removes the source.
using RandomSourceFn = std::optional<double> (*)();
void setrandomsource(RandomSourceFn draw);
// A random integer in 0..n-1 (0 when n < 1).
int randomint(int n);

// ---- Texts ----

std::string padright(const std::string& text, const std::string& fill, int length);
// -1 when the text is "0" or holds (after leading blanks) an optional sign
// and decimal digits that run to its end, forming a nonzero value that fits
// a 32-bit int. Out-of-range numbers are rejected.
int textisint(const std::string& text);
// Leading blanks removed; an optional "-" then decimal digits only. Anything
// else, an empty text or a value outside the 32-bit range gives the default.
// A lone "-" gives 0.
int texttoint(const std::string& text, int defaultvalue);
std::string spacesignstr(int n);
std::string numberordefault(int n, const std::string& defaulttext);
std::string arraytextornumber(int n, const std::vector<std::string>& texts);
std::string choosestring(int condition, const std::string& a, const std::string& b);
std::string choosebysign(int n, const std::string& negative, const std::string& zero,
                         const std::string& positive);
std::string zerotextornumber(int n, const std::string& text, int offset);
// Pattern codes: %% %H %M %S (two digits at least) %h %m %s (plain).
std::string formatseconds(int seconds, const std::string& pattern);
// Every code c becomes (c + n) wrapped fully into 0..255.
std::string rotatechars(const std::string& text, int n);
std::string escapechars(const std::string& text, const std::string& set);
// The text with every control character (codes 0..31 and 127) written out:
// "\r", "\n", "\t", else "\x" and two hex digits. Other bytes are kept.
std::string escapecontrols(const std::string& text);
std::string dropchars(const std::string& text, const std::string& set);
// The text without the white space (blanks, tabs, CR, LF, ...) at its end.
std::string trimtrailingspace(const std::string& text);
std::string keepchars(const std::string& text, const std::string& set);
// Breaks the text into lines no longer than width, joined by separator.
// A width below 1 is taken as 1, so the call always ends.
std::string wraptext(const std::string& text, int width, const std::string& separator = "\n");
// Fills the array from index 0 with the pieces between separators.
void splittext(const std::string& text, std::vector<std::string>& pieces, char separator);
std::vector<std::string> splittext(const std::string& text, char separator);
// 8 times the length of the longest line (lines split at line feeds).
int textwidthpx(const std::string& text);
std::string lowercase(const std::string& text);
std::string uppercase(const std::string& text);

// ---- Masks ----

// How a mask's "*" and letters are matched; "?" is any one character in both.
enum class MaskRule {
  // Lump names: a "*" inside the mask takes one or more characters, a "*" at
  // its end any rest (including none); case matters.
  lumpnames,
  // File names: a "*" takes any run (including none); letters compare
  // without regard to case; a mask ending in ".*" also matches names without
  // a dot, so "*.*" matches every name.
  filenames,
};
// True when the name matches the mask by the rule. An empty mask matches everything.
bool wildcardmatch(const std::string& name, const std::string& mask, MaskRule rule);

// ---- Paths ("/" separates; "\" from foreign paths is turned into "/") ----

// The current folder at program start; start-up sets it. Relative paths are
// completed against it.
extern std::string startfolder;

// The part after the last separator. The lvalue form also normalises the
// caller's path: "\" becomes "/" and one trailing "/" is removed.
std::string filepart(std::string& path);
std::string filepart(const std::string& path);
// The part before the last separator (without it), or "". The lvalue form
// turns the caller's "\" into "/".
std::string folderpart(std::string& path);
std::string folderpart(const std::string& path);
std::string dropextension(const std::string& path);
std::string extensionof(const std::string& path);
int isabsolutepath(const std::string& path);
// A relative path becomes startfolder + "/" + path; with addseparator
// nonzero the result ends with "/".
std::string absolutepath(const std::string& path, int addseparator = 0);
// Joins a folder and a name with exactly one "/" between them.
std::string joinpath(const std::string& folder, const std::string& name);

// ---- Arrays ----

void addtostringarray(std::vector<std::string>& array, const std::string& text);
void addtointarray(std::vector<int>& array, int value);
int findinintarray(const std::vector<int>& array, int value);
// Sets elements 0..lastindex (-1: all) to value, never past the end.
void fillarray(std::vector<int>& array, int lastindex, int value);

// Stable ascending sort of 0..count-1 by key(i); count 0 means the index
// array's size. The key is read through the accessor only.
void insertionsortindices(std::vector<int>& indices, int count, const std::function<int(int)>& key);
// Keys held in a plain array.
void insertionsortindices(std::vector<int>& indices, const std::vector<int>& keys, int count = 0);
// Keys held in one int field of an array of records; count is bounded by
// the number of records.
template <typename Record>
void insertionsortindices(std::vector<int>& indices, const std::vector<Record>& records,
                          int Record::*field, int count = 0) {
  if (count <= 0) count = static_cast<int>(indices.size());
  if (count > static_cast<int>(records.size())) count = static_cast<int>(records.size());
  insertionsortindices(indices, count, [&](int i) { return records[static_cast<size_t>(i)].*field; });
}

// Byte k of an int array is the low byte of element k/2 when k is even,
// its high byte when odd. Both stop at the end of the array.
void textfromints(const std::vector<int>& array, int byteoffset, std::string& text);
void textintoints(const std::string& text, std::vector<int>& array, int byteoffset);

// ---- String cache ----

// Key of an empty cache slot.
constexpr int kEmptyCacheKey = -1099999876;
// A freshly made entry is an empty slot.
struct IntStringEntry {
  int key = kEmptyCacheKey;
  std::string value;
};
// Entry 0 holds the cursor (key) and the source name (value); entries 1 up
// are the slots.
std::string lookupcachedstring(std::vector<IntStringEntry>& cache, int key, const std::string& source);
void cachestring(std::vector<IntStringEntry>& cache, int key, const std::string& text);
void uncachestring(std::vector<IntStringEntry>& cache, int key);
