// Texts in records, global texts, names and tag descriptions.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "base/debuglog.h"
#include "builder_general.h"
#include "builder_heroes.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"

namespace {

// Opens a built game as the work folder and logs into it.
std::string opengame(const GameBuilder& game, const std::string& name) {
  std::string folder = useasworkfolder(game, name);
  // The log goes into the game's own folder, where logtext() looks for it. logfolder is a global
  // and keeps this value after the test unless the test clears it.
  logfolder = folder;
  return folder;
}

// Returns the whole log so far, so a find() in it shows that a message was written at some point,
// not which call wrote it.
std::string logtext() {
  std::ifstream in(logfolder + "g_debug.txt", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

// A packed text is a length word followed by two characters to a word, low byte first: 0x6261 is
// "ab". The text returned is limited by the stored length, by max and by the end of the array,
// whichever is least. In the last case -0x3F3F is the 16-bit word 0xC0C1, which must give the
// bytes C1 and C0 despite its sign.
TEST(RecordTexts, ReadPacked) {
  struct Case {
    std::vector<int> arr;
    int offset, max;
    std::string text;
  } cases[] = {
      {{3, 0x6261, 0x0063}, 0, 10, "abc"},
      {{3, 0x6261, 0x0063}, 0, 2, "ab"},
      {{9, 0x6261}, 0, 20, "ab"},         // length past the array: cut
      {{-4, 0x6261}, 0, 20, ""},
      {{0, 2, 0x4241}, 1, 5, "AB"},
      {{2, 0x4241}, 5, 5, ""},            // offset outside
      {{2, 0x4241}, -1, 5, ""},
      {{2, -0x3F3F}, 0, 5, std::string("\xC1\xC0", 2)},  // sign-extended word
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readpackedstring(c.arr, c.offset, c.max), c.text);
    // The same words as 16-bit values must give the same text, so the two readers are held to one
    // behaviour.
    std::vector<int16_t> a16(c.arr.begin(), c.arr.end());
    EXPECT_EQ(readpackedstring16(a16, c.offset, c.max), c.text);
  }
}

TEST(RecordTexts, WritePacked) {
  std::vector<int> arr(12, 77);
  // The result is the offset plus the maximum length, 1 + 15 = 16, and not the index of the next
  // free word. The field itself takes the length word and 8 words for 15 characters, arr[1] to
  // arr[9]; what the text does not fill is set to 0.
  EXPECT_EQ(writepackedstring("abc", arr, 1, 15), 16);
  EXPECT_EQ(arr, (std::vector<int>{77, 3, 0x6261, 0x63, 0, 0, 0, 0, 0, 0, 77, 77}));
  // A text longer than the field keeps to the field's maximum.
  EXPECT_EQ(writepackedstring("abcdefghijklmnopq", arr, 1, 15), 16);
  EXPECT_EQ(arr[1], 15);
  EXPECT_EQ(readpackedstring(arr, 1, 16), "abcdefghijklmno");
  EXPECT_EQ(arr[10], 77);
  // Never past the array.
  std::vector<int> small(2, 77);
  writepackedstring("abcdef", small, 0, 30);
  // The length word holds the full 6 although only two characters fitted, so a reader has to check
  // against the array's end as well.
  EXPECT_EQ(small, (std::vector<int>{6, 0x6261}));
  std::vector<int16_t> a16(4, 5);
  EXPECT_EQ(writepackedstring16("xyz", a16, 0, 4), 4);
  // Four characters need two words after the length, so the last element keeps its 5.
  EXPECT_EQ(a16, (std::vector<int16_t>{3, 0x7978, 0x7A, 5}));
  EXPECT_EQ(readpackedstring16(a16, 0, 4), "xyz");
}

TEST(RecordTexts, Unpacked) {
  // Length 50 with max 20 reads 20 characters.
  std::vector<int> arr(30, 'x');
  arr[0] = 50;
  EXPECT_EQ(readunpackedstring(arr, 0, 20), std::string(20, 'x'));
  // Codes outside 0..255 are skipped; the gap is honoured.
  std::vector<int> g{3, 9, 'a', 300, 'c'};
  // With a gap of 1, element 1 is passed over and the three characters start at element 2. The 300
  // still uses up one of the three, which leaves "ac".
  EXPECT_EQ(readunpackedstring(g, 0, 10, 1), "ac");
  EXPECT_EQ(readunpackedstring(std::vector<int>{5, 'a'}, 0, 10), "a");
  EXPECT_EQ(readunpackedstring(std::vector<int>{-3, 'a'}, 0, 10), "");

  std::vector<int> w(8, 77);
  writeunpackedstring("hi", w, 1, 4, 1);
  // The length is at 1, the gap at 2 is left alone, and the four character places are 3 to 6. The
  // unused ones become 0, and element 7 lies outside the field.
  EXPECT_EQ(w, (std::vector<int>{77, 2, 77, 'h', 'i', 0, 0, 77}));
  writeunpackedstring("toolong", w, 1, 4, 1);
  EXPECT_EQ(w, (std::vector<int>{77, 4, 77, 't', 'o', 'o', 'l', 77}));
  EXPECT_EQ(readunpackedstring(w, 1, 4, 1), "tool");
  std::vector<int> edge(3, 77);
  writeunpackedstring("abcd", edge, 0, 4);
  // The stored length is 4 even though the array had room for only two characters.
  EXPECT_EQ(edge, (std::vector<int>{4, 'a', 'b'}));
}

TEST(RecordTexts, IntByteString) {
  // Here one element holds four characters, low byte first, so 0x64636261 is "abcd" and the fifth
  // character comes from the next element.
  std::vector<int> arr{5, 0x64636261, 0x65};
  EXPECT_EQ(intbytestring(arr), "abcde");
  arr[0] = 1000;  // bounded by the array: 8 bytes there
  EXPECT_EQ(intbytestring(arr).size(), 8u);
  EXPECT_EQ(intbytestring(arr, 2), "");   // length 0x65, no room after it
  EXPECT_EQ(intbytestring(arr, 3), "");
  arr[0] = -1;
  EXPECT_EQ(intbytestring(arr), "");
}

TEST(GlobalTexts, SlotsLengthsAndDefaults) {
  GameBuilder game;
  setglobaltext(game, 0, "Health");
  setglobaltext(game, 2, "");
  setglobaltext(game, 4, "Crit");
  // A slot is 11 bytes, a length and 10 characters. Slot 3 starts at 33 and its 11 characters fill
  // 34 to 44, where 44 is also slot 4's length byte. It has to be set after slot 4, which would
  // otherwise overwrite the last character.
  setglobaltext(game, 3, "Precision!!");  // runs on into slot 4's length byte
  game.lump(game.lumpname(".stt")).resize(60);  // slot 5's start: bytes 55..59
  Bytes& stt = game.lump(game.lumpname(".stt"));
  stt[55] = 200;  // a length past the end of the lump
  std::copy_n("Defn", 4, stt.begin() + 56);
  opengame(game, "globaltexts_slots");
  loadglobaltexts();
  ASSERT_EQ(globaltexts.size(), 60u);
  // A slot inside the lump with length 0 gives an empty text; only a slot the lump does not reach
  // gives the default. Slot 5 claims 200 characters but gets the 4 that remain. Id 1000000000
  // times 11 does not fit a 32-bit int, so it must be turned down without relying on that product.
  struct Case {
    int id;
    const char* def;
    int max;
    std::string text;
  } cases[] = {
      {0, "HP", 10, "Health"},  {0, "HP", 3, "Hea"},     {1, "MP", 10, ""},
      {2, "Atk", 10, ""},       {3, "Aim", 20, "Precision!!"},
      {3, "Aim", 5, "Preci"},   {5, "Def", 255, "Defn"}, {5, "Def", 2, "De"},
      {6, "Dog", 10, "Dog"},    {-1, "none", 10, "none"}, {1000000000, "big", 10, "big"},
      {0, "HP", -5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(getglobaltext(c.id, c.def, c.max), c.text);
  }
  // A lump of 56 bytes has no room for slot 5's text.
  stt.resize(56);
  opengame(game, "globaltexts_slots");
  // The texts are kept in globaltexts, so a changed lump is not seen until they are loaded again.
  loadglobaltexts();
  EXPECT_EQ(getglobaltext(5, "Def", 10), "Def");
}

TEST(GlobalTexts, StatNames) {
  GameBuilder game;
  setglobaltext(game, 0, "Life");
  setglobaltext(game, 1, "");  // an empty stat name stays empty
  // Slots the lump is too short for take their defaults.
  opengame(game, "globaltexts_stats");
  loadglobaltexts();
  std::vector<std::string> names{"old"};
  loadstatnames(names);
  // The single entry "old" is replaced, not added to. Slots 0 and 1 come from the lump, and the
  // other ten entries are defaults.
  EXPECT_EQ(names, (std::vector<std::string>{"Life", "", "Atk", "Aim", "Def", "Dog", "Mag", "Wil",
                                             "Speed", "Counter", "Focus", "HitX"}));
  // Slots 0..31 all present: entry order follows the id table.
  for (int id = 0; id < 32; ++id) setglobaltext(game, id, "t" + std::to_string(id));
  opengame(game, "globaltexts_stats");
  loadglobaltexts();
  loadstatnames(names);
  // The list position is not the slot number: entry 4 comes from slot 5, entry 6 from slot 29 and
  // the last entry from slot 4.
  EXPECT_EQ(names, (std::vector<std::string>{"t0", "t1", "t2", "t3", "t5", "t6", "t29", "t30", "t8",
                                             "t7", "t31", "t4"}));

  // A game without the lump gets the defaults, not the earlier game's texts.
  GameBuilder plain;
  opengame(plain, "globaltexts_none");
  // Loading without a lump has to drop the texts of the game before, or names[0] would still be
  // "t0".
  loadglobaltexts();
  loadstatnames(names);
  EXPECT_EQ(names[0], "HP");
  EXPECT_EQ(names[6], "Mag");
  EXPECT_FALSE(std::ifstream(gameprefix + ".stt"));  // reading creates nothing
}

TEST(Names, RecordNamesFromABuiltGame) {
  GameBuilder game;
  setmapnamerecord(game, 0, "Town");
  setmapnamerecord(game, 2, std::string(45, 'm'), 45);  // stored length over 39
  setattacknamerecord(game, 1, "Fireball");
  setenemynamerecord(game, 0, "Slime");
  setenemynamerecord(game, 3, "Sixteen-letters!");
  setitemnamerecord(game, 2, "Potion");
  setshopnamerecord(game, 1, "General Store");
  setsongnamerecord(game, 3, "Overworld Theme");
  setsfxnamerecord(game, 1, "Chime");
  opengame(game, "names_records");
  // The loaders run while this table is being built, so all the names have been read before the
  // first comparison. For songs, a second argument of -1 puts the number in front, which is why
  // the missing song 7 gives "7 " and not an empty text.
  struct Case {
    std::string got, expect;
  } cases[] = {
      {loadmapname(0), "Town"},
      {loadmapname(1), ""},
      {loadmapname(2), std::string(39, 'm')},
      {loadmapname(3), ""},  // past the end
      {loadmapname(-1), ""},
      {loadattackname(1), "Fireball"},
      {loadattackname(0), ""},
      {loadattackname(9), ""},
      {loadenemyname(0), "Slime"},
      {loadenemyname(3), "Sixteen-letters!"},
      {loaditemname(2), "Potion"},
      {loaditemname(-1), ""},
      {loadshopname(1), "General Store"},
      {loadsongname(-1, -1), "-none-"},
      {loadsongname(3, 0), "Overworld Theme"},
      {loadsongname(3, -1), "3 Overworld Theme"},
      {loadsongname(7, -1), "7 "},
      {loadsfxname(1), "Chime"},
      {loadsfxname(0), ""},
      {loadsfxname(-3), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expect);
}

TEST(Names, HeroNames) {
  GameBuilder game;
  HeroDef hero;
  hero.name = "Ayla";
  setherorecord(game, 1, hero);
  opengame(game, "names_heroes");
  gen.fill(0);
  // Hero 1 is the highest valid id, so -1 and 40 both fall outside and give an empty name.
  gen[genMaxHero] = 1;
  EXPECT_EQ(loadheroname(1), "Ayla");
  EXPECT_EQ(loadheroname(-1), "");
  EXPECT_EQ(loadheroname(40), "");
  logfolder.clear();
}

TEST(Names, MissingLumpsGiveEmptyNames) {
  GameBuilder game;
  opengame(game, "names_missing");
  EXPECT_EQ(loadmapname(4), "");
  EXPECT_NE(logtext().find("File not found loading record 4 from " + gameprefix + ".mn"),
            std::string::npos);
  EXPECT_EQ(loadattackname(0), "");
  EXPECT_EQ(loadsongname(2, 0), "");
  EXPECT_EQ(gettagname(5), "");
  // Without a browse lump the caller's own text comes back, while the other names are simply
  // empty.
  EXPECT_EQ(readbrowsename("Plain"), "Plain");
  logfolder.clear();
}

TEST(Names, SongNamesFollowTheStoredRecordSize) {
  // A game whose song records are 40 bytes: the stride is the stored size.
  GameBuilder game;
  // The third size is that of the song records, so song 1 starts at byte 40 and song 2 at byte 80.
  // A stride taken from the 30-character name limit would land inside another record.
  setbinsizes(game, {162, 84, 40, 34});
  setsongnamerecord(game, 0, "First", 40);
  setsongnamerecord(game, 1, "Second", 40);
  setsongnamerecord(game, 2, std::string(35, 's'), 40);  // longer than 30
  setsfxnamerecord(game, 1, "Boom");
  opengame(game, "names_songsize");
  EXPECT_EQ(loadsongname(0), "First");
  EXPECT_EQ(loadsongname(1), "Second");
  EXPECT_EQ(loadsongname(2), std::string(30, 's'));
  EXPECT_EQ(loadsfxname(1), "Boom");
}

TEST(Names, BrowseLongName) {
  struct Case {
    std::string name;
    int stored;
    std::string expect;
  } cases[] = {
      {"The Long Game", -1, "The Long Game"},
      {"", -1, "Fallback"},
      {std::string(38, 'x'), 60, std::string(38, 'x')},
      {"abc", 0, "Fallback"},
      {"abc", 0xFFFE, "Fallback"},  // a negative stored length
  };
  // The stored length decides whether there is a name: 0 gives the fallback even though "abc" is
  // in the record, and so does 0xFFFE, which is -2 as a signed word. A length of 60 is cut back to
  // the 38 characters of the field.
  for (const Case& c : cases) {
    GameBuilder game;
    setbrowsetext(game, c.name, "About it", c.stored);
    opengame(game, "names_browse");
    EXPECT_EQ(readbrowsename("Fallback"), c.expect);
  }
}

TEST(Tags, NamesAndDescriptions) {
  GameBuilder game;
  settagnamerecord(game, 7, "Met the king");
  settagnamerecord(game, 9, "  padded  ");
  opengame(game, "tags_names");
  // Tags 0, 1 and -1 have fixed answers that do not come from the lump. Other numbers are looked
  // up without their sign, so 7 and -7 share a name.
  EXPECT_EQ(gettagname(0), "");
  EXPECT_EQ(gettagname(1), "Never");
  EXPECT_EQ(gettagname(-1), "Always");
  EXPECT_EQ(gettagname(7), "Met the king");
  EXPECT_EQ(gettagname(-7), "Met the king");
  EXPECT_EQ(gettagname(8), "");
  EXPECT_EQ(gettagname(500), "");
  // The smallest int has no positive counterpart, so it cannot simply be negated to find its
  // record.
  EXPECT_EQ(gettagname(-2147483647 - 1), "");

  // A negative number is shown without its sign and as OFF. The bracket is left out when there is
  // no name, and blanks around a name are dropped inside it. In describetag, tag -1 takes neither
  // "zero" nor "one" and shows its usual name, and tag 0 ignores "x" and "y".
  struct Case {
    std::string got, expect;
  } cases[] = {
      {describetagcondition(0, "Tag"), "Tag 0=ON (N/A)"},
      {describetagcondition(-1, ""), "1=OFF (Unchangeable)"},
      {describetagcondition(1, "If"), "If 1=ON (Unchangeable)"},
      {describetagcondition(-7, "Tag"), "Tag 7=OFF (Met the king)"},
      {describetagcondition(9, ""), "9=ON (padded)"},
      {describetagcondition(8, "Tag"), "Tag 8=ON"},
      {describetag(1, "", "", "", ""), "1=ON (Never)"},
      {describetag(-1, "Set", "zero", "one", ""), "Set 1=OFF (Always)"},
      {describetag(0, "", "", "x", "y"), "0=ON"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expect);
  EXPECT_EQ(onofftext(-3), "OFF");
  EXPECT_EQ(onofftext(3), "ON");
}

TEST(Tags, SetTagNameKeepsOtherRecords) {
  GameBuilder game;
  settagnamerecord(game, 2, "Two");
  settagnamerecord(game, 3, "Three");
  std::string folder = opengame(game, "tags_set");
  Bytes before = readfilebytes(gameprefix + ".tmn");
  settagname("A name far longer than twenty", 2);
  settagname("Five", 5);
  settagname("Bad", -4);
  // Names are cut to 20 characters.
  EXPECT_EQ(gettagname(2), "A name far longer th");
  EXPECT_EQ(gettagname(3), "Three");
  EXPECT_EQ(gettagname(5), "Five");
  Bytes after = readfilebytes(gameprefix + ".tmn");
  // Tag 5 extends the lump from four records to six of 42 bytes each, 0 to 5.
  ASSERT_EQ(after.size(), 6u * 42);
  // The old lump ended with record 3, so this compares that one record, which lies between the two
  // that were written.
  EXPECT_TRUE(std::equal(before.begin() + 3 * 42, before.end(), after.begin() + 3 * 42));
  logfolder.clear();
}

TEST(TextHelpers, Poke8AndPeek8) {
  GameBuilder game;
  opengame(game, "texthelpers_poke");
  std::vector<int> arr{0x1234, 0};
  // Each element holds two bytes, low byte first, so this array has byte indexes 0 to 3.
  EXPECT_EQ(peek8bit(arr, 0), 0x34);
  EXPECT_EQ(peek8bit(arr, 1), 0x12);
  poke8bit(arr, 1, 0xAB);
  poke8bit(arr, 2, 300);  // keeps 44, logs the discarded 256
  EXPECT_EQ(arr, (std::vector<int>{0xAB34, 44}));
  EXPECT_NE(logtext().find("Warning: 300 is not an 8-bit number. Discarding bits: 256"),
            std::string::npos);
  // Index 4 is one past the end. Index -1 needs a check before it is halved, because -1 / 2 is 0
  // in C++ and would hit arr[0]. Refused writes change nothing, and refused reads give 0.
  for (int i : {4, -1, -2}) {
    poke8bit(arr, i, 1);
    EXPECT_EQ(peek8bit(arr, i), 0);
  }
  EXPECT_EQ(arr, (std::vector<int>{0xAB34, 44}));
  EXPECT_NE(logtext().find("Dang rotten poke8bit(array(1),4,1) out of range"), std::string::npos);
  EXPECT_NE(logtext().find("Dang rotten peek8bit(array(1),-1) out of range"), std::string::npos);
  std::vector<int> bits{0, 0x0004};
  // With 16 bits to a word, bit 18 is bit 2 of word 1, the one that 0x0004 sets. A set bit reads
  // as -1, not 1.
  EXPECT_EQ(readbool(bits, 0, 18), -1);
  EXPECT_EQ(readbool(bits, 1, 1), 0);
  logfolder.clear();
}

TEST(TextHelpers, BackslashCodes) {
  GameBuilder game;
  opengame(game, "texthelpers_backslash");
  // Bytes without a letter code are written as three decimal digits, so 0x01 becomes \001 and 0xFF
  // becomes \255. The explicit length of 9 takes in exactly the characters listed.
  EXPECT_EQ(escape_backslash_codes(std::string("a\\b\n\r\t\x01\xFF~", 9)),
            "a\\\\b\\n\\r\\t\\001\\255~");
  struct Case {
    std::string in, out;
    std::string logged;
  } cases[] = {
      {"a\\065b", "aAb", ""},
      {"a\\0x", "a", "Bogus backslash ascii code in string \"a\\0x\""},
      {"a\\9", "a\\9", ""},
      {"a\\", "a", "(mode=1)"},
      {"a\\06", "a", "(mode=2)"},
      {"\\299z", "z", "Bogus backslash ascii code in string \"\\299z\""},
      {"\\\\\\n\\r\\t", "\\\n\r\t", ""},
      {"\\255", "\xFF", ""},
  };
  // A backslash and 0, 1 or 2 begins a three-digit code: \065 is 65, the letter A. With \9 no code
  // begins and both characters stay. A broken code is dropped and logged, and decoding goes on
  // after it, so \299z leaves "z".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(decode_backslash_codes(c.in), c.out);
    // An empty logged field means that the log is not looked at, not that it must be silent.
    if (!c.logged.empty()) {
      EXPECT_NE(logtext().find(c.logged), std::string::npos);
    }
  }
  // Escaping then decoding gives back every byte.
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  // The 256 bytes include NUL and the backslash itself, so neither direction may stop at a NUL or
  // leave a backslash bare.
  EXPECT_EQ(decode_backslash_codes(escape_backslash_codes(all)), all);
  logfolder.clear();
}

TEST(TextHelpers, TwoDigits) {
  struct Case {
    int n;
    const char* s;
  } cases[] = {{0, "00"}, {5, "05"}, {42, "42"}, {99, "99"}, {100, "100"}, {12345, "12345"}};
  // Two digits are a minimum width: 5 gets a leading zero, while 100 and 12345 are not cut.
  for (const Case& c : cases) EXPECT_EQ(twodigits(c.n), c.s);
}
