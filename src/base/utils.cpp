/*
 * Turns numbers, byte strings, masks, paths and int arrays into the forms the rest of the program
 * needs. State that outlives a call sits in three places: the random generator, the optional
 * replacement source and startfolder, which has to be set before relative paths are completed.
 * Random integers and variances go through randomunit, so seeding or replacing the source affects
 * them all. The string cache keeps its state in the caller's vector, with entry 0 as its header.
 * There lookupcachedstring has to run before cachestring, because it alone notices a changed
 * source and empties the slots.
 */
#include "base/utils.h"

#include <climits>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <random>

// ---- Numbers ----

int clampint(int value, int low, int high) {
  if (value > high) return high;
  if (value < low) return low;
  return value;
}

// With the default rounding mode 2.5 gives 2 and 3.5 gives 4. NaN and both ends are dealt with
// before the cast, because converting a double outside the int range is undefined.
int roundhalfeven(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

int saturate32(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// A NaN value fails both comparisons and comes back unchanged.
double clampfloat(double value, double low, double high) {
  if (value > high) return high;
  if (value < low) return low;
  return value;
}

int greaterof(int a, int b) { return b > a ? b : a; }
int lesserof(int a, int b) { return b < a ? b : a; }
double greaterof(double a, double b) { return b > a ? b : a; }
double lesserof(double a, double b) { return b < a ? b : a; }

// In the range 1..5, 5 with step 1 makes 6, then 6 - 5 + 1 - 1 = 1; 1 with step -1 makes 0, then 5
// + 0 - 1 + 1 = 5. There is one wrap only, so a step longer than the range can still end outside
// it: 5 with step 7 gives 7.
int wraprange(int value, int low, int high, int step) {
  // Wide arithmetic so that extreme arguments cannot overflow.
  int64_t v = static_cast<int64_t>(value) + step;
  if (v > high) v = v - high + low - 1;
  else if (v < low) v = static_cast<int64_t>(high) + v - low + 1;
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

namespace {
// Built on first use, so it is ready even for a call made while other globals are being
// initialised. The fixed seed makes every run repeat the same draws until seedrandom is called.
std::mt19937& generator() {
  static std::mt19937 gen(0x5eed1234u);
  return gen;
}
RandomSourceFn randomsource = nullptr;

// A draw of the installed source, kept within [0, 1) (NaN counts as 0).
double unitdraw(double v) {
  // Written as a negated test because NaN fails every comparison and would slip past "v < 0.0".
  if (!(v >= 0.0)) return 0.0;
  return std::min(v, std::nextafter(1.0, 0.0));
}
}  // namespace

void seedrandom(uint32_t seed) { generator().seed(seed); }

void setrandomsource(RandomSourceFn draw) { randomsource = draw; }

// The generator gives 27 bits for a and 26 for b; a * 2^26 + b is at most 2^53 - 1, and dividing
// by 2^53 keeps it below 1. Each such draw uses up two generator outputs, while a draw answered by
// the installed source uses none, so the seeded sequence does not advance.
double randomunit() {
  if (randomsource)
    if (std::optional<double> drawn = randomsource())
      return unitdraw(*drawn);
  // 53 random bits: always below 1.
  uint64_t a = generator()() >> 5, b = generator()() >> 6;
  return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) / 9007199254740992.0;
}

// As randomunit stays below 1, the floor is at most n - 1. For n below 1 nothing is drawn.
int randomint(int n) {
  if (n < 1) return 0;
  return static_cast<int>(std::floor(randomunit() * n));
}

int randvariance(int n, int percent) {
  double c = std::nearbyint(n / 100.0 * percent);  // default rounding: halves to even
  return static_cast<int>(n - c + std::floor(randomunit() * 2 * c));
}

// ---- Texts ----

std::string padright(const std::string& text, const std::string& fill, int length) {
  if (length < 0) length = 0;
  std::string out = text.substr(0, static_cast<size_t>(length));
  // An empty fill would never lengthen the text, and the loop below would not end.
  if (fill.empty()) return out;
  while (out.size() < static_cast<size_t>(length)) out += fill;
  return out;
}

namespace {

bool isblank(char c) { return c == ' ' || c == '\t'; }
bool isdigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits from pos; false when the value leaves the int range.
bool readdigits(const std::string& text, size_t& pos, bool negative, int& out) {
  // 64 bits wide, so that one more digit after a value near the int limit cannot overflow before
  // the check.
  int64_t v = 0;
  bool ok = true;
  while (pos < text.size() && isdigit(text[pos])) {
    if (ok) {
      v = v * 10 + (text[pos] - '0');
      // A negative number may reach 2147483648, one more than a positive one, since the int range
      // is that much longer below zero.
      if (v > static_cast<int64_t>(std::numeric_limits<int>::max()) + (negative ? 1 : 0)) ok = false;
    }
    // Digits are still passed over once the value is too large, so pos ends after the whole run.
    // out is left untouched in that case.
    ++pos;
  }
  if (ok) out = static_cast<int>(negative ? -v : v);
  return ok;
}

}  // namespace

int textisint(const std::string& text) {
  // This exact text is the one zero that counts; "00", "+0" and " 0" end in the value == 0 test
  // below and give 0.
  if (text == "0") return -1;
  size_t pos = 0;
  while (pos < text.size() && isblank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  size_t digitsat = pos;
  int value = 0;
  if (!readdigits(text, pos, negative, value)) return 0;
  // The digits must run to the end of the text and give a nonzero value.
  if (pos == digitsat || pos != text.size() || value == 0) return 0;
  return -1;
}

// Unlike textisint, no "+" is accepted: in "+5" readdigits stops at once, pos is short of the end
// and the default is returned. A lone "-" passes both checks with the value still 0.
int texttoint(const std::string& text, int defaultvalue) {
  size_t pos = 0;
  while (pos < text.size() && isblank(text[pos])) ++pos;
  if (pos == text.size()) return defaultvalue;
  bool negative = false;
  if (text[pos] == '-') {
    negative = true;
    ++pos;
  }
  int value = 0;
  if (!readdigits(text, pos, negative, value)) return defaultvalue;
  if (pos != text.size()) return defaultvalue;
  return value;
}

// The blank stands where a minus sign would, so 5 and -5 take the same width.
std::string spacesignstr(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

std::string numberordefault(int n, const std::string& defaulttext) {
  return n == -1 ? defaulttext : std::to_string(n);
}

std::string arraytextornumber(int n, const std::vector<std::string>& texts) {
  if (n >= 0 && static_cast<size_t>(n) < texts.size()) return texts[static_cast<size_t>(n)];
  return std::to_string(n);
}

std::string choosestring(int condition, const std::string& a, const std::string& b) {
  return condition != 0 ? a : b;
}

std::string choosebysign(int n, const std::string& negative, const std::string& zero,
                         const std::string& positive) {
  if (n < 0) return negative;
  if (n == 0) return zero;
  return positive;
}

// The offset is added in 64 bits so that large arguments cannot overflow; it plays no part when n
// is 0.
std::string zerotextornumber(int n, const std::string& text, int offset) {
  if (n == 0) return text;
  return std::to_string(static_cast<int64_t>(n) + offset);
}

namespace {
std::string twodigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

// 3725 seconds give "01:02:05" for "%H:%M:%S". The small letters give whole totals instead of
// remainders, so "%m" gives 62 and "%s" 3725. Hours are not wrapped at 24.
std::string formatseconds(int seconds, const std::string& pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (++i >= pattern.size()) break;  // a "%" at the very end is dropped
    switch (pattern[i]) {
      case '%': out += '%'; break;
      case 'H': out += twodigits(seconds / 3600); break;
      case 'M': out += twodigits((seconds / 60) % 60); break;
      case 'S': out += twodigits(seconds % 60); break;
      case 'h': out += std::to_string(seconds / 3600); break;
      case 'm': out += std::to_string(seconds / 60); break;
      case 's': out += std::to_string(seconds); break;
      default: break;  // unknown codes vanish with their "%"
    }
  }
  return out;
}

std::string rotatechars(const std::string& text, int n) {
  // The remainder in C++ keeps the sign of n, hence the second step: -1 becomes 255, and code 98
  // then becomes (98 + 255) & 0xFF = 97. Rotating by -n undoes a rotation by n.
  int shift = ((n % 256) + 256) % 256;
  std::string out = text;
  for (char& c : out) c = static_cast<char>((static_cast<unsigned char>(c) + shift) & 0xFF);
  return out;
}

// A backslash already in the text is escaped only when the set contains one.
std::string escapechars(const std::string& text, const std::string& set) {
  std::string out;
  for (char c : text) {
    if (set.find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string escapecontrols(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative, count as control characters and
    // index hex out of bounds.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      out += ch;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string dropchars(const std::string& text, const std::string& set) {
  std::string out;
  for (char c : text)
    if (set.find(c) == std::string::npos) out += c;
  return out;
}

std::string trimtrailingspace(const std::string& text) {
  const size_t end = text.find_last_not_of(" \t\r\n\v\f");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string keepchars(const std::string& text, const std::string& set) {
  std::string out;
  for (char c : text)
    if (set.find(c) != std::string::npos) out += c;
  return out;
}

std::string wraptext(const std::string& text, int width, const std::string& separator) {
  if (width < 1) width = 1;
  const size_t w = static_cast<size_t>(width);
  // A text that fits is returned as it is, even when it holds separators.
  if (text.size() <= w) return text;
  std::string out;
  std::string rest = text;
  // Each pass removes at least one character from rest, which is what ends the loop. An empty
  // separator is therefore not searched for: it would be found at 0 and remove nothing.
  while (!rest.empty()) {
    std::string line;
    bool consumed = false;
    size_t sep = separator.empty() ? std::string::npos : rest.find(separator);
    // An existing break within reach comes first, since a blank further on would otherwise be
    // chosen and leave the break inside a line.
    if (sep != std::string::npos && sep <= w) {
      line = rest.substr(0, sep);
      rest.erase(0, sep + separator.size());
      consumed = true;
    } else if (rest.size() <= w) {
      line = rest;
      rest.clear();
    } else {
      // The search includes position w, so a word of exactly w characters followed by a blank
      // stays whole: "hello world foo" at width 5 becomes the lines "hello", "world" and "foo".
      size_t blank = rest.find_last_of(' ', w);
      if (blank != std::string::npos) {
        line = rest.substr(0, blank);
        rest.erase(0, blank + 1);
        consumed = true;
      } else {
        line = rest.substr(0, w);
        rest.erase(0, w);
      }
    }
    out += line;
    // A cut that swallowed a separator or blank still writes a separator when nothing follows, so
    // "hello " at width 5 ends with one.
    if (!rest.empty() || consumed) out += separator;
  }
  return out;
}

// Empty pieces are kept: "a,,b" gives three, and an empty text gives one empty piece. The text
// must not be an element of pieces, which is cleared first.
void splittext(const std::string& text, std::vector<std::string>& pieces, char separator) {
  pieces.clear();
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      pieces.push_back(text.substr(start));
      return;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::vector<std::string> splittext(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  splittext(text, pieces, separator);
  return pieces;
}

int textwidthpx(const std::string& text) {
  size_t longest = 0, start = 0;
  for (;;) {
    size_t at = text.find('\n', start);
    size_t len = (at == std::string::npos ? text.size() : at) - start;
    if (len > longest) longest = len;
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return static_cast<int>(longest) * 8;
}

std::string lowercase(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string uppercase(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// ---- Masks ----

namespace {

char foldcase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Iterative match with backtracking to the most recent "*" only: linear in
// practice. A "*" not at the mask's end takes at least `least` characters.
bool wildmatch(const std::string& name, const std::string& mask, size_t least, bool fold) {
  const size_t nn = name.size(), mm = mask.size();
  size_t n = 0, m = 0;
  size_t resume = std::string::npos;  // mask position just after the most recent "*"
  size_t taken = 0;                   // name position where that "*" stopped taking characters
  auto same = [fold](char a, char b) { return fold ? foldcase(a) == foldcase(b) : a == b; };
  while (n < nn) {
    if (m < mm && mask[m] == '*') {
      if (m + 1 == mm) return true;  // a last "*" takes the rest
      resume = ++m;
      n = taken = n + least;
    } else if (m < mm && (mask[m] == '?' || same(mask[m], name[n]))) {
      ++n;
      ++m;
    } else if (resume != std::string::npos) {
      n = ++taken;  // let the "*" take one character more
      m = resume;
    } else {
      return false;
    }
  }
  while (m < mm && mask[m] == '*') ++m;
  // With the name used up, the mask matches only if nothing but "*" was left in it.
  return m == mm;
}

}  // namespace

bool wildcardmatch(const std::string& name, const std::string& mask, MaskRule rule) {
  if (mask.empty()) return true;
  if (rule == MaskRule::lumpnames) return wildmatch(name, mask, 1, false);
  // The full mask goes first. For "README" and "read*.*" it fails for want of a dot, then the
  // shortened mask "read*" matches.
  if (wildmatch(name, mask, 0, true)) return true;
  // "name.*" also matches a name with no extension at all.
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
    return wildmatch(name, mask.substr(0, mask.size() - 2), 0, true);
  return false;
}

// ---- Paths ----

std::string startfolder;

namespace {
void normaliseseparators(std::string& path) {
  for (char& c : path)
    if (c == '\\') c = '/';
}
}  // namespace

// A plain non-const string variable selects this overload, so the caller's path changes without
// any sign at the call. Running it first also alters what folderpart gives: "a/b/" becomes "a/b",
// whose folder is "a" instead of "a/b".
std::string filepart(std::string& path) {
  normaliseseparators(path);
  if (!path.empty() && path.back() == '/') path.pop_back();
  size_t at = path.rfind('/');
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string filepart(const std::string& path) {
  // The copy is not const, so the call below reaches the modifying overload instead of this one
  // again.
  std::string copy = path;
  return filepart(copy);
}

std::string folderpart(std::string& path) {
  normaliseseparators(path);
  size_t at = path.rfind('/');
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string folderpart(const std::string& path) {
  std::string copy = path;
  return folderpart(copy);
}

std::string dropextension(const std::string& path) {
  size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string extensionof(const std::string& path) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return "";
  // A separator after the dot means the dot belongs to a folder name, as in "a.b/c", which has no
  // extension.
  if (path.find_first_of("/\\", dot) != std::string::npos) return "";
  return path.substr(dot + 1);
}

int isabsolutepath(const std::string& path) { return (!path.empty() && path[0] == '/') ? -1 : 0; }

// The parts are only joined; "." and ".." stay in the result.
std::string absolutepath(const std::string& path, int addseparator) {
  std::string out = isabsolutepath(path) ? path : joinpath(startfolder, path);
  if (addseparator && (out.empty() || out.back() != '/')) out += '/';
  return out;
}

std::string joinpath(const std::string& folder, const std::string& name) {
  // Without this a bare name would gain a leading "/" and turn into an absolute path.
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// ---- Arrays ----

void addtostringarray(std::vector<std::string>& array, const std::string& text) { array.push_back(text); }
void addtointarray(std::vector<int>& array, int value) { array.push_back(value); }

int findinintarray(const std::vector<int>& array, int value) {
  for (size_t i = 0; i < array.size(); ++i)
    if (array[i] == value) return static_cast<int>(i);
  return -1;
}

// An index below -1 changes nothing, and neither does an empty array, whose last index works out
// as -1.
void fillarray(std::vector<int>& array, int lastindex, int value) {
  if (lastindex == -1 || lastindex >= static_cast<int>(array.size()))
    lastindex = static_cast<int>(array.size()) - 1;
  for (int i = 0; i <= lastindex; ++i) array[static_cast<size_t>(i)] = value;
}

// Earlier contents of the first count entries are overwritten, not used as a starting order;
// entries beyond count stay. Keys 3, 1, 2 build the list as 0, then 1 0, then 1 2 0.
void insertionsortindices(std::vector<int>& indices, int count, const std::function<int(int)>& key) {
  if (count <= 0) count = static_cast<int>(indices.size());
  if (static_cast<int>(indices.size()) < count) indices.resize(static_cast<size_t>(count));
  std::vector<int> keys(static_cast<size_t>(count));
  // Each key is read once beforehand, so the accessor is not called again during the comparisons.
  for (int i = 0; i < count; ++i) keys[static_cast<size_t>(i)] = key(i);
  for (int i = 0; i < count; ++i) {
    int j = i;
    // Move left only past strictly greater keys: equal keys keep their order.
    while (j > 0 && keys[static_cast<size_t>(indices[static_cast<size_t>(j - 1)])] > keys[static_cast<size_t>(i)]) {
      indices[static_cast<size_t>(j)] = indices[static_cast<size_t>(j - 1)];
      --j;
    }
    indices[static_cast<size_t>(j)] = i;
  }
}

void insertionsortindices(std::vector<int>& indices, const std::vector<int>& keys, int count) {
  if (count <= 0) count = static_cast<int>(indices.size());
  if (count > static_cast<int>(keys.size())) count = static_cast<int>(keys.size());
  insertionsortindices(indices, count, [&](int i) { return keys[static_cast<size_t>(i)]; });
}

// The length of text sets how many bytes are read, so it must be sized beforehand; characters past
// the array's end keep their old value. An element of 0x4241 gives "A", then "B".
void textfromints(const std::vector<int>& array, int byteoffset, std::string& text) {
  if (byteoffset < 0) return;
  const size_t limit = array.size() * 2;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t k = static_cast<size_t>(byteoffset) + i;
    if (k >= limit) break;
    unsigned word = static_cast<unsigned>(array[k / 2]);
    text[i] = static_cast<char>((k % 2 == 0 ? word : word >> 8) & 0xFF);
  }
}

void textintoints(const std::string& text, std::vector<int>& array, int byteoffset) {
  if (byteoffset < 0) return;
  const size_t limit = array.size() * 2;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t k = static_cast<size_t>(byteoffset) + i;
    if (k >= limit) break;
    int& e = array[k / 2];
    unsigned code = static_cast<unsigned char>(text[i]);
    if (k % 2 == 0) {
      // An even byte replaces the whole element, which clears its high byte; a text ending here
      // leaves that at 0.
      e = static_cast<int>(code);
    } else {
      unsigned w = (static_cast<unsigned>(e) & 0xFFu) | (code << 8);
      // The finished pair is taken as a signed 16-bit number: low byte 0 with high byte 0xFF
      // becomes -256.
      e = static_cast<int16_t>(static_cast<uint16_t>(w));
    }
  }
}

// ---- String cache ----

std::string lookupcachedstring(std::vector<IntStringEntry>& cache, int key, const std::string& source) {
  if (cache.empty()) return "";
  if (cache[0].value != source) {
    cache[0].value = source;
    cache[0].key = 0;
    for (size_t i = 1; i < cache.size(); ++i) cache[i] = {kEmptyCacheKey, ""};
  }
  for (size_t i = 1; i < cache.size(); ++i)
    if (cache[i].key == key) return cache[i].value;
  return "";
}

// The key is not looked for first, so this belongs after a miss: a second entry for the same key
// would stay hidden behind the one in the lower slot.
void cachestring(std::vector<IntStringEntry>& cache, int key, const std::string& text) {
  // A cache needs entry 0 and at least one slot.
  if (cache.size() < 2) return;
  for (size_t i = 1; i < cache.size(); ++i) {
    if (cache[i].key == kEmptyCacheKey) {
      cache[i] = {key, text};
      return;
    }
  }
  int upper = static_cast<int>(cache.size()) - 1;
  int cursor = cache[0].key;
  // With all slots taken, the cursor picks the one to replace in turn: for three slots, 0, 1, 2, 3
  // lead to slots 1, 2, 3, 1. Adding upper covers a negative cursor, such as the kEmptyCacheKey a
  // fresh entry 0 holds.
  int slot = ((cursor % upper) + upper) % upper + 1;
  cache[static_cast<size_t>(slot)] = {key, text};
  cache[0].key = slot;
}

void uncachestring(std::vector<IntStringEntry>& cache, int key) {
  for (size_t i = 1; i < cache.size(); ++i) {
    if (cache[i].key == key) {
      // The freed slot is filled again before cachestring replaces any occupied one; the cursor
      // does not move.
      cache[i] = {kEmptyCacheKey, ""};
      return;
    }
  }
}
