// A lump held in memory while its records are rewritten: written back once,
// and only when a stored record changed it.
#include "gamedata/recordbytes.h"

#include <filesystem>
#include <vector>

#include "gamedata_fixture.h"

namespace {

class LumpInMemoryTest : public GameDataTest {};

// The lump's file, replaced or not: a hard link taken before the save still
// names the same file afterwards only when the lump was left alone.
TEST_F(LumpInMemoryTest, SavesOnlyWhatAStoredRecordChanged) {
  const Bytes before = {1, 0, 2, 0, 3, 0, 4, 0};
  struct Case {
    const char* what;
    std::vector<int> record;  // stored as record 1 of two words
    bool replaced;
    Bytes after;
  };
  const Case cases[] = {
      {"the same words stored", {3, 4}, false, before},
      {"a word changed", {3, 9}, true, {1, 0, 2, 0, 3, 0, 9, 0}},
      {"only a high byte differs", {3, 4 + 256}, true, {1, 0, 2, 0, 3, 0, 4, 1}},
  };
  open();
  const std::string link = testfolder(testname() + "_links") + "lump";
  for (const Case& c : cases) {
    writefilebytes(path("lump.bin"), before);
    std::filesystem::remove(link);
    std::filesystem::create_hard_link(path("lump.bin"), link);
    LumpInMemory lump(path("lump.bin"));
    lump.store(c.record, 2, 1);
    EXPECT_TRUE(lump.save()) << c.what;
    EXPECT_EQ(filebytes("lump.bin"), c.after) << c.what;
    EXPECT_EQ(std::filesystem::hard_link_count(path("lump.bin")) == 1, c.replaced) << c.what;
  }
}

// Stores that bring a saved lump back to what was first read are still
// written: the lump on disk holds the saved form by then.
TEST_F(LumpInMemoryTest, ASecondSaveComparesWithTheFirst) {
  open();
  writefilebytes(path("lump.bin"), {1, 0, 2, 0});
  LumpInMemory lump(path("lump.bin"));
  lump.store(std::vector<int>{7}, 1, 0);
  ASSERT_TRUE(lump.save());
  lump.store(std::vector<int>{1}, 1, 0);
  ASSERT_TRUE(lump.save());
  EXPECT_EQ(filebytes("lump.bin"), (Bytes{1, 0, 2, 0}));
}

// A missing lump is made by a store even of zeros.
TEST_F(LumpInMemoryTest, AMissingLumpIsMade) {
  open();
  LumpInMemory lump(path("new.bin"));
  EXPECT_FALSE(lump.present());
  lump.store(std::vector<int>{0, 0}, 2, 0);
  ASSERT_TRUE(lump.save());
  EXPECT_EQ(filebytes("new.bin"), Bytes(4, 0));
}

}  // namespace
