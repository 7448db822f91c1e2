// Save-slot commands through the runner on save files built byte by byte:
// whether a slot is used, erasing a slot without touching any other byte,
// and globals moved between a slot and the game, checked in the file.
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "builder_commandcalls.h"
#include "builder_saves.h"
#include "scripts/commandids.h"
#include "scripttest.h"
#include "world/gamestate.h"
#include "world/savegame.h"

namespace {

// Builds or exports a save file, runs one slot command on it and compares the file's bytes or the
// globals with what should have changed. Slots are numbered from 1 as scripts do, and a slot
// counts as used only when its first word holds version 3, which the global commands neither need
// nor set. Import has three forms chosen by its arguments: a range, the whole set when first is
// -1, and a single value returned without being stored when last is -1. Most tests fill the
// globals with a base plus their own number, so a value that is shifted, missing or overwritten
// shows.
constexpr int kBadSlots[] = {0, 33, -1, INT_MIN, INT_MAX};

// Words of a slot's second record: global g < 1025 has its low half at word
// 5013 + g and its high half at 6513 + g.
constexpr size_t kSecondRecordWord = kSaveRecordBytes / 2;
// The halves are read back as signed words: 70101 is stored as 4565 and 1, since 65536 + 4565 =
// 70101, and -2 as -2 and -1.
constexpr size_t kGlobalLowWord = 5013, kGlobalHighWord = 6513;

// Gives a position for getword and setword, not a value, and takes the script's slot number: slot
// 2 starts at word 30000.
size_t slotword(int scriptslot, size_t word) { return static_cast<size_t>(scriptslot - 1) * 30000 + word; }

class SaveSlotCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    usescripts({commandcallscript(cmdSaveSlotUsed, 1), commandcallscript(cmdImportGlobals, 3),
                commandcallscript(cmdExportGlobals, 3), commandcallscript(cmdDeleteSave, 1)});
    savefilepath = testfolder("saves_" + testname()) + "game.sav";
    std::filesystem::remove(savefilepath);
  }
  void TearDown() override {
    savefilepath.clear();
    ScriptTest::TearDown();
  }
  // A file of four used slots whose every other byte is a pattern.
  static Bytes patterned() {
    Bytes file = savefilewithversions({{0, 3}, {1, 3}, {2, 3}, {3, 3}});
    // The first two bytes of each 60000 are the version word and keep their 3. Neighbouring
    // pattern bytes differ, so a write that is misplaced by a byte is noticed.
    for (size_t i = 0; i < file.size(); ++i)
      if (i % 60000 > 1) file[i] = static_cast<uint8_t>(i * 7 + 1);
    return file;
  }
  void globalsfrom(int first, int last, int base) {
    for (int g = first; g <= last; ++g) globals[static_cast<size_t>(g)] = base + g;
  }
};

TEST_F(SaveSlotCommands, WhetherASlotIsUsed) {
  EXPECT_EQ(runcommandcall(cmdSaveSlotUsed, {1}), 0) << "no save file";
  Bytes file = savefilewithversions({{0, 3}, {1, 2}, {3, 3}, {4, 3}});
  file.resize(4 * 60000 + 1);  // cut inside slot 5's version word
  ASSERT_TRUE(writefilebytes(savefilepath, file));
  // Slot 2 has an old version, slot 3 was never given one, slot 5 has only one byte of its version
  // word and slot 32 lies past the file's end; each counts as unused.
  const struct {
    int slot, want;
  } cases[] = {{1, 1}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {32, 0}};
  for (const auto& c : cases) EXPECT_EQ(runcommandcall(cmdSaveSlotUsed, {c.slot}), c.want) << c.slot;
  for (int slot : kBadSlots) EXPECT_EQ(runcommandcall(cmdSaveSlotUsed, {slot}), 0) << slot;
}

TEST_F(SaveSlotCommands, DeletingASlotClearsOnlyItsVersion) {
  const Bytes before = patterned();
  ASSERT_TRUE(writefilebytes(savefilepath, before));
  runcommandcall(cmdDeleteSave, {2});
  Bytes want = before;
  // Only this word differs from the original, so comparing the whole file also proves that the
  // slot's other contents survive the deletion.
  setword(want, slotword(2, 0), 0);
  EXPECT_TRUE(readfilebytes(savefilepath) == want);
  EXPECT_EQ(runcommandcall(cmdSaveSlotUsed, {2}), 0);
  EXPECT_EQ(runcommandcall(cmdSaveSlotUsed, {3}), 1);
  // Slots 5 and 32 are valid numbers, but this file ends after slot 4, so there is nothing to
  // clear there.
  for (int slot : {0, 33, -1, INT_MIN, INT_MAX, 5, 32}) {
    runcommandcall(cmdDeleteSave, {slot});
    EXPECT_TRUE(readfilebytes(savefilepath) == want) << slot << ": nothing changes, and the file does not grow";
  }
  // A version word the file's end cuts is cleared as far as it reaches.
  Bytes cut = before;
  // Three whole slots and one byte leave just the first half of slot 4's version word, at byte
  // 180000.
  cut.resize(3 * 60000 + 1);
  ASSERT_TRUE(writefilebytes(savefilepath, cut));
  runcommandcall(cmdDeleteSave, {4});
  cut.back() = 0;
  EXPECT_TRUE(readfilebytes(savefilepath) == cut);
}

TEST_F(SaveSlotCommands, DeletingWithoutAFileMakesNone) {
  runcommandcall(cmdDeleteSave, {1});
  EXPECT_FALSE(std::filesystem::exists(savefilepath));
}

TEST_F(SaveSlotCommands, ExportedGlobalsLieInTheirSlot) {
  // A base of 70000 pushes every value past 16 bits, so the high halves matter; the -2 then covers
  // the sign.
  globalsfrom(100, 4095, 70000);
  globals[100] = -2;
  runcommandcall(cmdExportGlobals, {2, 100, 4095});
  const Bytes file = readfilebytes(savefilepath);
  ASSERT_EQ(file.size(), 120000u) << "the file reaches the slot written";
  EXPECT_EQ(getword(file, slotword(2, kSecondRecordWord + kGlobalLowWord + 100)), -2);
  EXPECT_EQ(getword(file, slotword(2, kSecondRecordWord + kGlobalHighWord + 100)), -1);
  EXPECT_EQ(getword(file, slotword(2, kSecondRecordWord + kGlobalLowWord + 101)), 70101 - 65536);
  EXPECT_EQ(getword(file, slotword(2, kSecondRecordWord + kGlobalHighWord + 101)), 1);
  EXPECT_EQ(getword(file, slotword(2, kSecondRecordWord + kGlobalLowWord + 99)), 0) << "below first";
  EXPECT_EQ(getword(file, slotword(2, 0)), 0) << "exporting globals makes no used slot";
}

TEST_F(SaveSlotCommands, RefusedExportsWriteNothing) {
  // The refusals cover a last below first, a negative first, a last above 4095 and slots outside 1
  // to 32. Unlike import, export gives -1 no special meaning.
  const std::vector<int> refused[] = {{1, 10, 9},      {1, -1, 5},     {1, 0, 4096},   {0, 0, 5},
                                      {33, 0, 5},      {INT_MIN, 0, 5}, {1, INT_MIN, 5}, {1, 0, INT_MAX},
                                      {1, INT_MAX, INT_MAX}};
  for (const std::vector<int>& args : refused) {
    runcommandcall(cmdExportGlobals, args);
    EXPECT_FALSE(std::filesystem::exists(savefilepath)) << args[0] << " " << args[1] << " " << args[2];
  }
}

TEST_F(SaveSlotCommands, ImportingGlobals) {
  globalsfrom(0, 4095, 3);
  runcommandcall(cmdExportGlobals, {1, 0, 4095});
  globalsfrom(4, 4095, -9);
  // With first -1 the 7 is ignored, and the globals above 7 are restored as well.
  runcommandcall(cmdImportGlobals, {1, -1, 7});
  for (int g = 4; g <= 4095; ++g) ASSERT_EQ(globals[static_cast<size_t>(g)], 3 + g) << "first -1 reads all: " << g;

  globals[100] = 555;
  runcommandcall(cmdExportGlobals, {2, 100, 100});
  globals[100] = 5;
  EXPECT_EQ(runcommandcall(cmdImportGlobals, {2, 100, -1}), 555) << "the stored value";
  EXPECT_EQ(globals[100], 5) << "the game's own value stays";

  // Inside the range global 12 returns to 3 + 12 = 15, while global 15, just past it, stays at -9
  // + 15 = 6.
  globalsfrom(10, 20, -9);
  runcommandcall(cmdImportGlobals, {1, 12, 14});
  for (int g = 10; g <= 20; ++g)
    EXPECT_EQ(globals[static_cast<size_t>(g)], g >= 12 && g <= 14 ? 3 + g : -9 + g) << g;
}

TEST_F(SaveSlotCommands, RefusedImportsReadNothing) {
  globals[100] = 1;
  runcommandcall(cmdExportGlobals, {1, 0, 4095});
  // Only exactly -1 selects a special form: -2 as first and INT_MIN as last are refused. A single
  // read also needs a valid slot and a first no higher than 4095.
  const std::vector<int> refused[] = {{1, 4096, 4096}, {1, -2, 5},     {1, 10, 9},       {1, 0, 4096},
                                      {0, 0, 5},       {33, 100, -1},  {1, INT_MIN, -1}, {1, INT_MAX, -1},
                                      {1, 0, INT_MIN}, {1, 0, INT_MAX}, {INT_MAX, 0, 5}};
  for (const std::vector<int>& args : refused) {
    // The pattern is laid afresh for each case, so a refused import that still wrote something is
    // caught in its own case.
    globalsfrom(4, 4095, 50);
    EXPECT_EQ(runcommandcall(cmdImportGlobals, args), 0);
    for (int g = 4; g <= 4095; ++g)
      ASSERT_EQ(globals[static_cast<size_t>(g)], 50 + g) << args[0] << " " << args[1] << " " << args[2];
  }
}

TEST_F(SaveSlotCommands, WithoutAFileTheRangeBecomesZero) {
  globalsfrom(4, 4095, 50);
  runcommandcall(cmdImportGlobals, {3, 10, 20});
  for (int g = 4; g <= 30; ++g) EXPECT_EQ(globals[static_cast<size_t>(g)], g >= 10 && g <= 20 ? 0 : 50 + g) << g;
  // A single read of a missing file gives 0 but leaves global 100 at 50 + 100 = 150, whereas the
  // range form above stores its zeros.
  EXPECT_EQ(runcommandcall(cmdImportGlobals, {3, 100, -1}), 0);
  EXPECT_EQ(globals[100], 150);
  runcommandcall(cmdImportGlobals, {3, -1, 0});
  for (int g = 4; g <= 4095; ++g) ASSERT_EQ(globals[static_cast<size_t>(g)], 0) << g;
  EXPECT_FALSE(std::filesystem::exists(savefilepath));
}

}  // namespace
