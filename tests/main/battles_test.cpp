// Battles as their three callers start them, with the program's own hooks:
// a random battle of the map, a text box's battle and a script's
// fightformation. Each gets the result the battle gives; the map is prepared
// again after it; the script timers tick in battle, a flagged one ends it,
// and only a random battle lets a timer that ran out take its trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/commandline.h"
#include "graphics/input.h"
#include "builder_battle.h"
#include "builder_general.h"
#include "builder_maps.h"
#include "builder_records.h"
#include "keyscript.h"
#include "scriptassembler.h"
#include "scripts/commandids.h"
#include "scripts/scriptrunner.h"
#include "scripts/scriptslots.h"
#include "scripts/scripttimers.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/textboxactions.h"
#include "battleharness.h"
#include "worldharness.h"

namespace {

using namespace sc;

constexpr int kUnset = -99;
// The test's scripts: a script's battle, a timer's trigger and the map's
// after-battle script, each leaving what it saw in a global.
constexpr int kFightScript = 20, kTimerScript = 21, kAfterBattleScript = 22;
constexpr int kFightResult = 10, kTimerRan = 11, kAfterBattleArg = 12;
constexpr int kMapRecordBytes = 64;

ScriptDef script(int id, ScriptNode body, int vars = 0, int args = 0) {
  ScriptDef def;
  def.id = id;
  def.vars = vars;
  def.args = args;
  def.root = do_({std::move(body)});
  return def;
}

// The battle game with a zone of formation set 0 (the slime alone) over the
// whole map, the after-battle script and the scripts above.
GameBuilder callergame() {
  GameBuilder game = battlegame();
  settilemap(game, 0, 'e', 16, 10, {Bytes(160, 1)});
  setformationset(game, 0, 10, {kOneSlime + 1});
  putrecordword(game.lump(game.lumpname(".map")), kMapRecordBytes, 0, gmapAfterBattleScript, kAfterBattleScript);
  addscripts(game, {script(kFightScript, setvar(gvar(kFightResult), cmd(cmdFightFormation, {num(kOneSlime)}))),
                    script(kTimerScript, setvar(gvar(kTimerRan), num(1))),
                    script(kAfterBattleScript, setvar(gvar(kAfterBattleArg), local(0)), 1, 1)});
  return game;
}

class BattleCallers : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    startworld(callergame(), std::string("callers_") + t->name());
    addbattleheroes();
    resetscripts();
    clearpendingrequests();
    errorsuppresslevel = 99;
    std::fill(globals.begin(), globals.end(), kUnset);
    std::fill(scripttimers.begin(), scripttimers.end(), ScriptTimer{});
  }
  void TearDown() override {
    std::fill(scripttimers.begin(), scripttimers.end(), ScriptTimer{});
    resetscripts();
    stopworld();
  }
  static int g(int id) { return globals[static_cast<size_t>(id)]; }
  // The scripts of one map tick and the requests they leave.
  static void scripttick() {
    tickscripts();
    runmaprequests();
  }
  static void randombattle() {
    gamerecord.battlecountdown = 0;
    randombattletest();
  }
  static void textboxbattle() {
    textboxstate.box = TextBox{};
    textboxstate.box.battle_tag = -1;
    textboxstate.box.battle = kOneSlime;
    finishtextbox();
  }
  static void scriptbattle() {
    ASSERT_EQ(startscript(kFightScript, currentscript + 1, 0, "test", 0), 1);
    scripttick();
  }
};

// Keys that run away: the key script presses Esc, cancel and run at once,
// every frame.
TEST_F(BattleCallers, EachCallerGetsZeroWhenThePartyRunsAway) {
  const struct {
    const char* caller;
    void (*fight)();
    int fadein;
  } cases[] = {{"random battle", randombattle, 2}, {"text box", textboxbattle, 1}, {"script", scriptbattle, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caller);
    KeyScript keys({});
    keys.thenpressevery({scEsc});
    gamerecord.lastbattleresult = kUnset;
    lastformation = -1;
    partydead = 1;
    globals[kAfterBattleArg] = kUnset;
    c.fight();
    EXPECT_TRUE(keys.overran());
    EXPECT_EQ(lastformation, kOneSlime);
    EXPECT_EQ(gamerecord.lastbattleresult, 0);
    EXPECT_EQ(partydead, 0);
    EXPECT_GE(gamerecord.battlecountdown, 40);
    EXPECT_LE(gamerecord.battlecountdown, 159);
    EXPECT_EQ(fadeinpending, c.fadein);
    // The map was prepared after the battle: its after-battle script has
    // the result; a script's battle gives it to the script.
    for (int i = 0; i < 3; ++i) scripttick();
    EXPECT_EQ(g(kAfterBattleArg), 0);
  }
  EXPECT_EQ(g(kFightResult), 0);
}

// No key is pressed: the heroes, at 1 HP each, wait at their menus while the
// Slime bites them down. Each caller gets 0 and learns the party died.
TEST_F(BattleCallers, EachCallerGetsZeroWhenThePartyDies) {
  const struct {
    const char* caller;
    void (*fight)();
  } cases[] = {{"random battle", randombattle}, {"text box", textboxbattle}, {"script", scriptbattle}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caller);
    for (int q = 0; q < 2; ++q) party[static_cast<size_t>(q)].stats[0][statHP] = 1;
    KeyScript keys(std::vector<std::vector<int>>(3000));
    gamerecord.lastbattleresult = kUnset;
    partydead = 0;
    c.fight();
    EXPECT_FALSE(keys.overran()) << "the Slime won before the keys ran out";
    EXPECT_EQ(gamerecord.lastbattleresult, 0);
    EXPECT_EQ(partydead, 1);
    EXPECT_EQ(party[0].stats[0][statHP], 0);
    EXPECT_EQ(party[1].stats[0][statHP], 0);
  }
  for (int i = 0; i < 3; ++i) scripttick();
  EXPECT_EQ(g(kFightResult), 0);
}

// A timer flagged to end the battle runs out in a script's battle: the
// battle is won as far as the script is concerned, nobody died, and the
// timer's script never starts.
TEST_F(BattleCallers, AFlaggedTimerEndsTheBattle) {
  scripttimers[0] = ScriptTimer{0, 3, 0, kTimerScript, 1, 0, 0};
  KeyScript keys(std::vector<std::vector<int>>(20));
  scriptbattle();
  EXPECT_FALSE(keys.overran()) << "the timer ended it before anyone ran";
  EXPECT_EQ(gamerecord.lastbattleresult, 1);
  EXPECT_EQ(partydead, 0);
  for (int i = 0; i < 3; ++i) {
    scripttick();
    tickscripttimers(0);
  }
  EXPECT_EQ(g(kFightResult), 1);
  EXPECT_EQ(g(kAfterBattleArg), 1);
  EXPECT_EQ(g(kTimerRan), kUnset);
}

// A timer that runs out during a battle takes its trigger on the first map
// tick after a random battle, and not after a script's or a text box's.
TEST_F(BattleCallers, OnlyARandomBattleLetsATimerTakeItsTrigger) {
  const struct {
    const char* caller;
    void (*fight)();
    bool wantscript;
  } cases[] = {{"random battle", randombattle, true}, {"text box", textboxbattle, false}, {"script", scriptbattle, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caller);
    resetscripts();
    globals[kTimerRan] = kUnset;
    scripttimers[0] = ScriptTimer{0, 3, 0, kTimerScript, 0, 0, 0};
    KeyScript keys({});
    keys.thenpressevery({scEsc});
    c.fight();
    // It ran out in the battle; only the random battle's caller re-arms it.
    EXPECT_EQ(scripttimers[0].speed, c.wantscript ? 3 : -4);
    for (int i = 0; i < 3; ++i) scripttick();  // what the battle's caller left
    tickscripttimers(0);
    for (int i = 0; i < 3; ++i) scripttick();
    EXPECT_EQ(g(kTimerRan), c.wantscript ? 1 : kUnset);
  }
}

}  // namespace
