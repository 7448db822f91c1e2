// Record sizes from "binsize.bin" against the built-in defaults, and lump names.
#include <gtest/gtest.h>

#include "builder_general.h"
#include "gamedata/binsize.h"

TEST(BinSize, DefaultsWithoutBinsizeFile) {
  GameBuilder game;
  useasworkfolder(game, "binsize_defaults");
  struct Case {
    int id, def, cur;
  } cases[] = {{0, 0, 162}, {1, 64, 84}, {2, 0, 32}, {3, 0, 34}, {4, 40, 64},
               {5, 0, 48},  {6, 0, 64},  {7, 0, 126}, {8, 400, 412}, {9, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(defbinsize(c.id), c.def);
    EXPECT_EQ(curbinsize(c.id), c.cur);
    EXPECT_EQ(getbinsize(c.id), c.def);
  }
  EXPECT_EQ(binsizewords(8), 206);
  EXPECT_EQ(binsizewords(0), 81);
}

TEST(BinSize, StoredSizesOverrideDefaults) {
  GameBuilder game;
  // Six bytes: ids 0..2 from the file, the rest defaults.
  setbinsizes(game, {200, 70, 30});
  useasworkfolder(game, "binsize_short");
  EXPECT_EQ(getbinsize(0), 200);  // newer than this player: as stored
  EXPECT_EQ(binsizewords(0), 100);
  EXPECT_EQ(getbinsize(1), 70);
  EXPECT_EQ(binsizewords(1), 42);  // current size is larger
  EXPECT_EQ(getbinsize(2), 30);
  EXPECT_EQ(getbinsize(3), 0);
  EXPECT_EQ(getbinsize(8), 400);
}

TEST(BinSize, BadStoredSizesFallBackToDefaults) {
  GameBuilder game;
  // Negative and zero sizes are no sizes; an odd size rounds up to words.
  setbinsizes(game, {-4, 0, 33, 0, 0, 0, 0, 0, -32768, 0, 12});
  useasworkfolder(game, "binsize_bad");
  EXPECT_EQ(getbinsize(0), 0);
  EXPECT_EQ(getbinsize(1), 64);
  EXPECT_EQ(getbinsize(2), 33);
  EXPECT_EQ(binsizewords(2), 17);
  EXPECT_EQ(getbinsize(8), 400);
  EXPECT_EQ(getbinsize(10), 12);  // unknown ids are answered from the file
  EXPECT_EQ(getbinsize(11), 0);
}

TEST(BinSize, SetBinsizeKeepsOtherEntries) {
  GameBuilder game;
  setbinsizes(game, {162, 84});
  std::string folder = useasworkfolder(game, "binsize_set");
  setbinsize(1, 90);
  setbinsize(4, 64 + 65536);  // low 16 bits; the gap reads as 0
  EXPECT_EQ(readfilebytes(folder + "binsize.bin"), words({162, 90, 0, 0, 64}));
  EXPECT_EQ(getbinsize(4), 64);
  EXPECT_EQ(getbinsize(2), 0);

  // Created when missing.
  GameBuilder fresh;
  std::string f2 = useasworkfolder(fresh, "binsize_create");
  setbinsize(0, 162);
  EXPECT_EQ(readfilebytes(f2 + "binsize.bin"), words({162}));
}

TEST(LumpNames, MapAndPrefixLumps) {
  workfolder = "/w/playing.tmp";
  gameprefix = workfolder + "/vik";
  EXPECT_EQ(maplumppath(5, 't'), "/w/playing.tmp/vik.t05");
  EXPECT_EQ(maplumppath(0, 'p'), "/w/playing.tmp/vik.p00");
  EXPECT_EQ(maplumppath(99, 'd'), "/w/playing.tmp/vik.d99");
  EXPECT_EQ(maplumppath(100, 'n'), "/w/playing.tmp/100.n");
  EXPECT_EQ(maplumppath(12345, 'l'), "/w/playing.tmp/12345.l");
  EXPECT_EQ(maplumppath(-1, 't'), "");
  EXPECT_EQ(prefixlump(".gen"), "/w/playing.tmp/vik.gen");
  EXPECT_EQ(workfolderlump("binsize.bin"), "/w/playing.tmp/binsize.bin");
}

TEST(LumpNames, GameBaseNames) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"vik", true},      {"a_b-9", true},  {"ABCDEFGH", true}, {"", false},
               {"abcdefghi", false}, {"..", false},  {"../../x", false}, {"a/b", false},
               {"a\\b", false},    {"a.b", false},   {"a b", false}};
  for (const Case& c : cases) EXPECT_EQ(validgamebasename(c.name), c.ok) << c.name;
}
