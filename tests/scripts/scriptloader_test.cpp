// Compiled-script lumps: header forms, every refused shape of bad data, and
// the cache's eviction and reloading, also under running scripts.
#include "base/files.h"
#include "scripts/commandids.h"
#include "scripts/debugbreak.h"
#include "scripts/interpreter.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptservices.h"
#include "scripttest.h"
#include "world/gamestate.h"

namespace {

using namespace sc;

class Loader : public ScriptTest {
 protected:
  // One lump as script 1 of a fresh game.
  LoadedScript* load(const Bytes& lump, int id = 1) {
    GameBuilder game("scr");
    addscriptlump(game, std::to_string(id) + ".zqx", lump);
    usegame(game);
    return loadscript(id);
  }
};

// do(setvar(global 0, 5)) as code words.
const std::vector<int> kSetCode = {2, 0, 1, 4, 5, 16, 2, 9, 11, 1, 0, 1, 5};

TEST_F(Loader, HeaderForms) {
  const struct {
    const char* name;
    std::vector<int> header;
    int wordbytes, vars, args, strtable;
  } cases[] = {
      {"H 8, version 0: 16-bit words, arguments from offset 4", {8, 3, 2, 0}, 2, 3, 2, 0},
      {"H 4: no argument count", {4, 3}, 2, 3, 999, 0},
      {"arguments clamped to the locals", {8, 2, 9, 0}, 2, 2, 2, 0},
      {"locals clamped to 256", {8, 900, 1, 0}, 2, 256, 1, 0},
      {"H 10: a 16-bit string table position", {10, 1, 1, 1, 10 + 4 * 13}, 4, 1, 1, 13},
      {"H 12: a 32-bit string table position", {12, 1, 1, 2, 12 + 4 * 5, 0}, 4, 1, 1, 5},
      {"a table position at the end of the file", {12, 1, 1, 1, 12 + 4 * 13, 0}, 4, 1, 1, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedScript* s = load(rawscriptlump(c.header, kSetCode, c.wordbytes));
    ASSERT_NE(s, nullptr) << log();
    EXPECT_EQ(s->size, static_cast<int>(kSetCode.size()));
    EXPECT_EQ(s->vars, c.vars);
    EXPECT_EQ(s->args, c.args);
    EXPECT_EQ(s->strtable, c.strtable);
    EXPECT_EQ(s->code, std::vector<int32_t>(kSetCode.begin(), kSetCode.end()));
  }
}

TEST_F(Loader, SixteenBitWordsAreSignExtended) {
  std::vector<int> code = kSetCode;
  code[12] = -2;  // the value of the number node
  LoadedScript* s = load(rawscriptlump({8, 0, 0, 0}, code, 2));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->code[12], -2);
}

TEST_F(Loader, BadLumpsAreRefused) {
  std::vector<int> bigcode(70000, 0);
  for (size_t i = 0; i < kSetCode.size(); ++i) bigcode[i] = kSetCode[i];
  auto withcode = [](std::vector<int> words) { return rawscriptlump({12, 2, 0, 1, 0, 0}, words, 4); };
  const struct {
    const char* name;
    Bytes lump;
    const char* message;
  } cases[] = {
      {"nine bytes", Bytes(9, 0), "script 1 corrupt (9 bytes)"},
      {"header length 3", rawscriptlump({3, 0, 0, 0, 0}, {}, 2), "script 1 is corrupt (header length 3)"},
      {"header past the file", rawscriptlump({400, 0, 0, 0, 0}, {}, 2), "script 1 is corrupt (header length 400)"},
      {"version 3", rawscriptlump({8, 0, 0, 3}, kSetCode, 4), "script 1 is in an unsupported format"},
      {"70000 words", rawscriptlump({12, 0, 0, 1, 0, 0}, bigcode, 4), "Script 1 exceeds maximum size by 7%"},
      {"table one word past the end", rawscriptlump({12, 1, 1, 1, 12 + 4 * 14, 0}, kSetCode, 4),
       "Script 1 corrupt; bad string table offset"},
      {"table before the code", rawscriptlump({12, 1, 1, 1, 4, 0}, kSetCode, 4),
       "Script 1 corrupt; bad string table offset"},
      {"no root node", withcode({2, 0}), "script 1 holds no root node"},
      {"argument outside the code", withcode({2, 0, 1, 40}), "argument at word 40"},
      {"argument count past the code", withcode({2, 0, 5, 3}), "argument count 5 runs past the code"},
      {"negative argument count", withcode({2, 0, -1}), "argument count -1 runs past the code"},
      {"a leaf cut off", withcode({2, 0, 1, 4, 1}), "node outside the code"},
      {"a local beyond the locals", withcode({2, 0, 1, 4, 4, 2}), "local variable 2 of 2"},
      {"a negative local", withcode({2, 0, 1, 4, 4, -1}), "local variable -1 of 2"},
      {"a node inside itself", withcode({2, 0, 1, 4, 2, 0, 1, 0}), "contains itself"},
      {"34 math arguments", withcode([] {
         std::vector<int> w = {2, 0, 1, 4, 5, 6, 34};
         for (int i = 0; i < 34; ++i) w.push_back(41);
         w.push_back(1);
         w.push_back(1);
         return w;
       }()),
       "34 arguments"},
      {"if with two arguments", withcode({2, 4, 2, 5, 5, 1, 1}), "flow 4 with 2 arguments"},
      {"for with four", withcode({2, 7, 4, 7, 7, 7, 7, 1, 1}), "flow 7 with 4 arguments"},
      {"break without its count", withcode({2, 11, 0}), "flow 11 with 0 arguments"},
      {"exit with a value", withcode({2, 13, 1, 4, 1, 1}), "flow 13 with 1 arguments"},
      {"switch of one", withcode({2, 15, 1, 4, 1, 1}), "switch with 1 arguments"},
      // Kinds 1 to 7 only: anything else is refused before the script can run.
      {"statement kind 0", withcode({2, 0, 1, 4, 0, 0}), "node at word 4: unknown node kind 0"},
      {"statement kind -3", withcode({2, 0, 1, 4, -3, 0}), "node at word 4: unknown node kind -3"},
      {"argument kind 8", withcode({2, 0, 1, 4, 5, 6, 1, 8, 8, 2, 0}), "node at word 8: unknown node kind 8"},
      {"kind 9", withcode({2, 0, 1, 4, 9, 2, 0}), "node at word 4: unknown node kind 9"},
      {"root kind 0", withcode({0, 0, 0}), "node at word 0: unknown node kind 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load(c.lump), nullptr);
    EXPECT_TRUE(logged(c.message)) << log();
    EXPECT_TRUE(logged("Scripterr(6): ")) << log();
    EXPECT_EQ(scriptcachecount, 0);
  }
}

// Trees the loader lets through but the interpreter must refuse at run time.
TEST_F(Loader, BadNodesStopAllScripts) {
  const struct {
    const char* name;
    std::vector<int> code;
    const char* message;
  } cases[] = {
      {"root not flow", {5, 6, 0}, "Root script command not flow, but 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(load(rawscriptlump({12, 0, 0, 1, 0, 0}, c.code, 4)), nullptr) << log();
    runscript(1);
    EXPECT_EQ(currentscript, -1);
    EXPECT_TRUE(logged(c.message)) << log();
  }
}

ScriptDef sized(int id, int words) {
  // A do block of n numbers is 3 + 3n words.
  std::vector<ScriptNode> numbers(static_cast<size_t>((words - 3) / 3), num(1));
  ScriptDef def = mainscript(numbers, 0, 0, id);
  return def;
}

TEST_F(Loader, CacheEvictsByCountAndWords) {
  std::vector<ScriptDef> scripts;
  for (int id = 1; id <= 361; ++id) scripts.push_back(sized(id, 6));
  scripts.push_back(sized(400, 18000));
  scripts.push_back(sized(401, 50001));
  scripts.push_back(sized(402, 102));
  usescripts(scripts);
  for (int id = 1; id <= 360; ++id) ASSERT_NE(loadscript(id), nullptr);
  EXPECT_EQ(scriptcachecount, 360);
  // The 361st script trims the cache first, though few words are held.
  ASSERT_NE(loadscript(361), nullptr);
  EXPECT_LE(scriptcachecount, 337);
  EXPECT_NE(findcachedscript(361), nullptr);
  emptyscriptcache();
  // 18000 words cached: a 50001-word script leaves no room for them.
  ASSERT_NE(loadscript(400), nullptr);
  ASSERT_NE(loadscript(401), nullptr);
  EXPECT_EQ(findcachedscript(400), nullptr);
  EXPECT_EQ(scriptcachewords, 50001);
  emptyscriptcache();
  // 360 cached: a 102-word script trims to 336 and the adjusted budget.
  for (int id = 1; id <= 360; ++id) loadscript(id);
  ASSERT_NE(loadscript(402), nullptr);
  EXPECT_LE(scriptcachecount, 337);
  EXPECT_EQ(scriptcachecount, 337);
}

TEST_F(Loader, EvictionScoresOldAndRarelyUsedFirst) {
  usescripts({sized(1, 6), sized(2, 6), sized(3, 6)});
  for (int id = 1; id <= 3; ++id) loadscript(id);
  findcachedscript(1)->totaluse = 50;
  findcachedscript(3)->totaluse = 20;
  evictscripts(12);
  EXPECT_NE(findcachedscript(1), nullptr);
  EXPECT_EQ(findcachedscript(2), nullptr);
  EXPECT_NE(findcachedscript(3), nullptr);
}

// Script 1 calls script 2, which calls the large script 3: loading 3 evicts
// both running callers, which are read in again as they go on.
TEST_F(Loader, RunningScriptsSurviveEviction) {
  auto padded = [](int id, std::vector<ScriptNode> statements) {
    std::vector<ScriptNode> all(1000, num(1));
    all.insert(all.end(), statements.begin(), statements.end());
    return mainscript(all, 1, 0, id);
  };
  ScriptDef one = padded(1, {setvar(lvar(0), num(4)), setvar(gvar(1), add(call(2), local(0)))});
  ScriptDef two = padded(2, {setvar(lvar(0), num(30)), cmd(cmdWait, {num(1)}), return_(add(call(3), local(0)))});
  ScriptDef three = sized(3, 60003);
  three.root.args.push_back(return_(num(500)));
  usescripts({one, two, three});
  ASSERT_EQ(startscript(1, 0, 0, "test", 0), 1);
  tickscripts();  // script 2 waits
  ASSERT_EQ(currentscript, 1);
  // Everything goes while both wait: each is read in again.
  evictscripts(0);
  EXPECT_EQ(scriptslots[0].scr, nullptr);
  EXPECT_EQ(scriptslots[1].code, nullptr);
  runticks(5);
  EXPECT_EQ(currentscript, -1);
  EXPECT_EQ(g(1), 534);
  for (auto& head : scriptcachebuckets)
    for (LoadedScript* s = head.get(); s; s = s->next.get()) EXPECT_EQ(s->refcount, 0) << s->id;
}

// A loop of script 1 runs as compiled steps before and after a wait during
// which every script is evicted: the reloaded script compiles its steps
// anew. Node by node, the same run compiles nothing.
TEST_F(Loader, CompiledStepsAreBuiltAgainAfterEviction) {
  auto loop = [] {
    return for_(lvar(0), num(1), num(10), num(1),
                {if_(mod(local(0), num(2)), {inc(gvar(1), local(0))}, {inc(gvar(2), num(1))})});
  };
  ScriptDef one = mainscript({loop(), setvar(gvar(3), call(2)), loop()}, 1, 0, 1);
  ScriptDef two = mainscript({cmd(cmdWait, {num(1)}), return_(num(7))}, 0, 0, 2);
  for (const bool nodebynode : {false, true}) {
    SCOPED_TRACE(nodebynode);
    interpretnodebynode = nodebynode;
    usescripts({one, two});
    std::fill(globals.begin(), globals.end(), 0);
    ASSERT_EQ(startscript(1, 0, 0, "test", 0), 1);
    tickscripts();  // script 2 waits
    ASSERT_EQ(currentscript, 1);
    EXPECT_EQ(g(1), 25);
    evictscripts(0);
    ASSERT_EQ(findcachedscript(1), nullptr);
    runticks(5);
    EXPECT_EQ(currentscript, -1);
    EXPECT_EQ(g(1), 50);
    EXPECT_EQ(g(2), 10);
    EXPECT_EQ(g(3), 7);
    const LoadedScript* again = findcachedscript(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->plaincode.empty(), nodebynode);
  }
  interpretnodebynode = false;
}

// Script 3 calls script 1, which calls script 2; 1 and 2 run whole as
// compiled steps, 1's call resolved to 2's cache entry. While 3 waits, 2
// alone is evicted: 1's next run must not use the freed entry but read 2 in
// again; after that both run whole again. Node by node nothing compiles.
TEST_F(Loader, CompiledCallsFollowTheCacheUnderEviction) {
  std::vector<ScriptNode> big(1000, num(1));
  big.push_back(return_(add(local(0), num(1))));
  ScriptDef one = mainscript({return_(call(2, {local(0)}))}, 1, 1, 1);
  ScriptDef two = mainscript(big, 1, 1, 2);
  // The first call reads 2 in; the second runs 1 whole.
  ScriptDef three = mainscript({setvar(gvar(1), call(1, {num(4)})), setvar(gvar(4), call(1, {num(7)})),
                                cmd(cmdWait, {num(1)}),
                                setvar(gvar(2), call(1, {num(5)})), setvar(gvar(3), call(1, {num(6)}))},
                               0, 0, 3);
  for (const bool nodebynode : {false, true}) {
    SCOPED_TRACE(nodebynode);
    interpretnodebynode = nodebynode;
    usescripts({one, two, three});
    std::fill(globals.begin(), globals.end(), 0);
    ASSERT_EQ(startscript(3, 0, 0, "test", 0), 1);
    tickscripts();  // script 3 waits
    ASSERT_EQ(currentscript, 0);
    EXPECT_EQ(g(1), 5);
    EXPECT_EQ(g(4), 8);
    ASSERT_NE(findcachedscript(1), nullptr);
    ASSERT_NE(findcachedscript(2), nullptr);
    EXPECT_EQ(findcachedscript(1)->wholeready, !nodebynode);
    evictscripts(scriptcachewords - findcachedscript(2)->size);
    ASSERT_EQ(findcachedscript(2), nullptr);
    ASSERT_NE(findcachedscript(1), nullptr);
    runticks(5);
    EXPECT_EQ(currentscript, -1);
    EXPECT_EQ(g(2), 6);
    EXPECT_EQ(g(3), 7);
    ASSERT_NE(findcachedscript(2), nullptr);
    EXPECT_EQ(findcachedscript(2)->wholeentry >= 0, !nodebynode);
    for (auto& head : scriptcachebuckets)
      for (LoadedScript* s = head.get(); s; s = s->next.get()) EXPECT_EQ(s->refcount, 0) << s->id;
  }
  interpretnodebynode = false;
}

TEST_F(Loader, AFailedReloadStopsAllScripts) {
  usescripts({mainscript({cmd(cmdWait, {num(1)}), setvar(gvar(0), num(1))})});
  startscript(1, 0, 0, "test", 0);
  tickscripts();
  evictscripts(0);
  tempfolder = testfolder("loader_gone");  // the unlumped scripts are gone
  tickscripts();
  EXPECT_EQ(currentscript, -1);
  EXPECT_EQ(g(0), 0);
  EXPECT_TRUE(logged("script id 1 does not exist"));
}

// A load that overflows the word budget trims the cache to the budget the
// new script leaves (65536 - its size), above 32768 words scaled down by
// B x (1 - (B - 32768) x 0.5 / 65536) to the nearest integer; equal scores
// go in bucket order.
TEST_F(Loader, EvictionTrimsToTheAdjustedWordBudget) {
  const struct {
    const char* name;
    int cached, size;  // scripts 1..cached of `size` words each
    int newsize;       // then script 500 of this size
    int kept;          // scripts 1..cached still held afterwards: the last ones
  } cases[] = {
      // 60 x 1092 = 65520 words, + 48 is too many. B = 65488, scaled:
      // 65488 x (1 - 32720 x 0.5 / 65536) = 49139.98..., so 49140 words:
      // exactly 45 scripts stay.
      {"a budget above 32768 words is scaled", 60, 1092, 48, 45},
      // 3 x 5400 = 16200 words, + 49341 is too many. B = 16195 is used as it
      // is: one script goes.
      {"a budget of 32768 words or less is not", 3, 5400, 49341, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScriptDef> scripts;
    for (int id = 1; id <= c.cached; ++id) scripts.push_back(sized(id, c.size));
    scripts.push_back(sized(500, c.newsize));
    usescripts(scripts);
    for (int id = 1; id <= c.cached; ++id) ASSERT_NE(loadscript(id), nullptr);
    ASSERT_EQ(scriptcachewords, c.cached * c.size) << "no trim while they were loaded";
    ASSERT_NE(loadscript(500), nullptr);
    EXPECT_EQ(scriptcachecount, c.kept + 1);
    EXPECT_EQ(scriptcachewords, c.kept * c.size + c.newsize);
    const int firstkept = c.cached - c.kept + 1;
    for (int id = 1; id <= c.cached; ++id) EXPECT_EQ(findcachedscript(id) != nullptr, id >= firstkept) << "script " << id;
    emptyscriptcache();
  }
}

}  // namespace
