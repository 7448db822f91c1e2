/*
 * Pins the results of helpers for numbers, text, name masks, paths, arrays and a string cache,
 * mostly by running a table of inputs and wanted results through one loop that labels a failure
 * with its input. Random results are made repeatable in two ways: by a fixed seed for the
 * generator, or by a ScriptedDraws object that supplies the draws while it is in scope. The
 * generator and startfolder are global state, so the tests that depend on them set them first, and
 * the path test puts startfolder back at its end.
 */
#include "base/utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "scripteddraws.h"

namespace {

TEST(Numbers, ClampAndWrap) {
  EXPECT_EQ(clampint(5, 10, 3), 3);  // upper bound wins
  // With crossed bounds the upper test comes first and the lower one applies only to a value that
  // passed it: 5 is above 3 and becomes 3, while 1 is not and is raised to 10.
  EXPECT_EQ(clampint(1, 10, 3), 10);
  EXPECT_EQ(clampint(-4, -2, 2), -2);
  EXPECT_EQ(clampint(7, 0, 9), 7);
  EXPECT_DOUBLE_EQ(clampfloat(5.5, 10, 3), 3);
  EXPECT_DOUBLE_EQ(clampfloat(0.25, 0, 1), 0.25);
  EXPECT_EQ(greaterof(3, 8), 8);
  EXPECT_EQ(lesserof(3, 8), 3);

  struct Case { int value, low, high, step, want; };
  // The size of the range, high - low + 1, is added or taken off once: 250 + 10 = 260 less 256 is
  // 4, and 3 - 5 = -2 plus 256 is 254. A value far outside stays outside, as 100 + 1 = 101 less 10
  // is 91. In the last row neither the sum nor the range size fits in an int.
  const Case cases[] = {
      {250, 0, 255, 10, 4},  {3, 0, 255, -5, 254}, {100, 0, 9, 1, 91},
      {9, 0, 9, 1, 0},       {0, 0, 9, -1, 9},     {5, 1, 5, 0, 5},
      {INT_MAX, 0, INT_MAX, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wraprange(c.value, c.low, c.high, c.step), c.want)
        << c.value << " " << c.low << " " << c.high << " " << c.step;
}

TEST(Numbers, RoundingHalvesToEvenAndSaturating) {
  // A tie goes to the even neighbour on both sides of zero, so 1.5 and 2.5 both give 2. Results
  // beyond an int stop at its limits, infinity included, and NaN gives 0.
  const struct { double v; int want; } cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},        {-0.5, 0},       {-1.5, -2},        {2.4999, 2},
      {1e12, INT_MAX},        {-1e12, INT_MIN}, {2147483647.5, INT_MAX},           {std::nan(""), 0},
      {std::numeric_limits<double>::infinity(), INT_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(roundhalfeven(c.v), c.want) << c.v;
  // The operand is widened before the 1 is added, so the sum itself does not overflow and
  // saturate32 receives a value one past the limit.
  EXPECT_EQ(saturate32(int64_t{INT_MAX} + 1), INT_MAX);
  EXPECT_EQ(saturate32(int64_t{INT_MIN} - 1), INT_MIN);
  EXPECT_EQ(saturate32(-7), -7);
}

TEST(Numbers, RandVarianceStaysInRange) {
  seedrandom(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = randvariance(100, 60);  // c = 60: 40..159
    // The spread reaches 60 percent of the base to either side with the top end left out: 100 - 60
    // = 40 up to 100 + 60 - 1 = 159.
    ASSERT_GE(v, 40);
    ASSERT_LE(v, 159);
    seen.insert(v);
  }
  // The range holds 120 different values, so 2000 draws that spread over it evenly reach well over
  // 100 of them; a generator stuck on a few values fails here.
  EXPECT_GT(seen.size(), 100u);
  EXPECT_EQ(randvariance(7, 0), 7);
  // c = 2.5 rounds to even: 2, so 8..11.
  for (int i = 0; i < 200; ++i) {
    int v = randvariance(10, 25);
    ASSERT_GE(v, 8);
    ASSERT_LE(v, 11);
  }
  for (int i = 0; i < 1000; ++i) ASSERT_LT(randomunit(), 1.0);
}

// A scripted draw answers every routine that draws, brought inside [0, 1);
// past the script, and once it is removed, the seeded generator draws again.
TEST(Numbers, RandomDrawsFollowAnInstalledSource) {
  // Each want follows from scaling the draw and cutting the fraction: 0.9999 * 12 = 11.9988 gives
  // 11, and for the variance 40 + 0.9999 * 120 = 159.988 gives 159. A draw of 1.5 is first brought
  // just below 1, so randomint(10) gives 9 and not 10.
  const struct {
    const char* what;
    double draw;
    // Returning double lets the routines that give an int share one table with randomunit.
    std::function<double()> use;
    double want;
  } cases[] = {
      {"unit", 0.25, randomunit, 0.25},
      {"int", 0.5, [] { return randomint(12); }, 6},
      {"int, last", 0.9999, [] { return randomint(12); }, 11},
      {"variance, lowest", 0.0, [] { return randvariance(100, 60); }, 40},
      {"variance, highest", 0.9999, [] { return randvariance(100, 60); }, 159},
      {"one and above", 1.5, [] { return randomint(10); }, 9},
      {"below zero", -2.0, [] { return randomint(10); }, 0},
      {"not a number", std::nan(""), [] { return randomint(10); }, 0},
  };
  for (const auto& c : cases) {
    ScriptedDraws draws({c.draw});
    EXPECT_EQ(c.use(), c.want) << c.what;
    // Each routine must take exactly one draw, because longer scripts in other tests count on the
    // position of each draw.
    EXPECT_EQ(draws.used(), 1) << c.what;
    EXPECT_FALSE(draws.overran()) << c.what;
  }
  seedrandom(11);
  const double first = randomunit(), second = randomunit();
  seedrandom(11);
  {
    ScriptedDraws draws({0.75});
    EXPECT_EQ(randomunit(), 0.75);
    EXPECT_EQ(randomunit(), first);  // the script is used up
    EXPECT_TRUE(draws.overran());
  }
  // The scripted 0.75 took nothing from the generator. Only the draw past the script did, and it
  // returned first, so the next one has to be second.
  EXPECT_EQ(randomunit(), second);
}

TEST(Texts, TextIsInt) {
  struct Case { const char* text; int want; };
  // The answer is -1 for yes and 0 for no. Blanks are accepted in front but not behind, a plus
  // sign is refused, and the number must fit in 32 bits, so 2147483647 passes and 2147483648 does
  // not.
  const Case cases[] = {
      {"0", -1},   {"-12", -1},  {" 7", -1},  {"+5", -1}, {"007", -1},
      {"00", 0},   {"12a", 0},   {"7 ", 0},   {"", 0},    {"-", 0},
      {"-0", 0},   {"a1", 0},    {" ", 0},
      {"2147483647", -1}, {"-2147483648", -1},
      {"2147483648", 0}, {"-2147483649", 0}, {"99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(textisint(c.text), c.want) << "'" << c.text << "'";
}

TEST(Texts, TextToInt) {
  struct Case { const char* text; int want; };
  // The fallback is 9 so that it can be told from a parsed 0. Text with anything after the digits,
  // a plus sign or a value beyond an int takes the fallback, while a lone minus gives 0.
  const Case cases[] = {
      {"-", 0},    {" 42", 42}, {"4 2", 9}, {"", 9},     {"   ", 9},
      {"-17", -17}, {"+5", 9},  {"42 ", 9}, {"0x10", 9}, {"--1", 9},
      {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
      {"2147483648", 9}, {"123456789012345678901234", 9},
  };
  for (const auto& c : cases) EXPECT_EQ(texttoint(c.text, 9), c.want) << "'" << c.text << "'";
}

TEST(Texts, SmallFormatters) {
  EXPECT_EQ(padright("abc", ".", 5), "abc..");
  // Text longer than the width is cut to it, while the width only says when to stop adding fill:
  // "a" plus "xy" is 3 long, still under 4, so one more "xy" makes 5.
  EXPECT_EQ(padright("abcdef", ".", 3), "abc");
  EXPECT_EQ(padright("a", "xy", 4), "axyxy");  // a long fill may overshoot
  // An empty fill can never reach the width, so padding has to end without it.
  EXPECT_EQ(padright("a", "", 4), "a");
  EXPECT_EQ(spacesignstr(5), " 5");
  EXPECT_EQ(spacesignstr(0), " 0");
  EXPECT_EQ(spacesignstr(-5), "-5");
  EXPECT_EQ(numberordefault(-1, "none"), "none");
  EXPECT_EQ(numberordefault(3, "none"), "3");
  std::vector<std::string> names = {"zero", "one"};
  EXPECT_EQ(arraytextornumber(1, names), "one");
  EXPECT_EQ(arraytextornumber(2, names), "2");
  EXPECT_EQ(arraytextornumber(-1, names), "-1");
  EXPECT_EQ(choosestring(-1, "a", "b"), "a");
  // The first text is chosen by -1, the value the yes-or-no helpers here return for yes, and the
  // second by 0.
  EXPECT_EQ(choosestring(0, "a", "b"), "b");
  EXPECT_EQ(choosebysign(-3, "n", "z", "p"), "n");
  EXPECT_EQ(choosebysign(0, "n", "z", "p"), "z");
  EXPECT_EQ(choosebysign(3, "n", "z", "p"), "p");
  EXPECT_EQ(zerotextornumber(0, "none", 1), "none");
  // The last argument is added to a number that is not zero before it is written: 4 + 1 = 5.
  EXPECT_EQ(zerotextornumber(4, "none", 1), "5");
  EXPECT_EQ(escapechars("a\"b\\c", "\"\\"), "a\\\"b\\\\c");
  EXPECT_EQ(dropchars("hello world", "lo"), "he wrd");
  EXPECT_EQ(keepchars("a1b2c3", "0123456789"), "123");
  EXPECT_EQ(trimtrailingspace("No video device\r\n"), "No video device");
  EXPECT_EQ(trimtrailingspace(" two  words \t\v\f "), " two  words");
  EXPECT_EQ(trimtrailingspace("\r\nline"), "\r\nline") << "only the end is trimmed";
  EXPECT_EQ(trimtrailingspace(" \r\n"), "");
  // The widest line counts, at 8 pixels a character: "abcd" is 4 * 8 = 32. The line break adds no
  // width.
  EXPECT_EQ(textwidthpx("ab\nabcd\n"), 32);
  EXPECT_EQ(textwidthpx(""), 0);
}

TEST(Texts, FormatSeconds) {
  struct Case { int s; const char* pattern; const char* want; };
  // Capital letters give the part of a clock reading in two digits, small ones the whole time in
  // that unit: 3725 seconds is 01:02:05, but also 62 minutes. Hours do not wrap at 24. An unknown
  // letter after the percent sign is dropped with it, and so is a percent sign at the end.
  const Case cases[] = {
      {3725, "%H:%M:%S", "01:02:05"}, {3725, "%m min", "62 min"},
      {3725, "%h h %s s", "1 h 3725 s"}, {36000 * 4, "%H", "40"},
      {5, "100%%", "100%"}, {5, "a%qb", "ab"}, {5, "end%", "end"},
      {59, "%M:%S", "00:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatseconds(c.s, c.pattern), c.want) << c.pattern;
}

TEST(Texts, RotateCharsWrapsAnyShift) {
  std::string text = "\x01\x7f\xfe";
  for (int n : {1, 255, 256, 257, 1000, -1, -257, -1000, INT_MAX, INT_MIN}) {
    std::string r = rotatechars(text, n);
    // A remainder in C++ keeps the sign of its dividend, so 256 is added and the remainder taken
    // again: -257 gives -1, then 255. That is the shift rotatechars must apply.
    int shift = static_cast<int>(((static_cast<long long>(n) % 256) + 256) % 256);
    for (size_t i = 0; i < text.size(); ++i)
      EXPECT_EQ(static_cast<unsigned char>(r[i]), (static_cast<unsigned char>(text[i]) + shift) % 256) << n;
  }
  // 300 shifts by 44 and -300 by 212, which together make 256, a full turn.
  EXPECT_EQ(rotatechars(rotatechars("Secret", 300), -300), "Secret");
}

TEST(Texts, WrapText) {
  struct Case { const char* text; int width; const char* want; };
  // A line breaks at the last blank that fits and the separator replaces that blank; a word longer
  // than the width is cut at the width. A break already in the text starts the count again, so
  // "ab\ncdefgh" at 3 cuts only the second line.
  const Case cases[] = {
      {"aaa bbb ccc", 7, "aaa bbb\nccc"},
      {"aaa bbb ccc", 3, "aaa\nbbb\nccc"},
      {"abcdefgh", 3, "abc\ndef\ngh"},
      {"short\n", 10, "short\n"},          // fits: unchanged
      {"ab\ncdefgh", 3, "ab\ncde\nfgh"},
      {"abcd\n", 3, "abc\nd\n"},           // ends in the separator
      {"abc defg ", 4, "abc\ndefg\n"},     // last break on a blank
      {"abc", 0, "a\nb\nc"},               // widths below 1 still end
      {"abc", -5, "a\nb\nc"},
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(wraptext(c.text, c.width, "\n"), c.want) << c.text << " w" << c.width;
}

TEST(Texts, SplitText) {
  struct Case { const char* text; std::vector<std::string> want; };
  const Case cases[] = {
      {"a,b,c", {"a", "b", "c"}}, {"abc", {"abc"}}, {"a,", {"a", ""}},
      {"", {""}}, {",,", {"", "", ""}},
  };
  for (const auto& c : cases) {
    // The array starts with more pieces than any row wants, so leftovers from an earlier split
    // would show. Text with n separators gives n + 1 pieces, and empty text gives one empty piece.
    std::vector<std::string> pieces = {"old", "stuff", "here", "more"};
    splittext(c.text, pieces, ',');
    EXPECT_EQ(pieces, c.want) << c.text;
  }
}

TEST(Masks, LumpNameRule) {
  struct Case {
    const char* name;
    const char* mask;
    bool result;
  };
  // A star with more mask after it must stand for at least one character, which is why ".rpg"
  // fails "*.rpg", while a star at the end may stand for none. Matching has to try again when a
  // first fit fails: in "aXbXb" against "a*b" the first b is not the last character. Case counts,
  // and an empty mask matches everything.
  const Case cases[] = {
      {"anything", "", true},     {"", "", true},           {"a", "a*", true},
      {"abc", "a*", true},        {"x.rpg", "*.rpg", true}, {".rpg", "*.rpg", false},
      {"axb", "a*b", true},       {"axxb", "a*b", true},    {"ab", "a*b", false},
      {"abc", "a?c", true},       {"ac", "a?c", false},     {"abcd", "abc", false},
      {"abc", "abcd", false},     {"abc", "ABC", false},    {"a.b.c", "*.c", true},
      {"aXbXb", "a*b", true},     {"abab.gen", "*b.gen", true}, {"foo.gen", "*.g?n", true},
      {"foo.gen", "*.map", false}, {"x", "*", true},        {"", "*", true},
      {"ab", "a**", true},        {"", "a", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcardmatch(c.name, c.mask, MaskRule::lumpnames), c.result) << c.name << " vs " << c.mask;
}

TEST(Masks, FileNameRule) {
  struct Case { const char* name; const char* mask; bool want; };
  // Here case is ignored, a star may stand for nothing, and a final ".*" also accepts a name
  // without a dot. The mask must still cover the whole name, so "game.rpgdir" fails "*.rpg".
  const Case cases[] = {
      {"game.rpg", "*.rpg", true},   {"GAME.RPG", "*.rpg", true},
      {"game.rpgdir", "*.rpg", false}, {"readme", "*.*", true},
      {"a.b.c", "*.*", true},        {"x.tmp", "?.tmp", true},
      {"xy.tmp", "?.tmp", false},    {"map12_n.tmp", "map*_n.tmp", true},
      {"anything", "", true},        {"abc", "a*b*c*", true},
      {"abc", "a*b", false},         {"song3", "song?.*", true},
  };
  for (const auto& c : cases) EXPECT_EQ(wildcardmatch(c.name, c.mask, MaskRule::filenames), c.want) << c.name << " ~ " << c.mask;
}

TEST(Paths, FilepartNormalisesCallersText) {
  // The path is a named variable because filepart changes the text it is given: backslashes become
  // slashes and a slash at the end is removed.
  std::string p = "C:\\games\\x.rpg";
  EXPECT_EQ(filepart(p), "x.rpg");
  EXPECT_EQ(p, "C:/games/x.rpg");
  std::string q = "/home/me/games/";
  EXPECT_EQ(filepart(q), "games");
  EXPECT_EQ(q, "/home/me/games");
  std::string r = "a\\b/c.txt";
  EXPECT_EQ(folderpart(r), "a/b");
  EXPECT_EQ(r, "a/b/c.txt");
}

TEST(Paths, PathPieces) {
  struct Case { const char* path; const char* file; const char* folder; const char* noext; const char* ext; };
  const Case cases[] = {
      {"x.rpg", "x.rpg", "", "x", "rpg"},
      {"/my.folder/file", "file", "/my.folder", "/my", ""},
      {"/a/b/c.tar.gz", "c.tar.gz", "/a/b", "/a/b/c.tar", "gz"},
      {"noext", "noext", "", "noext", ""},
      {"/top.rpg", "top.rpg", "", "/top", "rpg"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    // A temporary takes those changes here, so only the returned piece is compared.
    EXPECT_EQ(filepart(std::string(c.path)), c.file) << c.path;
    EXPECT_EQ(folderpart(std::string(c.path)), c.folder) << c.path;
    EXPECT_EQ(dropextension(c.path), c.noext) << c.path;
    EXPECT_EQ(extensionof(c.path), c.ext) << c.path;
  }
}

TEST(Paths, AbsolutePath) {
  // The checks use EXPECT, which carries on after a failure, so the line that restores startfolder
  // is still reached.
  std::string saved = startfolder;
  startfolder = "/start";
  EXPECT_EQ(isabsolutepath("/x"), -1);
  EXPECT_EQ(isabsolutepath("x/y"), 0);
  EXPECT_EQ(isabsolutepath(""), 0);
  EXPECT_EQ(absolutepath("logs"), "/start/logs");
  // A second argument other than 0 asks for a slash at the end, which is not doubled when the path
  // already has one.
  EXPECT_EQ(absolutepath("logs", 1), "/start/logs/");
  EXPECT_EQ(absolutepath("/var/log/", 1), "/var/log/");
  EXPECT_EQ(absolutepath("/var/log", 0), "/var/log");
  startfolder = "/start/";
  EXPECT_EQ(absolutepath("a"), "/start/a");
  startfolder = saved;
  EXPECT_EQ(joinpath("", "n"), "n");
  EXPECT_EQ(joinpath("/", "n"), "/n");
}

TEST(Arrays, GrowFindFill) {
  std::vector<int> a;
  addtointarray(a, 4);
  addtointarray(a, 9);
  addtointarray(a, 4);
  EXPECT_EQ(findinintarray(a, 4), 0);
  EXPECT_EQ(findinintarray(a, 9), 1);
  EXPECT_EQ(findinintarray(a, 5), -1);
  // The second argument is the last index to fill, not a count: 1 fills elements 0 and 1. With -1
  // the whole array is filled.
  fillarray(a, 1, 0);
  EXPECT_EQ(a, (std::vector<int>{0, 0, 4}));
  fillarray(a, -1, 7);
  EXPECT_EQ(a, (std::vector<int>{7, 7, 7}));
  fillarray(a, 100, 1);  // never past the end
  EXPECT_EQ(a, (std::vector<int>{1, 1, 1}));
  std::vector<std::string> s;
  addtostringarray(s, "x");
  EXPECT_EQ(s, (std::vector<std::string>{"x"}));
}

TEST(Arrays, InsertionSortIndicesIsStable) {
  std::vector<int> idx(4);
  insertionsortindices(idx, std::vector<int>{5, 3, 5, 1});
  EXPECT_EQ(idx, (std::vector<int>{3, 1, 0, 2}));

  struct Rec { int a; int key; };
  std::vector<Rec> recs = {{0, 2}, {0, -1}, {0, 2}, {0, 0}, {0, -1}};
  std::vector<int> idx2(5);
  // The member pointer picks the sort key from each record. Keys 2, -1, 2, 0, -1 give 1 and 4
  // first, then 3, then 0 and 2, with equal keys in their old order.
  insertionsortindices(idx2, recs, &Rec::key);
  EXPECT_EQ(idx2, (std::vector<int>{1, 4, 3, 0, 2}));

  // A count beyond the keys is bounded by the key storage.
  std::vector<int> idx3(10, -9);
  insertionsortindices(idx3, std::vector<int>{2, 1}, 10);
  EXPECT_EQ(idx3[0], 1);
  EXPECT_EQ(idx3[1], 0);
}

TEST(Arrays, TextAndIntsRoundTripWithinBounds) {
  std::vector<int> words(3, 0);
  // Each element holds two characters, low byte first, and the start counts bytes. Byte 1 is the
  // high half of element 0, so A goes there and B and C share element 1.
  textintoints("ABCDE", words, 1);
  EXPECT_EQ(words[0] & 0xFF00, 'A' << 8);
  EXPECT_EQ(words[1], 'B' | ('C' << 8));
  EXPECT_EQ(words[2], 'D' | ('E' << 8));
  // The length of this string decides how many bytes textfromints reads, so it must be sized
  // beforehand.
  std::string back(5, ' ');
  textfromints(words, 1, back);
  EXPECT_EQ(back, "ABCDE");

  // A high byte of 0x80 or more sign-extends the element.
  std::vector<int> w(1, 0);
  textintoints(std::string("\x01\xff", 2), w, 0);
  EXPECT_EQ(w[0], -255);  // 0xFF01 as a signed 16-bit value

  // Both stop at the end of the array instead of running past it.
  std::vector<int> small(1, 0);
  // One element has two bytes, and starting at byte 1 leaves room for W alone.
  textintoints("WXYZ", small, 1);
  EXPECT_EQ(small.size(), 1u);
  EXPECT_EQ((small[0] >> 8) & 0xFF, 'W');
  std::string t = "....";
  textfromints(small, 1, t);
  EXPECT_EQ(t, "W...");
  textfromints(small, 50, t);
  EXPECT_EQ(t, "W...");
  textintoints("Q", small, -3);
  EXPECT_EQ((small[0] >> 8) & 0xFF, 'W');
}

TEST(StringCache, RoundRobinWhenFull) {
  // Element 0 keeps the source and no cached string, so four elements can hold three strings.
  std::vector<IntStringEntry> cache(4);
  EXPECT_EQ(lookupcachedstring(cache, 1, "src"), "");
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(cache[i].key, kEmptyCacheKey);
  cachestring(cache, 1, "one");
  cachestring(cache, 2, "two");
  cachestring(cache, 3, "three");
  // A hit does not protect its slot. Replacement goes by turn, so "four" takes slot 1 and "five"
  // takes slot 2, where this key was.
  EXPECT_EQ(lookupcachedstring(cache, 2, "src"), "two");
  cachestring(cache, 4, "four");
  EXPECT_EQ(cache[1].key, 4);
  cachestring(cache, 5, "five");
  EXPECT_EQ(cache[2].key, 5);
  EXPECT_EQ(lookupcachedstring(cache, 3, "src"), "three");
  uncachestring(cache, 3);
  EXPECT_EQ(lookupcachedstring(cache, 3, "src"), "");
  cachestring(cache, 6, "six");  // reuses the emptied slot
  EXPECT_EQ(cache[3].key, 6);
  // A new source empties every slot.
  EXPECT_EQ(lookupcachedstring(cache, 6, "other"), "");
  EXPECT_EQ(cache[0].value, "other");
}

TEST(StringCache, AFreshCacheIsEmptyWhateverTheSource) {
  std::vector<IntStringEntry> cache(3);
  // 0 is an ordinary key, so an entry that was never filled must not pass for it.
  EXPECT_EQ(lookupcachedstring(cache, 0, ""), "");
  cachestring(cache, 0, "zero");
  cachestring(cache, 1, "one");
  EXPECT_EQ(cache[1].key, 0);
  EXPECT_EQ(cache[2].key, 1);
  EXPECT_EQ(lookupcachedstring(cache, 0, ""), "zero");
}

TEST(StringCache, CachesWithoutSlotsAreHarmless) {
  std::vector<IntStringEntry> none;
  EXPECT_EQ(lookupcachedstring(none, 1, "s"), "");
  cachestring(none, 1, "x");
  uncachestring(none, 1);
  EXPECT_TRUE(none.empty());
  std::vector<IntStringEntry> headonly(1);
  EXPECT_EQ(lookupcachedstring(headonly, 1, "s"), "");
  cachestring(headonly, 1, "x");  // upper bound 0: nothing to store in
  EXPECT_EQ(headonly.size(), 1u);
  EXPECT_EQ(lookupcachedstring(headonly, 1, "s"), "");
}

}  // namespace
