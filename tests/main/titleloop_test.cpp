// The title loop on the demo game: counting used save slots, the start
// choice the skip bits make, what each playthrough starts from, when a
// finished playthrough leaves the game, and the leaving itself.
//
// The title screen and the load menu are replaced by scripted answers. A
// playthrough is ended by the window-close hook, which refreshkeys calls on
// every refresh while the close request stands: on the first refresh of a
// playthrough it sets the next scripted ending (a death, a quit or a reset),
// and the tick loop ends after its first frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/files.h"
#include "builder_demo.h"
#include "builder_saves.h"
#include "testsupport.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "keyscript.h"
#include "gamedata/menudefs.h"
#include "menus/menustack.h"
#include "main/gameopen.h"
#include "main/tickloop.h"
#include "main/titleloop.h"
#include "world/currentmap.h"
#include "world/heromove.h"
#include "scripts/scriptservices.h"
#include "slices/slice.h"
#include "world/gamestate.h"
#include "world/mapparts.h"
#include "world/maprequests.h"
#include "world/playstate.h"

namespace fs = std::filesystem;

namespace {

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }  // every reading is past any deadline
// 1 while a request of that kind waits, else 0.
int waiting(RequestKind kind) { return pendingrequest(kind) ? 1 : 0; }


enum class End { dead, quit1, quit2, reset };

// Thrown by the close hook when a playthrough starts after the scripted ones:
// the title loop went round again.
struct WentRoundAgain {};

// What the title loop is answered and what it did, as a line of words:
// "title", "load1" / "load2" (with "@song" n when a song plays), "new" or
// "loaded" when a playthrough starts, then how it ended; "left" when the
// game was left, "again" when one more playthrough began.
struct Script {
  std::vector<End> endings;
  std::vector<int> titleanswers, loadanswers;  // -1 once used up
  size_t ending = 0, title = 0, load = 0;
  std::string trace = {};
  void note(const std::string& word) { trace += (trace.empty() ? "" : " ") + word; }
};
Script* script = nullptr;

int nextanswer(const std::vector<int>& answers, size_t& used) { return used < answers.size() ? answers[used++] : -1; }

int faketitle() {
  script->note("title");
  return nextanswer(script->titleanswers, script->title);
}

int fakeloadmenu(int mode) {
  script->note("load" + std::to_string(mode) + (playingsong >= 0 ? "@song" + std::to_string(playingsong) : ""));
  return nextanswer(script->loadanswers, script->load);
}

const char* endingname(End e) {
  switch (e) {
    case End::dead: return "dead";
    case End::quit1: return "quit1";
    case End::quit2: return "quit2";
    case End::reset: return "reset";
  }
  return "";
}

// The close hook: sets the ending of a playthrough on its first refresh.
void endplaythrough() {
  if (partydead || quitrequest || resetrequest) return;  // the same playthrough, already ending
  // A new game adds the starting hero; a loaded one (not read yet) adds none.
  script->note(party[0].hero == 0 ? "loaded" : "new");
  party[0].hero = 0;
  if (script->ending == script->endings.size()) {
    script->note("again");
    throw WentRoundAgain{};
  }
  const End e = script->endings[script->ending++];
  script->note(endingname(e));
  switch (e) {
    case End::dead: partydead = 1; break;
    case End::quit1: quitrequest = 1; break;
    case End::quit2: quitrequest = 2; break;
    case End::reset: resetrequest = -1; break;
  }
}

void setgenbit(int bit, bool on) {
  if (on)
    gen[genBits] |= 1 << bit;
  else
    gen[genBits] &= ~(1 << bit);
}

class TitleLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    pagesbefore = livepages();
    opengame();
  }
  void TearDown() override {
    closegame();
    EXPECT_EQ(livepages(), pagesbefore) << "the test left pages behind";
  }
  // Opens the demo game afresh, with the scripted screens and close hook.
  void opengame() {
    resetinputstate();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The demo as tests that reach the map at once see it; each test sets
    // the skip bits it needs.
    const GameBuilder game = demogame(DemoStart::straighttomap);
    startdemomap("titleloop_" + name, fakeclock, &game);
    tempfolder = testfolder("titleloop_" + name + "_tmp");
    savefilepath = workfolder + "/demo.sav";
    gamefile = workfolder + ".rpg";
    chosenoutsidebrowser = 0;
    partydead = quitrequest = resetrequest = 0;
    stopsong();
    party[0].hero = 0;
    savedtitle = titlescreen;
    savedload = loadmenu;
    titlescreen = faketitle;
    loadmenu = fakeloadmenu;
    script = &run;
    savedclose = closeprogramhook;
    closeprogramhook = endplaythrough;
    keystate[kCloseRequestKey] = 1;
  }
  void closegame() {
    closeprogramhook = savedclose;
    titlescreen = savedtitle;
    loadmenu = savedload;
    script = nullptr;
    partydead = quitrequest = resetrequest = 0;
    stopdemomap();
    freemaptiles();
    resetinputstate();
    tempfolder.clear();
  }
  // Runs the title loop to its end, or until it goes round once more than scripted.
  std::string play() {
    try {
      runtitleloop();
      run.note("left");
    } catch (const WentRoundAgain&) {
    }
    return run.trace;
  }
  void usedslots(const std::map<int, int>& versions) {
    ASSERT_TRUE(writefilebytes(savefilepath, savefilewithversions(versions)));
  }
  Script run;
  int pagesbefore = 0;
  void (*savedclose)() = nullptr;
  int (*savedtitle)() = nullptr;
  int (*savedload)(int) = nullptr;
};

TEST(SavedSlots, SlotsTheReaderReadsAmongTheFirstFourCount) {
  const std::string folder = testfolder("titleloop_savedslots");
  struct Case {
    const char* what;
    std::map<int, int> versions;
    int cut;  // bytes cut off the end of the file
    int want;
  } cases[] = {
      {"empty file", {}, 0, 0},
      {"slot 0 used", {{0, 3}}, 0, 1},
      {"slots 1 and 3 used", {{1, 3}, {3, 3}}, 0, 2},
      {"all four used", {{0, 3}, {1, 3}, {2, 3}, {3, 3}}, 0, 4},
      {"old version 2 counts too", {{0, 2}, {1, 3}}, 0, 2},
      {"other versions", {{0, 1}, {1, 4}, {2, -3}}, 0, 0},
      {"slot 4 lies beyond the menus", {{4, 3}}, 0, 0},
      {"quick-save slot", {{kQuickSaveSlot, 3}}, 0, 0},
      // The file ends inside slot 3's version word: that slot is absent.
      {"file ends in the version word", {{2, 3}, {3, 3}}, static_cast<int>(2 * kSaveRecordBytes) + 1, 1},
  };
  for (const Case& c : cases) {
    Bytes file = savefilewithversions(c.versions);
    file.resize(file.size() - static_cast<size_t>(c.cut));
    ASSERT_TRUE(writefilebytes(folder + "game.sav", file));
    EXPECT_EQ(countsavedslots(folder + "game.sav"), c.want) << c.what;
  }
  EXPECT_EQ(countsavedslots(folder + "missing.sav"), 0);
  EXPECT_EQ(countsavedslots(""), 0);
  // The quick load asks the same of slot 32.
  savefilepath = folder + "game.sav";
  ASSERT_TRUE(writefilebytes(savefilepath, savefilewithversions({{kQuickSaveSlot, 3}, {0, 2}, {1, 4}})));
  EXPECT_EQ(saveslotused(kQuickSaveSlot), -1);
  EXPECT_EQ(saveslotused(0), -1);
  EXPECT_EQ(saveslotused(1), 0);
  EXPECT_EQ(saveslotused(2), 0);
  EXPECT_EQ(saveslotused(-1), 0);
  savefilepath.clear();
}

TEST_F(TitleLoop, SkipBitsChooseTheStartAndTheEnd) {
  struct Case {
    const char* what;
    bool skiptitle, skipload, saves;
    int titlesong;  // general-data word 2: song + 1
    std::vector<End> endings;
    std::vector<int> titleanswers, loadanswers;
    const char* want;
  } cases[] = {
      // Title and load menu shown: the title comes back after every playthrough.
      {"title and load menu", false, false, false, 0, {End::dead}, {}, {}, "title load1 new dead title load1 new again"},
      {"title only", false, true, false, 0, {End::quit2}, {}, {}, "title new quit2 title new again"},
      {"the load menu's slot is loaded", false, false, true, 0, {End::quit1}, {}, {0}, "title load1 loaded quit1 title load1 new again"},
      // The title song plays only for the load menu of a skipped title.
      {"title shown: no title song", false, false, false, 4, {End::dead}, {}, {}, "title load1 new dead title load1 new again"},
      {"load menu without the title", true, false, false, 4, {End::dead}, {}, {}, "load2@song3 new dead left"},
      // Without the title the game is left unless a used slot can be loaded.
      {"skipped title, no saves", true, false, false, 0, {End::quit1}, {}, {}, "load2 new quit1 left"},
      {"skipped title, a save, death", true, false, true, 0, {End::dead}, {}, {}, "load2 new dead load2 new again"},
      {"skipped title, a save, quit 1", true, false, true, 0, {End::quit1}, {}, {}, "load2 new quit1 load2 new again"},
      {"skipped title, a save, quit 2", true, false, true, 0, {End::quit2}, {}, {}, "load2 new quit2 left"},
      {"both skipped", true, true, true, 4, {End::dead}, {}, {}, "new dead left"},
      // A reset starts a new game at once, without the title or the load menu.
      {"reset with both shown", false, false, true, 4, {End::reset, End::dead}, {}, {}, "title load1 new reset new dead title load1 new again"},
      {"reset with the load menu", true, false, true, 4, {End::reset, End::quit2}, {}, {}, "load2@song3 new reset new quit2 left"},
      {"reset with both skipped", true, true, false, 0, {End::reset, End::reset, End::dead}, {}, {}, "new reset new reset new dead left"},
      // Cancelling the title or the load menu leaves before any playthrough.
      {"title cancelled", false, false, false, 0, {}, {0}, {}, "title left"},
      {"load menu cancelled", false, false, false, 0, {}, {}, {-2}, "title load1 left"},
      {"load menu cancelled without the title", true, false, false, 0, {}, {}, {-2}, "load2 left"},
  };
  for (const Case& c : cases) {
    // Each case opens the game afresh: leaving it empties the work folder.
    closegame();
    opengame();
    run = Script{c.endings, c.titleanswers, c.loadanswers};
    setgenbit(genbitskiptitle, c.skiptitle);
    setgenbit(genbitskipload, c.skipload);
    gen[genTitleMusic] = c.titlesong;
    // The game's own general data: a reset reloads it.
    ASSERT_TRUE(savegeneraldata());
    if (c.saves) usedslots({{2, 3}});
    EXPECT_EQ(play(), c.want) << c.what;
  }
}

TEST_F(TitleLoop, EachPlaythroughStartsFresh) {
  setgenbit(genbitskiptitle, true);
  setgenbit(genbitskipload, true);
  // Left over from a previous playthrough.
  gamerecord.mapnum = 3;
  gamerecord.prebattlemusic = 2;
  gamerecord.lastbattleresult = 1;
  gamerecord.mouseused = 1;
  gamerecord.nowalls = -1;
  lastformation = 7;
  scriptdebugmode = 2;
  postrequest(RequestKind::door, 2);
  postrequest(RequestKind::battle, 3);
  postrequest(RequestKind::load, 4);
  activenpc = 4;
  textboxstate.id = 9;
  textboxstate.showing = textboxstate.fully_shown = -1;
  textboxstate.choicecursor = 1;
  fadeinpending = 0;
  herostepArrival = 0;
  debugtagflag = npcoverlayflag = 1;
  menufiles = MenuFiles{};
  // Seen on the tick's own refresh, once the tick loop has started.
  struct Seen {
    int mapnum, prebattle, lastresult, mouse, nowalls, formation, debugmode, door, battle, load, npc, box;
    int showing, fully, cursor, fade, arrival, tagflag, overlay;
    std::string menus, items;
    bool copies;
  };
  static Seen seen;
  static int calls;
  calls = 0;
  closeprogramhook = [] {
    if (++calls == 1) {
      quitrequest = 1;
      return;
    }
    seen = {gamerecord.mapnum, gamerecord.prebattlemusic, gamerecord.lastbattleresult, gamerecord.mouseused, gamerecord.nowalls, lastformation,
            scriptdebugmode, waiting(RequestKind::door), waiting(RequestKind::battle), waiting(RequestKind::load),
            activenpc, textboxstate.id, textboxstate.showing,
            textboxstate.fully_shown, textboxstate.choicecursor, fadeinpending, herostepArrival, debugtagflag, npcoverlayflag,
            menufiles.menufile, menufiles.itemfile,
            fs::exists(tempfolder + "dt1.tmp") && fs::exists(tempfolder + "for.tmp")};
  };
  runtitleloop();
  ASSERT_EQ(calls, 2);
  EXPECT_EQ(seen.mapnum, gen[genStartMap]);
  EXPECT_EQ(seen.prebattle, -1);
  EXPECT_EQ(seen.lastresult, 0);
  EXPECT_EQ(seen.mouse, 0);
  EXPECT_EQ(seen.nowalls, 0);
  EXPECT_EQ(seen.formation, -1);
  EXPECT_EQ(seen.debugmode, 0);
  EXPECT_EQ(seen.door + seen.battle + seen.load, 0);
  EXPECT_EQ(seen.npc, -1);
  EXPECT_EQ(seen.box, -1);
  EXPECT_EQ(seen.showing, 0);
  EXPECT_EQ(seen.fully, 0);
  EXPECT_EQ(seen.cursor, 0);
  EXPECT_EQ(seen.fade, 1) << "the first frame fades in";
  EXPECT_EQ(seen.arrival, 0) << "the first hero step, before the tick loop, ran the arrival events";
  EXPECT_EQ(seen.tagflag, 0);
  EXPECT_EQ(seen.overlay, 0);
  EXPECT_EQ(seen.menus, workfolder + "/menus.bin");
  EXPECT_EQ(seen.items, workfolder + "/menuitem.bin");
  EXPECT_TRUE(seen.copies) << "battles read copies of the enemy and formation lumps";
}

TEST_F(TitleLoop, LeavingFreesTheGame) {
  setgenbit(genbitskiptitle, true);
  setgenbit(genbitskipload, true);
  run.endings = {End::dead};
  plotstrings[0].s = "from the playthrough";
  EXPECT_EQ(play(), "new dead left");
  EXPECT_EQ(gamefile, "") << "the per-game loop opens the next game";
  EXPECT_EQ(plotstrings[0].s, "") << "the playthrough's state is reset";
  // The working copies and the unlumped game are gone.
  EXPECT_TRUE(fs::is_empty(tempfolder));
  EXPECT_TRUE(fs::is_empty(workfolder));
  EXPECT_EQ(slicelayers.root, nullptr);
  EXPECT_EQ(maptilewidth, 0);
  // The pages are cleared to the background colour.
  for (int page = 0; page < kStandardPageCount; ++page) {
    const Frame* f = pageframe(page);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->img[0], uicolor(uiBackground)) << page;
    EXPECT_EQ(f->img[(f->h - 1) * f->pitch + f->w - 1], uicolor(uiBackground)) << page;
  }
}

TEST_F(TitleLoop, GameFromOutsideTheBrowserEndsTheProgram) {
  // A game from the command line ends the program where another would go
  // back to the file browser.
  struct Case {
    const char* what;
    bool skipboth;
    std::vector<End> endings;
    std::vector<int> titleanswers;
  } cases[] = {
      {"death with both skipped", true, {End::dead}, {}},
      {"quit with both skipped", true, {End::quit2}, {}},
      {"title cancelled", false, {}, {0}},
  };
  for (const Case& c : cases) {
    run = Script{c.endings, c.titleanswers, {}};
    setgenbit(genbitskiptitle, c.skipboth);
    setgenbit(genbitskipload, c.skipboth);
    chosenoutsidebrowser = 1;
    EXPECT_EXIT(play(), ::testing::ExitedWithCode(0), "") << c.what;
  }
  chosenoutsidebrowser = 0;
}

// A game saved in slot 3 through the main menu's Save item is offered by the
// title loop's load menu and comes back when chosen there.
TEST_F(TitleLoop, GameSavedFromTheMenuLoadsFromTheLoadMenu) {
  keystate[kCloseRequestKey] = 0;
  std::remove(savefilepath.c_str());
  party[0] = PartySlot{};
  party[0].hero = 1;
  party[0].name = "Ana";
  party[0].stats[0][statLevel] = 3;
  money = 1234;
  const int map = gamerecord.mapnum;
  MenuItemDefinition saveitem;
  saveitem.kind = 1;
  saveitem.sub = 8;  // the Save screen
  {
    // Opening refresh, CANCEL first: four steps down reach slot 3.
    KeyScript keys({{}, {scDown}, {scDown}, {scDown}, {scDown}, {scSpace}, {}});
    perform_menu_item(saveitem, 0);
    EXPECT_FALSE(keys.overran());
  }
  EXPECT_EQ(saveslotversion(savefilepath, 3), kSaveVersion);
  EXPECT_EQ(countsavedslots(savefilepath), 1);
  money = 0;
  party[0] = PartySlot{};
  int slot = -1;
  {
    // The load menu starts on slot 0; three steps down reach slot 3.
    KeyScript keys({{}, {scDown}, {scDown}, {scDown}, {scSpace}});
    slot = savedload(1);
    EXPECT_FALSE(keys.overran());
  }
  ASSERT_EQ(slot, 3);
  EXPECT_EQ(recentsaveslot, 4);
  loadsavedgame(slot);
  EXPECT_EQ(money, 1234);
  EXPECT_EQ(party[0].hero, 1);
  EXPECT_EQ(party[0].name, "Ana");
  EXPECT_EQ(gamerecord.mapnum, map);
}

}  // namespace
