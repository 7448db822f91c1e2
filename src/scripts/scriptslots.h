// Script instances: the stack of instance slots, starting, arguments,
// ending and stopping instances.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct LoadedScript;

// Interpreter states of an instance; a suspended instance holds the negated
// state it resumes in.
enum ScriptState {
  stNone = 0,
  stWait = 1,
  stRead = 2,
  stReturn = 3,
  stNext = 4,
  stDoArg = 5,
  stDone = 6,
  stError = 7,
};

struct RunningScript {
  LoadedScript* scr = nullptr;    // null while its script is evicted
  const int32_t* code = nullptr;  // the script's code words; null while evicted
  int frame = 0;                  // scriptheap index of its first local
  int state = stNone;
  int ptr = 0;                    // word offset of the current node
  int ret = 0;                    // return value
  int argn = 0;                   // next argument of the current node
  int depth = 0;                  // nodes entered below the root
  int id = 0;                     // script id
  int waitarg = 0;
  int kind = 0;                   // the current node's kind, id and argument
  int value = 0;                  //   count, saved when the instance waits or
  int argc = 0;                   //   starts another one
  // Kept with the instance so that nothing depends on its script being loaded.
  int vars = 0;                   // its script's locals
  int args = 0;                   // its script's arguments (or kArgsNotGiven)
  int stackbase = 0;              // value stack size when it started
};

constexpr int kMaxScriptInstances = 128;
constexpr int kScriptHeapTop = 2048;  // last index of scriptheap

// Slots 0..127 hold instances; slot 128 only the frame start above slot 127.
extern std::array<RunningScript, kMaxScriptInstances + 1> scriptslots;
// The top instance, -1 when none runs.
extern int currentscript;
// The value of the node that finished last; also a command's value.
extern int scriptresult;
// -1: the runner goes on with the top instance at once; 0 or -2: it stops.
extern int scriptrunagain;
// -1 while the runner has the interpreter running.
extern int insideinterpreter;

// Puts a new instance of script id (a trigger id when kind is nonzero) in
// `slot`, which callers give as currentscript + 1. triggered: a game event
// starts it (the same script on top is not started again unless general bit
// 101/10 allows it, and the instance below is suspended). 1 started, 2
// nothing to do, 0 failed after a report naming `label`. `known`, when
// given, is the cached script of that id, which is then not looked up.
int startscript(int id, int slot, int triggered, const std::string& label, int kind, LoadedScript* known = nullptr);
// Sets argument n of the top instance when n is one of its arguments and
// one of its locals.
void storescriptarg(int n, int value);
// Ends every instance; loaded scripts stay cached; the value stack is made anew.
void stopallscripts();
// Stops all instances and frees every loaded script.
void resetscripts();
// Ends the top instance: 1 none left, 2 a suspended instance resumed, 0 the
// caller receives the return value in scriptresult.
int stdone();
// The top instance (currentscript must be 0 or more).
inline RunningScript& topscript() { return scriptslots[static_cast<size_t>(currentscript)]; }
