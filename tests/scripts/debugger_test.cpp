// The script debugger's screen driven with keys: stepping into, over and
// out of nested script calls, to an instance and to an instance change,
// with the top instance and its statement noted at every break; closing
// it; and what it shows with no script running.
#include <ostream>
#include <string>
#include <vector>

#include "builder_demo.h"
#include "graphics/backends/backend.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "keyscript.h"
#include "screenprobes.h"
#include "scripts/commandids.h"
#include "scripts/debugbreak.h"
#include "scripts/debugview.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptslots.h"
#include "scripttest.h"
#include "world/gamestate.h"
#include "world/worldhooks.h"

namespace {

using namespace sc;

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }

// One break: the top instance and the statement it is in.
struct Break {
  int instance;
  std::string statement;
  bool operator==(const Break&) const = default;
};
std::vector<Break> breaks;
void PrintTo(const Break& b, std::ostream* os) { *os << b.instance << " \"" << b.statement << "\""; }

void notebreak() {
  breaks.push_back({currentscript, currentscript >= 0 ? debugstatementtext(currentscript) : ""});
}

// The demo has scripts of its own; these ids it has not.
constexpr int kOuter = 300, kInner = 301, kLeaf = 302, kTwoLocals = 303, kIf = 304;

ScriptDef named(ScriptDef def, const std::string& name) {
  def.name = name;
  return def;
}

class Debugger : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    breaks.clear();
    resetscriptdebuggerview();
    scriptdebuggerlistener = notebreak;
  }
  void TearDown() override {
    scriptdebuggerlistener = nullptr;
    scriptdebugmode = 0;
    debugstepmode = 0;
    debugstopscript = debugstopdepth = kNoDebugTarget;
    resetscripts();
    stopdemomap();
    worldhooks = WorldHooks{};
    ScriptTest::TearDown();
  }
  // outer: global 0 = inner(4); global 1 = 7. inner(a): return a + leaf().
  // leaf: return 10. twolocals(a): its local b = 6, then it waits.
  // ifs: if (global 5 == 0) then global 6 = 1.
  void start() {
    GameBuilder game = demogame();
    addscripts(game, {
                         named(mainscript({setvar(gvar(0), call(kInner, {num(4)})), setvar(gvar(1), num(7))}, 0,
                                          0, kOuter),
                               "outer"),
                         named(mainscript({return_(add(local(0), call(kLeaf)))}, 1, 1, kInner), "inner"),
                         named(mainscript({return_(num(10))}, 0, 0, kLeaf), "leaf"),
                         named(mainscript({setvar(lvar(1), num(6)), cmd(cmdWait, {num(1)})}, 2, 1, kTwoLocals),
                               "twolocals"),
                         named(mainscript({if_(eq(global(5), num(0)), {setvar(gvar(6), num(1))})}, 0, 0, kIf), "ifs"),
                     });
    startdemomap(testname(), fakeclock, &game);
    resetscripts();
    std::fill(globals.begin(), globals.begin() + 10, 0);
  }
  // Ticks as the tick loop runs them while the debugger's display mode is
  // above 1: a break check at the start of each.
  void debugticks(int ticks) {
    for (int i = 0; i < ticks && currentscript >= 0; ++i) {
      if (scriptdebugmode > 1) checkdebugbreak(scriptdebugmode, 4);
      scripttick();
    }
  }
  // Each break shows one frame before it takes a key.
  static std::vector<std::vector<int>> keysatbreaks(const std::vector<int>& keys) {
    std::vector<std::vector<int>> frames;
    for (int key : keys) {
      frames.push_back({});
      frames.push_back({key});
    }
    return frames;
  }
};

TEST_F(Debugger, StepsThroughNestedCalls) {
  start();
  ASSERT_EQ(startscript(kOuter, 0, 0, "test", 0), 1);
  scriptdebugmode = 2;
  KeyScript keys(keysatbreaks({scS, scS, scS, scS, scS, scU, scF, scN, scW, scF, scEsc}));
  debugticks(5);
  // A step goes on to where the interpreter next looks at the node it is
  // in: a node's plain arguments are taken in one go.
  const std::vector<Break> want = {
      {0, "outer "},                                // the tick starts
      {0, "outer "},                                // S: the root is entered
      {0, "outer setvar(global0 inner(4) "},        // S: the call's arguments are taken
      {1, "inner "},                                // S: into the called script
      {1, "inner return( add(4 leaf() "},           // S: leaf has no arguments
      {2, "leaf "},                                 // S: into leaf
      {1, "inner return( add(4 leaf() "},           // U: out of leaf, back in the call
      {1, "inner return( add(4,10) "},              // F: over the call's end
      {0, "outer setvar(global0 inner() "},         // N: inner ended, outer is on top
      {0, "outer setvar(global0,14) "},             // W: outer, the selected instance, goes on
      {0, "outer setvar(global1,7) "},              // F: over to the next statement
  };
  EXPECT_EQ(breaks, want);
  EXPECT_FALSE(keys.overran());
  // Esc closed the debugger; the script ran on to its end.
  EXPECT_EQ(scriptdebugmode, 0);
  EXPECT_EQ(currentscript, -1);
  EXPECT_EQ(g(0), 14);
  EXPECT_EQ(g(1), 7);
  EXPECT_FALSE(logged("script debugger failed")) << log();
}

// W runs until the selected instance, here one below the top, is on top.
TEST_F(Debugger, RunToTheSelectedInstanceBelowTheTop) {
  start();
  ASSERT_EQ(startscript(kOuter, 0, 0, "test", 0), 1);
  scriptdebugmode = 2;
  KeyScript keys(keysatbreaks({scS, scS, scS, scS, scS, scPageDown, scW, scEsc}));
  debugticks(5);
  ASSERT_EQ(breaks.size(), 7u);
  EXPECT_EQ(breaks[5], (Break{2, "leaf "}));
  // Page Down selected inner (instance 1); leaf ran to its end unbroken.
  EXPECT_EQ(breaks[6].instance, 1);
  EXPECT_EQ(breaks[6].statement.rfind("inner ", 0), 0u) << breaks[6].statement;
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(g(0), 14);
}

TEST_F(Debugger, StepOverLeavesCalledScriptsAlone) {
  start();
  ASSERT_EQ(startscript(kOuter, 0, 0, "test", 0), 1);
  scriptdebugmode = 2;
  KeyScript keys(keysatbreaks({scS, scS, scF, scF, scF, scF}));
  debugticks(5);
  const std::vector<Break> want = {
      {0, "outer "},
      {0, "outer "},
      {0, "outer setvar(global0 inner(4) "},
      {0, "outer setvar(global0 inner() "},  // F: inner and leaf ran without a break
      {0, "outer setvar(global0,14) "},
      {0, "outer setvar(global1,7) "},
      {0, "outer "},
  };
  EXPECT_EQ(breaks, want);
  EXPECT_EQ(currentscript, -1);
  EXPECT_EQ(g(0), 14);
}

TEST_F(Debugger, StepIntoStopsAtTheDecisionOfAnIf) {
  start();
  ASSERT_EQ(startscript(kIf, 0, 0, "test", 0), 1);
  scriptdebugmode = 2;
  KeyScript keys(keysatbreaks({scS, scS, scS, scS, scS, scS}));
  debugticks(5);
  const std::vector<Break> want = {
      {0, "ifs "},
      {0, "ifs "},
      {0, "ifs if equal(0,0) "},                // the condition's values
      {0, "ifs if "},                           // the decision
      {0, "ifs if then:  setvar(global6,1) "},
      {0, "ifs if then()  "},                   // the block is done; the if is not looked at again
      {0, "ifs "},
  };
  EXPECT_EQ(breaks, want);
  EXPECT_EQ(g(6), 1);
}

int pixelat(int page, int x, int y) {
  const Frame* f = pageframe(page);
  return f->img[y * f->pitch + x];
}

TEST_F(Debugger, TheOverlayDrawsOverTheFrame) {
  start();
  ASSERT_EQ(startscript(kTwoLocals, 0, 0, "test", 0), 1);
  scripttick();
  const int cachewords = scriptcachewords;
  // Half the cache budget in use: the cache bar reaches half across.
  scriptcachewords = kScriptCacheWordBudget / 2;
  fillpage(drawpage, 7);
  scriptdebugmode = 1;
  debugstepmode = 2;
  debugstopscript = 0;
  drawscriptdebugger(scriptdebugmode, -1);
  scriptcachewords = cachewords;
  EXPECT_EQ(debugstepmode, 0);  // the bars alone end a step
  EXPECT_EQ(debugstopscript, kNoDebugTarget);
  EXPECT_EQ(pixelat(drawpage, 159, 0), uicolor(uiSelectedItem));
  EXPECT_EQ(pixelat(drawpage, 160, 0), uicolor(uiBackground));
  EXPECT_EQ(pixelat(drawpage, 0, 2), uicolor(uiBackground));  // 2 locals of 2048: under a pixel
  EXPECT_EQ(pixelat(drawpage, 0, 4), 7);
  // The full screen over the frame: the pages swap, so that the tick loop's
  // own swap shows it.
  const int visible = visiblepage, draw = drawpage;
  scriptdebugmode = 3;
  drawscriptdebugger(scriptdebugmode, -1);
  EXPECT_EQ(visiblepage, draw);
  EXPECT_EQ(drawpage, visible);
  EXPECT_EQ(pixelat(drawpage, 0, 4), 7);  // a copy of the frame under the debugger
  std::swap(visiblepage, drawpage);
  scriptdebugmode = 0;
}

TEST_F(Debugger, WithoutScriptsTheTickStartStillBreaks) {
  start();
  scriptdebugmode = 2;
  KeyScript keys(keysatbreaks({scV, scV, scV, scV, scP}));
  checkdebugbreak(scriptdebugmode, 4);
  ASSERT_EQ(breaks.size(), 1u);
  EXPECT_EQ(breaks[0].instance, -1);
  // V went through the four views with the screen open; P left it in mode 3.
  EXPECT_EQ(scriptdebugmode, 3);
  EXPECT_FALSE(keys.overran());
  scriptdebugmode = 0;
}

TEST_F(Debugger, ShortListsOfLocalsDoNotScroll) {
  start();
  ASSERT_EQ(startscript(kTwoLocals, 0, 0, "test", 0), 1);
  scripttick();
  ASSERT_EQ(topscript().state, stWait);
  scriptdebugmode = 2;
  PresentedFrames shown;
  // The locals view, scrolled down twice, then one tick per key.
  KeyScript keys(keysatbreaks({scV, scEquals, scEquals, scP}));
  checkdebugbreak(scriptdebugmode, 4);
  EXPECT_FALSE(keys.overran());
  ASSERT_GT(shown.count(), 0);
  const ShownFrame& last = shown.at(-1);
  EXPECT_TRUE(textshown(last, "arg0=", 0, 191, uicolor(uiText)));
  EXPECT_TRUE(textshown(last, "0", 40, 191, uicolor(uiInfoText)));
  EXPECT_TRUE(textshown(last, "var0=", 96, 191, uicolor(uiText)));
  EXPECT_TRUE(textshown(last, "6", 136, 191, uicolor(uiInfoText)));
  EXPECT_TRUE(textshown(last, "1 arguments and 1 local variables:", 0, 182, uicolor(uiText)));
  EXPECT_TRUE(textshown(last, "Return value = ", 0, 173, uicolor(uiText)));
  EXPECT_TRUE(textshown(last, "0 twolocals", 0, 137, uicolor(uiSelectedItem)));
  EXPECT_TRUE(textshown(last, "wait(1)", 184, 137, uicolor(uiSelectedItem)));
  EXPECT_EQ(scriptdebugmode, 3);
  scriptdebugmode = 0;
}

// In the one-tick-per-key mode a joystick button newly pressed runs a tick
// as a key does. The button goes down from the second refresh of the keys.
const KeyScript* joykeys = nullptr;
int fakejoystick(int, int32_t* buttons, int32_t* x, int32_t* y) {
  *buttons = joykeys && joykeys->refreshes() >= 2 ? 1 << 2 : 0;
  *x = *y = 0;
  return 1;
}

TEST_F(Debugger, AJoystickButtonRunsATickInOneTickMode) {
  start();
  const auto savedjoy = gfxfuncs.io_readjoysane;
  gfxfuncs.io_readjoysane = fakejoystick;
  scriptdebugmode = 3;
  {
    // Without the button the frames would run out, and the keys pressed
    // past them would close the screen instead.
    KeyScript keys({{}, {}, {}, {}});
    joykeys = &keys;
    checkdebugbreak(scriptdebugmode, 4);
    EXPECT_FALSE(keys.overran());
    joykeys = nullptr;
  }
  EXPECT_EQ(breaks.size(), 1u);
  EXPECT_EQ(scriptdebugmode, 3) << "a tick, not a close";
  gfxfuncs.io_readjoysane = savedjoy;
  scriptdebugmode = 0;
}

// With no script running the full screen says so and lists no instance.
TEST_F(Debugger, WithoutScriptsTheScreenSaysSo) {
  start();
  scriptdebugmode = 2;
  PresentedFrames shown;
  KeyScript keys(keysatbreaks({scP}));
  checkdebugbreak(scriptdebugmode, 4);
  ASSERT_GT(shown.count(), 0);
  EXPECT_TRUE(textshown(shown.at(-1), "Extended script debug mode: no scripts", 0, 191, uicolor(uiInfoText)));
  scriptdebugmode = 0;
}

// A damaged stack is reported once for the break, not again on every frame
// the screen draws while it waits for a key.
TEST_F(Debugger, ADamagedStackIsReportedOncePerBreak) {
  start();
  ASSERT_EQ(startscript(kTwoLocals, 0, 0, "test", 0), 1);
  scripttick();
  ASSERT_EQ(topscript().state, stWait);
  const int depth = topscript().depth;
  topscript().depth = depth + 2;
  scriptdebuggerlistener = nullptr;  // it would read the statement too
  scriptdebugmode = 2;
  KeyScript keys({{}, {}, {}, {}, {}, {scP}});
  checkdebugbreak(scriptdebugmode, 4);
  EXPECT_FALSE(keys.overran());
  topscript().depth = depth;
  const std::string text = log(), line = "stack underflow";
  const size_t first = text.find(line);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
  scriptdebugmode = 0;
}

}  // namespace
