#include "scripts/interpreter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "base/utils.h"
#include "scripts/commandframe.h"
#include "scripts/debugbreak.h"
#include "scripts/plaincode.h"
#include "scripts/scriptcache.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptmath.h"
#include "scripts/scriptslots.h"
#include "scripts/valuestack.h"
#include "world/gamestate.h"

const int32_t* scriptnodeptr = nullptr;
bool interpretnodebynode = false;

namespace {

constexpr int kEnterRoom = 7;  // values reserved beyond a node's arguments
constexpr int kRootRoom = 5;
constexpr int kMaxCallArgs = 256;  // no script has more locals
// Match flags of a switch.
constexpr int kNoMatch = 0, kMatched = 1, kFallThrough = 2;

std::string num(int64_t n) { return std::to_string(n); }

inline void push(int32_t v) { *scriptstack.top++ = v; }
inline int32_t pop() { return *--scriptstack.top; }
inline void drop(int n) { scriptstack.top -= n; }
inline int32_t& fromtop(int k) { return scriptstack.top[-k]; }  // 1 = the top value

inline bool isleaf(int kind) { return kind == kindNumber || kind == kindGlobal || kind == kindLocal; }

void fail(RunningScript& s, const std::string& message, int level) {
  Scripterr(message, level);
  s.state = stError;
}

// Room for n more values; a stack that cannot grow stops the scripts. The
// usual case, room there already, is decided here without a call.
inline bool reserve(RunningScript& s, int n) {
  if (scriptstack.top - scriptstack.base + n < scriptstack.capacity) return true;
  if (valuestack_reserve(scriptstack, n)) return true;
  fail(s, "Out of memory for the script value stack", errEngine);
  return false;
}

// ---- Values computed in one go ----------------------------------------------
// Subtrees the loader flagged as free of commands, calls and control flow
// other than plain loops are computed here without entering their nodes;
// what they leave (variables, scriptresult, scriptargs, error reports with
// their node's position) is what stepping through them would leave.

// The value of a leaf the loader found sound: a number, a local, a global in range.
inline int32_t leafvalue(const int32_t* leaf, const int* locals) {
  if (leaf[0] == kindNumber) return leaf[1];
  if (leaf[0] == kindGlobal) return globals[static_cast<size_t>(leaf[1])];
  return locals[leaf[1]];
}

// Carries out math node `off` with its arguments in scriptargs, as if it
// were current at `depth`, so that an error it reports names the node.
inline void mathat(RunningScript& s, const int32_t* code, int off, int depth) {
  if (!quickmath(s, code[off + 1], scriptargs[0], scriptargs[1], scriptresult)) mathatnode(s, code, off, depth);
}

// A math node whose arguments are all leaves.
int32_t leafmath(RunningScript& s, const int32_t* code, int off, int depth) {
  const int32_t* node = code + off;
  const int* locals = scriptheap.data() + s.frame;
  int* args = scriptargs.data();
  if (node[2] == 2) {
    // The usual shape, without a loop.
    args[0] = leafvalue(code + node[3], locals);
    args[1] = leafvalue(code + node[4], locals);
  } else {
    for (int i = 0; i < node[2]; ++i) args[i] = leafvalue(code + node[3 + i], locals);
  }
  scriptresult = 0;
  mathat(s, code, off, depth);
  return scriptresult;
}

// One argument of a pure math node; `last` takes a nested node's value.
inline int32_t purearg(RunningScript& s, const int32_t* code, int off, int depth, int32_t& last) {
  const int32_t* arg = code + off;
  if (arg[0] != kindMath) return leafvalue(arg, scriptheap.data() + s.frame);
  return last = leafmath(s, code, off, depth);
}

// A math node whose arguments are leaves or leaf-argument math nodes.
int32_t puremath(RunningScript& s, const int32_t* code, int off, int depth) {
  const int32_t* node = code + off;
  int32_t last = 0;
  const int argc = node[2];
  int* args = scriptargs.data();
  if (argc == 2) {
    const int32_t a = purearg(s, code, node[3], depth + 1, last);
    const int32_t b = purearg(s, code, node[4], depth + 1, last);
    args[0] = a;
    args[1] = b;
  } else {
    int32_t values[scriptargcount];
    for (int i = 0; i < argc; ++i) values[i] = purearg(s, code, node[3 + i], depth + 1, last);
    for (int i = 0; i < argc; ++i) args[i] = values[i];
  }
  scriptresult = last;
  mathat(s, code, off, depth);
  return scriptresult;
}

// A leaf or pure math node at `depth`.
inline int32_t plainvalue(RunningScript& s, const int32_t* code, const uint8_t* flags, int off, int depth) {
  const int32_t* n = code + off;
  if (n[0] == kindNumber || n[0] == kindGlobal || n[0] == kindLocal)
    return leafvalue(n, scriptheap.data() + s.frame);
  return (flags[off] & nodeLeafMath) ? leafmath(s, code, off, depth) : puremath(s, code, off, depth);
}

void plainstatement(RunningScript& s, const int32_t* code, const uint8_t* flags, int off, int depth);

// A block of plain statements at `depth`: it gives 0.
void straightblock(RunningScript& s, const int32_t* code, const uint8_t* flags, int off, int depth) {
  const int32_t* n = code + off;
  for (int i = 0; i < n[2]; ++i) plainstatement(s, code, flags, n[3 + i], depth + 1);
  scriptresult = 0;
}

// An if over a plain value and two plain blocks, at `depth`: it gives 0.
void plainif(RunningScript& s, const int32_t* code, const uint8_t* flags, int off, int depth) {
  const int32_t* args = code + off + 3;
  straightblock(s, code, flags, plainvalue(s, code, flags, args[0], depth + 1) != 0 ? args[1] : args[2], depth + 1);
}

// A while or for over plain values and a plain block, at `depth`: it gives 0.
void pureloop(RunningScript& s, const int32_t* code, const uint8_t* flags, int off, int depth) {
  const int32_t* n = code + off;
  const int32_t* args = n + 3;
  if (n[1] == flowWhile) {
    while (plainvalue(s, code, flags, args[0], depth + 1) != 0) straightblock(s, code, flags, args[1], depth + 1);
  } else {
    int* counter = varslot(s, code[args[0] + 1]);
    *counter = plainvalue(s, code, flags, args[1], depth + 1);
    const int end = plainvalue(s, code, flags, args[2], depth + 1);
    const int step = plainvalue(s, code, flags, args[3], depth + 1);
    while (!((*counter > end && step > 0) || (*counter < end && step < 0))) {
      straightblock(s, code, flags, args[4], depth + 1);
      *counter = wrapadd(*counter, step);
    }
  }
  scriptresult = 0;
}

// A statement of a plain block, the loader bounding how deep these nest.
void plainstatement(RunningScript& s, const int32_t* code, const uint8_t* flags, int off, int depth) {
  if (flags[off] & nodePlainReturn)
    s.ret = plainvalue(s, code, flags, code[off + 3], depth + 1);
  else if (flags[off] & nodePlainIf)
    plainif(s, code, flags, off, depth);
  else if (flags[off] & nodePureLoop)
    pureloop(s, code, flags, off, depth);
  else
    plainvalue(s, code, flags, off, depth);
}

// ---- The states ---------------------------------------------------------

void stread(RunningScript& s) {
  const int32_t* node = s.code + s.ptr;
  scriptnodeptr = node;
  scriptresult = 0;
  s.state = stNext;
  if (node[0] != kindFlow) {
    fail(s, "Root script command not flow, but " + num(node[0]), errBadData);
    return;
  }
  if (!reserve(s, node[2] + kRootRoom)) return;
  // A script of plain statements and calls of such scripts runs to its end at once.
  if (!(scriptdebugmode & (kDebugBreakOnNext | kDebugBreakOnFor)) && !interpretnodebynode && runwhole(s))
    s.state = stDone;
}

void plaincall(RunningScript& s, const uint8_t* flags, int off);

void stdoarg(RunningScript& s) {
  s.state = stNext;
  const int32_t* code = s.code;
  const uint8_t* flags = s.scr->nodeflags.data();
  const bool fast = !(scriptdebugmode & (kDebugBreakOnNext | kDebugBreakOnFor)) && !interpretnodebynode;
  for (;;) {
    const int32_t* node = code + s.ptr;
    const int argoff = node[3 + s.argn];
    const int32_t* arg = code + argoff;
    switch (arg[0]) {
      case kindNumber:
        push(arg[1]);
        break;
      case kindGlobal:
        if (arg[1] < 0 || arg[1] >= globalcount) {
          fail(s, "Illegal global variable id " + num(arg[1]), errScript);
          return;
        }
        push(globals[static_cast<size_t>(arg[1])]);
        break;
      case kindLocal:
        push(scriptheap[static_cast<size_t>(s.frame + arg[1])]);
        break;
      default:
        if (arg[0] <= 0) {
          fail(s, "Illegal statement type " + num(arg[0]), errBadData);
          return;
        }
        if (fast && (flags[argoff] & (nodePureMath | nodeStraightBlock | nodePureLoop | nodePlainIf))) {
          int32_t value = 0;
          // A math node of leaves is quicker done at once than by compiled steps.
          if (flags[argoff] & nodeLeafMath)
            push(leafmath(s, code, argoff, s.depth + 1));
          else if (runplain(s, *s.scr, argoff, s.depth + 1, value))
            push(value);
          else if (flags[argoff] & nodePureMath)
            push(plainvalue(s, code, flags, argoff, s.depth + 1));
          else if (flags[argoff] & nodeStraightBlock)
            straightblock(s, code, flags, argoff, s.depth + 1), push(0);
          else
            plainstatement(s, code, flags, argoff, s.depth + 1), push(0);
          break;
        }
        if (fast && (flags[argoff] & nodePlainArgs)) return plaincall(s, flags, argoff);
        ++s.depth;
        if (!reserve(s, arg[2] + kEnterRoom)) return;
        push(s.ptr);
        push(s.argn);
        s.ptr = argoff;
        s.argn = 0;
        scriptresult = 0;
        scriptnodeptr = arg;
        if (arg[2] == 0) return;
        continue;
    }
    ++s.argn;
    if (s.argn >= node[2] || iscontrolnode(node[0], node[1])) return;
  }
}

void streturn(RunningScript& s) {
  if (--s.depth < 0) {
    s.state = stDone;
    return;
  }
  s.argn = pop();
  s.ptr = pop();
  push(scriptresult);
  ++s.argn;
  const int32_t* node = s.code + s.ptr;
  scriptnodeptr = node;
  s.state = s.argn < node[2] && !iscontrolnode(node[0], node[1]) ? stDoArg : stNext;
}

// Leaves `count` enclosing do blocks (all of them for a large count, which
// ends the instance), then the block now current returns to its parent.
void unwindblocks(RunningScript& s, int count) {
  while (count > 0) {
    if (--s.depth < 0) {
      s.state = stDone;
      return;
    }
    s.argn = pop();
    s.ptr = pop();
    const int32_t* node = s.code + s.ptr;
    if (node[0] == kindFlow && node[1] == flowDo) --count;
    // A switch holds its value and match flag once its value is evaluated.
    if (node[0] == kindFlow && node[1] == flowSwitch)
      drop(s.argn == 0 ? 0 : 2);
    else
      drop(s.argn);
  }
  streturn(s);
}

inline bool isflow(const int32_t* node, int id) { return node[0] == kindFlow && node[1] == id; }
inline bool isloop(const int32_t* node) { return isflow(node, flowFor) || isflow(node, flowWhile); }

void finishnode(RunningScript& s, int values, int result) {
  drop(values);
  scriptresult = result;
  s.state = stReturn;
}

// A switch deciding on its next argument; the switched value is on the stack.
void switchscan(RunningScript& s, const int32_t* node, int matched) {
  const int32_t* code = s.code;
  const int argc = node[2];
  for (;;) {
    if (s.argn >= argc) {
      finishnode(s, 1, 0);
      return;
    }
    const bool block = code[node[3 + s.argn]] == kindFlow;
    if ((matched == kMatched && block) || (matched == kNoMatch && (!block || s.argn == argc - 1))) {
      push(matched);
      s.state = stDoArg;
      return;
    }
    ++s.argn;
  }
}

// A node with arguments left to evaluate.
void nextargument(RunningScript& s, const int32_t* node) {
  if (s.argn == 0) {
    s.state = stDoArg;
    return;
  }
  const int kind = node[0], id = node[1];
  if (kind == kindMath) {
    if (id == mathAnd2 && fromtop(1) == 0) return finishnode(s, s.argn, 0);
    if (id == mathOr2 && fromtop(1) != 0) return finishnode(s, s.argn, 1);
    s.state = stDoArg;
    return;
  }
  if (kind != kindFlow) {
    s.state = stDoArg;
    return;
  }
  switch (id) {
    case flowIf:
      if (s.argn == 1) {
        if (fromtop(1) == 0) {
          s.argn = 2;
          push(0);
        }
        s.state = stDoArg;
      } else if (s.argn == 2) {
        finishnode(s, 2, 0);
      } else {
        fail(s, "if statement overstepped bounds", errEngine);
      }
      return;
    case flowWhile:
      if (s.argn != 1) return fail(s, "while statement has jumped the curb", errEngine);
      if (fromtop(1) != 0)
        s.state = stDoArg;
      else
        finishnode(s, 1, 0);
      return;
    case flowFor:
      if (s.argn == 1 || s.argn == 3) {
        s.state = stDoArg;
      } else if (s.argn == 2) {
        writescriptvar(fromtop(2), fromtop(1));
        s.state = stDoArg;
      } else if (s.argn == 4) {
        if (scriptdebugmode & kDebugBreakOnFor) checkdebugbreak(scriptdebugmode, 5);
        const int* slot = varslot(s, fromtop(4));
        const int counter = slot ? *slot : readscriptvar(fromtop(4));
        const int end = fromtop(2), step = fromtop(1);
        if ((counter > end && step > 0) || (counter < end && step < 0))
          finishnode(s, 4, 0);
        else
          s.state = stDoArg;
      } else {
        fail(s, "for statement is being difficult", errEngine);
      }
      return;
    case flowSwitch: {
      if (s.argn == 1) {
        push(kNoMatch);
        s.state = stDoArg;
        return;
      }
      const int a = pop();
      int b = pop();
      if (b == kMatched) return finishnode(s, 1, 0);
      if (b == kNoMatch && a == fromtop(1)) b = kMatched;
      if (b == kFallThrough) b = kMatched;
      switchscan(s, node, b);
      return;
    }
    default:
      s.state = stDoArg;
      return;
  }
}

// A flow node whose arguments have all been evaluated.
void finishflow(RunningScript& s, const int32_t* node) {
  switch (node[1]) {
    case flowWhile:
      if (s.argn != 2) return fail(s, "while fell out of bounds, landed on " + num(s.argn), errEngine);
      drop(2);
      s.argn = 0;
      return;
    case flowFor: {
      if (s.argn != 5) return fail(s, "for fell out of bounds, landed on " + num(s.argn), errEngine);
      drop(1);
      const int id = fromtop(4), step = fromtop(1);
      // A counter in range is stepped in place; the others are reported.
      if (int* slot = varslot(s, id))
        *slot = wrapadd(*slot, step);
      else
        writescriptvar(id, wrapadd(readscriptvar(id), step));
      s.argn = 4;
      return;
    }
    case flowReturn:
      s.ret = pop();
      s.state = stReturn;
      return;
    case flowBreak:
      unwindblocks(s, pop());
      if (s.state != stDone && isloop(s.code + s.ptr)) finishnode(s, s.argn, 0);
      return;
    case flowContinue: {
      unwindblocks(s, pop());
      if (s.state == stDone) return;
      const int32_t* now = s.code + s.ptr;
      if (isloop(now)) return;
      if (isflow(now, flowSwitch) && s.argn >= 2) {
        fromtop(2) = kFallThrough;
        fromtop(1) = 0;
        return;
      }
      // Any other block runs again.
      drop(1);
      --s.argn;
      return;
    }
    case flowExit:
      unwindblocks(s, INT_MAX);
      return;
    case flowExitReturn:
      s.ret = pop();
      unwindblocks(s, INT_MAX);
      return;
    case flowSwitch:
      finishnode(s, 3, 0);
      return;
    default:
      finishnode(s, s.argn, 0);
      return;
  }
}

void popargs(int argc) {
  int* args = scriptargs.data();
  for (int i = argc - 1; i >= 0; --i) args[i] = pop();
}

// A script call whose arguments are evaluated: the called script becomes
// the top instance with them as its arguments.
void startcall(RunningScript& s, const int32_t* node, const int32_t* values);

void callscript(RunningScript& s, const int32_t* node) {
  const int argc = node[2];
  int32_t values[kMaxCallArgs];
  for (int i = argc - 1; i >= 0; --i) {
    const int32_t v = pop();
    if (i < kMaxCallArgs) values[i] = v;
  }
  startcall(s, node, values);
}

// The call of `node` with its argument values taken off the stack.
void startcall(RunningScript& s, const int32_t* node, const int32_t* values) {
  const int argc = node[2];
  static const std::string label = "indirect";
  const int started = startscript(node[1], currentscript + 1, 0, label, 0);
  if (started == 1) {
    for (int i = 0; i < argc && i < kMaxCallArgs; ++i) storescriptarg(i, values[i]);
    return;
  }
  // A failed call gives the current value; a call naming script 0 gives 0.
  if (started == 2) scriptresult = 0;
  s.state = stReturn;
}

// A command or script call whose arguments are plain values, entered and
// carried out at once: the stack, the instance and scriptargs are what
// stepping to the command or call leaves, the arguments having been
// evaluated at the node's own depth.
void plaincall(RunningScript& s, const uint8_t* flags, int off) {
  const int32_t* node = s.code + off;
  const int argc = node[2];
  ++s.depth;
  if (!reserve(s, argc + kEnterRoom)) return;
  push(s.ptr);
  push(s.argn);
  s.ptr = off;
  s.argn = argc;
  scriptresult = 0;
  scriptnodeptr = node;
  int32_t values[scriptargcount];
  for (int i = 0; i < argc; ++i) values[i] = plainvalue(s, s.code, flags, node[3 + i], s.depth + 1);
  // A caller shows the state it called from, a command's instance the state
  // it returns in, as stnext leaves them.
  if (node[0] == kindCall) {
    s.state = stNext;
    return startcall(s, node, values);
  }
  s.state = stReturn;
  std::copy_n(values, argc, scriptargs.begin());
  runcommand(node[1], argc, s);
}

void stnext(RunningScript& s) {
  if (scriptdebugmode & kDebugBreakOnNext) checkdebugbreak(scriptdebugmode, 1);
  const int32_t* node = s.code + s.ptr;
  scriptnodeptr = node;
  if (s.argn < node[2]) return nextargument(s, node);
  switch (node[0]) {
    case kindMath:
      popargs(node[2]);
      s.state = stReturn;
      if (!quickmath(s, node[1], scriptargs[0], scriptargs[1], scriptresult)) scriptmath(node[1]);
      return;
    case kindCommand:
      popargs(node[2]);
      s.state = stReturn;
      runcommand(node[1], node[2], s);
      return;
    case kindFlow:
      return finishflow(s, node);
    case kindCall:
      return callscript(s, node);
    case 0:
      return fail(s, "stnext encountered noop " + num(node[1]) + " at " + num(s.ptr) + " in " + num(currentscript),
                  errBadData);
    default:
      return fail(s, "illegal kind " + num(node[0]) + " " + num(node[1]) + " in stnext", errBadData);
  }
}

// The wait state keeps the current node's kind, id and argument count.
void savenode(RunningScript& s) {
  const int32_t* node = s.code + s.ptr;
  s.kind = node[0];
  s.value = node[1];
  s.argc = isleaf(node[0]) ? 0 : node[2];
}

bool readystorage() {
  if (globals.size() < static_cast<size_t>(globalcount)) globals.resize(globalcount, 0);
  if (scriptargs.size() < static_cast<size_t>(scriptargcount)) scriptargs.resize(scriptargcount, 0);
  if (scriptheap.size() <= static_cast<size_t>(kScriptHeapTop)) scriptheap.resize(kScriptHeapTop + 1, 0);
  if (!scriptstack.base) valuestack_create(scriptstack);
  if (scriptstack.base) return true;
  Scripterr("Out of memory for the script value stack", errEngine);
  stopallscripts();
  return false;
}

}  // namespace

int readscriptvar(int id) {
  if (id >= 0) {
    if (id < globalcount) return globals[static_cast<size_t>(id)];
    Scripterr("Cannot read global " + num(id) + ". Out of range", errScript);
    return 0;
  }
  const int64_t local = -int64_t{id} - 1;
  if (currentscript < 0 || local >= topscript().vars) {
    Scripterr("Cannot read local variable " + num(local) + ". Out of range", errScript);
    return 0;
  }
  return scriptheap[static_cast<size_t>(topscript().frame + local)];
}

void writescriptvar(int id, int value) {
  if (id >= 0) {
    if (id < globalcount)
      globals[static_cast<size_t>(id)] = value;
    else
      Scripterr("Cannot write global " + num(id) + ". Out of range", errScript);
    return;
  }
  const int64_t local = -int64_t{id} - 1;
  if (currentscript < 0 || local >= topscript().vars) {
    Scripterr("Cannot write local variable " + num(local) + ". Out of range", errScript);
    return;
  }
  scriptheap[static_cast<size_t>(topscript().frame + local)] = value;
}

void scriptmath(int id) {
  const int a = scriptargs[0], b = scriptargs[1];
  int& r = scriptresult;
  if (valuemath(id, a, b, r)) return;
  switch (id) {
    case mathRandom: {
      // In 64 bits: the width of a..b may not fit 32.
      const int64_t width = int64_t{b} - a + 1;
      r = static_cast<int>(a + static_cast<int64_t>(std::floor(randomunit() * static_cast<double>(width))));
      return;
    }
    case mathExponent: {
      const double p = std::nearbyint(std::pow(static_cast<double>(a), static_cast<double>(b)));
      if (std::isnan(p))
        r = 0;
      else
        r = static_cast<int>(clampfloat(p, INT_MIN, INT_MAX));
      return;
    }
    case mathMod:
    case mathDivide:
      if (b == 0) {
        Scripterr("division by zero", errScript);
        return;
      }
      // The one quotient that leaves 32 bits wraps; its remainder is 0.
      if (a == INT_MIN && b == -1)
        r = id == mathDivide ? INT_MIN : 0;
      else
        r = id == mathDivide ? a / b : a % b;
      return;
    case mathSetVar:
      writescriptvar(a, b);
      r = b;
      return;
    case mathInc: writescriptvar(a, wrapadd(readscriptvar(a), b)); return;
    case mathDec: writescriptvar(a, wrapsub(readscriptvar(a), b)); return;
    default:
      Scripterr("unsupported math function id " + num(id), errBadData);
      return;
  }
}

void interpret() {
  if (currentscript < 0 || !readystorage()) return;
  touchscript(topscript(), 1);
  while (currentscript >= 0) {
    RunningScript& s = topscript();
    if (!s.code) {
      // Evicted by a load during a command or a call: read in again.
      touchscript(s, 0);
      continue;
    }
    // The states that usually follow returning and evaluating arguments run
    // without another pass while the instance stays on top: a command or a
    // call carried out at once may have put another one there.
    const int top = currentscript;
    switch (s.state) {
      case stRead: stread(s); break;
      case stReturn:
        streturn(s);
        if (s.state == stDoArg) stdoarg(s);
        if (s.state == stNext && currentscript == top) stnext(s);
        break;
      case stDoArg:
        stdoarg(s);
        if (s.state == stNext && currentscript == top) stnext(s);
        break;
      case stNext: stnext(s); break;
      case stWait: savenode(s); return;
      case stDone: {
        const int ended = stdone();
        if (ended == 1) return;
        if (ended == 2) scriptrunagain = topscript().state == stWait ? -1 : -2;
        if (scriptdebugmode & kDebugBreakOnNext) checkdebugbreak(scriptdebugmode, 2);
        break;
      }
      case stError:
        stopallscripts();
        return;
      default:
        // A stateless or suspended top instance: the runner reports it.
        return;
    }
  }
}
