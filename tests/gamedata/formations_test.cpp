// Formation records of the working copy "for.tmp", formation sets of ".efs",
// and single words of the enemy copy "dt1.tmp": what is read past their
// ends, and that a write never grows a copy.
#include <array>
#include <climits>
#include <filesystem>
#include <utility>
#include <vector>

#include "base/files.h"
#include "builder_battle.h"
#include "builder_records.h"
#include "gamedata/enemies.h"
#include "gamedata/formations.h"
#include "gamedata_fixture.h"

namespace {

// Checks reading and writing of formations and enemy words in the working copies, and reading of
// formation sets from the game's own lump. SetUp builds two formations, two enemies and two sets;
// openwithcopies must run before a test touches "for.tmp" or "dt1.tmp". Reads outside a copy must
// give zeros, and writes outside it must fail without changing or creating the file. Arrays are
// filled with odd values first, so that zeros prove the loader cleared them.
class FormationRecords : public GameDataTest {
 protected:
  // The base class prepares the game first; the records added here reach the disk when a test
  // calls open().
  void SetUp() override {
    GameDataTest::SetUp();
    FormationDef f;
    f.slots[0] = {3, 40, 100};
    // The last slot holds the ends of the 16-bit range, which shows that signs survive loading.
    f.slots[7] = {-1, -32768, 32767};
    f.backdrop = 2;
    f.song = 5;
    f.frames = 3;
    f.delay = 9;
    setformationrecord(game, 1, f);  // formation 0 stays empty
    setenemyword(game, 0, 0, 11);
    setenemyword(game, 1, kEnemyPictureSizeWord, 2);
    setenemyword(game, 1, kEnemyWords - 1, -7);
    setformationset(game, 0, 12, {0, 4, 0, 9});
    setformationset(game, 254, 3, {1});
  }
  void TearDown() override {
    tempfolder.clear();
    GameDataTest::TearDown();
  }
  // Opens the game with its working copies made, as a playthrough starts.
  void openwithcopies() {
    // The copies are made from the opened game's lumps, so open() has to come first.
    open();
    tempfolder = testfolder(testname() + "_tmp");
    ASSERT_TRUE(copyfile(path(game.lumpname(".for")), tempfolder + "for.tmp"));
    ASSERT_TRUE(copyfile(path(game.lumpname(".dt1")), tempfolder + "dt1.tmp"));
  }
  static Bytes copy(const char* name) { return readfilebytes(tempfolder + name); }
};

TEST_F(FormationRecords, LoadingAFormationZeroesWhatTheCopyDoesNotHold) {
  openwithcopies();
  std::array<int, kFormationWords + 1> words;  // one word more, as a battle reads it
  words.fill(7);
  ASSERT_TRUE(loadformation(words, 1));
  EXPECT_EQ(words[formationslotword(0, fsEnemy)], 3);
  EXPECT_EQ(words[formationslotword(0, fsX)], 40);
  EXPECT_EQ(words[formationslotword(0, fsY)], 100);
  EXPECT_EQ(words[formationslotword(7, fsEnemy)], -1);
  EXPECT_EQ(words[formationslotword(7, fsX)], -32768);
  EXPECT_EQ(words[formationslotword(7, fsY)], 32767);
  EXPECT_EQ(words[ftBackdrop], 2);
  EXPECT_EQ(words[ftSong], 5);
  EXPECT_EQ(words[ftBackdropFrames], 3);
  EXPECT_EQ(words[ftBackdropTicks], 9);
  // The word past the record was 7 and must be cleared too, not left over or filled from a
  // following record.
  EXPECT_EQ(words[kFormationWords], 0);

  // Formation 2 is the first one past the end. For the extreme values, number times record size
  // does not fit an int, so they must be turned away before an offset is worked out.
  for (int formation : {2, -1, INT_MIN, INT_MAX}) {
    words.fill(7);
    EXPECT_FALSE(loadformation(words, formation)) << formation;
    EXPECT_EQ(words, (std::array<int, kFormationWords + 1>{})) << formation;
  }
  std::filesystem::remove(tempfolder + "for.tmp");
  takelog();
  words.fill(7);
  EXPECT_FALSE(loadformation(words, 0));
  EXPECT_EQ(words, (std::array<int, kFormationWords + 1>{}));
  EXPECT_TRUE(has(takelog(), "File not found loading record 0"));
}

TEST_F(FormationRecords, StoringAFormationKeepsTheCopysLength) {
  openwithcopies();
  const Bytes before = copy("for.tmp");
  std::array<int, kFormationWords> words{};
  // Words keep 16 bits: 70000 - 65536 = 4464.
  words[formationslotword(2, fsEnemy)] = 70000;  // the low 16 bits: 4464
  words[ftSong] = -1;
  ASSERT_TRUE(storeformation(words, 0));
  std::array<int, kFormationWords> back{};
  ASSERT_TRUE(loadformation(back, 0));
  EXPECT_EQ(back[formationslotword(2, fsEnemy)], 4464);
  EXPECT_EQ(back[ftSong], -1);
  Bytes after = copy("for.tmp");
  ASSERT_EQ(after.size(), before.size());
  // Formation 1 is untouched.
  EXPECT_EQ(Bytes(after.begin() + 80, after.end()), Bytes(before.begin() + 80, before.end()));

  takelog();
  // A write at formation 2 would lengthen the copy by a record; it must fail and leave the bytes
  // as they were.
  for (int formation : {2, 3, -1, INT_MIN, INT_MAX}) {
    EXPECT_FALSE(storeformation(words, formation)) << formation;
    EXPECT_EQ(copy("for.tmp"), after) << formation;
  }
  EXPECT_TRUE(has(takelog(), "holds no formation 2"));
  std::filesystem::remove(tempfolder + "for.tmp");
  EXPECT_FALSE(storeformation(words, 0));
  EXPECT_FALSE(filepresent(tempfolder + "for.tmp"));  // not made by a write
}

TEST_F(FormationRecords, FormationSets) {
  openwithcopies();
  const struct {
    int set;
    bool read;
    int frequency;
    std::vector<int> entries;  // the first ones; the rest are 0
  } cases[] = {
      {0, true, 12, {0, 4, 0, 9}}, {254, true, 3, {1}}, {1, true, 0, {}},
      {255, false, 0, {}},         {-1, false, 0, {}},  {INT_MIN, false, 0, {}}, {INT_MAX, false, 0, {}},
  };
  // Set 1 was not set but lies inside the lump, so it reads as zeros and still succeeds. Set 255
  // lies past the last one stored and gives the same zeros with a failure.
  for (const auto& c : cases) {
    FormationSet set;
    set.frequency = 99;
    set.entries.fill(99);
    EXPECT_EQ(loadformationset(set, c.set), c.read) << c.set;
    EXPECT_EQ(set.frequency, c.frequency) << c.set;
    std::array<int, kFormationSetEntries> want{};
    std::copy(c.entries.begin(), c.entries.end(), want.begin());
    EXPECT_EQ(set.entries, want) << c.set;
  }
}

TEST_F(FormationRecords, EnemyWordsPastTheCopyReadZeroAndAreNotWritten) {
  openwithcopies();
  const struct {
    int enemy, word, want;
  } reads[] = {
      {0, 0, 11}, {1, kEnemyPictureSizeWord, 2}, {1, kEnemyWords - 1, -7}, {1, kEnemyWords, 0},
      {2, 0, 0},  {-1, 0, 0},                    {0, -1, 0},                {INT_MAX, INT_MAX, 0},
      {INT_MIN, INT_MIN, 0},
  };
  // The result is 0 both for a stored zero and for a word that does not exist, so a caller cannot
  // tell them apart.
  for (const auto& c : reads) EXPECT_EQ(readenemyword(c.enemy, c.word), c.want) << c.enemy << " " << c.word;

  EXPECT_TRUE(writeenemyword(1, 3, 70000));
  EXPECT_EQ(readenemyword(1, 3), 4464);
  // The low 16 bits of INT_MIN are all 0, so 0 is stored and the write still succeeds.
  EXPECT_TRUE(writeenemyword(0, 2, INT_MIN));
  EXPECT_EQ(readenemyword(0, 2), 0);
  EXPECT_TRUE(writeenemyword(0, 2, -2));
  EXPECT_EQ(readenemyword(0, 2), -2);
  const Bytes written = copy("dt1.tmp");
  // Two enemies of 160 words make 640 bytes, and the writes above must not have changed that.
  ASSERT_EQ(written.size(), 2u * 320u);
  takelog();
  // Enemy 1, word kEnemyWords is the first word past the copy, one step after the last valid
  // write.
  for (const auto& [enemy, word] : std::vector<std::pair<int, int>>{{2, 0}, {1, kEnemyWords}, {-1, 0}, {INT_MAX, 0}})
    EXPECT_FALSE(writeenemyword(enemy, word, 5)) << enemy << " " << word;
  EXPECT_EQ(copy("dt1.tmp"), written);
  EXPECT_TRUE(has(takelog(), "holds no word 0 of enemy 2"));

  // A copy cut inside a word holds neither byte of it for reading or writing.
  Bytes cut(written.begin(), written.begin() + 7);
  writefilebytes(tempfolder + "dt1.tmp", cut);
  EXPECT_EQ(readenemyword(0, 2), -2);
  EXPECT_EQ(readenemyword(0, 3), 0);
  EXPECT_FALSE(writeenemyword(0, 3, 1));
  EXPECT_EQ(copy("dt1.tmp"), cut);
  // With the copy gone, reading gives 0 and a write must not bring the file back.
  std::filesystem::remove(tempfolder + "dt1.tmp");
  EXPECT_EQ(readenemyword(0, 0), 0);
  EXPECT_FALSE(writeenemyword(0, 0, 1));
  EXPECT_FALSE(filepresent(tempfolder + "dt1.tmp"));
}

}  // namespace
