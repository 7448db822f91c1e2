// The interpreter on small assembled scripts: every flow id, the math
// functions at their edges, variables, script calls, and compiled data that
// is wrong in every way the loader lets through to the interpreter.
#include <climits>

#include "base/utils.h"
#include "scripttest.h"
#include "scripts/commandids.h"
#include "scripts/interpreter.h"
#include "scripts/scriptservices.h"
#include "world/gamestate.h"

namespace {

using namespace sc;

// Globals a case checks: {id, value}.
struct Want {
  int id, value;
};

// One run: the statements of script 1 and what they must leave behind. Cases are filled in by
// position, so the order of the fields matters: a case with helpers has to spell out logtext and
// vars first, which is why the call cases carry nullptr, 2.
struct Case {
  const char* name;
  std::vector<ScriptNode> statements;
  std::vector<Want> want;
  const char* logtext = nullptr;  // a line the run must log
  // Locals of script 1 only; each helper brings its own count.
  int vars = 2;
  std::vector<ScriptDef> helpers = {};
};

ScriptNode g0(ScriptNode v) { return setvar(gvar(0), std::move(v)); }
// setvar gives the value it stores, so this also serves as an operand: in "&& stops at 0" a 5 in
// global 1 would show that the right side was evaluated.
ScriptNode gset(int id, ScriptNode v) { return setvar(gvar(id), std::move(v)); }
ScriptNode ginc(int id) { return inc(gvar(id), num(1)); }

// vars counts all the locals, and args how many of them, from local 0 on, are arguments. With 2
// and 1 the caller's first value goes to local(0), local(1) is a plain variable, and further
// values of the call are dropped.
ScriptDef helper(int id, std::vector<ScriptNode> statements, int vars = 2, int args = 2) {
  return mainscript(std::move(statements), vars, args, id);
}

// A for leaves its counter one step past the bound: 1 to 3 by 1 ends at 4, and 3 to 1 by -1 ends
// at 0. When the step points the wrong way the body is skipped and the counter keeps its start of
// 1. With step 0 the counter stays at 1, so the break at the fourth round is what ends that loop.
std::vector<Case> flowcases() {
  // An if does not count as a block for break and continue: a plain break inside an if ends the
  // loop around it, and continue_(1) inside an if restarts the plain do. A count beyond the blocks
  // there are ends the script, so the store after the loop is missing. "if gives 0" stores 5
  // first, so that its expected 0 cannot be just the cleared global.
  return {
      {"for up", {for_(gvar(0), num(1), num(3), num(1), {ginc(1)})}, {{0, 4}, {1, 3}}},
      {"for down", {for_(gvar(0), num(3), num(1), num(-1), {ginc(1)})}, {{0, 0}, {1, 3}}},
      {"for wrong way", {for_(gvar(0), num(1), num(3), num(-1), {ginc(1)})}, {{0, 1}, {1, 0}}},
      {"for step 0 until break",
       {for_(gvar(0), num(1), num(5), num(0), {ginc(1), if_(eq(global(1), num(4)), {break_()})})},
       {{0, 1}, {1, 4}}},
      {"for over a local", {for_(lvar(1), num(2), num(4), num(1), {inc(gvar(1), local(1))}), gset(0, local(1))},
       {{0, 5}, {1, 9}}},
      {"while false runs nothing and gives 0", {gset(2, num(9)), gset(2, while_(num(0), {ginc(1)}))},
       {{1, 0}, {2, 0}}},
      {"while counts", {while_(lt(global(0), num(5)), {ginc(0), inc(gvar(1), num(2))})}, {{0, 5}, {1, 10}}},
      {"if then", {if_(num(3), {gset(0, num(1))}, {gset(0, num(2))})}, {{0, 1}}},
      {"if else", {if_(num(0), {gset(0, num(1))}, {gset(0, num(2))})}, {{0, 2}}},
      {"if gives 0", {gset(1, num(5)), gset(1, if_(num(1), {num(7)}))}, {{1, 0}}},
      {"&& stops at 0", {gset(0, andand(num(0), gset(1, num(5))))}, {{0, 0}, {1, 0}}},
      {"&& of two", {gset(0, andand(num(2), num(3))), gset(1, andand(num(2), num(0)))}, {{0, 1}, {1, 0}}},
      {"|| stops at nonzero", {gset(0, oror(num(5), gset(1, num(5))))}, {{0, 1}, {1, 0}}},
      {"|| of zeros", {gset(0, oror(num(0), num(0))), gset(1, oror(num(0), num(4)))}, {{0, 0}, {1, 1}}},
      {"break 2 leaves two whiles",
       {while_(num(1), {ginc(0), while_(num(1), {ginc(1), break_(2)}), gset(2, num(99))}), gset(3, num(1))},
       {{0, 1}, {1, 1}, {2, 0}, {3, 1}}},
      {"break beyond every block ends the script", {while_(num(1), {ginc(0), break_(50)}), gset(3, num(1))},
       {{0, 1}, {3, 0}}},
      {"continue goes on with the loop",
       {while_(lt(global(0), num(4)), {ginc(0), if_(eq(mod(global(0), num(2)), num(0)), {continue_()}), ginc(1)})},
       {{0, 4}, {1, 2}}},
      {"continue in a for",
       {for_(gvar(0), num(1), num(5), num(1), {if_(lt(global(0), num(3)), {continue_()}), ginc(1)})},
       {{0, 6}, {1, 3}}},
      {"continue runs a plain block again",
       {do_({ginc(0), if_(lt(global(0), num(3)), {continue_(1)})}), gset(1, global(0))},
       {{0, 3}, {1, 3}}},
      {"continue counting every block ends the script",
       {do_({ginc(0), if_(lt(global(0), num(3)), {continue_(2)})}), gset(1, num(1))},
       {{0, 1}, {1, 0}}},
      {"exit ends at once", {gset(0, num(1)), exit_(), gset(0, num(2))}, {{0, 1}}},
  };
}

// Script 2 returns; script 1 stores what it gave in global 1.
std::vector<Case> callcases() {
  // return only sets the value; exit and exitreturn end the script. A failed call gives the last
  // nested value among its arguments, or 0 when they are plain. That explains the overflow counts:
  // 127 instances of script 2 get arguments 0 to 126, the last one's call with 127 fails and gives
  // 127, and each of the 127 adds 1 on the way back, which makes 254. With 200 locals each, the
  // heap holds 10 of them, hence 10 + 10 = 20.
  return {
      {"call with arguments", {gset(1, call(2, {num(3), num(4)}))}, {{1, 7}}, nullptr, 2,
       {helper(2, {return_(add(local(0), local(1)))})}},
      {"return goes on and keeps the latest value", {gset(1, call(2))}, {{1, 6}, {3, 1}}, nullptr, 2,
       {helper(2, {return_(num(5)), return_(num(6)), gset(3, num(1))}, 0, 0)}},
      {"exit returns the current value", {gset(1, call(2))}, {{1, 5}, {2, 0}}, nullptr, 2,
       {helper(2, {return_(num(5)), exit_(), gset(2, num(1))}, 0, 0)}},
      {"exitreturn leaves nested blocks", {gset(1, call(2)), gset(2, num(1))}, {{1, 8}, {2, 1}}, nullptr, 2,
       {helper(2, {while_(num(1), {do_({exitreturn_(num(8))})})}, 0, 0)}},
      {"locals are the instance's own", {setvar(lvar(0), num(10)), gset(1, call(2, {num(1), num(2)})),
                                         gset(2, local(0))},
       {{1, 3}, {2, 10}}, nullptr, 2, {helper(2, {setvar(lvar(0), add(local(0), local(1))), return_(local(0))})}},
      {"extra arguments are dropped", {gset(1, call(2, {num(1), num(2), num(3)}))}, {{1, 1}}, nullptr, 2,
       {helper(2, {return_(local(0))}, 2, 1)}},
      {"a missing script gives the current value", {gset(0, num(4)), gset(1, add(num(2), call(77))), gset(2, num(1))},
       {{1, 2}, {2, 1}}, "script id 77 does not exist"},
      {"a call of script 0 gives 0", {gset(1, add(num(2), call(0))), gset(2, num(1))}, {{1, 2}, {2, 1}}},
      {"a return inside a loop keeps the loop going", {gset(1, call(2))}, {{1, 30}, {2, 5}}, nullptr, 2,
       {helper(2, {for_(lvar(0), num(1), num(5), num(1),
                        {if_(eq(local(0), num(3)), {return_(mul(local(0), num(10)))}), gset(2, local(0))})},
               1, 0)}},
      {"recursion", {gset(1, call(2, {num(5)}))}, {{1, 120}}, nullptr, 2,
       {helper(2, {if_(lt(local(0), num(2)), {return_(num(1))},
                       {return_(mul(local(0), call(2, {sub(local(0), num(1))})))})}, 1, 1)}},
      // Scripts of plain statements and calls run whole; these are their edges.
      {"recursion past the instance limit: the failed call gives its argument's value",
       {gset(0, call(2, {num(0)}))}, {{0, 254}, {1, 127}}, "interpreter overloaded", 2,
       {helper(2, {ginc(1), return_(add(call(2, {add(local(0), num(1))}), num(1)))}, 1, 1)}},
      {"recursion past the script heap", {gset(0, call(2, {num(0)}))}, {{0, 20}, {1, 10}}, "script heap overflow", 2,
       {helper(2, {ginc(1), return_(add(call(2, {add(local(0), num(1))}), num(1)))}, 200, 1)}},
      {"a division by zero two calls deep keeps its nested value", {gset(1, call(2, {num(3)})), gset(2, num(1))},
       {{1, 8}, {2, 1}}, "Scripterr(5): division by zero", 2,
       {helper(2, {return_(add(call(3, {local(0)}), num(1)))}, 1, 1),
        helper(3, {return_(divide(add(local(0), num(4)), num(0)))}, 1, 1)}},
      {"mutual recursion", {gset(1, call(2, {num(9)})), gset(2, call(2, {num(10)}))}, {{1, 0}, {2, 1}}, nullptr, 2,
       {helper(2, {if_(eq(local(0), num(0)), {return_(num(1))}, {return_(call(3, {sub(local(0), num(1))}))})}, 1, 1),
        helper(3, {if_(eq(local(0), num(0)), {return_(num(0))}, {return_(call(2, {sub(local(0), num(1))}))})}, 1, 1)}},
      {"a called script calling a missing one", {gset(1, call(2, {num(3)})), gset(2, num(1))}, {{1, 5}, {2, 1}},
       "script id 77 does not exist", 2, {helper(2, {return_(add(call(77, {add(local(0), num(2))}), num(0)))}, 1, 1)}},
      {"calls as statements, in loops and conditions, and of script 0",
       {while_(lt(call(3), num(3)), {ginc(3)}),
        for_(lvar(0), num(1), num(4), num(1), {call(2, {local(0)}), if_(call(3), {ginc(2)})}),
        gset(4, add(call(0), num(2)))},
       {{1, 10}, {2, 4}, {3, 2}, {4, 2}, {5, 7}}, nullptr, 2,
       {helper(2, {inc(gvar(1), local(0))}, 1, 1), helper(3, {ginc(5), return_(global(5))}, 0, 0)}},
  };
}

// Arithmetic wraps at 32 bits: 65536 * 65537 is 2^32 + 65536, which leaves 65536. exponent
// saturates instead, so 2^31 gives INT_MAX and (-2)^33 gives INT_MIN, and it rounds halves to
// even, so 2^-1 = 0.5 becomes 0. Division by zero gives the last nested operand's value: global 5
// + 1 is a nested node and yields 1, while plain numbers yield 0.
std::vector<Case> mathcases() {
  // Errors differ in how much they stop. A setvar to global 4096 or to a local the script lacks is
  // logged and the next statement still runs, but a global node with id 4096 ends the run, so
  // globals 2 and 3 stay 0. The target num(-3) means local 2, one past the two locals a case has
  // by default. In the "<< and >>" case real shifts would give 4 and 2 instead of 1 and 1.
  return {
      {"random at one value", {g0(random(num(5), num(5)))}, {{0, 5}}},
      {"exponent", {g0(exponent(num(2), num(10))), gset(1, exponent(num(-3), num(3)))}, {{0, 1024}, {1, -27}}},
      {"exponent rounds halves to even", {g0(exponent(num(2), num(-1))), gset(1, exponent(num(1), num(-5)))},
       {{0, 0}, {1, 1}}},
      {"exponent out of range", {g0(exponent(num(2), num(31))), gset(1, exponent(num(-2), num(33))),
                                 gset(2, exponent(num(0), num(-1)))},
       {{0, INT_MAX}, {1, INT_MIN}, {2, INT_MAX}}},
      {"divide and mod truncate", {g0(divide(num(7), num(-2))), gset(1, mod(num(-7), num(2)))}, {{0, -3}, {1, -1}}},
      {"most negative by -1", {g0(divide(num(INT_MIN), num(-1))), gset(1, mod(num(INT_MIN), num(-1)))},
       {{0, INT_MIN}, {1, 0}}},
      {"division by zero keeps the last nested value", {g0(divide(add(global(5), num(1)), num(0)))}, {{0, 1}},
       "Scripterr(5): division by zero"},
      {"division by zero of plain values", {gset(0, num(3)), g0(divide(num(5), num(0))), gset(1, mod(num(5), num(0)))},
       {{0, 0}, {1, 0}}, "division by zero"},
      {"wrapping", {g0(add(num(INT_MAX), num(1))), gset(1, sub(num(INT_MIN), num(1))),
                    gset(2, mul(num(65536), num(65537))), gset(3, mul(num(INT_MIN), num(-1)))},
       {{0, INT_MIN}, {1, INT_MAX}, {2, 65536}, {3, INT_MIN}}},
      {"inc and dec wrap", {gset(0, num(INT_MAX)), inc(gvar(0), num(1)), gset(1, num(INT_MIN)), dec(gvar(1), num(1))},
       {{0, INT_MIN}, {1, INT_MAX}}},
      {"bitwise", {g0(math(7, {num(12), num(10)})), gset(1, math(8, {num(12), num(10)})),
                   gset(2, math(9, {num(12), num(10)}))},
       {{0, 6}, {1, 14}, {2, 8}}},
      {"comparisons give 1 and 0", {g0(eq(num(3), num(3))), gset(1, math(11, {num(3), num(3)})), gset(2, lt(num(1), num(2))),
                                    gset(3, math(13, {num(1), num(2)})), gset(4, math(14, {num(2), num(2)})),
                                    gset(5, math(15, {num(1), num(2)}))},
       {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}}},
      {"<< and >> compare, they do not shift", {g0(math(12, {num(1), num(2)})), gset(1, math(13, {num(8), num(2)}))},
       {{0, 1}, {1, 1}}},
      {"not and ^^", {g0(math(19, {num(0)})), gset(1, math(19, {num(-4)})), gset(2, math(22, {num(3), num(0)})),
                      gset(3, math(22, {num(3), num(4)}))},
       {{0, 1}, {1, 0}, {2, 1}, {3, 0}}},
      {"setvar gives its value", {g0(setvar(gvar(1), num(6)))}, {{0, 6}, {1, 6}}},
      {"inc gives 0 with plain arguments", {gset(0, num(3)), gset(1, inc(gvar(0), num(1)))}, {{0, 4}, {1, 0}}},
      {"inc gives its last nested value", {gset(1, inc(gvar(0), add(num(2), num(3))))}, {{0, 5}, {1, 5}}},
      {"unsupported math id", {gset(1, num(1)), g0(math(40, {num(1), num(2)})), gset(2, num(1))}, {{0, 0}, {2, 1}},
       "Scripterr(6): unsupported math function id 40"},
      {"global 4096 cannot be written", {setvar(gvar(4096), num(1)), gset(1, num(1))}, {{1, 1}},
       "Cannot write global 4096. Out of range"},
      {"global 4096 cannot be read", {inc(gvar(4096), num(1)), gset(1, num(1))}, {{1, 1}},
       "Cannot read global 4096. Out of range"},
      {"local beyond the script's", {setvar(num(-3), num(1)), gset(1, num(1))}, {{1, 1}},
       "Cannot write local variable 2. Out of range"},
      {"a global node out of range stops all", {gset(1, num(1)), gset(2, global(4096)), gset(3, num(1))},
       {{1, 1}, {2, 0}, {3, 0}}, "Scripterr(5): Illegal global variable id 4096"},
  };
}

// A switch and its case block count as one block for break and continue. There continue moves on
// to the next case's block instead of repeating its own, and break_(2) also leaves the loop around
// the switch.
std::vector<Case> switchcases() {
  // switch (global 9): 1 -> A (global 0 += 1, then continue when global 8 is
  // set), 2 and 3 -> B (global 1 += 1), else the default (global 2 += 1).
  auto sw = [] {
    // The node list is flat: values select the next block after them, so 2 and 3 share B, and the
    // last block, with no value before it, is the default.
    return switch_(global(9), {num(1), do_({ginc(0), if_(global(8), {continue_()})}), num(2), num(3),
                               do_({ginc(1)}), do_({ginc(2)})});
  };
  auto run = [&](int x, int fallthrough) {
    // The script sets its own inputs, because check clears the globals right before the run.
    return std::vector<ScriptNode>{gset(9, num(x)), gset(8, num(fallthrough)), sw()};
  };
  // In "continue inside a switch's value" the do repeats until global 0 is 3, but its value is
  // that of its last statement, an if, which gives 0. So case 3 does not match and the default
  // runs. In the loop case, round 1 takes the default and round 2 leaves both blocks, which keeps
  // global 0 at 2 and global 1 at 1.
  return {
      {"switch 3 runs B", run(3, 0), {{0, 0}, {1, 1}, {2, 0}}},
      {"switch 2 runs B", run(2, 0), {{0, 0}, {1, 1}, {2, 0}}},
      {"switch 1 runs A", run(1, 0), {{0, 1}, {1, 0}, {2, 0}}},
      {"continue falls into B", run(1, 1), {{0, 1}, {1, 1}, {2, 0}}},
      {"switch 9 runs the default", run(9, 0), {{0, 0}, {1, 0}, {2, 1}}},
      {"break inside a switch's value", {switch_(do_({ginc(0), break_(5)}), {num(1), do_({ginc(1)}), do_({})}),
                                         gset(2, num(1))},
       {{0, 1}, {1, 0}, {2, 0}}},
      {"continue inside a switch's value runs it again",
       {switch_(do_({ginc(0), if_(lt(global(0), num(3)), {continue_()})}), {num(3), do_({ginc(1)}), do_({ginc(2)})})},
       {{0, 3}, {1, 0}, {2, 1}}},
      {"break leaves a switch inside a loop",
       {while_(lt(global(0), num(3)), {ginc(0), switch_(global(0), {num(2), do_({break_(2)}), do_({ginc(1)})})}),
        gset(3, num(1))},
       {{0, 2}, {1, 1}, {3, 1}}},
  };
}

// `inner` inside `levels` ifs of a true condition.
ScriptNode nestedifs(int levels, ScriptNode inner) {
  // Wraps from the inside out, so the if made last is the outermost. The conditions are all 1, so
  // the number of levels changes the depth but not the result.
  for (int i = 0; i < levels; ++i) inner = if_(num(1), {std::move(inner)});
  return inner;
}

// Loops and ifs over plain values, which run in one go unless the break
// checks are on, mixed with what makes the interpreter step node by node.
std::vector<Case> plaincases() {
  const ScriptNode nested3 = math(mathAdd, {local(0), num(1), num(2)});  // three arguments: left to the interpreter
  // The first case adds 3 + 6 + 9 = 18 in local 1, while the other seven rounds take global 1 to
  // -7. The string loop sums the lengths of 1 to 12 as text, 9 * 1 + 3 * 2 = 15; its helper then
  // gets 3 for "123" and 0 for the bad id, and appending 45 to that string gives the new length 5.
  // Division has to truncate even by powers of two: -7 / 4 is -1 with remainder -3, where an
  // arithmetic shift would give -2.
  return {
      {"if else in a for over a local",
       {for_(lvar(0), num(1), num(10), num(1),
             {if_(eq(mod(local(0), num(3)), num(0)), {inc(lvar(1), local(0))}, {dec(gvar(1), num(1))})}),
        gset(0, local(1)), gset(2, local(0))},
       {{0, 18}, {1, -7}, {2, 11}}},
      {"a while whose body ends with an if",
       {while_(lt(local(0), num(6)), {setvar(lvar(0), add(local(0), num(1))),
                                       if_(mod(local(0), num(2)), {ginc(1)}, {ginc(2)})}),
        gset(0, local(0))},
       {{0, 6}, {1, 3}, {2, 3}}},
      {"an if without an else as the last statement of a while",
       {while_(lt(global(0), num(5)), {ginc(0), if_(eq(global(0), num(2)), {gset(3, num(7))})}), gset(4, num(1))},
       {{0, 5}, {3, 7}, {4, 1}}},
      {"nested loops",
       {for_(lvar(0), num(1), num(4), num(1),
             {for_(lvar(1), local(0), num(1), num(-1), {ginc(1)}), while_(lt(global(2), local(0)), {ginc(2)})})},
       {{1, 10}, {2, 4}}},
      {"an if as a value gives 0", {gset(1, num(5)), gset(1, add(num(3), if_(num(1), {gset(2, num(4))})))},
       {{1, 3}, {2, 4}}},
      {"ifs nested deeper than one go allows",
       {for_(gvar(0), num(1), num(3), num(1), {nestedifs(10, if_(lt(global(0), num(3)), {ginc(1)}, {ginc(2)}))})},
       {{0, 4}, {1, 2}, {2, 1}}},
      {"a three-argument add inside a loop",
       {while_(lt(local(0), num(9)), {setvar(lvar(0), nested3)}), gset(0, local(0))}, {{0, 9}}},
      {"division by zero inside an if in a loop keeps the nested value",
       {for_(gvar(0), num(1), num(2), num(1), {if_(num(1), {gset(1, divide(add(global(0), num(5)), num(0)))})})},
       {{0, 3}, {1, 7}}, "Scripterr(5): division by zero"},
      {"the most negative value by -1 in a loop",
       {while_(eq(global(0), num(0)), {gset(1, divide(num(INT_MIN), num(-1))), gset(2, mod(num(INT_MIN), num(-1))),
                                       gset(3, divide(num(-7), num(2))), gset(4, mod(num(-7), num(2))), ginc(0)})},
       {{1, INT_MIN}, {2, 0}, {3, -3}, {4, -1}}},
      {"a loop with a command goes node by node around its plain parts",
       {for_(lvar(0), num(1), num(3), num(1), {cmd(cmdSetTag, {num(5), num(1)}),
                                               if_(lt(local(0), num(3)), {ginc(1)}, {ginc(2)})})},
       {{1, 2}, {2, 1}}},
      {"string commands in a loop, and in a called script with a bad string id",
       {for_(lvar(0), num(1), num(12), num(1),
             {cmd(cmdClearString, {num(0)}), cmd(cmdAppendNumber, {num(0), local(0)}),
              setvar(lvar(1), add(local(1), cmd(cmdStringLength, {num(0)})))}),
        gset(0, local(1)), gset(1, call(2, {num(123)})), gset(2, cmd(cmdAppendNumber, {num(1), num(45)}))},
       {{0, 15}, {1, 3}, {2, 5}}, "stringlength: invalid string ID -1", 2,
       {helper(2, {cmd(cmdClearString, {num(1)}), cmd(cmdAppendNumber, {num(1), local(0)}),
                   return_(add(cmd(cmdStringLength, {num(1)}), cmd(cmdStringLength, {num(-1)})))}, 1, 1)}},
      {"divisions by constants truncate towards 0, by powers of two as by others",
       {setvar(lvar(0), num(INT_MIN)), gset(0, divide(local(0), num(2))), gset(1, mod(local(0), num(2))),
        gset(2, divide(local(0), num(1))), gset(3, mod(local(0), num(1))), setvar(lvar(1), num(-7)),
        gset(4, divide(local(1), num(4))), gset(5, mod(local(1), num(4))), gset(6, divide(local(1), num(-3))),
        gset(7, mod(local(1), num(-3))), gset(8, divide(num(INT_MAX), num(1 << 30))),
        gset(9, mod(num(INT_MAX), num(1 << 30))), gset(10, divide(num(-8), num(8))), gset(11, mod(num(-9), num(8))),
        gset(12, divide(local(1), num(7))), gset(13, mod(local(1), num(INT_MIN)))},
       {{0, -(1 << 30)}, {1, 0}, {2, INT_MIN}, {3, 0}, {4, -1}, {5, -3}, {6, 2}, {7, -1}, {8, 1},
        {9, (1 << 30) - 1}, {10, -1}, {11, -1}, {12, -1}, {13, -7}}},
      {"a break inside an if in a loop",
       {while_(num(1), {ginc(0), if_(eq(global(0), num(4)), {break_()}, {ginc(1)})}), gset(2, num(1))},
       {{0, 4}, {1, 3}, {2, 1}}},
  };
}

class Interpreter : public ScriptTest {
 protected:
  // Runs a case from loading to reset. The interpreter's mode is left as the caller set it, so the
  // same case can be checked in several modes.
  void check(const Case& c) {
    SCOPED_TRACE(c.name);
    std::vector<ScriptDef> scripts{mainscript(c.statements, c.vars)};
    scripts.insert(scripts.end(), c.helpers.begin(), c.helpers.end());
    usescripts(scripts);
    // Many cases read a global before setting it, such as the counter in "while counts", so
    // nothing may remain from the case before.
    std::fill(globals.begin(), globals.end(), 0);
    runscript(1);
    // An instance still waiting or stuck would make the values below those of an unfinished run.
    EXPECT_EQ(currentscript, -1);
    for (const Want& w : c.want) EXPECT_EQ(g(w.id), w.value) << "global " << w.id;
    // A case without logtext accepts whatever was logged; only its globals are checked.
    if (c.logtext) {
      EXPECT_TRUE(logged(c.logtext)) << c.logtext << "\n" << log();
    }
    // Errors and jumps out of nested blocks must also take their half-finished values off the
    // stack.
    EXPECT_EQ(valuestack_size(scriptstack), 0);
    // One test body runs many cases under a single SetUp, so the state has to be reset here.
    resetscripts();
  }
};

TEST_F(Interpreter, Flow) {
  for (const Case& c : flowcases()) check(c);
}
TEST_F(Interpreter, Calls) {
  for (const Case& c : callcases()) check(c);
}
TEST_F(Interpreter, Math) {
  for (const Case& c : mathcases()) check(c);
}
TEST_F(Interpreter, Switch) {
  for (const Case& c : switchcases()) check(c);
}
TEST_F(Interpreter, PlainLoopsAndIfs) {
  for (const Case& c : plaincases()) check(c);
}

// The same cases node by node, the reference for what runs in one go, and
// with the debugger's break checks on (a break clears them at once); the
// results must not change.
TEST_F(Interpreter, SameResultsNodeByNode) {
  // Every case list of the tests above belongs here; one left out would only be tested with plain
  // parts run in one go.
  for (auto cases : {flowcases(), mathcases(), switchcases(), callcases(), plaincases()})
    for (const Case& c : cases) {
      interpretnodebynode = true;
      check(c);
      interpretnodebynode = false;
      // Set anew for each case, since the first break of a run clears it. Node by node mode is off
      // again by now, so this run depends on the break checks alone.
      scriptdebugmode = kDebugBreakOnNext | kDebugBreakOnFor;
      check(c);
    }
  scriptdebugmode = 0;
}

// Waits in the middle of an expression, calls that wait, a script started by
// a command, and errors in the arguments of commands and calls: the same
// globals after the same number of ticks, and the same reports, whether the
// plain parts run in one go or node by node.
TEST_F(Interpreter, WaitsCallsAndErrorsSameBothWays) {
  struct Timed {
    Case c;
    int ticks;  // ticks until no instance is left
  };
  // A wait of n ticks keeps its script for n + 1: wait(1 + 1) takes 3 ticks, and 3 * 4 handed to
  // script 2 takes 13. A wait gives 0, so the sum stays 5. In the command's argument 3 / 0 has
  // only plain operands and becomes wait(0), done in 1 tick; in the call's argument the nested 3 +
  // global 9 leaves 3, which script 2 returns.
  const std::vector<Timed> cases = {
      {{"a wait inside a sum",
        {setvar(lvar(0), num(5)), gset(0, add(local(0), cmd(cmdWait, {add(num(1), num(1))}))), gset(1, num(1))},
        {{0, 5}, {1, 1}}},
       3},
      {{"a called script waits; its value returns",
        {gset(0, add(num(2), call(2, {mul(num(3), num(4)), local(1)}))), gset(1, num(1))},
        {{0, 14}, {1, 1}, {2, 1}},
        nullptr,
        2,
        {helper(2, {cmd(cmdWait, {local(0)}), gset(2, num(1)), return_(local(0))})}},
       13},
      {{"a script run by id from a command",
        {cmd(cmdRunScriptById, {num(2), num(7)}), gset(1, global(0))},
        {{0, 7}, {1, 7}},
        nullptr,
        2,
        {helper(2, {cmd(cmdWait, {num(1)}), gset(0, local(0))}, 2, 1)}},
       2},
      {{"division by zero in a command's argument",
        {cmd(cmdWait, {divide(num(3), num(0))}), gset(0, num(1))}, {{0, 1}}, "Scripterr(5): division by zero"},
       1},
      {{"division by zero in a call's argument",
        {gset(0, call(2, {divide(add(num(3), global(9)), num(0))}))},
        {{0, 3}},
        "Scripterr(5): division by zero",
        2,
        {helper(2, {return_(local(0))}, 1, 1)}},
       1},
      {{"scripts that run whole, called around a wait",
        {gset(0, call(2, {num(4)})), cmd(cmdWait, {num(1)}), gset(1, call(2, {global(0)}))},
        {{0, 5}, {1, 6}},
        nullptr,
        2,
        {helper(2, {return_(add(local(0), num(1)))}, 1, 1)}},
       2},
      {{"a call of a missing script with plain arguments",
        {gset(0, num(4)), gset(1, add(num(2), call(77, {num(1), local(0)}))), gset(2, num(1))},
        {{1, 2}, {2, 1}},
        "script id 77 does not exist"},
       1},
  };
  // After each tick: every instance's position and the value stack.
  auto snapshot = [] {
    std::vector<int> state;
    // Goes from the bottom instance to the top one. After the last tick currentscript is -1, so
    // the final snapshot holds only what is left on the value stack.
    for (int i = 0; i <= currentscript; ++i) {
      const RunningScript& r = scriptslots[static_cast<size_t>(i)];
      state.insert(state.end(), {r.id, r.state, r.ptr, r.argn, r.depth, r.kind, r.value, r.argc, r.waitarg});
    }
    state.insert(state.end(), scriptstack.base, scriptstack.top);
    return state;
  };
  for (const Timed& t : cases) {
    SCOPED_TRACE(t.c.name);
    // Indexed by nodebynode: 0 holds the run with plain parts at once, 1 the run node by node.
    std::vector<std::vector<int>> ticks[2];
    for (const bool nodebynode : {false, true}) {
      SCOPED_TRACE(nodebynode ? "node by node" : "plain parts at once");
      interpretnodebynode = nodebynode;
      std::vector<ScriptDef> scripts{mainscript(t.c.statements, t.c.vars)};
      scripts.insert(scripts.end(), t.c.helpers.begin(), t.c.helpers.end());
      usescripts(scripts);
      std::fill(globals.begin(), globals.end(), 0);
      ASSERT_EQ(startscript(1, 0, 0, "test", 0), 1);
      // The longest case takes 13 ticks, so a script that never ends stops at 50 and fails the
      // count below instead of hanging.
      while (currentscript >= 0 && ticks[nodebynode].size() < 50) {
        scripttick();
        ticks[nodebynode].push_back(snapshot());
      }
      EXPECT_EQ(ticks[nodebynode].size(), static_cast<size_t>(t.ticks));
      for (const Want& w : t.c.want) EXPECT_EQ(g(w.id), w.value) << "global " << w.id;
      if (t.c.logtext) {
        EXPECT_TRUE(logged(t.c.logtext)) << t.c.logtext;
      }
      EXPECT_EQ(valuestack_size(scriptstack), 0);
      resetscripts();
    }
    // Equal globals are not enough: whenever a tick ends, the fast way must leave the same
    // positions, waits and stack values as stepping does, so that a script stopped midway can go
    // on either way.
    EXPECT_EQ(ticks[0], ticks[1]);
  }
  // The loop's last pass leaves this true, and it would carry over into later tests.
  interpretnodebynode = false;
}

TEST_F(Interpreter, RandomStaysInItsRange) {
  // Global 2 counts draws outside -3 to 3, on either side. The full int range has 2^32 values,
  // more than an int can count; every result is valid there, so that draw only has to complete.
  usescripts({mainscript({for_(gvar(0), num(1), num(200), num(1),
                               {setvar(gvar(1), random(num(-3), num(3))),
                                if_(lt(global(1), num(-3)), {ginc(2)}), if_(lt(num(3), global(1)), {ginc(2)}),
                                setvar(gvar(3), random(num(INT_MIN), num(INT_MAX)))})})});
  runscript(1);
  EXPECT_EQ(g(2), 0);
}

// exit leaves every block around it at once, however deep, and keeps the
// instance's return value; the loops are bounded so that an exit that left
// too few blocks shows as a count rather than a hang.
TEST_F(Interpreter, ExitLeavesEveryEnclosingBlock) {
  // Stores placed after an exit must stay undone. In the for case, rounds 1 and 2 raise global 1
  // to 2, then exit at 3 keeps the counter at 3 instead of 6 and leaves globals 2 and 3 at 0. In
  // the switch case round 1 takes the default and round 2 exits from case 2. In the last case only
  // the called script ends: its earlier return_(6) reaches the caller, which goes on to set global
  // 2.
  const std::vector<Case> cases = {
      {"inside an if in a while",
       {while_(lt(global(0), num(3)), {ginc(0), if_(num(1), {exit_()}), ginc(1)}), gset(2, num(1))},
       {{0, 1}, {1, 0}, {2, 0}}},
      {"inside a for in a do",
       {do_({for_(gvar(0), num(1), num(5), num(1), {if_(eq(global(0), num(3)), {exit_()}), ginc(1)}), ginc(3)}),
        gset(2, num(1))},
       {{0, 3}, {1, 2}, {2, 0}, {3, 0}}},
      {"inside a case block of a switch in a loop",
       {while_(lt(global(0), num(3)),
               {ginc(0), switch_(global(0), {num(2), do_({ginc(1), exit_(), ginc(4)}), do_({ginc(5)})})}),
        gset(2, num(1))},
       {{0, 2}, {1, 1}, {2, 0}, {4, 0}, {5, 1}}},
      {"inside the else of an if in nested dos",
       {do_({do_({if_(num(0), {ginc(4)}, {ginc(1), exit_()}), ginc(4)}), ginc(4)}), gset(2, num(1))},
       {{1, 1}, {2, 0}, {4, 0}}},
      {"deep in a called script: the caller gets its value and goes on",
       {gset(1, call(2)), gset(2, num(1))},
       {{1, 6}, {2, 1}, {3, 0}, {4, 1}},
       nullptr,
       2,
       {helper(2, {return_(num(6)),
                   while_(lt(global(4), num(3)), {do_({ginc(4), if_(num(1), {do_({exit_()})}), ginc(5)})}),
                   gset(3, num(1))},
               0, 0)}},
  };
  for (const Case& c : cases) check(c);
  interpretnodebynode = true;
  for (const Case& c : cases) check(c);
  interpretnodebynode = false;
}

// random(a, b) gives every value from a to b, the upper one included.
TEST_F(Interpreter, RandomReachesBothEnds) {
  const struct {
    int a, b;
  } ranges[] = {{1, 3}, {-2, 0}, {7, 8}, {0, 1}, {-1, 4}};
  // The widest range, -1 to 4, has six values, so each comes up about 50 times on average and a
  // count of 0 points to a value that cannot be drawn.
  constexpr int kDraws = 300;
  for (const auto& range : ranges) {
    SCOPED_TRACE(std::to_string(range.a) + ".." + std::to_string(range.b));
    // Global 10 + k counts the draws of a + k; global 2 those outside a..b.
    std::vector<ScriptNode> count;
    // Offsets from the range's start keep negative values in valid globals: for -1 to 4 the
    // counters are globals 10 to 15, clear of globals 0 to 2, which the script uses itself.
    for (int v = range.a; v <= range.b; ++v) count.push_back(if_(eq(global(1), num(v)), {ginc(10 + v - range.a)}));
    count.push_back(if_(oror(lt(global(1), num(range.a)), lt(num(range.b), global(1))), {ginc(2)}));
    // Each round draws once and keeps the number in global 1, because a random node inside every
    // if would compare a different draw each time.
    std::vector<ScriptNode> body{setvar(gvar(1), random(num(range.a), num(range.b)))};
    body.insert(body.end(), count.begin(), count.end());
    usescripts({mainscript({for_(gvar(0), num(1), num(kDraws), num(1), body)})});
    std::fill(globals.begin(), globals.end(), 0);
    // A fixed seed makes the draws repeat from run to run, and seeding for each range keeps its
    // result independent of the ranges before it.
    seedrandom(7);
    runscript(1);
    EXPECT_EQ(g(2), 0);
    for (int v = range.a; v <= range.b; ++v) EXPECT_GT(g(10 + v - range.a), 0) << "never drew " << v;
    resetscripts();
  }
}

}  // namespace
