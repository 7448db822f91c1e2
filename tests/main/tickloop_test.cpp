// The tick loop on the demo game: frame drawing through the slice tree, the
// order of a tick's steps (the player's commands, the main menu key, the
// debug keys, quick loads, the death test and the fade-in countdown) and the
// end of a playthrough.
#include <gtest/gtest.h>

#include <map>

#include "builder_demo.h"
#include "builder_general.h"
#include "builder_saves.h"
#include "keyscript.h"
#include "testsupport.h"
#include "base/binfile.h"
#include "base/files.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/timing.h"
#include "platform/clock.h"
#include "main/gameopen.h"
#include "menus/menudefinitions.h"
#include "menus/menustack.h"
#include "scripts/scriptservices.h"
#include "slices/slice.h"
#include "world/controls.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/layertilesets.h"
#include "world/maprequests.h"
#include "world/playstate.h"
#include "main/tickloop.h"
#include "world/heromove.h"
#include "world/savegame.h"
#include "world/vehiclestate.h"

namespace {

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }  // every reading is past any deadline

bool sameas(const Palette& pal, PaletteColor c) {
  for (const PaletteColor& p : pal)
    if (p.r != c.r || p.g != c.g || p.b != c.b) return false;
  return true;
}

constexpr int kNoDirection = 9;  // a facing no step sets
constexpr int kSomeNpc = 4;

class TickLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    pagesbefore = livepages();
    resetinputstate();
    // Tests run in parallel processes: each writes its own copy.
    startdemomap(std::string("tickloop_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                 fakeclock);
    savefilepath = workfolder + "/none.sav";
  }
  void TearDown() override {
    calm();
    stopdemomap();
    freemaptiles();
    resetinputstate();
    EXPECT_EQ(livepages(), pagesbefore) << "the test left pages behind";
  }
  // The playthrough as it runs undisturbed: nothing shown, pending, ending or held.
  void calm() {
    resetinputstate();
    removeallmenus();
    partydead = quitrequest = resetrequest = 0;
    fadeinpending = 0;
    clearpendingrequests();
    textboxstate = TextBoxStatus{};
    resetvehiclestate(vehiclestate);
    gen[genSuspendBits] = 0;
    walkers[0].stepx = walkers[0].stepy = 0;
    trail[0].dir = kNoDirection;
    activenpc = kSomeNpc;
    debugtagflag = npcoverlayflag = scriptdebugmode = 0;
    gamerecord.nowalls = 0;
  }
  void hold(std::initializer_list<int> codes) {
    for (int code : codes) keystate[code] = 1;
  }
  void press(std::initializer_list<int> codes) {
    for (int code : codes) keystate[code] = 3;
  }
  int pagesbefore = 0;
  int pixel(int x, int y) {
    Frame* f = pageframe(drawpage);
    return f->img[y * f->pitch + x];
  }
};

TEST_F(TickLoop, MapLayersFollowTheCamera) {
  ASSERT_EQ(maptilewidth, 32);
  ASSERT_EQ(maptileheight, 20);
  camerax = cameray = 0;
  drawmapframe();
  EXPECT_EQ(pixel(0, 0), 0xd6);        // grass, tile 0
  EXPECT_EQ(pixel(145, 1), 0x9c);      // the path column at x 7
  EXPECT_EQ(pixel(50, 51), 0x57);      // the roof on layer 2
  EXPECT_EQ(pixel(10, 8), 0xd7);       // a tree on layer 1 at tile (0, 0)
  // The camera moves the map root the other way: one tile right shows tile 1.
  camerax = 140;
  drawmapframe();
  EXPECT_EQ(pixel(1, 1), 0x9c);
  // Hiding layer 1 (visibility bit 0) shows the grass under the tree.
  camerax = 0;
  gmap[gmapLayerVisibility] = 0b10;
  drawmapframe();
  EXPECT_EQ(pixel(10, 8), 0xd4);
}

TEST_F(TickLoop, PondAnimatesAndBadLayerWordIsHarmless) {
  // The pond (tile 160) starts on tileset tile 10 and moves on after three ticks.
  const int x = 12 * 20, y = 4 * 20;
  camerax = cameray = 0;
  drawmapframe();
  const int first = pixel(x, y);
  EXPECT_EQ(first, 0x4c);
  bool moved = false;
  for (int i = 0; i < 6 && !moved; ++i) {
    drawmapframe();
    moved = pixel(x, y) != first;
  }
  EXPECT_TRUE(moved);
  gmap[gmapFirstLayerAbove] = 50;  // would index past the eight layer slices
  drawmapframe();
  gmap[gmapFirstLayerAbove] = -3;
  drawmapframe();
}

TEST_F(TickLoop, BackdropHidesTheMap) {
  fillpage(3, 77);
  gen[genScrBackdrop] = 1;
  drawmapframe();
  EXPECT_EQ(pixel(0, 0), 77);
  EXPECT_EQ(pixel(300, 100), 77);
}

TEST_F(TickLoop, TickLengthKeys) {
  struct Case {
    int start, key, tagflag, want;
  } cases[] = {{55, scEquals, 0, 54},
               {kMinTickMs, scEquals, 0, kMinTickMs},
               {kMinTickMs + 1, scNumpadPlus, 0, kMinTickMs},
               {55, scMinus, 0, 56},
               {kMaxTickMs, scNumpadMinus, 0, kMaxTickMs},
               {55, scEquals, 1, 55},
               {55, scMinus, 1, 55}};
  for (const Case& c : cases) {
    resetinputstate();
    tickms = c.start;
    debugtagflag = c.tagflag;
    keystate[scCtrl] = 1;
    keystate[c.key] = 3;
    debugkeys();
    EXPECT_EQ(tickms, c.want) << c.start << " key " << c.key;
    if (c.want != c.start) {
      EXPECT_EQ(valuetext, std::to_string(c.want));
    }
  }
  // Without Ctrl the same keys leave the length alone.
  resetinputstate();
  tickms = kDefaultTickMs;
  debugtagflag = 0;
  keystate[scEquals] = 3;
  debugkeys();
  EXPECT_EQ(tickms, kDefaultTickMs);
}

TEST_F(TickLoop, CameraKeyCyclesTheFollowedSlot) {
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    resetinputstate();
    keystate[scF5] = 3;
    debugkeys();
    seen.push_back(gen[genCameraArg1]);
  }
  EXPECT_EQ(seen, (std::vector<int>{5, 10, 15, 0, 5}));
  gen[genCameraMode] = 3;
  resetinputstate();
  keystate[scF5] = 3;
  debugkeys();
  EXPECT_EQ(gen[genCameraMode], 0);
  EXPECT_EQ(gen[genCameraArg1], 0);
}

// The quick load takes a slot in every version the save reader reads; any
// other slot is refused before anything is reset, so the game is kept.
TEST_F(TickLoop, QuickLoadTakesEverySlotTheReaderReads) {
  const struct {
    const char* what;
    int version;  // of the quick-save slot; 0: no save file
    bool loads;
  } cases[] = {{"no save file", 0, false},
               {"version 1", 1, false},
               {"version 4", 4, false},
               {"the old version 2", kOldSaveVersion, true},
               {"version 3", kSaveVersion, true}};
  for (const auto& c : cases) {
    calm();
    deleteifexists(savefilepath);
    if (c.version) {
      ASSERT_TRUE(writefilebytes(savefilepath, savefilewithversions({{kQuickSaveSlot, c.version}})));
    }
    // What the running game holds; the saved slots hold no money.
    money = 777;
    valuetext = "shown";
    postrequest(RequestKind::load, kQuickSaveSlot);
    EXPECT_TRUE(playtick()) << c.what;
    EXPECT_EQ(pendingrequest(RequestKind::load), std::nullopt) << c.what;
    EXPECT_EQ(money, c.loads ? 0 : 777) << c.what;
    EXPECT_EQ(valuetext, c.loads ? "" : "shown") << c.what;
  }
}

TEST_F(TickLoop, PlaythroughEndsAfterTheFrameIsDrawn) {
  const struct {
    int dead, quit, reset;
    bool goes_on;
  } cases[] = {{0, 0, 0, true}, {1, 0, 0, false}, {0, 1, 0, false}, {0, 2, 0, false}, {0, 0, -1, false}};
  for (const auto& c : cases) {
    partydead = c.dead;
    quitrequest = c.quit;
    resetrequest = c.reset;
    const int shown = visiblepage;
    EXPECT_EQ(playtick(), c.goes_on) << c.dead << c.quit << c.reset;
    // A frame that ends the playthrough is not shown.
    EXPECT_EQ(visiblepage != shown, c.goes_on);
  }
  partydead = quitrequest = resetrequest = 0;
}

// What holds the player's commands back, and which command wins.
enum class Block { none, textbox, fade, suspended, vehiclebusy, riding, midstep, menususpends };

TEST_F(TickLoop, PlayerCommandsFirstMatchWins) {
  struct Case {
    const char* what;
    std::vector<int> held, pressed;
    Block block;
    int wantdir, wantnpc;
  } cases[] = {
      {"up over down", {scUp, scDown}, {}, Block::none, 0, kSomeNpc},
      {"down over left", {scDown, scLeft}, {}, Block::none, 2, kSomeNpc},
      {"left over right", {scLeft, scRight}, {}, Block::none, 3, kSomeNpc},
      {"right alone", {scRight}, {}, Block::none, 1, kSomeNpc},
      {"all four", {scRight, scLeft, scDown, scUp}, {}, Block::none, 0, kSomeNpc},
      // The use key acts on the NPC in front only when no direction is held.
      {"use", {}, {scSpace}, Block::none, kNoDirection, -1},
      {"use held, not new", {scSpace}, {}, Block::none, kNoDirection, kSomeNpc},
      {"a direction over use", {scLeft}, {scSpace}, Block::none, 3, kSomeNpc},
      {"use while riding", {}, {scSpace}, Block::riding, kNoDirection, kSomeNpc},
      {"riding still walks", {scDown}, {}, Block::riding, 2, kSomeNpc},
      // Nothing at all while any of these holds the player back.
      {"text box shown", {scUp}, {scEnter}, Block::textbox, kNoDirection, kSomeNpc},
      {"fade-in pending", {scUp}, {scEnter}, Block::fade, kNoDirection, kSomeNpc},
      {"player suspended", {scUp}, {scEnter}, Block::suspended, kNoDirection, kSomeNpc},
      {"vehicle busy", {scUp}, {scEnter}, Block::vehiclebusy, kNoDirection, kSomeNpc},
      {"leader mid-step", {scUp}, {scEnter}, Block::midstep, kNoDirection, kSomeNpc},
      {"a menu suspends the player", {scUp}, {scEnter}, Block::menususpends, kNoDirection, kSomeNpc},
  };
  for (const Case& c : cases) {
    calm();
    for (int code : c.held) keystate[code] = 1;
    for (int code : c.pressed) keystate[code] = 3;
    switch (c.block) {
      case Block::none: break;
      case Block::textbox: textboxstate.showing = -1; break;
      case Block::fade: fadeinpending = 1; break;
      case Block::suspended: gen[genSuspendBits] = 1 << suspendplayer; break;
      case Block::vehiclebusy: vehiclestate.mounting = -1; break;
      case Block::riding: vehiclestate.active = -1; break;
      case Block::midstep: walkers[0].stepx = 5; break;
      case Block::menususpends:
        push_menu(0, 0);
        openmenus[0].allow_gameplay = 1;
        openmenus[0].suspend_player = 1;
        break;
    }
    EXPECT_TRUE(playtick()) << c.what;
    EXPECT_EQ(trail[0].dir, c.wantdir) << c.what;
    EXPECT_EQ(activenpc, c.wantnpc) << c.what;
  }
}

TEST_F(TickLoop, MenuKeyOpensTheMainMenu) {
  struct Case {
    const char* what;
    Block block;
    bool opens;
  } cases[] = {
      {"free", Block::none, true},
      {"vehicle busy", Block::vehiclebusy, true},
      {"text box shown", Block::textbox, false},
      {"fade-in pending", Block::fade, false},
      {"player suspended", Block::suspended, false},
      {"riding", Block::riding, false},
      {"leader mid-step", Block::midstep, false},
  };
  for (const Case& c : cases) {
    calm();
    press({scEsc});
    if (c.block == Block::textbox) textboxstate.showing = -1;
    if (c.block == Block::fade) fadeinpending = 1;
    if (c.block == Block::suspended) gen[genSuspendBits] = 1 << suspendplayer;
    if (c.block == Block::vehiclebusy) vehiclestate.mounting = -1;
    if (c.block == Block::riding) vehiclestate.active = -1;
    if (c.block == Block::midstep) walkers[0].stepy = -5;
    EXPECT_TRUE(playtick()) << c.what;
    EXPECT_EQ(topmenuindex, c.opens ? 0 : -1) << c.what;
    if (c.opens) {
      EXPECT_EQ(openmenus[0].record, 0) << c.what;
    }
  }
}

// The demo's main menu on the cancel key, its items screen on the first
// item, and the cancel key closing both again.
TEST_F(TickLoop, DemoMainMenuOpensTheItemsScreen) {
  calm();          // past the first frame's fade-in
  additems(1, 3);  // three herbs in entry 0
  {
    KeyScript keys({{scEsc},                       // tick 1 opens the main menu
                    {scSpace},                     // tick 2 chooses Items
                    {},                            // the items screen's first read
                    {scDown}, {scSpace}, {scRight}, {scSpace},  // the herbs move to entry 1
                    {scEsc}});                     // and the screen is left
    EXPECT_TRUE(playtick());
    ASSERT_EQ(topmenuindex, 0);
    const MenuDefinition& menu = openmenus[0];
    EXPECT_EQ(menu.record, 0);
    std::vector<std::string> shown;
    for (int i = 0; i < visible_item_count(menu); ++i) shown.push_back(menu_item_label(*menu.items[static_cast<size_t>(i)], menu));
    // The demo map allows the minimap and saving.
    EXPECT_EQ(shown, (std::vector<std::string>{"Items", "Spells", "Status", "Equip", "Order", "Map", "Save", "Quit",
                                               "Volume"}));
    EXPECT_TRUE(playtick());
    EXPECT_FALSE(keys.overran());
  }
  EXPECT_EQ(inventoryslots[0].used, 0);
  EXPECT_EQ(inventoryslots[1].num, 3);
  EXPECT_EQ(inventoryslots[1].text, "Herb    \x01 3");
  EXPECT_EQ(topmenuindex, 0);  // the screen returns to the menu
  KeyScript closing({{scEsc}, {}});  // the menu reads the keys again as it closes
  EXPECT_TRUE(playtick());
  EXPECT_EQ(topmenuindex, -1);
  EXPECT_FALSE(closing.overran());
}

TEST_F(TickLoop, ChoiceCursorMovesOnlyInAShownBox) {
  struct Case {
    const char* what;
    bool shown;
    int cursor, key, want;
  } cases[] = {
      {"up to the first choice", true, 1, scUp, 0},
      {"down to the second", true, 0, scDown, 1},
      {"up at the top stays", true, 0, scUp, 0},
      {"down at the bottom stays", true, 1, scDown, 1},
      {"a box no longer shown", false, 1, scUp, 1},
  };
  for (const Case& c : cases) {
    calm();
    textboxstate.showing = c.shown ? -1 : 0;
    textboxstate.fully_shown = textboxstate.box.choice_enabled = -1;
    textboxstate.showlines = 7;
    textboxstate.choicecursor = c.cursor;
    keystate[c.key] = 3;
    EXPECT_TRUE(playtick()) << c.what;
    EXPECT_EQ(textboxstate.choicecursor, c.want) << c.what;
  }
}

TEST_F(TickLoop, DebugToggles) {
  struct State {
    int tagflag, debugmode, overlay, nowalls, bits;
  };
  const int switchbit = 1 << genbitdebugswitch, other = 1 << genbitskiptitle;
  struct Case {
    const char* what;
    std::vector<int> pressed;
    bool ctrl;
    State start, want;
  } cases[] = {
      {"F4 shows the tags and stops the debugger", {scF4}, false, {0, 2, 0, 0, 0}, {1, 0, 0, 0, 0}},
      {"F4 hides the tags", {scF4}, false, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"F10 from 0", {scF10}, false, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
      {"F10 from 1", {scF10}, false, {0, 1, 0, 0, 0}, {0, 2, 0, 0, 0}},
      {"F10 from 2", {scF10}, false, {0, 2, 0, 0, 0}, {0, 0, 0, 0, 0}},
      // Tested in table order: F4 acts before F10 in the same tick.
      {"F4 and F10 together", {scF4, scF10}, false, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
      {"F7 sets the debug switch", {scF7}, false, {0, 0, 0, 0, other}, {0, 0, 0, 0, other | switchbit}},
      {"F7 clears it", {scF7}, false, {0, 0, 0, 0, other | switchbit}, {0, 0, 0, 0, other}},
      {"F11 walks through walls", {scF11}, false, {0, 0, 0, 0, 0}, {0, 0, 0, -1, 0}},
      {"F11 again", {scF11}, false, {0, 0, 0, -1, 0}, {0, 0, 0, 0, 0}},
      {"Ctrl F11 shows the NPC overlay", {scF11}, true, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}},
      {"Ctrl F11 hides it", {scF11}, true, {0, 0, 1, -1, 0}, {0, 0, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    resetinputstate();
    debugtagflag = c.start.tagflag;
    scriptdebugmode = c.start.debugmode;
    npcoverlayflag = c.start.overlay;
    gamerecord.nowalls = c.start.nowalls;
    gen[genBits] = c.start.bits;
    for (int code : c.pressed) keystate[code] = 3;
    if (c.ctrl) keystate[scCtrl] = 1;
    debugkeys();
    const State got{debugtagflag, scriptdebugmode, npcoverlayflag, gamerecord.nowalls, gen[genBits]};
    EXPECT_EQ(got.tagflag, c.want.tagflag) << c.what;
    EXPECT_EQ(got.debugmode, c.want.debugmode) << c.what;
    EXPECT_EQ(got.overlay, c.want.overlay) << c.what;
    EXPECT_EQ(got.nowalls, c.want.nowalls) << c.what;
    EXPECT_EQ(got.bits, c.want.bits) << c.what;
  }
  // A held key that is not newly pressed does nothing.
  resetinputstate();
  debugtagflag = 0;
  gamerecord.nowalls = 0;
  hold({scF4, scF11});
  debugkeys();
  EXPECT_EQ(debugtagflag, 0);
  EXPECT_EQ(gamerecord.nowalls, 0);
  // Within a tick, the debug keys run unless general-data bit 8 turns them off.
  for (const bool off : {true, false}) {
    calm();
    gen[genBits] = off ? 1 << genbitdebugkeysoff : 0;
    press({scF11});
    EXPECT_TRUE(playtick());
    EXPECT_EQ(gamerecord.nowalls, off ? 0 : -1) << off;
  }
  gen[genBits] = 0;
}

std::vector<std::string> fatalreports;

// F2 shows nothing when the save works; a failed one is shown to the player
// on the fatal-error screen, with the file and the reason.
TEST_F(TickLoop, AQuickSaveSaysNothingUnlessItFails) {
  auto savedhook = fatalerrorhook;
  fatalerrorhook = [](const std::string& m) { fatalreports.push_back(m); };
  fatalreports.clear();
  calm();
  textboxstate.showing = -1;  // with a text box shown the key does nothing
  press({scF2});
  EXPECT_TRUE(playtick());
  EXPECT_FALSE(filepresent(savefilepath));
  calm();
  press({scF2});
  EXPECT_TRUE(playtick());
  EXPECT_TRUE(fatalreports.empty());
  EXPECT_EQ(saveslotversion(savefilepath, kQuickSaveSlot), 3);
  savefilepath = workfolder + "/no/such/folder/game.sav";
  calm();
  press({scF2});
  EXPECT_TRUE(playtick());
  EXPECT_EQ(fatalreports, std::vector<std::string>{"Quick save failed: Could not save slot 32 to " + savefilepath +
                                                   " (No such file or directory); the previous file is unchanged"});
  fatalerrorhook = savedhook;
}

TEST_F(TickLoop, QuickLoadOfASavedSlotFadesInTheSameTick) {
  ASSERT_TRUE(writefilebytes(savefilepath, savefilewithversions({{kQuickSaveSlot, 3}})));
  std::fill(masterpalette.begin(), masterpalette.end(), PaletteColor{30, 20, 10, 0});
  // With a text box shown the quick load key does nothing.
  calm();
  textboxstate.showing = -1;
  plotstrings[0].s = "still here";
  press({scF3});
  EXPECT_TRUE(playtick());
  EXPECT_EQ(pendingrequest(RequestKind::load), std::nullopt);
  EXPECT_EQ(plotstrings[0].s, "still here");
  // F3 asks for the load and the same tick carries it out after the debug
  // keys: the playthrough is reset, then the first frame is shown and faded in.
  calm();
  herostepArrival = 0;
  press({scF3});
  const int shown = visiblepage;
  EXPECT_TRUE(playtick());
  EXPECT_EQ(pendingrequest(RequestKind::load), std::nullopt);
  EXPECT_EQ(plotstrings[0].s, "");
  EXPECT_EQ(herostepArrival, -1) << "the next hero step runs the arrival events";
  EXPECT_NE(visiblepage, shown);
  EXPECT_EQ(fadeinpending, 0);
  EXPECT_TRUE(sameas(livepalette, masterpalette[0]));
}

TEST_F(TickLoop, DefeatFadesToRedOnlyWithoutAGameOverScript) {
  struct Case {
    const char* what;
    int gameoverscript;
    bool menublocks, red;
  } cases[] = {
      {"no game-over script", 0, false, true},
      // The script subsystem cannot start it here; the playthrough still ends.
      {"a game-over script that did not start", 5, false, false},
      {"a menu that stops gameplay holds the death test back", 0, true, false},
  };
  const PaletteColor before{1, 2, 3, 0};
  for (const Case& c : cases) {
    calm();
    gen[genGameoverScript] = c.gameoverscript;
    if (c.menublocks) {
      push_menu(0, 0);
      openmenus[0].allow_gameplay = 0;
    }
    textboxstate.showing = textboxstate.fully_shown = -1;
    livepalette.fill(before);
    partydead = 1;
    const int shown = visiblepage;
    EXPECT_FALSE(playtick()) << c.what;
    EXPECT_EQ(visiblepage, shown) << c.what << ": the last frame is not shown";
    EXPECT_TRUE(sameas(livepalette, c.red ? PaletteColor{0, 0, 255, 0} : before)) << c.what;
    EXPECT_EQ(textboxstate.showing, c.menublocks ? -1 : 0) << c.what;
    EXPECT_EQ(partydead, 1) << c.what;
  }
  gen[genGameoverScript] = 0;
}

TEST_F(TickLoop, FadeInCountsDownOverShownFrames) {
  std::fill(masterpalette.begin(), masterpalette.end(), PaletteColor{30, 20, 10, 0});
  const PaletteColor black{};
  livepalette.fill(black);
  calm();
  fadeinpending = 2;  // as a game-over script leaves it
  hold({scUp, scA});
  struct Tick {
    int fade, dir, refreshes;
    bool fadedin;
  } want[] = {
      {1, kNoDirection, 1, false},  // counted down; the player still waits
      {0, kNoDirection, 2, true},   // faded in after the shown frame, keys read again
      {0, 0, 1, true},              // the player moves
  };
  for (size_t i = 0; i < std::size(want); ++i) {
    const int ticks = keyheldticks[scA];
    const int shown = visiblepage;
    EXPECT_TRUE(playtick()) << i;
    EXPECT_NE(visiblepage, shown) << i;
    EXPECT_EQ(fadeinpending, want[i].fade) << i;
    EXPECT_EQ(trail[0].dir, want[i].dir) << i;
    EXPECT_EQ(keyheldticks[scA] - ticks, want[i].refreshes) << i;
    EXPECT_TRUE(sameas(livepalette, want[i].fadedin ? masterpalette[0] : black)) << i;
  }
}

TEST_F(TickLoop, MenuThatStopsGameplayFreezesTheStepsButShowsTheFrame) {
  calm();
  push_menu(0, 0);
  openmenus[0].allow_gameplay = 0;
  hold({scLeft});
  press({scF11});
  postrequest(RequestKind::load, kQuickSaveSlot);
  const int shown = visiblepage;
  EXPECT_TRUE(playtick());
  EXPECT_NE(visiblepage, shown);
  EXPECT_EQ(trail[0].dir, kNoDirection);
  EXPECT_EQ(gamerecord.nowalls, 0);
  EXPECT_EQ(pendingrequest(RequestKind::load), kQuickSaveSlot);
  // Once the menu allows gameplay the same tick does all of it.
  openmenus[0].allow_gameplay = 1;
  EXPECT_TRUE(playtick());
  EXPECT_EQ(trail[0].dir, 3);
  EXPECT_EQ(gamerecord.nowalls, -1);
  EXPECT_EQ(pendingrequest(RequestKind::load), std::nullopt);
}

}  // namespace
