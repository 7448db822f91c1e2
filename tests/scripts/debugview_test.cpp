// What the script debugger shows of the instances: the statement each is in,
// rebuilt from the code and the value stack, on scripts stopped at a wait;
// the instance rows; the plot strings as lines; and stacks and scripts that
// do not hold what the positions say.
#include "scripts/debugview.h"

#include "scripts/commandids.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptslots.h"
#include "scripts/valuestack.h"
#include "scripttest.h"
#include "world/gamestate.h"

namespace {

using namespace sc;

ScriptNode wait1() { return cmd(cmdWait, {num(1)}); }

ScriptDef named(ScriptDef def, const std::string& name) {
  def.name = name;
  return def;
}

class DebugView : public ScriptTest {
 protected:
  // Starts script 1 ("main") and runs the one tick after which it waits.
  void startwaiting(std::vector<ScriptNode> statements, int vars = 2, int args = 1,
                    std::vector<ScriptDef> helpers = {}) {
    std::vector<ScriptDef> scripts = {named(mainscript(std::move(statements), vars, args), "main")};
    for (ScriptDef& h : helpers) scripts.push_back(std::move(h));
    usescripts(scripts);
    ASSERT_EQ(startscript(1, 0, 0, "test", 0), 1);
    scripttick();
    ASSERT_GE(currentscript, 0);
    ASSERT_EQ(topscript().state, stWait);
  }
};

TEST_F(DebugView, StatementOfAWaitingScript) {
  const struct {
    const char* what;
    std::vector<ScriptNode> statements;
    const char* want;
  } cases[] = {
      {"a command in the root", {wait1()}, "main wait() "},
      {"a later statement of a block", {do_({num(1), num(2), wait1()})}, "main do:3/3 wait() "},
      {"if, in its then block", {if_(num(1), {wait1()})}, "main if then:  wait() "},
      {"if, in its else block", {if_(num(0), {num(5)}, {num(4), wait1()})}, "main if else:2/2 wait() "},
      {"while after its condition", {while_(num(3), {wait1()})}, "main while(3) do:  wait() "},
      {"for with its counter named", {for_(gvar(3), num(1), num(5), num(2), {wait1()})},
       "main for(global3,1,5,2) do:  wait() "},
      {"for over a local", {for_(lvar(1), num(0), num(9), num(1), {wait1()})}, "main for(var0,0,9,1) do:  wait() "},
      {"switch in a case", {switch_(num(2), {num(1), do_({num(0)}), num(2), do_({wait1()})})},
       "main switch(2) case: do:  wait() "},
      {"switch in its default", {switch_(num(5), {num(1), do_({num(0)}), do_({wait1()})})},
       "main switch(5) else do:  wait() "},
      {"math with its values so far", {setvar(gvar(0), add(num(3), sub(num(9), wait1())))},
       "main setvar(global0 add(3 subtract(9 wait() "},
      {"setvar of an argument", {setvar(lvar(0), mul(local(0), wait1()))}, "main setvar(arg0 multiply(0 wait() "},
      {"inc and a short-circuit", {inc(gvar(7), andand(num(1), wait1()))}, "main inc(global7 &&(1 wait() "},
      {"a command's values", {cmd(cmdSetTag, {num(4), wait1()})}, "main settag(4 wait() "},
      {"a string command", {setvar(gvar(2), cmd(cmdStringCompare, {num(1), wait1()}))},
       "main setvar(global2 stringcompare(1 wait() "},
      {"return", {return_(add(num(1), wait1()))}, "main return( add(1 wait() "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startwaiting(c.statements);
    EXPECT_EQ(debugstatementtext(currentscript), c.want);
    EXPECT_EQ(debuginstancestate(currentscript), "wait(1)");
    EXPECT_FALSE(logged("script debugger failed")) << log();
    stopallscripts();
  }
}

TEST_F(DebugView, CallsAndTheirInstances) {
  ScriptDef helper = named(mainscript({cmd(cmdWait, {add(local(0), local(1))})}, 2, 2, 2), "helper");
  ScriptDef unnamed = mainscript({return_(call(2, {num(7), num(8)}))}, 0, 0, 3);
  unnamed.headerbytes = 4;  // no argument count given
  startwaiting({setvar(gvar(0), call(3)), num(0)}, 2, 1, {helper, unnamed});
  ASSERT_EQ(currentscript, 2);
  EXPECT_EQ(debugstatementtext(0), "main setvar(global0 [id 3]() ");
  EXPECT_EQ(debugstatementtext(1), "[id 3] return( helper() ");
  EXPECT_EQ(debugstatementtext(2), "helper wait() ");
  EXPECT_EQ(debuginstancestate(0), "Called #1");
  EXPECT_EQ(debuginstancestate(1), "Called #2");
  EXPECT_EQ(debuginstancestate(2), "wait(15)");
  EXPECT_EQ(debuglocalname(scriptslots[0], 0), "arg0");
  EXPECT_EQ(debuglocalname(scriptslots[0], 1), "var0");
  EXPECT_EQ(debuglocalname(scriptslots[1], 4), "local4");
  EXPECT_FALSE(logged("script debugger failed")) << log();
}

TEST_F(DebugView, UnreadableStateShowsAQuestionMark) {
  startwaiting({setvar(gvar(0), add(num(3), wait1()))});
  RunningScript& s = topscript();
  const std::string whole = "main setvar(global0 add(3 wait() ";
  ASSERT_EQ(debugstatementtext(0), whole);

  // A depth one too small leaves the root's saved position on the stack;
  // the outermost node read stands for the root.
  const int depth = s.depth;
  s.depth = depth - 1;
  EXPECT_EQ(debugstatementtext(0), "main add(3 wait() ");
  EXPECT_TRUE(logged("Scripterr(1): script debugger failed to read script state: stack garbage 2")) << log();

  // A depth too large asks for saved positions below the instance's values.
  s.depth = depth + 2;
  EXPECT_EQ(debugstatementtext(0), "main ? do:  setvar(global0 add(3 wait() ");
  EXPECT_TRUE(logged("Scripterr(1): script debugger failed to read script state: stack underflow 2")) << log();
  s.depth = depth;

  // A saved position that is no node of the code: one word into a node is
  // never where a node starts.
  int32_t* saved = scriptstack.top - 2;
  const int32_t keep = *saved;
  *saved = keep + 1;
  EXPECT_EQ(debugstatementtext(0), "main ? wait() ");
  *saved = keep;

  // A current position outside the code, and a script evicted meanwhile.
  const int ptr = s.ptr;
  s.ptr = 1 << 20;
  EXPECT_EQ(debugstatementtext(0), "main ? ");
  s.ptr = -3;
  EXPECT_EQ(debugstatementtext(0), "main ? ");
  s.ptr = ptr;
  LoadedScript* scr = s.scr;
  s.scr = nullptr;
  s.code = nullptr;
  EXPECT_EQ(debugstatementtext(0), "main ? ");
  s.scr = scr;
  s.code = scr->code.data();

  // Instances whose stack starts do not fit the stack.
  s.stackbase = valuestack_size(scriptstack) + 1;
  EXPECT_EQ(debugstatementtext(0), "main ? ");
  s.stackbase = 0;
  EXPECT_EQ(debugstatementtext(0), whole);
  EXPECT_EQ(debugstatementtext(1), "?");
  EXPECT_EQ(debugstatementtext(-1), "?");
}

TEST_F(DebugView, PlotStringLines) {
  for (PlotString& p : plotstrings) p.s.clear();
  plotstrings[0].s = "Hello";
  plotstrings[12].s = std::string(40, 'a') + "\nb";
  const std::vector<std::string> lines = debugplotstringlines();
  ASSERT_EQ(lines.size(), plotstrings.size() + 2);
  EXPECT_EQ(lines[0], "0: Hello");
  EXPECT_EQ(lines[1], "1: ");
  EXPECT_EQ(lines[12], "12:" + std::string(36, 'a'));
  EXPECT_EQ(lines[13], "   aaaa");
  EXPECT_EQ(lines[14], "   b");
  EXPECT_EQ(lines[15], "13:");
  for (PlotString& p : plotstrings) p.s.clear();
}

}  // namespace
