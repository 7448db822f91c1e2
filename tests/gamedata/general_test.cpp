// Loading and saving the general data record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/binfile.h"
#include "builder_general.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"

namespace {
// Filled by recordfatal while a test has it installed as fatalerrorhook; the list outlives a test,
// so it is cleared before use.
std::vector<std::string> fatals;
void recordfatal(const std::string& m) { fatals.push_back(m); }
}  // namespace

TEST(GeneralData, LoadsWordsSignExtended) {
  GameBuilder game;
  setgeneralword(game, genMaxMap, 12);
  setgeneralword(game, genVersion, 10);
  // The stored word is 16 bits wide, so 65535 has to come back as -1.
  setgeneralword(game, genStartMoney, 0xFFFF);
  setgeneralword(game, genMax, 321);
  setgeneralword(game, 400, 77);  // beyond gen: ignored
  useasworkfolder(game, "general_load");
  // A non-zero filling shows that loading also writes the words the lump leaves at zero, such as
  // gen[1].
  gen.fill(5);
  ASSERT_TRUE(loadgeneraldata());
  EXPECT_EQ(gen[genMaxMap], 12);
  EXPECT_EQ(gen[genVersion], 10);
  EXPECT_EQ(gen[genStartMoney], -1);
  EXPECT_EQ(gen[genMax], 321);
  EXPECT_EQ(gen[1], 0);
}

TEST(GeneralData, ShortBlockClearsTheRest) {
  // A previous game's values must not survive a short .gen.
  GameBuilder game;
  setgeneralwords(game, {3, 4});
  Bytes& lump = game.lump(game.lumpname(".gen"));
  // The block now holds five data bytes: words 3 and 4, then the odd 0x7F, which must not turn up
  // in gen[2].
  lump.push_back(0x7F);  // half a word at the end is not a word
  useasworkfolder(game, "general_short");
  gen.fill(9);
  ASSERT_TRUE(loadgeneraldata());
  EXPECT_EQ(gen[0], 3);
  EXPECT_EQ(gen[1], 4);
  EXPECT_EQ(gen[2], 0);
  EXPECT_EQ(gen[genMax], 0);

  // Even a header cut short gives a cleared record, not a crash.
  game.setlump(game.lumpname(".gen"), Bytes{0xFD, 0x99});
  // The lump was replaced in the builder after the first opening, so the game has to be written
  // out again.
  useasworkfolder(game, "general_short");
  gen.fill(9);
  EXPECT_TRUE(loadgeneraldata());
  EXPECT_EQ(gen[0], 0);
}

TEST(GeneralData, MissingLumpIsReportedAndKeepsGen) {
  GameBuilder game;
  useasworkfolder(game, "general_missing");
  auto old = fatalerrorhook;
  fatalerrorhook = recordfatal;
  fatals.clear();
  gen.fill(4);
  EXPECT_FALSE(loadgeneraldata());
  // The hook is global, so it is put back before the checks for the tests that follow.
  fatalerrorhook = old;
  EXPECT_EQ(fatals, std::vector<std::string>{"general data missing from " + gameprefix});
  EXPECT_EQ(gen[0], 4);
}

TEST(GeneralData, SaveWritesA1000ByteBlock) {
  GameBuilder game;
  std::string folder = useasworkfolder(game, "general_save");
  gen.fill(0);
  gen[0] = 7;
  gen[genMax] = -2;
  ASSERT_TRUE(savegeneraldata());
  Bytes b = readfilebytes(gameprefix + ".gen");
  // Seven header bytes and 500 words; the header ends with the length, low byte first: 0xE8 + 0x03
  // * 256 = 1000.
  ASSERT_EQ(b.size(), 1007u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 7), (Bytes{0xFD, 0x99, 0x99, 0, 0, 0xE8, 0x03}));
  EXPECT_EQ(getword(Bytes(b.begin() + 7, b.end()), 0), 7);
  EXPECT_EQ(getword(Bytes(b.begin() + 7, b.end()), genMax), -2);
  EXPECT_EQ(getword(Bytes(b.begin() + 7, b.end()), 499), 0);
  gen.fill(1);
  ASSERT_TRUE(loadgeneraldata());
  EXPECT_EQ(gen[0], 7);
  EXPECT_EQ(gen[genMax], -2);
  EXPECT_EQ(gen[1], 0);
}
