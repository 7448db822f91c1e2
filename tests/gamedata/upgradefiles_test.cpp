// Record sizes grown and record counts checked against the lengths of lumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "builder_general.h"
#include "builder_textboxes.h"
#include "gamedata/binsize.h"
#include "gamedata/upgradefiles.h"
#include "upgrade_fixture.h"

namespace {

using UpgradeFiles = UpgradeTest;

// Runs fix_record_count on a zero-filled lump and checks the count it leaves, the file's new
// length and the messages. Records are (bytes - header) / size, rounded up, and the count becomes
// records - 1 - base: with base 0 it is the last index, with base -1 the number of records. So
// 3201 bytes of 320 make 11 records, count 10, and the file is padded to 3520 bytes. The tag names
// give (420 + 84) / 42 = 12, count 11. The progress line shows records, not the stored count,
// hence "10 -> 11" for a count that went from 9 to 10.
TEST_F(UpgradeFiles, RecordCountsFollowTheLumps) {
  struct Case {
    const char* what;
    const char* lump;
    size_t bytes;
    int size, count, header, base;
    int wantcount;
    int64_t wantbytes;
    std::vector<std::string> logged;  // debug lines
    std::string line;                 // progress line, "" for none
  };
  const Case cases[] = {
      {"a long enemy lump", "old.dt1", 3201, 320, 9, 0, 0, 10, 3520,
       {"fix_record_count mismatch for Enemies lump, 3201 is not evenly divisible by 320 (file long by 1 bytes)",
        "Expanded Enemies lump to 3520 bytes"},
       "Adjusting record count for Enemies lump, 10 -> 11 (1)"},
      {"a short enemy lump", "old.dt1", 600, 320, 9, 0, 0, 1, 640,
       {"fix_record_count mismatch for Enemies lump, 600 is not evenly divisible by 320 (file short by -2600 bytes)",
        "Expanded Enemies lump to 640 bytes"},
       "Adjusting record count for Enemies lump, 10 -> 2 (-8)"},
      {"tag names counted with their negative header", "old.tmn", 420, 42, 3, -84, 0, 11, 420, {},
       "Adjusting record count for Tag names lump, 4 -> 12 (8)"},
      {"backdrops are a count", "old.mxs", 192000, 64000, 2, 0, -1, 3, 192000, {},
       "Adjusting record count for Backdrops lump, 2 -> 3 (1)"},
      {"a palette lump shorter than its header", "old.pal", 10, 16, 0, 16, 0, -1, 16,
       {"Expanded 16-color Palettes lump to 0 bytes"}, "Adjusting record count for 16-color Palettes lump, 1 -> 0 (-1)"},
      {"a lump that agrees", "old.itm", 400, 200, 1, 0, 0, 1, 400, {}, ""},
      {"more records than a count can hold", "old.pal", 16 + 16 * 40000, 16, 5, 16, 0, 32767, 16 + 16 * 40000,
       {"holds more records than can be counted; 32767 kept"},
       "Adjusting record count for 16-color Palettes lump, 6 -> 40000 (39994)"},
  };
  // The label the messages use for each lump. The lookup is by at(), which throws on an unknown
  // name, so a case for another lump needs an entry here too.
  const std::map<std::string, std::string> labels = {{"old.dt1", "Enemies"}, {"old.tmn", "Tag names"},
                                                     {"old.mxs", "Backdrops"}, {"old.pal", "16-color Palettes"},
                                                     {"old.itm", "Items"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game = GameBuilder("old");
    game.setlump(c.lump, Bytes(c.bytes, 0));
    open();
    // Output from opening the game is dropped, so the checks below see only what the call itself
    // wrote.
    takelog();
    shown.clear();
    int count = c.count;
    fix_record_count(count, c.size, path(c.lump), labels.at(c.lump), c.header, c.base);
    EXPECT_EQ(count, c.wantcount);
    EXPECT_EQ(filesize(path(c.lump)), c.wantbytes);
    const std::string log = takelog();
    for (const std::string& l : c.logged) {
      EXPECT_TRUE(has(log, l)) << log;
    }
    // A count may be adjusted without a mismatch being logged: the tag names divide evenly, so
    // they get a progress line but no fix_record_count line.
    if (c.logged.empty()) {
      EXPECT_FALSE(has(log, "fix_record_count")) << log;
    }
    if (c.line.empty()) {
      EXPECT_TRUE(shown.empty());
    } else {
      EXPECT_EQ(shown.back(), c.line);
    }
  }
  // A missing lump changes nothing and is not made.
  int count = 4;
  fix_record_count(count, 80, path("old.veh"), "Vehicles", 0, 0);
  EXPECT_EQ(count, 4);
  EXPECT_FALSE(filepresent(path("old.veh")));
}

TEST_F(UpgradeFiles, TextBoxRecordsGrowWithZeros) {
  // The ninth number, index 8, is the stored size for binsay; the sizes before it are left at 0.
  setbinsizes(game, {0, 0, 0, 0, 0, 0, 0, 0, 400});
  TextBox box;
  box.lines[7] = "last line";
  box.music = 6;
  for (int n = 0; n < 3; ++n) settextboxrecord(game, n, box, 400);
  Bytes& say = game.lump(game.lumpname(".say"));
  // A nonzero last byte in each old record shows whether the copy takes all 400 bytes and the
  // zeros begin only after them.
  for (int n = 0; n < 3; ++n) say[static_cast<size_t>(n) * 400 + 399] = 0x77;
  open();
  fix_record_size(path("test.say"), binsay);
  EXPECT_EQ(shown.back(), "test.say record size = 412");
  EXPECT_EQ(getbinsize(binsay), 412);
  const Bytes after = readfilebytes(path("test.say"));
  ASSERT_EQ(after.size(), 3u * 412);
  for (int n = 0; n < 3; ++n) {
    // Record n moves from n * 400 to n * 412, so record 1 now starts at byte 412 and its bytes 400
    // to 411 are the new zeros.
    EXPECT_TRUE(std::equal(say.begin() + n * 400, say.begin() + n * 400 + 400, after.begin() + n * 412)) << n;
    for (int k = 400; k < 412; ++k) EXPECT_EQ(after[static_cast<size_t>(n) * 412 + k], 0) << n << " " << k;
  }
  // Grown once: the next call finds nothing to do.
  shown.clear();
  fix_record_size(path("test.say"), binsay);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(readfilebytes(path("test.say")), after);
}

// The stored size may only change together with the lump. With 412 stored over the old 800 bytes,
// the second record would be looked for at byte 412 instead of 400.
TEST_F(UpgradeFiles, AFailedRewriteKeepsTheLumpAndItsSize) {
  setbinsizes(game, {0, 0, 0, 0, 0, 0, 0, 0, 400});
  game.setlump(game.lumpname(".say"), Bytes(800, 0x41));
  open();
  // The side file cannot be made: a folder has its name.
  std::filesystem::create_directory(path("test.say.tmp"));
  fix_record_size(path("test.say"), binsay);
  EXPECT_EQ(readfilebytes(path("test.say")), Bytes(800, 0x41));
  EXPECT_EQ(getbinsize(binsay), 400);
  EXPECT_TRUE(has(takelog(), "the old file is kept"));
}

// Records are not shrunk: a stored size of 500 against the current 412 gives exactly one fatal
// message, and both the lump and its stored size stay as they were.
TEST_F(UpgradeFiles, StoredSizesAboveTheCurrentOnesAreReported) {
  setbinsizes(game, {0, 0, 0, 0, 0, 0, 0, 0, 500});
  game.setlump(game.lumpname(".say"), Bytes(1000, 0x41));
  open();
  fix_record_size(path("test.say"), binsay);
  EXPECT_EQ(fatals, (std::vector<std::string>{
                        "Oh noes! getbinsize(8) = 500, but new value 412 is less than that! This probably means "
                        "you are opening a new RPG file in an old version of the VELDRANE"}));
  EXPECT_EQ(readfilebytes(path("test.say")), Bytes(1000, 0x41));
  EXPECT_EQ(getbinsize(binsay), 500);
}

// Upgrades a game whose stored sizes are zero and expects attack.bin to hold two zeroed records, 2
// * 162 = 324 bytes, with 162 stored as their size.
TEST_F(UpgradeFiles, NoAttackLumpYetGetsOneZeroRecordPerAttack) {
  game = oldgame(10);
  setbinsizes(game, {0});
  open();
  // Cleared first, so that no value left from before can pass for one that loadgeneraldata read
  // from this game.
  gen.fill(0);
  loadgeneraldata();
  upgradefilesandsizes();
  EXPECT_EQ(filesize(path("attack.bin")), 2 * 162);
  EXPECT_EQ(readfilebytes(path("attack.bin")), Bytes(2 * 162, 0));
  EXPECT_EQ(getbinsize(binattack), 162);
  // The lump must not be reported as one whose records grew, so the usual record size line has to
  // be absent.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "attack.bin record size = 162"), 0);
}

}  // namespace
