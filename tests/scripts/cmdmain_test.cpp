// The main command set: the requests it hands to the map loop and the
// commands it carries out at once, run as small scripts through the runner,
// most of them on the demo game's map.
#include <climits>

#include "base/commandline.h"
#include "builder_demo.h"
#include "builder_demobattle.h"
#include "builder_general.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "graphics/spritecache.h"
#include "graphics/sprites.h"
#include "keyscript.h"
#include "main/startup.h"
#include "main/tickloop.h"
#include "platform/clock.h"
#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "scripts/interpreter.h"
#include "scripts/npcrefs.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptrunner.h"
#include "scripts/scriptservices.h"
#include "scripttest.h"
#include "world/currentmap.h"
#include "world/equipment.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/maprequests.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "world/textboxes.h"
#include "world/vehiclestate.h"
#include "world/worldhooks.h"

namespace {

using namespace sc;

constexpr int kUnset = -99;
constexpr int kFirstScript = 20;  // the demo's own scripts are 1 and 2

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }

ScriptNode store(int global, ScriptNode value) { return setvar(gvar(global), std::move(value)); }
ScriptNode mark(int global) { return store(global, num(1)); }

// Scripts kFirstScript, kFirstScript + 1, ... from lists of statements.
std::vector<ScriptDef> numbered(const std::vector<std::vector<ScriptNode>>& bodies) {
  std::vector<ScriptDef> defs;
  for (size_t i = 0; i < bodies.size(); ++i)
    defs.push_back(mainscript(bodies[i], 0, 0, kFirstScript + static_cast<int>(i)));
  return defs;
}

class MainSet : public ScriptTest {
 protected:
  void TearDown() override {
    if (ondemo_) {
      worldhooks = WorldHooks{};
      stopdemomap();
    }
    ScriptTest::TearDown();
  }
  // The demo game on its meadow with these scripts; no script running.
  // With emptyformations its battles hold no enemies and end at once.
  void demo(const std::vector<std::vector<ScriptNode>>& bodies, bool emptyformations = false) {
    GameBuilder game = emptyformations ? withemptyformations(demogame()) : demogame();
    addscripts(game, numbered(bodies));
    // Without the demo's after-battle script, a battle's caller is the
    // instance that goes on when the battle is over.
    putrecordword(game.lump(game.lumpname(".map")), 64, 0, gmapAfterBattleScript, 0);
    startdemomap("cmdmain_" + testname(), fakeclock, &game);
    ondemo_ = true;
    wireworldhooks();
    resetscripts();
    clearpendingrequests();
    errorsuppresslevel = 99;
    std::fill(globals.begin(), globals.end(), kUnset);
  }
  // Starts script kFirstScript + n on top of what runs.
  void start(int n) { ASSERT_EQ(startscript(kFirstScript + n, currentscript + 1, 0, "test", 0), 1); }
  // Runs the scripts of one tick without the requests that follow them.
  static void interpretonly() {
    insideinterpreter = -1;
    interpret();
    insideinterpreter = 0;
  }
  static bool waiting() { return currentscript >= 0 && topscript().state == stWait; }

 private:
  bool ondemo_ = false;
};

// ---- Requests to the map loop ----

TEST_F(MainSet, TextBoxRequest) {
  demo({{cmd(cmdShowTextBox, {num(1)}), store(10, cmd(cmdCurrentTextBox)), cmd(cmdWait, {num(1)}),
         store(11, cmd(cmdCurrentTextBox))},
        {cmd(cmdShowTextBox, {num(0)}), store(12, cmd(cmdCurrentTextBox))}});
  start(0);
  scripttick();
  EXPECT_EQ(g(10), -1) << "the box opens after the tick's scripts";
  EXPECT_EQ(textboxstate.showing, -1);
  EXPECT_EQ(textboxstate.id, 1) << "the request names the box itself";
  EXPECT_EQ(pendingrequest(RequestKind::textbox), std::nullopt);
  scripttick();
  EXPECT_EQ(g(11), 1);
  closetextbox();
  // Box 0 asks for nothing and does not wait; a stored box number does not
  // count while no box is on screen.
  textboxstate.id = 2;
  start(1);
  scripttick();
  EXPECT_EQ(currentscript, -1);
  EXPECT_EQ(g(12), -1);
  EXPECT_EQ(textboxstate.showing, 0);
}

TEST_F(MainSet, DoorRequest) {
  demo({{store(10, cmd(cmdCurrentMap)), cmd(cmdUseDoor, {num(0)}), store(11, cmd(cmdCurrentMap))},
        {cmd(cmdUseDoor, {num(-5)}), mark(12)}});
  start(0);
  scripttick();
  EXPECT_EQ(g(10), 0);
  EXPECT_EQ(g(11), kUnset) << "waits one tick";
  EXPECT_EQ(gamerecord.mapnum, 1) << "the door was used after the tick's scripts";
  EXPECT_EQ(pendingrequest(RequestKind::door), std::nullopt);
  scripttick();
  EXPECT_EQ(g(11), 1);
  // A negative door uses no door, yet the script still waits one tick.
  start(1);
  scripttick();
  EXPECT_EQ(g(12), kUnset);
  EXPECT_EQ(gamerecord.mapnum, 1);
  scripttick();
  EXPECT_EQ(g(12), 1);
}

TEST_F(MainSet, BattleRequest) {
  demo({{store(10, cmd(cmdFightFormation, {num(2)})), mark(11)},
        {store(12, cmd(cmdFightFormation, {num(3)})), store(13, cmd(cmdFightFormation, {num(-1)})), mark(14)}},
       true);
  start(0);
  scripttick();
  EXPECT_EQ(g(11), kUnset);
  EXPECT_EQ(pendingrequest(RequestKind::battle), std::nullopt);
  EXPECT_EQ(lastformation, 2) << "the battle ran after the tick's scripts";
  EXPECT_EQ(fadeinpending, 3);
  gamerecord.lastbattleresult = 1;  // as a won battle leaves it
  scripttick();
  EXPECT_EQ(g(10), 1) << "the battle's result";
  EXPECT_EQ(g(11), 1);
  // Formations beyond the last one (general word 37 is 2): -1 and no wait.
  lastformation = -1;
  start(1);
  scripttick();
  EXPECT_EQ(g(12), -1);
  EXPECT_EQ(g(13), -1);
  EXPECT_EQ(g(14), 1);
  EXPECT_EQ(lastformation, -1);
}

TEST_F(MainSet, MapSetupRequest) {
  demo({{cmd(cmdTeleportToMap, {num(1), num(5), num(6)}), store(10, cmd(cmdCurrentMap))},
        {cmd(cmdTeleportToMap, {num(0), num(500), num(-7)})},
        {cmd(cmdTeleportToMap, {num(2), num(1), num(1)}), cmd(cmdTeleportToMap, {num(-1), num(1), num(1)}), mark(11)}});
  for (int i = 0; i < trailsize; ++i) trail[static_cast<size_t>(i)].x = trail[static_cast<size_t>(i)].y = 1000 + i;
  start(0);
  interpretonly();
  EXPECT_TRUE(waiting());
  EXPECT_EQ(gamerecord.mapnum, 1);
  EXPECT_TRUE(pendingrequest(RequestKind::mapsetup));
  for (int i = 0; i < trailsize; ++i) {
    SCOPED_TRACE(i);
    const bool moved = i < 4;  // trail positions 0..3 only
    EXPECT_EQ(trail[static_cast<size_t>(i)].x, moved ? 100 : 1000 + i);
    EXPECT_EQ(trail[static_cast<size_t>(i)].y, moved ? 120 : 1000 + i);
  }
  runmaprequests();
  EXPECT_EQ(maptilewidth, 24) << "the wood was prepared";
  EXPECT_EQ(trail[15].x, 100) << "the preparation gathers the caterpillar";
  EXPECT_EQ(trail[15].y, 120);
  scripttick();
  EXPECT_EQ(g(10), 1);
  // A place beyond the map: the map preparation keeps the party inside it.
  start(1);
  scripttick();
  EXPECT_EQ(gamerecord.mapnum, 0);
  EXPECT_EQ(trail[0].x, 31 * 20);
  EXPECT_EQ(trail[0].y, 0);
  EXPECT_EQ(trail[15].x, 31 * 20);
  runticks(5);
  // Maps beyond the last: nothing happens and nothing waits.
  start(2);
  scripttick();
  EXPECT_EQ(g(11), 1);
  EXPECT_EQ(gamerecord.mapnum, 0);
  EXPECT_EQ(pendingrequest(RequestKind::mapsetup), std::nullopt);
}

TEST_F(MainSet, NpcUseRequest) {
  demo({{cmd(cmdUseNpc, {num(3)}), mark(10)}, {cmd(cmdUseNpc, {num(99)}), cmd(cmdUseNpc, {num(-301)}), mark(11)}});
  npcdefs[3].usetag = 7;
  ASSERT_GE(resolvenpcref(3, 0), 0);
  start(0);
  scripttick();
  EXPECT_TRUE(tagcheck(kOneTimeTagBase + 7, 0)) << "the crate was used after the tick's scripts";
  EXPECT_EQ(g(10), kUnset) << "waits one tick";
  EXPECT_EQ(pendingrequest(RequestKind::npcuse), std::nullopt);
  scripttick();
  EXPECT_EQ(g(10), 1);
  // References that name no NPC: no request and no wait.
  start(1);
  scripttick();
  EXPECT_EQ(g(11), 1);
  EXPECT_EQ(pendingrequest(RequestKind::npcuse), std::nullopt);
}

TEST_F(MainSet, OneTickRequestsAndWaitsGiveZero) {
  // Whatever value other scripts leave while the request or wait is held,
  // the command's own value is 0.
  const struct {
    const char* what;
    ScriptNode request;
  } cases[] = {
      {"usedoor", cmd(cmdUseDoor, {num(0)})},
      {"usenpc", cmd(cmdUseNpc, {num(3)})},
      {"teleporttomap", cmd(cmdTeleportToMap, {num(1), num(5), num(6)})},
      {"wait", cmd(cmdWait, {num(1)})},
      {"waitforall", cmd(cmdWaitForAll)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    demo({{store(10, c.request)}});
    start(0);
    scripttick();
    ASSERT_TRUE(waiting());
    scriptresult = 77;
    scripttick();
    EXPECT_EQ(g(10), 0);
    EXPECT_EQ(currentscript, -1);
  }
}

TEST_F(MainSet, GameOverAndResetNeverContinue) {
  const struct {
    int id;
    int* flag;
    int want;
  } cases[] = {{cmdGameOver, &quitrequest, 1}, {cmdResetGame, &resetrequest, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    demo({{cmd(c.id), mark(10)}});
    start(0);
    topscript().waitarg = 5;
    runticks(10);
    EXPECT_EQ(*c.flag, c.want);
    EXPECT_TRUE(waiting());
    EXPECT_EQ(topscript().waitarg, 5) << "only the one-tick requests set the wait argument";
    EXPECT_EQ(g(10), kUnset);
    quitrequest = resetrequest = 0;
    resetscripts();
  }
}

// ---- Equipment, default weapons, level-MP and field attacks ----

constexpr int kClub = 0, kSword = 1, kAxe = 2, kMail = 3;
constexpr int kAtk = 2, kDef = 4;
constexpr int kAttackWord = 48, kBonusWord = 54;  // item record words: attack, bonus of stat 0

void equipmentitems(GameBuilder& game) {
  setgeneralword(game, genMaxItem, 9);
  setgeneralword(game, genMaxAttack, 3);
  setitemword(game, kClub, kBonusWord + kAtk, 2);
  setitemword(game, kSword, kAttackWord, 7);
  setitemword(game, kSword, kBonusWord + kAtk, 5);
  setitemword(game, kAxe, kBonusWord + kAtk, 8);
  setitemword(game, kMail, kBonusWord + kDef, 9);
  setitemword(game, 9, 0, 0);
}

class MainSetParty : public MainSet {
 protected:
  // Party slots 0 and 1 with 10 in every stat and the club as their default
  // weapon; slot 0 wears the club and the mail, slot 1 the axe.
  void withparty(const std::vector<std::vector<ScriptNode>>& bodies) {
    usescripts(numbered(bodies), equipmentitems);
    std::fill(globals.begin(), globals.end(), kUnset);
    for (int slot = 0; slot < 2; ++slot) {
      auto& s = party[static_cast<size_t>(slot)].stats;
      s[0].fill(10);
      s[1].fill(10);
      s[0][statDefaultWeapon] = kClub + 1;
    }
    party[0].eqstuff = {kClub + 1, kMail + 1, 0, 0, 0};
    party[1].eqstuff = {kAxe + 1, 0, 0, 0, 0};
    for (InventoryEntry& e : inventoryslots) e = InventoryEntry{0, 0, 0, std::string(11, ' ')};
  }
  void run(int n) {
    start(n);
    runticks(5);
  }
  static void put(int slot, int item, int count) {
    inventoryslots[static_cast<size_t>(slot)] = InventoryEntry{-1, item, count, ""};
    inventoryslottext(slot);
  }
  static int have(int item) { return itemtotal(item + 1); }
  static int max(int slot, int stat) { return party[static_cast<size_t>(slot)].stats[1][static_cast<size_t>(stat)]; }
  static std::vector<HeroStats> allstats() {
    std::vector<HeroStats> all;
    for (const PartySlot& p : party) all.push_back(p.stats);
    return all;
  }
};

TEST_F(MainSetParty, UnequipAndForceEquip) {
  withparty({{cmd(cmdUnequip, {num(0), num(2)})},
         {cmd(cmdUnequip, {num(0), num(1)}), cmd(cmdUnequip, {num(0), num(-6)}), cmd(cmdUnequip, {num(0), num(99)})},
         {cmd(cmdForceEquip, {num(0), num(1), num(kSword)})},
         {cmd(cmdUnequip, {num(41), num(1)}), cmd(cmdUnequip, {num(-1), num(1)})},
         {cmd(cmdForceEquip, {num(41), num(1), num(kAxe)}), cmd(cmdForceEquip, {num(0), num(1), num(10)})},
         {cmd(cmdForceEquip, {num(0), num(INT_MIN), num(kMail)})}});
  put(0, kSword, 1);
  itemtagbindings[kMail] = {0, 0, 50, 0};  // tag 50: the mail is worn
  run(0);
  EXPECT_EQ(party[0].eqstuff[1], 0);
  EXPECT_EQ(have(kMail), 1);
  EXPECT_EQ(max(0, kDef), 1);
  EXPECT_FALSE(tagcheck(50, 0)) << "item tags refreshed";
  // The default weapon taken off goes straight back on; slot arguments are clamped to 1..5.
  run(1);
  EXPECT_EQ(party[0].eqstuff[0], kClub + 1);
  EXPECT_EQ(max(0, kAtk), 10);
  EXPECT_EQ(have(kClub), 0);
  run(2);
  EXPECT_EQ(party[0].eqstuff[0], kSword + 1);
  EXPECT_EQ(have(kSword), 0);
  EXPECT_EQ(have(kClub), 0) << "the default weapon never enters the inventory";
  EXPECT_EQ(max(0, kAtk), 13);
  // Out-of-range party slots change nothing, but the tags are refreshed.
  settag(50, 1);
  run(3);
  EXPECT_FALSE(tagcheck(50, 0));
  EXPECT_EQ(party[1].eqstuff[0], kAxe + 1);
  EXPECT_FALSE(logged("unequip")) << "unequip reports nothing";
  run(4);
  EXPECT_TRUE(logged("Scripterr(4): forceequip: invalid hero party slot 41")) << log();
  EXPECT_TRUE(logged("Scripterr(4): forceequip: invalid item ID 10")) << log();
  EXPECT_EQ(party[0].eqstuff[0], kSword + 1);
  // Slot argument INT_MIN is equipment slot 0, the weapon.
  put(0, kMail, 1);
  run(5);
  EXPECT_EQ(party[0].eqstuff[0], kMail + 1);
  EXPECT_EQ(have(kSword), 1);
  EXPECT_TRUE(tagcheck(50, 0));
}

TEST_F(MainSetParty, DefaultWeapons) {
  withparty({{store(10, cmd(cmdGetDefaultWeapon, {num(0)})), store(11, cmd(cmdGetDefaultWeapon, {num(2)})),
          store(12, cmd(cmdGetDefaultWeapon, {num(41)})), store(13, cmd(cmdGetDefaultWeapon, {num(-1)})),
          store(14, cmd(cmdGetDefaultWeapon, {num(3)}))},
         {cmd(cmdSetDefaultWeapon, {num(0), num(kSword)}), cmd(cmdSetDefaultWeapon, {num(1), num(kSword)})},
         {cmd(cmdSetDefaultWeapon, {num(41), num(kAxe)}), cmd(cmdSetDefaultWeapon, {num(0), num(-1)})},
         {cmd(cmdSetDefaultWeapon, {num(1), num(kAxe)})}});
  party[2].stats[0][statDefaultWeapon] = 0;
  party[3].stats[0][statDefaultWeapon] = INT_MIN;
  put(0, kSword, 1);
  run(0);
  EXPECT_EQ(g(14), INT_MIN) << "the lowest word gives the lowest value";
  EXPECT_EQ(g(10), kClub);
  EXPECT_EQ(g(11), -1) << "no default weapon";
  EXPECT_EQ(g(12), 0) << "a party slot out of range";
  EXPECT_EQ(g(13), 0);
  run(1);
  // Slot 0 held its old default: it gets the new one, from nowhere.
  EXPECT_EQ(party[0].eqstuff[0], kSword + 1);
  EXPECT_EQ(party[0].stats[0][statDefaultWeapon], kSword + 1);
  EXPECT_EQ(max(0, kAtk), 13);
  // Slot 1 held another weapon: it keeps it.
  EXPECT_EQ(party[1].eqstuff[0], kAxe + 1);
  EXPECT_EQ(party[1].stats[0][statDefaultWeapon], kSword + 1);
  EXPECT_EQ(max(1, kAtk), 10);
  EXPECT_EQ(have(kSword), 1);
  EXPECT_EQ(have(kClub), 0);
  EXPECT_EQ(have(kAxe), 0);
  run(2);
  EXPECT_TRUE(logged("Scripterr(4): setdefaultweapon: invalid hero party slot 41")) << log();
  EXPECT_TRUE(logged("Scripterr(4): setdefaultweapon: invalid item ID -1")) << log();
  EXPECT_EQ(party[0].stats[0][statDefaultWeapon], kSword + 1);
  // Slot 1 holds a copy of the new default: it stays on, and no second copy
  // appears in the inventory.
  run(3);
  EXPECT_EQ(party[1].eqstuff[0], kAxe + 1);
  EXPECT_EQ(party[1].stats[0][statDefaultWeapon], kAxe + 1);
  EXPECT_EQ(have(kAxe), 0);
  EXPECT_EQ(max(1, kAtk), 10);
}

TEST_F(MainSetParty, LevelMp) {
  withparty({{cmd(cmdSetLevelMp, {num(2), num(7), num(-5)}), store(10, cmd(cmdGetLevelMp, {num(2), num(7)}))},
         {store(11, cmd(cmdGetLevelMp, {num(2), num(8)})), cmd(cmdSetLevelMp, {num(41), num(0), num(3)}),
          store(12, cmd(cmdGetLevelMp, {num(-1), num(9)}))}});
  run(0);
  EXPECT_EQ(g(10), -5) << "no bound on the value";
  run(1);
  EXPECT_EQ(g(11), 0);
  EXPECT_EQ(g(12), 0);
  EXPECT_TRUE(logged("Scripterr(4): getlevelmp: invalid mp level 8")) << log();
  EXPECT_TRUE(logged("Scripterr(4): setlevelmp: invalid hero party slot 41")) << log();
  EXPECT_TRUE(logged("Scripterr(4): getlevelmp: invalid hero party slot -1")) << log();
  EXPECT_FALSE(logged("invalid mp level 9")) << "the level is checked only for a good slot";
}

TEST_F(MainSetParty, OutsideBattleCure) {
  withparty({{store(10, cmd(cmdOutsideBattleCure, {num(3), num(0), num(-1)})),
          store(11, cmd(cmdOutsideBattleCure, {num(4), num(0), num(0)})),
          store(12, cmd(cmdOutsideBattleCure, {num(0), num(-1), num(0)})),
          store(13, cmd(cmdOutsideBattleCure, {num(0), num(0), num(-2)}))},
         {store(14, cmd(cmdOutsideBattleCure, {num(3), num(0), num(1)}))}});
  const std::vector<HeroStats> before = allstats();
  run(0);
  EXPECT_EQ(g(10), 0) << "slot 0 holds no hero: nobody to affect";
  EXPECT_EQ(g(11), 0);
  EXPECT_EQ(g(12), 0);
  EXPECT_EQ(g(13), 0);
  EXPECT_TRUE(logged("Scripterr(4): outsidebattlecure: invalid attack ID 4")) << log();
  EXPECT_TRUE(logged("Scripterr(4): outsidebattlecure: invalid hero party slot -1")) << log();
  EXPECT_TRUE(logged("Scripterr(4): outsidebattlecure: invalid hero party slot -2")) << log();
  EXPECT_FALSE(logged("invalid attack ID 3"));
  EXPECT_EQ(allstats(), before);
  // With a hero there, attack 3 (a plain hit of slot 1's Atk) takes effect.
  party[0].hero = 1;
  run(1);
  EXPECT_EQ(g(14), 1);
  EXPECT_LT(party[0].stats[0][statHP], 10);
}

// ---- The map screen ----

TEST_F(MainSet, ValueText) {
  demo({{cmd(cmdShowValue, {num(-42)})},
        {cmd(cmdShowString, {num(3)})},
        {cmd(cmdShowString, {num(32)}), cmd(cmdShowString, {num(-1)})},
        {cmd(cmdShowNoValue)},
        {store(10, cmd(cmdCurrentMap))}});
  plotstrings[3].s = "Hello";
  start(0);
  scripttick();
  EXPECT_EQ(valuetext, "-42");
  start(1);
  scripttick();
  EXPECT_EQ(valuetext, "Hello");
  start(2);
  scripttick();
  EXPECT_EQ(valuetext, "Hello") << "strings outside 0..31 change nothing";
  start(3);
  scripttick();
  EXPECT_EQ(valuetext, "");
  gamerecord.mapnum = 1;
  start(4);
  scripttick();
  EXPECT_EQ(g(10), 1);
}

TEST_F(MainSet, Backdrops) {
  const struct {
    int backdrop, want;
  } cases[] = {{2, 3}, {-3, 0}, {4, 5}, {9, 5}, {INT_MAX, 5}, {INT_MIN, 0}};
  std::vector<std::vector<ScriptNode>> bodies;
  for (const auto& c : cases) bodies.push_back({cmd(cmdShowBackdrop, {num(c.backdrop)})});
  bodies.push_back({cmd(cmdShowMap)});
  demo(bodies);
  gen[genNumBackdrops] = 5;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].backdrop);
    start(static_cast<int>(i));
    scripttick();
    EXPECT_EQ(gen[genScrBackdrop], cases[i].want);
  }
  start(static_cast<int>(std::size(cases)));
  scripttick();
  EXPECT_EQ(gen[genScrBackdrop], 0);
}

TEST_F(MainSet, ResumeRandomEnemies) {
  demo({{cmd(cmdResumeRandomEnemys)}, {cmd(cmdResumeRandomEnemies)}});
  for (int n = 0; n < 2; ++n)
    for (int round = 0; round < 20; ++round) {
      gen[genSuspendBits] = 0x41;
      gamerecord.battlecountdown = 0;
      start(n);
      scripttick();
      EXPECT_EQ(gen[genSuspendBits], 0x01);
      EXPECT_GE(gamerecord.battlecountdown, 40);
      EXPECT_LE(gamerecord.battlecountdown, 159);
    }
}

TEST_F(MainSet, AdvanceTextBox) {
  demo({{cmd(cmdShowTextBox, {num(2)}), cmd(cmdWait, {num(1)}), cmd(cmdAdvanceTextBox), store(10, cmd(cmdCurrentTextBox))},
        {cmd(cmdAdvanceTextBox)}});
  start(0);
  scripttick();
  EXPECT_EQ(textboxstate.showing, -1);
  scripttick();
  EXPECT_EQ(g(10), -1) << "closed at once";
  EXPECT_EQ(textboxstate.showing, 0);
  // With no box on screen there is nothing to advance: the NPC being
  // activated (kept with the text box) stays.
  activenpc = 4;
  start(1);
  scripttick();
  EXPECT_EQ(activenpc, 4);
}

TEST_F(MainSet, ScreensAndVehicle) {
  demo({{cmd(cmdUseShop, {num(0)})}, {cmd(cmdUseShop, {num(1)}), cmd(cmdUseShop, {num(-1)})},
        {cmd(cmdDismountVehicle)}, {cmd(cmdShowMinimap), mark(10)}});
  fadeinpending = 2;
  {
    KeyScript keys({});  // the demo's shop is left at once with Esc
    start(0);
    scripttick();
  }
  EXPECT_EQ(fadeinpending, 0) << "the shop gets the redraw flag";
  fadeinpending = 2;
  start(1);
  scripttick();
  EXPECT_EQ(fadeinpending, 2) << "no shop beyond general word 97";
  vehiclestate.active = -1;
  trail[5].x = 0;
  start(2);
  scripttick();
  EXPECT_EQ(vehiclestate.active, 0);
  EXPECT_EQ(trail[5].x, trail[0].x) << "the party stands together";
  {
    KeyScript keys({{}, {scSpace}, {}});  // the screen reads the keys once more as it closes
    start(3);
    scripttick();
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(keys.refreshes(), 3) << "the minimap ran until the key";
  }
  EXPECT_EQ(g(10), 1);
}

// ---- NPC definitions and walls ----

TEST_F(MainSet, AlterNpc) {
  // The demo's sprite and palette counts (its battle palettes follow the walkabouts').
  const int lastpic = 4, lastpal = 16;
  const struct {
    const char* what;
    int npc, field, value;
    bool changes;
  } cases[] = {
      {"picture", 0, 0, lastpic, true},
      {"picture above the last sprite", 0, 0, lastpic + 1, false},
      {"negative picture", 0, 0, -1, false},
      {"palette", 0, 1, lastpal, true},
      {"the sprite's own palette", 0, 1, -1, true},
      // Stored whatever it is: a palette the game lacks is fetched as none,
      // one below -1 as the sprite's own.
      {"palette above the last one", 0, 1, lastpal + 1, true},
      {"palette below -1", 0, 1, -2, true},
      {"other field", 0, 2, 3, true},
      {"last field", 0, 14, 1, true},
      {"field above 14", 0, 15, 1, false},
      {"negative field", 0, -1, 1, false},
      {"definition above 99", 100, 2, 1, false},
      {"disabled instance gives its definition", -299, 2, 4, true},
      {"free instance", -300, 2, 4, false},
      {"instance beyond 299", -301, 2, 4, false},
  };
  std::vector<std::vector<ScriptNode>> bodies;
  for (const auto& c : cases) bodies.push_back({cmd(cmdAlterNpc, {num(c.npc), num(c.field), num(c.value)})});
  demo(bodies);
  ASSERT_EQ(gen[genMaxNPCPic], lastpic);
  ASSERT_EQ(gen[genMaxPal], lastpal);
  npcl[299].id = 0;   // free
  npcl[298].id = -2;  // disabled, definition 1
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    const int def = c.npc < 0 ? (c.npc == -299 ? 1 : -1) : c.npc;
    const std::vector<NpcDefinition> before = npcdefs;
    WalkaboutGraphics& cached = npcwalkgraphics[static_cast<size_t>(def < 0 || def > 99 ? 0 : def)];
    const Frame* sprite = cached.sprite.get();
    const SpritePalette* pal = cached.pal;
    start(static_cast<int>(i));
    scripttick();
    std::vector<NpcDefinition> want = before;
    if (c.changes) setnpcdatafield(want[static_cast<size_t>(def)], c.field, c.value);
    EXPECT_EQ(npcdefs, want);
    if (c.field == 0 && c.changes) {
      FrameRef expected = frame_fetch(4, c.value);
      EXPECT_EQ(cached.sprite.get(), expected.get());
    } else {
      EXPECT_EQ(cached.sprite.get(), sprite);
    }
    if (c.field == 1 && c.changes) {
      SpritePalette* expected = spritepal_fetch(c.value, 4, npcdefs[static_cast<size_t>(def)].pic);
      EXPECT_EQ(cached.pal, expected);
      if (c.value > lastpal) {
        EXPECT_EQ(cached.pal, nullptr);
      }
      spritepal_release(expected);
    } else {
      EXPECT_EQ(cached.pal, pal);
    }
  }
}

TEST_F(MainSet, WallTests) {
  // The hut's wall fills tiles 2..4 of row 4 of the meadow; tile 7, 9 is open all round.
  const struct {
    const char* what;
    int member, tx, ty, dir, want;
  } cases[] = {
      {"up into the wall", 0, 2, 5, 0, 1},  {"down into the wall", 0, 2, 3, 2, 1},
      {"right into the wall", 0, 1, 4, 1, 1}, {"left into the wall", 0, 5, 4, 3, 1},
      {"away from the wall", 0, 2, 5, 2, 0}, {"beside the wall", 0, 1, 4, 0, 0},
      {"no such direction", 0, 2, 5, 4, 0},  {"member 1 stands at trail 5", 1, 2, 5, 0, 1},
      {"member 2 stands at trail 10", 2, 2, 5, 0, 1}, {"member 3 stands at trail 15", 3, 2, 5, 0, 1},
      {"no member 4", 4, 2, 5, 0, 0},        {"no member -1", -1, 2, 5, 0, 0},
  };
  std::vector<std::vector<ScriptNode>> bodies;
  for (const auto& c : cases) bodies.push_back({store(10, cmd(cmdCheckHeroWall, {num(c.member), num(c.dir)}))});
  for (const auto& c : cases) bodies.push_back({store(10, cmd(cmdCheckNpcWall, {num(-1), num(c.dir)}))});
  bodies.push_back({store(10, cmd(cmdCheckNpcWall, {num(-301), num(0)})), store(11, cmd(cmdCheckNpcWall, {num(99), num(0)}))});
  demo(bodies);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    for (TrailPoint& t : trail) {
      t.x = 7 * 20;
      t.y = 9 * 20;
    }
    if (c.member >= 0 && c.member < 4) {
      // Anywhere inside the tile.
      trail[static_cast<size_t>(c.member * 5)].x = c.tx * 20 + 13;
      trail[static_cast<size_t>(c.member * 5)].y = c.ty * 20 + 19;
    }
    start(static_cast<int>(i));
    scripttick();
    EXPECT_EQ(g(10), c.want) << "hero";
    if (c.member != 0) continue;
    npcl[0].x = c.tx * 20 + 5;
    npcl[0].y = c.ty * 20;
    npcl[0].xgo = npcl[0].ygo = 0;
    start(static_cast<int>(std::size(cases) + i));
    scripttick();
    EXPECT_EQ(g(10), c.want) << "NPC";
  }
  start(static_cast<int>(2 * std::size(cases)));
  scripttick();
  EXPECT_EQ(g(10), 0);
  EXPECT_EQ(g(11), 0);
}

TEST_F(MainSet, ExtremeArgumentsAreSafe) {
  // Every command of the set with the lowest and highest values in every
  // argument; then NPC definitions with extreme values in every field while
  // the map loop ticks: nothing may read or write outside its data.
  const int ids[] = {cmdShowTextBox, cmdUseDoor, cmdFightFormation, cmdUnequip, cmdForceEquip, cmdShowBackdrop,
                     cmdUseNpc, cmdUseShop, cmdGetDefaultWeapon, cmdSetDefaultWeapon, cmdTeleportToMap,
                     cmdShowValue, cmdAlterNpc, cmdShowString, cmdCheckHeroWall, cmdCheckNpcWall, cmdGetLevelMp,
                     cmdSetLevelMp, cmdOutsideBattleCure};
  const int extremes[] = {INT_MIN, INT_MAX, -1};
  std::vector<std::vector<ScriptNode>> bodies;
  for (int id : ids)
    for (int value : extremes) bodies.push_back({cmd(id, {num(value), num(value), num(value)})});
  const size_t commandscripts = bodies.size();
  for (int value : extremes) {
    std::vector<ScriptNode> body;
    for (int def = 0; def < 8; ++def)
      for (int field = 2; field < 15; ++field) body.push_back(cmd(cmdAlterNpc, {num(def), num(field), num(value)}));
    bodies.push_back(body);
  }
  demo(bodies);
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(i);
    start(static_cast<int>(i));
    runticks(3);
    resetscripts();
    clearpendingrequests();
    if (i < commandscripts) continue;
    for (int t = 0; t < 30; ++t) ASSERT_TRUE(playtick());
  }
}

// ---- The dispatcher ----

TEST_F(MainSet, EveryCommandStartsAtResultZero) {
  for (int id : {cmdUnequip, cmdForceEquip, cmdShowBackdrop, cmdShowMap, cmdDismountVehicle, cmdUseShop, cmdGetDefaultWeapon,
                 cmdSetDefaultWeapon, cmdResumeRandomEnemys, cmdResumeRandomEnemies, cmdShowValue, cmdAlterNpc, cmdShowNoValue,
                 cmdCurrentMap, cmdAdvanceTextBox, cmdShowMinimap, cmdShowString, cmdCheckHeroWall, cmdCheckNpcWall,
                 cmdGetLevelMp, cmdSetLevelMp, cmdOutsideBattleCure, cmdCurrentTextBox})
    EXPECT_TRUE(commandexists(id)) << id;
  RunningScript script;
  for (int id : {14, 36, 149, 156, 451, -1}) {
    scriptresult = 9;
    runcommand(id, 0, script);
    EXPECT_EQ(scriptresult, 0) << id;
  }
}

}  // namespace
