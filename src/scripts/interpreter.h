// The interpreter: steps the top instance over the node tree of its code,
// without recursion, on the shared value stack.
#pragma once
#include <cstdint>

// Node kinds.
enum NodeKind {
  kindNumber = 1,
  kindFlow = 2,
  kindGlobal = 3,
  kindLocal = 4,
  kindMath = 5,
  kindCommand = 6,
  kindCall = 7,
};

// Flow ids; any other id behaves as flowDo.
enum FlowId {
  flowDo = 0,
  flowReturn = 3,
  flowIf = 4,
  flowThen = 5,
  flowElse = 6,
  flowFor = 7,
  flowWhile = 10,
  flowBreak = 11,
  flowContinue = 12,
  flowExit = 13,
  flowExitReturn = 14,
  flowSwitch = 15,
};

// Math function ids.
enum MathId {
  mathRandom = 0,
  mathExponent = 1,
  mathMod = 2,
  mathDivide = 3,
  mathMultiply = 4,
  mathSubtract = 5,
  mathAdd = 6,
  mathXor = 7,
  mathOr = 8,
  mathAnd = 9,
  mathEqual = 10,
  mathNotEqual = 11,
  mathLess = 12,
  mathGreater = 13,
  mathLessEqual = 14,
  mathGreaterEqual = 15,
  mathSetVar = 16,
  mathInc = 17,
  mathDec = 18,
  mathNot = 19,
  mathAnd2 = 20,  // && (short-circuit)
  mathOr2 = 21,   // || (short-circuit)
  mathXor2 = 22,  // ^^
};

// Debug mode bits that ask for break checks.
constexpr int kDebugBreakOnNext = 8;
constexpr int kDebugBreakOnFor = 64;

// The node now current (its kind, id and argument count).
extern const int32_t* scriptnodeptr;
// True: every node is stepped through, as with the break checks on, and no
// plain subtree runs in one go; the reference that the compiled steps are
// compared against.
extern bool interpretnodebynode;

// Runs the top instance until it waits, none is left or an error stopped all.
void interpret();
// A variable by id: 0..4095 a global, a negative id n local -n - 1 of the
// top instance. Bad ids are reported at level 5; reading them gives 0.
int readscriptvar(int id);
void writescriptvar(int id, int value);
// The current math node from scriptargs into scriptresult.
void scriptmath(int id);
// True for if, for, while, break, continue, exit, exitreturn, switch and the
// math functions &&, || and ^^: nodes looked at after each argument.
inline bool iscontrolnode(int kind, int id) {
  return (kind == kindFlow && (id == flowIf || id >= flowFor)) || (kind == kindMath && id >= mathAnd2);
}
