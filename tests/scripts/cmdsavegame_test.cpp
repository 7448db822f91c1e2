// Saving and loading commands: a script's save checked word by word in the
// save file and read back, the slot last chosen, and loading a slot, whose
// request the tick loop carries out after the scripts of the same tick.
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "builder_commandcalls.h"
#include "builder_general.h"
#include "builder_saves.h"
#include "builder_world.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "scripts/commandids.h"
#include "scripts/scriptslots.h"
#include "scripttest.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"
#include "world/savegame.h"
#include "world/walkabouts.h"
#include "worldharness.h"

namespace {

using namespace sc;

// Checks saving and loading from both ends: commands are run by scripts, and the results are read
// as raw words from the save file, as restored globals or as a pending load request. Scripts
// number slots from 1 while the file and the request count from 0, so the expected index is one
// lower than the argument. Saving finishes within its command, but loading a usable slot only
// leaves a request and makes the script wait, which is why those tests start a script and step the
// ticks themselves. Each fixture test has its own save path and clears the party, money and game
// record afterwards.
constexpr int kBadSlots[] = {0, 33, -1, INT_MIN, INT_MAX};

// Words of a slot's first record.
constexpr size_t kVersionWord = 0, kMapWord = 1, kMoneyWord = 9, kPartyHeroWord = 2763, kHeroNameWord = 11259;

// Takes the slot index from 0 and reads a word, not a byte: a slot is 30000 words, or 60000 bytes,
// so index 4 begins at word 120000.
int slotword(const Bytes& file, int slot, size_t word) { return getword(file, static_cast<size_t>(slot) * 30000 + word); }

class SaveGameCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    usescripts({commandcallscript(cmdSaveInSlot, 1), commandcallscript(cmdLastSaveSlot, 0),
                commandcallscript(cmdLoadFromSlot, 1),
                mainscript({setvar(gvar(5), cmd(cmdLoadFromSlot, {global(1)})), setvar(gvar(6), num(1))}, 0, 0, 2)},
               [](GameBuilder& game) { setgeneralword(game, genMaxMap, 3); });
    savefilepath = testfolder("saves_" + testname()) + "game.sav";
    std::filesystem::remove(savefilepath);
  }
  void TearDown() override {
    party.fill(PartySlot{});
    money = 0;
    gamerecord = GameRecord{};
    savefilepath.clear();
    ScriptTest::TearDown();
  }
  // Script 2 loads the slot in global 1 and sets global 6 once it goes on.
  void startloading(int slot) {
    // The -7 in both globals tells a script that has not gone on from one whose load gave 0.
    // ASSERT_EQ only leaves this helper, so the calling test would still continue.
    globals[1] = slot;
    globals[5] = globals[6] = -7;
    ASSERT_EQ(startscript(2, currentscript + 1, 0, "test", 0), 1);
  }
};

TEST_F(SaveGameCommands, SavingWritesTheSlotAScriptNames) {
  gamerecord.mapnum = 3;
  money = 1234;
  party[0].hero = 1;
  party[0].name = "Ana";
  EXPECT_EQ(runcommandcall(cmdSaveInSlot, {5}), 0);
  const Bytes file = readfilebytes(savefilepath);
  // The size is asserted before any word is read, because the reads below index up to slot 4's
  // words in these bytes.
  ASSERT_EQ(file.size(), 5u * 60000) << "slot index 4, past the slots the save screen shows";
  EXPECT_EQ(slotword(file, 4, kVersionWord), 3);
  EXPECT_EQ(slotword(file, 4, kMapWord), 3);
  const std::string moneytext = "1234";
  for (size_t i = 0; i < moneytext.size(); ++i) EXPECT_EQ(slotword(file, 4, kMoneyWord + i), moneytext[i]) << i;
  EXPECT_EQ(slotword(file, 4, kPartyHeroWord), 1);
  const std::string name = "Ana";
  for (size_t i = 0; i < name.size(); ++i) EXPECT_EQ(slotword(file, 4, kHeroNameWord + i), name[i]) << i;
  // Saving to slot 5 of a file that did not exist also creates the four slots before it, and their
  // version 0 marks them as unused.
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(slotword(file, slot, kVersionWord), 0) << slot;

  // Wiping the world first means that the values compared below can only come from the file.
  resetworldstate(party);
  ASSERT_TRUE(loadsaveslot(4, party));
  EXPECT_EQ(gamerecord.mapnum, 3);
  EXPECT_EQ(money, 1234);
  EXPECT_EQ(party[0].hero, 1);
  EXPECT_EQ(party[0].name, "Ana");
}

TEST_F(SaveGameCommands, SlotsOutsideOneTo32SaveNothing) {
  for (int slot : kBadSlots) {
    runcommandcall(cmdSaveInSlot, {slot});
    EXPECT_FALSE(std::filesystem::exists(savefilepath)) << slot;
  }
  // Slot 32 is the highest accepted, and writing it into a missing file gives 32 * 60000 = 1920000
  // bytes.
  runcommandcall(cmdSaveInSlot, {32});
  EXPECT_EQ(std::filesystem::file_size(savefilepath), 32u * 60000) << "the file grows to the last slot";
}

TEST_F(SaveGameCommands, TheSlotLastChosen) {
  recentsaveslot = 3;
  EXPECT_EQ(runcommandcall(cmdLastSaveSlot, {}), 3);
  resetpartyposition();
  EXPECT_EQ(runcommandcall(cmdLastSaveSlot, {}), 0) << "a new playthrough has chosen none";
}

TEST_F(SaveGameCommands, LoadingASlotWithoutAGameGoesOnAtOnce) {
  // Slot 1 has the only loadable version, 3, and is left out of the loop. Slot 2 exists with
  // version 2, slots 3 and 32 hold no game, and the others are out of range; all must give 0
  // without a wait.
  ASSERT_TRUE(writefilebytes(savefilepath, savefilewithversions({{0, 3}, {1, 2}})));
  for (int slot : {2, 3, 32, 0, 33, -1, INT_MIN, INT_MAX}) {
    startloading(slot);
    scripttick();
    EXPECT_EQ(globals[6], 1) << slot;
    EXPECT_EQ(globals[5], 0) << slot;
    EXPECT_EQ(pendingrequest(RequestKind::load), std::nullopt) << slot;
    EXPECT_LT(currentscript, 0) << slot;
  }
}

TEST_F(SaveGameCommands, LoadingAUsedSlotWaitsForTheTickLoop) {
  ASSERT_TRUE(writefilebytes(savefilepath, savefilewithversions({{0, 3}, {1, 3}})));
  startloading(2);
  scripttick();
  EXPECT_EQ(pendingrequest(RequestKind::load), 1) << "slot 2 is slot index 1";
  EXPECT_EQ(globals[6], -7) << "the script waits";
  // The tick loop took the request but found the slot no longer loadable:
  // the script goes on with 0.
  takerequest(RequestKind::load);
  scripttick();
  EXPECT_EQ(globals[5], 0);
  EXPECT_EQ(globals[6], 1);
  EXPECT_FALSE(logged("illegal wait"));
}

// A save and a load by scripts in whole ticks: the load happens in the
// tick that asked for it, after the scripts, and ends every script.
TEST(SaveGameCommandTicks, AScriptLoadsTheGameItSaved) {
  WorldMapSpec map;
  map.pass = std::vector<std::string>(10, std::string(16, '.'));
  GameBuilder game = worldgame({map}, 3, 3);
  addscripts(game, {mainscript({cmd(cmdSaveInSlot, {num(2)})}),
                    mainscript({cmd(cmdLoadFromSlot, {num(2)}), setvar(gvar(9), num(1))}, 0, 0, 2)});
  startworld(game, "cmdsavegame_ticks");
  savefilepath = workfolder + "/ticks.sav";
  std::filesystem::remove(savefilepath);
  // The startup tick is run and its scripts are cleared before the values are set, so the next
  // tick has only the saving script to run.
  worldtick();
  resetscripts();
  money = 50;
  trail[0].x = 60;
  ASSERT_EQ(startscript(1, currentscript + 1, 0, "test", 0), 1);
  worldtick();
  ASSERT_EQ(saveslotversion(savefilepath, 1), kSaveVersion);
  // The values are changed after the save so that 50 and 60 can only return through the load.
  // Global 9 would become 1 if script 2 ever got past its load command.
  money = 999;
  trail[0].x = 100;
  globals[9] = 0;
  ASSERT_EQ(startscript(2, currentscript + 1, 0, "test", 0), 1);
  worldtick();
  EXPECT_EQ(money, 50) << "loaded in the same tick";
  EXPECT_EQ(trail[0].x, 60);
  EXPECT_EQ(pendingrequest(RequestKind::load), std::nullopt);
  EXPECT_LT(currentscript, 0) << "the load ended the waiting script";
  EXPECT_EQ(globals[9], 0);
  // This test has no fixture, so it must end the world and clear the save path itself.
  resetscripts();
  stopworld();
  savefilepath.clear();
}

}  // namespace
