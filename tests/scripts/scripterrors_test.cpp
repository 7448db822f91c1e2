// Script errors: validator texts and levels, the suppression level, the
// error screen's choices, ignored sources, call chains and command names.
#include "platform/env.h"
#include "base/commandline.h"
#include "base/files.h"
#include "builder_general.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "graphics/backends/backend.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "platform/clock.h"
#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripts/interpreter.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptservices.h"
#include "scripts/scriptslots.h"
#include "scripttest.h"
#include "world/gamestate.h"

namespace {

using namespace sc;

class Errors : public ScriptTest {};

TEST_F(Errors, ValidatorsNameTheRunningCommand) {
  gen[genMaxItem] = 5;
  gen[genMaxFormation] = 9;
  gen[genMaxInventory] = 0;
  currentcommand = cmdForceEquip;
  const struct {
    bool (*check)(int);
    int low, high;
    const char* what;
  } cases[] = {
      {valid_item_slot, 0, 599, "item slot"},
      {valid_item, 0, 5, "item ID"},
      {[](int v) { return valid_hero_party(v); }, 0, 40, "hero party slot"},
      {[](int v) { return valid_hero_party(v, -1); }, -1, 40, "hero party slot"},
      {valid_plotstr, 0, 31, "string ID"},
      {valid_formation, 0, 9, "formation ID"},
      {[](int v) { return valid_formation_slot(3, v); }, 0, 7, "formation slot"},
      {[](int v) { return valid_menu_handle(v); }, 0, -1, "menu handle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.low <= c.high) {
      EXPECT_TRUE(c.check(c.low));
      EXPECT_TRUE(c.check(c.high));
    }
    EXPECT_FALSE(c.check(c.high + 1));
    EXPECT_FALSE(c.check(c.low - 1));
    EXPECT_TRUE(logged("Scripterr(4): forceequip: invalid " + std::string(c.what) + " " + std::to_string(c.high + 1)))
        << log();
  }
  // A bad formation is reported once, without the slot.
  EXPECT_FALSE(valid_formation_slot(10, 0));
  EXPECT_FALSE(logged("invalid formation slot 0"));
  currentcommand = -1;
  EXPECT_EQ(check_arg_bounds(8, 0, 7, "mp level", "getlevelmp", 1), 0);
  EXPECT_TRUE(logged("Scripterr(4): getlevelmp: invalid mp level 8"));
  EXPECT_EQ(check_arg_bounds(9, 0, 7, "mp level", "plain", 0), 0);
  EXPECT_TRUE(logged("\nplain: invalid mp level 9"));
}

TEST_F(Errors, SliceErrorsOutsideScriptsAreOnlyLogged) {
  script_cmd_error("no command", 5);
  insideinterpreter = -1;
  script_cmd_error("inside no command", 5);
  currentcommand = cmdSetSliceX;
  script_cmd_error("bad slice", 5);
  currentcommand = -1;
  insideinterpreter = 0;
  EXPECT_TRUE(logged("no command")) << log();
  EXPECT_FALSE(logged("Scripterr(5): no command"));
  EXPECT_TRUE(logged("Scripterr(5): inside no command"));
  EXPECT_TRUE(logged("Scripterr(5): setslicex: bad slice"));
}

TEST_F(Errors, CommandNames) {
  const struct {
    int id;
    const char* name;
  } cases[] = {{0, "noop"}, {11, "showtextbox"}, {14, "cmd14"}, {92, "cmd92"}, {437, "lookupslice"},
               {438, "cmd438"}, {-3, "cmd-3"}};
  gameprefix = "names_builtin";
  tempfolder = testfolder("names_builtin");
  for (const auto& c : cases) EXPECT_EQ(getcommandname(c.id), c.name);
}

Bytes commandsbin(int version, int covered, int lengthword) {
  // Index at byte 6: ids 0..covered-1; records for 1 ("first") and 3 (cut short).
  Bytes b = words({6, version, covered});
  for (int i = 0; i < covered; ++i) appendword(b, 0);
  setword(b, 3 + 1, static_cast<int>(b.size()));
  appendword(b, 0);
  appendword(b, 5);
  for (char ch : std::string("first")) b.push_back(static_cast<uint8_t>(ch));
  setword(b, 3 + 3, static_cast<int>(b.size()));
  appendword(b, 0);
  appendword(b, lengthword);
  b.push_back('x');
  return b;
}

TEST_F(Errors, CommandsBinNamesTheIdsItCovers) {
  const struct {
    const char* name;
    int version, covered;
    int id;
    const char* want;
  } cases[] = {
      {"a record", 0, 4, 1, "first"},
      {"no record", 0, 4, 2, "waitforall"},
      {"a cut-off name", 0, 4, 3, "waitforhero"},
      {"beyond the ids covered", 0, 1, 1, "wait"},
      {"version 1 is ignored", 1, 4, 1, "wait"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gameprefix = std::string("names_") + c.name;
    tempfolder = testfolder("names_file");
    writefilebytes(tempfolder + "commands.bin", commandsbin(c.version, c.covered, 30));
    EXPECT_EQ(getcommandname(c.id), c.want);
  }
}

TEST_F(Errors, ErrorTextAndCallChain) {
  usescripts({mainscript({call(2)}, 0, 0, 1), mainscript({call(3)}, 0, 0, 2), mainscript({cmd(cmdWait, {num(5)})}, 0, 0, 3)},
             [](GameBuilder& game) {
               addscriptnamerecord(game, 1, "alpha");
               addscriptnamerecord(game, 2, "beta");
               addscriptnamerecord(game, 3, "gamma");
             });
  EXPECT_EQ(scripterrortext("boom", 7),
            "PLEASE REPORT THIS POSSIBLE ENGINE BUG\nboom\n\nFunny... no scripts running!");
  startscript(1, 0, 0, "test", 0);
  tickscripts();
  ASSERT_EQ(currentscript, 2);
  EXPECT_EQ(scriptcallchain(), "alpha -> beta -> gamma");
  EXPECT_EQ(scripterrortext("bad", 6),
            "Script data may be corrupt or unsupported:\nbad\n\n  Call chain (current script last):\n"
            "alpha -> beta -> gamma");
  // A triggered script is no caller's: the chain is itself.
  startscript(1, currentscript + 1, -1, "NPC", 0);
  EXPECT_EQ(scriptcallchain(), "alpha");
  EXPECT_EQ(scripterrortitle(1), "Script Diagnostic");
  EXPECT_EQ(scripterrortitle(3), "Script Warning");
  EXPECT_EQ(scripterrortitle(4), "Script Error!");
  EXPECT_EQ(scripterrortitle(6), "Script Error!");
  EXPECT_EQ(scripterrortitle(9), "Impossible error/engine bug!");
}

// The error screen, driven by keys the fake backend hands refreshkeys.
std::vector<std::vector<int>> keyscript;
size_t keycall = 0;
int screenframes = 0;
// What the running instances showed at each frame of an error screen, when
// a test asks for it. Not their stack bases: a compiled run keeps its values
// off the value stack, and only the debugger, which runs node by node,
// reads the bases.
bool watchinstances = false;
std::vector<std::vector<int>> seen;
std::vector<std::string> seenchains;
void watch() {
  std::vector<int> state{currentscript, static_cast<int>(scriptnodeptr - topscript().code)};
  for (int i = 0; i <= currentscript; ++i) {
    const RunningScript& r = scriptslots[static_cast<size_t>(i)];
    state.insert(state.end(), {r.id, r.state, r.ptr, r.argn, r.depth, r.kind, r.value, r.argc, r.waitarg, r.frame,
                               r.vars, r.args, r.scr ? r.scr->id : -1, r.code != nullptr});
  }
  // The slot above is free.
  const RunningScript& above = scriptslots[static_cast<size_t>(currentscript) + 1];
  state.insert(state.end(), {above.state, above.scr != nullptr, above.code != nullptr, above.frame});
  seen.push_back(state);
  seenchains.push_back(scriptcallchain());
}
void scriptedkeys(int32_t* keys) {
  if (watchinstances) watch();
  ++screenframes;
  // Each scripted key is a tap: down for one frame, then up.
  for (int k = 0; k < kScanCodeCount; ++k) keys[k] = 0;
  if (keycall < keyscript.size())
    for (int k : keyscript[keycall]) keys[k] = 7;
  ++keycall;
}
int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }
void nosleep(int) {}

class ErrorScreen : public Errors {
 protected:
  void SetUp() override {
    Errors::SetUp();
    for (int page = 0; page < 4; ++page)
      if (!pageframe(page)) made.push_back(newpage(320, 200));
    visiblepage = 0;
    setclocksource(fakeclock, nosleep);
    oldkeys = gfxfuncs.io_keybits;
    gfxfuncs.io_keybits = scriptedkeys;
    // A window the scripted keys answer in: the screen shows only where
    // somebody can answer it.
    oldshow = gfxfuncs.gfx_showpage;
    if (!gfxfuncs.gfx_showpage) gfxfuncs.gfx_showpage = [](const uint8_t*, int, int) {};
    olddriver = platform::getenvvar("SDL_VIDEODRIVER");
    platform::setenvvar("SDL_VIDEODRIVER", "scripted");
    resetinputstate();
  }
  void TearDown() override {
    platform::setenvvar("SDL_VIDEODRIVER", olddriver);
    gfxfuncs.gfx_showpage = oldshow;
    gfxfuncs.io_keybits = oldkeys;
    setclocksource(nullptr, nullptr);
    for (int p : made) releasepage(p);
    resetinputstate();
    Errors::TearDown();
  }
  // Raises an error while the keys play; the frames the screen drew.
  int raise(const std::string& message, int level, std::vector<std::vector<int>> keys) {
    keyscript = std::move(keys);
    keycall = 0;
    screenframes = 0;
    Scripterr(message, level);
    return screenframes;
  }
  std::vector<int> made;
  void (*oldkeys)(int32_t*) = nullptr;
  void (*oldshow)(const uint8_t*, int, int) = nullptr;
  std::string olddriver;
};

TEST_F(ErrorScreen, SuppressionLevelDecidesWhatShows) {
  errorsuppresslevel = 4;
  EXPECT_EQ(raise("quiet", 4, {}), 0);
  EXPECT_TRUE(logged("Scripterr(4): quiet"));
  errorsuppresslevel = 3;
  // Esc closes the screen as "Ignore".
  EXPECT_GT(raise("loud", 4, {{}, {}, {scEsc}}), 0);
  EXPECT_EQ(errorsuppresslevel, 3);
  // Down twice, then Enter: "Set error suppression level to 4".
  raise("set level", 4, {{}, {scDown}, {}, {scDown}, {}, {scEnter}});
  EXPECT_EQ(errorsuppresslevel, 4);
  EXPECT_EQ(raise("now quiet", 4, {}), 0);
  // "Don't display any more script errors" leaves only levels 7 and up.
  raise("hide all", 5, {{}, {scDown}, {}, {scSpace}});
  EXPECT_EQ(errorsuppresslevel, 6);
  EXPECT_EQ(raise("data", 6, {}), 0);
  EXPECT_GT(raise("engine", 7, {{}, {scEsc}}), 0);
}

TEST_F(ErrorScreen, IgnoredSourcesStayQuiet) {
  errorsuppresslevel = 3;
  usescripts({mainscript({cmd(cmdWait, {num(5)})}), mainscript({cmd(cmdWait, {num(5)})}, 0, 0, 2)});
  startscript(1, 0, 0, "test", 0);
  tickscripts();
  // "Suppress errors from this source": down three times, then Enter.
  raise("first", 4, {{}, {scDown}, {}, {scDown}, {}, {scDown}, {}, {scEnter}});
  ASSERT_EQ(scripterrignore.size(), 1u);
  EXPECT_EQ(raise("same place", 4, {}), 0);
  // Another node of the same script is another source.
  topscript().ptr += 1;
  EXPECT_GT(raise("elsewhere", 4, {{}, {scEsc}}), 0);
  topscript().ptr -= 1;
  // So is another script at the same place.
  startscript(2, currentscript + 1, 0, "test", 0);
  topscript().ptr = scriptslots[0].ptr;
  topscript().depth = scriptslots[0].depth;
  EXPECT_GT(raise("other script", 4, {{}, {scEsc}}), 0);
}

// Scripts run twice with the error screen answering every report, once
// compiled (the second run has every script whole: the first reads the
// called ones into the cache) and once node by node: what the screen sees
// at each frame, and what the runs leave (globals, use counts, the values
// the last step left, every slot's state), must be the same.
class CompiledReports : public ErrorScreen {
 protected:
  void compareboth(const std::vector<ScriptDef>& scripts) {
    errorsuppresslevel = 3;
    std::vector<std::vector<int>> escapes;
    for (int i = 0; i < 400; ++i) escapes.insert(escapes.end(), {{}, {scEsc}});
    for (const bool nodebynode : {false, true}) {
      SCOPED_TRACE(nodebynode ? "node by node" : "whole");
      interpretnodebynode = nodebynode;
      usescripts(scripts);
      std::fill(globals.begin(), globals.end(), 0);
      seen.clear();
      seenchains.clear();
      keyscript = escapes;
      keycall = 0;
      scriptuseclock = 0;
      watchinstances = true;
      runscript(1);
      runscript(1);
      watchinstances = false;
      EXPECT_EQ(currentscript, -1);
      states_[nodebynode] = seen;
      states_[nodebynode].emplace_back(globals.begin(), globals.begin() + 12);
      std::vector<int> after{scriptuseclock, scriptargs[0], scriptargs[1], scriptresult};
      for (const ScriptDef& def : scripts) {
        const LoadedScript* loaded = findcachedscript(def.id);
        ASSERT_NE(loaded, nullptr);
        // Compiled whole, or the comparison would be of the tree walker with itself.
        if (!nodebynode) {
          EXPECT_GE(loaded->wholeentry, 0) << "script " << def.id;
        }
        after.insert(after.end(), {def.id, loaded->refcount, loaded->totaluse, loaded->lastuse});
      }
      for (const RunningScript& r : scriptslots) after.insert(after.end(), {r.state, r.scr != nullptr, r.code != nullptr});
      states_[nodebynode].push_back(after);
      chains_[nodebynode] = seenchains;
      resetscripts();
    }
    interpretnodebynode = false;
    EXPECT_GT(states_[0].size(), 2u);
    ASSERT_EQ(states_[0].size(), states_[1].size());
    auto text = [](const std::vector<int>& v) {
      std::string t;
      for (int x : v) t += std::to_string(x) + " ";
      return t;
    };
    for (size_t i = 0; i < states_[0].size(); ++i) ASSERT_EQ(text(states_[0][i]), text(states_[1][i])) << "frame " << i;
    EXPECT_EQ(chains_[0], chains_[1]);
  }
  std::vector<std::vector<int>> states_[2];
  std::vector<std::string> chains_[2];
};

// Reports at several call depths, before and after calls return, from a
// division and from a command.
TEST_F(CompiledReports, AtSeveralDepthsBeforeAndAfterReturns) {
  compareboth({
      mainscript({setvar(gvar(0), call(2, {num(1)})), setvar(gvar(1), call(3, {num(2)})),
                  setvar(gvar(2), divide(global(0), num(0))), setvar(gvar(3), call(2, {num(5)}))},
                 1),
      mainscript({setvar(lvar(1), divide(local(0), num(0))), return_(add(call(3, {local(0)}), num(1)))}, 2, 1, 2),
      mainscript({return_(add(divide(local(0), num(0)), cmd(cmdStringLength, {num(-1)})))}, 1, 1, 3),
  });
  EXPECT_NE(std::find(chains_[0].begin(), chains_[0].end(), "[id 1] -> [id 2] -> [id 3]"), chains_[0].end());
}

// The first report of a called script from a command, and from the math
// that takes the full way (a setvar of no variable).
TEST_F(CompiledReports, FirstFromACommandOrFromAVariable) {
  compareboth({
      mainscript({setvar(gvar(0), call(2, {num(1)})), setvar(gvar(1), call(3, {num(2)}))}, 1),
      mainscript({return_(add(cmd(cmdStringLength, {num(-1)}), local(0)))}, 1, 1, 2),
      mainscript({setvar(num(-3), num(1)), return_(local(0))}, 1, 1, 3),
  });
}

// Recursion past the instance limit and past the script heap, with reports
// deep inside and after it unwinds.
TEST_F(CompiledReports, CallsThatFindNoRoom) {
  compareboth({
      mainscript({setvar(gvar(0), call(2, {num(0)})), setvar(gvar(1), call(3, {num(0)})),
                  setvar(gvar(5), divide(global(0), num(0)))},
                 1),
      mainscript({inc(gvar(2), num(1)), if_(eq(local(0), num(100)), {setvar(gvar(6), divide(num(1), num(0)))}),
                  return_(add(call(2, {add(local(0), num(1))}), num(1)))},
                 1, 1, 2),
      mainscript({inc(gvar(3), num(1)), return_(add(call(3, {add(local(0), num(1))}), num(1)))}, 200, 1, 3),
  });
}

}  // namespace
