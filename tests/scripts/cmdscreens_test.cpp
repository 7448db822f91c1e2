// The commands that open a built-in screen, run as small scripts: which
// screen each opens for which slot or mode, what it makes of the screen's
// answer (the value, saving, loading, leaving the game), and what a slot
// without a hero opens (nothing). The screens are stand-ins that note their
// calls and give set answers.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/palette.h"
#include "platform/clock.h"
#include "scripts/cmdscreens.h"
#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "scripts/scriptslots.h"
#include "scripttest.h"
#include "testsupport.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"
#include "world/savegame.h"

namespace {

using namespace sc;

constexpr int kFirstArgGlobal = 1;
constexpr int kAfterGlobal = 9;  // set by the statement after the command

// What a screen was opened with: its name and the slot, mode or force flag.
struct Opened {
  std::string screen;
  int value = 0;
  bool operator==(const Opened&) const = default;
};
std::vector<Opened> opened;
std::string pickerprompt;
int pickeranswer = -1, slotpickeranswer = -1;

int fakepicker(const std::string& prompt, bool force) {
  opened.push_back({"picker", force ? 1 : 0});
  pickerprompt = prompt;
  return pickeranswer;
}
void fakenaming(int slot) { opened.push_back({"naming", slot}); }
void fakestatus(int& slot, Party&) { opened.push_back({"status", slot}); }
void fakespells(int slot) { opened.push_back({"spells", slot}); }
void fakeequip(int slot, Party&) { opened.push_back({"equip", slot}); }
void fakeorder(int mode, Party&) { opened.push_back({"order", mode}); }
int fakeslots(int mode) {
  opened.push_back({"slots", mode});
  return slotpickeranswer;
}

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }
void nosleep(int) {}

class ScreenCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    saved_ = commandscreens;
    commandscreens = {fakepicker, fakenaming, fakestatus, fakespells, fakeequip, fakeorder, fakeslots};
    setclocksource(fakeclock, nosleep);
    savedsavefile_ = savefilepath;
    savefilepath = testfolder("cmdscreens_" + testname()) + "game.sav";
  }
  void TearDown() override {
    commandscreens = saved_;
    savefilepath = savedsavefile_;
    setclocksource(nullptr, nullptr);
    ScriptTest::TearDown();
  }
  // Script 1 hands command `id` globals 1..argc, keeps its value in global
  // 0 and then sets global 9; nothing has been opened yet.
  void usecommand(int id, int argc) {
    std::vector<ScriptNode> args;
    for (int i = 0; i < argc; ++i) args.push_back(global(kFirstArgGlobal + i));
    usescripts({mainscript({setvar(gvar(0), cmd(id, std::move(args))), setvar(gvar(kAfterGlobal), num(1))})});
  }
  // Runs script 1 for a few ticks with these arguments and the heroes in
  // these party slots; the command's value.
  int run(const std::vector<int>& args, const std::vector<int>& heroes = {}) {
    for (PartySlot& p : party) p = PartySlot{};
    for (int slot : heroes) party[static_cast<size_t>(slot)].hero = 1;
    for (size_t i = 0; i < args.size(); ++i) globals[kFirstArgGlobal + i] = args[i];
    globals[0] = 12345;
    globals[kAfterGlobal] = 0;
    opened.clear();
    resetscripts();
    clearpendingrequests();
    runscript(1, 3);
    return g(0);
  }
  bool finished() const { return g(kAfterGlobal) == 1; }

 private:
  CommandScreens saved_{};
  std::string savedsavefile_;
};

TEST_F(ScreenCommands, EveryScreenCommandIsBuilt) {
  for (int id : {cmdPickHero, cmdRenameHeroBySlot, cmdStatusScreen, cmdSpellsMenu, cmdEquipMenu, cmdOrderMenu,
                 cmdTeamMenu, cmdSaveMenu, cmdSaveMenuAlwaysSave, cmdLoadMenu})
    EXPECT_TRUE(commandexists(id)) << id;
}

// The hero screens open for an active slot that holds a hero (renaming for
// any party slot with a hero); equipmenu(-1) takes the first filled active
// slot; other slots open nothing.
TEST_F(ScreenCommands, HeroScreensOpenOnlyForAHero) {
  const struct {
    const char* what;
    int id, arg;
    std::vector<int> heroes;
    std::vector<Opened> want;
  } cases[] = {
      {"status of an active hero", cmdStatusScreen, 2, {2}, {{"status", 2}}},
      {"status of a reserve hero", cmdStatusScreen, 5, {5}, {}},
      {"status of an empty slot", cmdStatusScreen, 1, {2}, {}},
      {"status of slot -1", cmdStatusScreen, -1, {0}, {}},
      {"spells of an active hero", cmdSpellsMenu, 3, {3}, {{"spells", 3}}},
      {"spells of an empty slot", cmdSpellsMenu, 0, {3}, {}},
      {"equipment of an active hero", cmdEquipMenu, 1, {1}, {{"equip", 1}}},
      {"equipment of the first hero", cmdEquipMenu, -1, {1, 2}, {{"equip", 1}}},
      {"equipment of the first hero, none active", cmdEquipMenu, -1, {4}, {}},
      {"equipment of a reserve hero", cmdEquipMenu, 4, {4}, {}},
      {"naming a reserve hero", cmdRenameHeroBySlot, 7, {7}, {{"naming", 7}}},
      {"naming an empty slot", cmdRenameHeroBySlot, 6, {7}, {}},
      {"naming past the party", cmdRenameHeroBySlot, partyslots, {0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    usecommand(c.id, 1);
    EXPECT_EQ(run({c.arg}, c.heroes), 0);
    EXPECT_EQ(opened, c.want);
    EXPECT_TRUE(finished());
  }
  EXPECT_TRUE(logged("Scripterr(4): renameherobyslot: invalid hero party slot 41")) << log();
  EXPECT_FALSE(logged("not built yet")) << log();
}

TEST_F(ScreenCommands, OrderAndTeamMenus) {
  usecommand(cmdOrderMenu, 0);
  run({}, {0});
  EXPECT_EQ(opened, (std::vector<Opened>{{"order", 0}}));
  usecommand(cmdTeamMenu, 0);
  run({}, {0});
  EXPECT_EQ(opened, (std::vector<Opened>{{"order", 1}}));
}

// pickhero asks even when one hero is active, and gives the picker's answer.
TEST_F(ScreenCommands, PickHeroAsksWithItsPrompt) {
  usecommand(cmdPickHero, 0);
  for (int answer : {2, -1}) {
    pickeranswer = answer;
    EXPECT_EQ(run({}, {2}), answer);
    EXPECT_EQ(opened, (std::vector<Opened>{{"picker", 1}}));
    EXPECT_EQ(pickerprompt, "Which Hero?");
  }
}

// savemenu gives the slot from 1 (0 cancelled) and saves there when its
// argument asks; the command without a name always saves.
TEST_F(ScreenCommands, SaveMenus) {
  const struct {
    const char* what;
    int id, arg, answer, want, savedslot;
  } cases[] = {
      {"slot 3, not saved", cmdSaveMenu, 0, 2, 3, -1},
      {"slot 3, saved", cmdSaveMenu, 1, 2, 3, 2},
      {"cancelled", cmdSaveMenu, 1, -1, 0, -1},
      {"always saved", cmdSaveMenuAlwaysSave, 0, 0, 1, 0},
      {"always saved, cancelled", cmdSaveMenuAlwaysSave, 0, -1, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(savefilepath.c_str());
    usecommand(c.id, c.id == cmdSaveMenu ? 1 : 0);
    slotpickeranswer = c.answer;
    EXPECT_EQ(run({c.arg}, {0}), c.want);
    EXPECT_EQ(opened, (std::vector<Opened>{{"slots", 0}}));
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(saveslotversion(savefilepath, slot), slot == c.savedslot ? kSaveVersion : 0) << slot;
    EXPECT_TRUE(finished());
  }
}

// loadmenu gives the slot from 1, 0 for a new game and -1 for "Exit"; asked
// to act, a slot becomes the load request and "Exit" leaves the game after
// a fade to black, and the script waits for either.
TEST_F(ScreenCommands, LoadMenu) {
  const struct {
    const char* what;
    int arg, answer, want;
    int loadslot, quit;
    bool waits, fadesout;
  } cases[] = {
      {"a slot, only asked", 0, 1, 2, -1, 0, false, false},
      {"exit, only asked", 0, -2, -1, -1, 0, false, false},
      {"a slot loaded", 1, 1, 0, 1, 0, true, false},
      {"a new game", 1, -1, 0, -1, 0, false, false},
      {"exit", -1, -2, 0, -1, 2, true, true},
  };
  usecommand(cmdLoadMenu, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    slotpickeranswer = c.answer;
    quitrequest = 0;
    fadedin = true;
    const int value = run({c.arg}, {0});
    // A waiting script never takes the value: the game is left or loaded first.
    if (!c.waits) {
      EXPECT_EQ(value, c.want);
    }
    EXPECT_EQ(opened, (std::vector<Opened>{{"slots", 1}}));
    EXPECT_EQ(pendingrequest(RequestKind::load).value_or(-1), c.loadslot);
    EXPECT_EQ(quitrequest, c.quit);
    EXPECT_EQ(finished(), !c.waits);
    EXPECT_EQ(fadedin, !c.fadesout);
  }
}

}  // namespace
