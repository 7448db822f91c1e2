#include "scripts/plaincode.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "scripts/commandframe.h"
#include "scripts/interpreter.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptmath.h"
#include "scripts/scriptslots.h"
#include "scripts/valuestack.h"
#include "world/gamestate.h"

namespace {

enum PlainOpcode : uint16_t {
  pPush,      // operand a
  pMath,      // math id on operands a and b
  pPop,       // a statement's value is dropped
  pJumpZero,  // to a when the popped value is 0
  pJump,      // to a
  pStoreVar,  // variable a = the popped value
  pForTest,   // to b when the counter (vk, vi) has passed the end (under the step on top)
  pForNext,   // the counter (vk, vi) += the step on top; to target unless it has passed the end
  pDrop2,
  pEnd,       // the value on top is the subtree's
  pEndZero,   // the subtree gives 0
  pSet,       // setvar into the variable a (kind ka, resolved) of operand b
  pDivide,    // divide or mod of operands a and b that takes the full way only on a 0 or -1 divisor
  pReturn,    // the instance's return value = operand a (ka), then goes to target on thenGoto
  pCall,      // script a (callee b) on the argc values on top, which it replaces by its value
  pCommand,   // plain command a on the argc values on top, likewise
  pReturnEnd, // pReturn whose next step is the end
  pDivideBy,  // operand a divided by the constant b, which is neither 0 nor -1
  pModBy,     // likewise, the remainder
  pDivideShift,  // operand a divided by the constant b = 2^vi
  pModShift,     // likewise, the remainder
  pOpcodes,
};

// Operand kinds: a constant (the operand is the value itself), a local or
// global by index, or the value on top of the stack.
enum : uint8_t { kConst, kLocal, kGlobal, kStacked };
constexpr int kKinds = 4;

// Steps of one math function that cannot fail, by id and by the kinds of
// its two operands, so that each reads its operands without deciding how:
// on two operands (pQuick), and stored straight into a variable (pSetQuick,
// setvar of such a function of two leaves).
constexpr int kIdStride = 32;
constexpr int kFamilySize = kKinds * kKinds * kIdStride;
// A comparison whose value decides a jump on 0 jumps itself (pBranchQuick).
constexpr int pQuick = 32, pSetQuick = pQuick + kFamilySize, pBranchQuick = pSetQuick + kFamilySize,
              pAllOpcodes = pBranchQuick + kFamilySize;
static_assert(pOpcodes <= pQuick && mathXor2 < kIdStride);

bool quickid(int id) { return (id >= mathMultiply && id <= mathGreaterEqual) || id == mathXor2; }
bool comparison(int id) { return id >= mathEqual && id <= mathGreaterEqual; }
uint16_t quickop(int family, uint8_t ka, uint8_t kb, int id) {
  return static_cast<uint16_t>(family + (ka * kKinds + kb) * kIdStride + id);
}

// What a math step does with its value.
enum : uint8_t { thenPush, thenDrop, thenJumpZero, thenGoto };

constexpr int kPlainStack = 64;
constexpr int kMaxWholeCallArgs = 32;

// Math nodes compiled whole: no short-circuit.
bool straightmath(int id) { return (id >= mathRandom && id <= mathNot) || id == mathXor2; }

class Compiler {
 public:
  Compiler(const LoadedScript& sc, std::vector<PlainOp>& out) : sc_(sc), out_(out) {}
  // A compiler of whole scripts: it checks each node's shape itself, the
  // loader's flags not covering calls, and notes the scripts called.
  Compiler(const LoadedScript& sc, std::vector<PlainOp>& out, std::vector<WholeCallee>& callees)
      : sc_(sc), out_(out), callees_(&callees) {}

  // The root block of the script.
  bool root() {
    const int32_t* n = node(0);
    if (n[0] != kindFlow || !blockid(n[1]) || !block(0, 0)) return false;
    emit(pEndZero);
    return depth_ <= kPlainStack;
  }

  bool entry(int off) {
    const int32_t* n = node(off);
    if (n[0] == kindMath) {
      if (!math(off, 0)) return false;
      emit(pEnd);
    } else {
      const int id = n[1];
      const bool done = id == flowIf ? ifstatement(off, 0) : id == flowWhile || id == flowFor ? loop(off, 0) : block(off, 0);
      if (!done) return false;
      emit(pEndZero);
    }
    return depth_ <= kPlainStack;
  }

 private:
  const int32_t* node(int off) const { return sc_.code.data() + off; }
  bool isleaf(int off) const { return node(off)[0] == kindNumber || node(off)[0] == kindGlobal || node(off)[0] == kindLocal; }
  bool whole() const { return callees_ != nullptr; }
  static bool blockid(int id) { return id == flowDo || id == 1 || id == 2 || id == flowThen || id == flowElse; }
  bool isblock(int off) const { return node(off)[0] == kindFlow && blockid(node(off)[1]); }
  bool iscall(int off) const {
    if (!whole()) return false;
    const int32_t* n = node(off);
    if (n[0] == kindCall) return true;
    const CommandRow* row = n[0] == kindCommand ? commandrow(n[1]) : nullptr;
    return row && row->plain && row->run;
  }
  // A leaf the steps may read without a check: a global in range (locals the loader checked).
  bool soundleaf(int off) const {
    return node(off)[0] != kindGlobal || (node(off)[1] >= 0 && node(off)[1] < globalcount);
  }
  uint8_t leafkind(int off) const {
    return node(off)[0] == kindNumber ? kConst : node(off)[0] == kindLocal ? kLocal : kGlobal;
  }
  PlainOp& emit(uint16_t op) {
    out_.push_back(PlainOp{});
    out_.back().op = op;
    return out_.back();
  }
  int here() const { return static_cast<int>(out_.size()); }
  void pushed(int n) {
    stack_ += n;
    if (stack_ > depth_) depth_ = stack_;
  }

  // A value onto the stack: a leaf or a math node.
  bool value(int off, int depth) {
    if (iscall(off)) return call(off, depth);
    if (!isleaf(off)) return math(off, depth);
    if (whole() && !soundleaf(off)) return false;
    PlainOp& o = emit(pPush);
    o.ka = leafkind(off);
    o.a = slot(o.ka, node(off)[1]);
    pushed(1);
    return true;
  }

  bool math(int off, int depth) {
    const int32_t* n = node(off);
    const int argc = n[2];
    if (argc < 1 || argc > 2) return false;
    if (whole() && (n[0] != kindMath || !straightmath(n[1]))) return false;
    uint8_t kinds[2] = {kConst, kConst};
    int32_t values[2] = {0, 0};
    int lastnested = -1;
    for (int i = 0; i < argc; ++i) {
      const int arg = n[3 + i];
      if (isleaf(arg)) {
        if (whole() && !soundleaf(arg)) return false;
        kinds[i] = leafkind(arg);
        values[i] = node(arg)[1];
      } else {
        if (!(iscall(arg) ? call(arg, depth + 1) : math(arg, depth + 1))) return false;
        kinds[i] = kStacked;
        lastnested = i;
      }
    }
    // A setvar of a variable named by a number in range stores directly.
    const bool direct = n[1] == mathSetVar && argc == 2 && kinds[0] == kConst &&
                        ((values[0] >= 0 && values[0] < globalcount) ||
                         (values[0] < 0 && -int64_t{values[0]} - 1 < sc_.vars));
    if (direct && kinds[1] == kStacked && fusable(values[0])) return true;
    uint16_t opcode = pMath;
    if (direct)
      opcode = pSet;
    else if (argc == 2 && quickid(n[1]))
      opcode = quickop(pQuick, kinds[0], kinds[1], n[1]);
    else if (argc == 2 && (n[1] == mathDivide || n[1] == mathMod))
      opcode = divideop(n[1] == mathDivide, kinds[1], values[1]);
    PlainOp& o = emit(opcode);
    if (direct) {
      o.varid = values[0];
      kinds[0] = values[0] >= 0 ? kGlobal : kLocal;
      values[0] = values[0] >= 0 ? values[0] : -values[0] - 1;
    }
    o.math = static_cast<uint8_t>(n[1]);
    o.argc = static_cast<int8_t>(argc);
    o.ka = kinds[0];
    o.kb = kinds[1];
    o.a = slot(kinds[0], values[0]);
    o.b = argc == 2 ? slot(kinds[1], values[1]) : 0;
    o.lastnested = static_cast<int8_t>(lastnested);
    o.node = off;
    o.depth = static_cast<int16_t>(depth);
    if (opcode == pDivideShift || opcode == pModShift) o.vi = std::countr_zero(static_cast<uint32_t>(values[1]));
    pushed((kinds[0] == kStacked ? -1 : 0) + (kinds[1] == kStacked && argc == 2 ? -1 : 0) + 1);
    return true;
  }

  // A division by a constant needs no check of its divisor, and by a power
  // of two no division.
  static uint16_t divideop(bool divide, uint8_t kb, int32_t b) {
    if (kb != kConst || b == 0 || b == -1) return pDivide;
    if (b > 0 && (b & (b - 1)) == 0) return divide ? pDivideShift : pModShift;
    return divide ? pDivideBy : pModBy;
  }

  // A setvar whose value the step just emitted computes from two leaves:
  // that step stores it itself.
  bool fusable(int varid) {
    PlainOp& last = out_.back();
    if (last.op < pQuick || last.op >= pSetQuick || last.ka == kStacked || last.kb == kStacked) return false;
    last.op = quickop(pSetQuick, last.ka, last.kb, last.math);
    last.varid = varid;
    last.vk = varid >= 0 ? kGlobal : kLocal;
    last.vi = varid >= 0 ? varid : -varid - 1;
    return true;
  }

  bool block(int off, int depth) {
    const int32_t* n = node(off);
    for (int i = 0; i < n[2]; ++i) {
      const int stmt = n[3 + i];
      // A leaf statement changes nothing (a global out of range is reported).
      if (isleaf(stmt)) {
        if (whole() && !soundleaf(stmt)) return false;
        continue;
      }
      if (node(stmt)[0] == kindFlow && node(stmt)[1] == flowReturn) {
        const int v = node(stmt)[3];
        // A leaf's value is returned straight from its place.
        if (isleaf(v) && (!whole() || soundleaf(v))) {
          PlainOp& o = emit(pReturn);
          o.ka = leafkind(v);
          o.a = slot(o.ka, node(v)[1]);
          continue;
        }
        if (!value(v, depth + 2)) return false;
        emit(pReturn).ka = kStacked;
        pushed(-1);
        continue;
      }
      if (node(stmt)[0] == kindFlow) {
        if (whole() && !wholeflow(stmt)) return false;
        if (whole() && isblock(stmt)) {
          if (!block(stmt, depth + 1)) return false;
          continue;
        }
        if (!(node(stmt)[1] == flowIf ? ifstatement(stmt, depth + 1) : loop(stmt, depth + 1))) return false;
        continue;
      }
      if (!(iscall(stmt) ? call(stmt, depth + 1) : math(stmt, depth + 1))) return false;
      out_.back().then = thenDrop;
      pushed(-1);
    }
    return true;
  }

  // Flow statements a whole script may hold: blocks, ifs around two
  // blocks, whiles and fors (of a counter in range) around one.
  bool wholeflow(int off) const {
    const int32_t* n = node(off);
    const int32_t* args = n + 3;
    if (n[1] == flowIf) return isblock(args[1]) && isblock(args[2]);
    if (n[1] == flowWhile) return isblock(args[1]);
    if (n[1] == flowFor) {
      const int64_t var = node(args[0])[1];
      return node(args[0])[0] == kindNumber && ((var >= 0 && var < globalcount) || (var < 0 && -var - 1 < sc_.vars)) &&
             isblock(args[4]);
    }
    return isblock(off);
  }

  // A script call or plain command: its arguments onto the stack, replaced by its value.
  bool call(int off, int depth) {
    const int32_t* n = node(off);
    const int argc = n[2];
    if (argc > kMaxWholeCallArgs) return false;
    int lastnested = -1;
    for (int i = 0; i < argc; ++i) {
      if (!isleaf(n[3 + i])) lastnested = i;
      if (!value(n[3 + i], depth + 1)) return false;
    }
    size_t callee = 0;
    if (n[0] == kindCall) {
      while (callee < callees_->size() && (*callees_)[callee].id != n[1]) ++callee;
      if (callee == callees_->size() && n[1] != 0) callees_->push_back(WholeCallee{n[1], nullptr});
    }
    PlainOp& o = emit(n[0] == kindCall ? pCall : pCommand);
    o.a = n[1];
    o.b = static_cast<int32_t>(callee);
    o.argc = static_cast<int8_t>(argc);
    o.lastnested = static_cast<int8_t>(lastnested);
    o.node = off;
    o.depth = static_cast<int16_t>(depth);
    pushed(1 - argc);
    return true;
  }

  // The step just emitted (a value's last) jumps when its value is 0; the
  // jump's position, whose target is bound later.
  int jumpzero() {
    int test = here() - 1;
    if (out_.back().op == pPush) {
      test = here();
      emit(pJumpZero);
    } else {
      PlainOp& last = out_.back();
      last.then = thenJumpZero;
      if (last.op >= pQuick && last.op < pSetQuick && comparison(last.math))
        last.op = quickop(pBranchQuick, last.ka, last.kb, last.math);
    }
    pushed(-1);
    return test;
  }
  // A jump emitted at `at` lands here.
  void bind(int at) {
    PlainOp& t = out_[static_cast<size_t>(at)];
    (t.op == pJumpZero || t.op == pJump ? t.a : t.target) = here();
    boundat_ = here();
  }

  // Makes the last step, when it is a statement's that was emitted at or
  // after `from` and no jump lands after it, jump on itself instead of
  // dropping its value; its target is set by the caller.
  bool gotoafter(int from) {
    const bool statement = out_.back().then == thenDrop || out_.back().op == pReturn;
    if (here() <= from || !statement || boundat_ == here()) return false;
    out_.back().then = thenGoto;
    return true;
  }

  bool ifstatement(int off, int depth) {
    const int32_t* args = node(off) + 3;
    if (!value(args[0], depth + 1)) return false;
    const int test = jumpzero();
    const int thenstart = here();
    if (!block(args[1], depth + 1)) return false;
    // The then block's last statement jumps past the else block itself.
    const int skip = gotoafter(thenstart) ? here() - 1 : here();
    if (skip == here()) emit(pJump);
    bind(test);
    if (!block(args[2], depth + 1)) return false;
    bind(skip);
    return true;
  }

  bool loop(int off, int depth) {
    const int32_t* n = node(off);
    const int32_t* args = n + 3;
    if (n[1] == flowWhile) {
      const int top = here();
      if (!value(args[0], depth + 1)) return false;
      // The condition's own step jumps when it gives 0.
      const int test = jumpzero();
      if (!block(args[1], depth + 1)) return false;
      // The body's last statement goes back to the test itself.
      if (gotoafter(test + 1))
        out_.back().target = top;
      else
        emit(pJump).a = top;
      bind(test);
      return true;
    }
    const int var = node(args[0])[1];
    if (!value(args[1], depth + 1)) return false;
    emit(pStoreVar).a = var;
    pushed(-1);
    if (!value(args[2], depth + 1) || !value(args[3], depth + 1)) return false;
    const int test = here();
    counter(emit(pForTest), var);
    if (!block(args[4], depth + 1)) return false;
    PlainOp& next = emit(pForNext);
    counter(next, var);
    next.target = test + 1;
    out_[static_cast<size_t>(test)].b = here();
    boundat_ = here();
    emit(pDrop2);
    pushed(-2);
    return true;
  }

  // A for counter, which the loader found in range, as a global or local index.
  static void counter(PlainOp& o, int var) {
    o.a = var;
    o.vk = var >= 0 ? kGlobal : kLocal;
    o.vi = var >= 0 ? var : -var - 1;
  }

  // An operand as the runner finds it: a constant's value, a variable's index.
  static int32_t slot(uint8_t, int32_t v) { return v; }

  const LoadedScript& sc_;
  std::vector<PlainOp>& out_;
  std::vector<WholeCallee>* callees_ = nullptr;
  int stack_ = 0, depth_ = 0;
  int boundat_ = -1;  // where the last bound jump lands
};

// Returns whose next step is the end end the steps themselves.
void endreturns(std::vector<PlainOp>& ops, size_t from) {
  for (size_t i = from; i < ops.size(); ++i) {
    if (ops[i].op != pReturn) continue;
    const size_t next = ops[i].then == thenGoto ? static_cast<size_t>(ops[i].target) : i + 1;
    if (next < ops.size() && ops[next].op == pEndZero) ops[i].op = pReturnEnd;
  }
}

int32_t compile(LoadedScript& sc, int off) {
  if (sc.plainentry.empty()) sc.plainentry.assign(sc.code.size(), kPlainNotCompiled);
  int32_t& entry = sc.plainentry[static_cast<size_t>(off)];
  if (entry != kPlainNotCompiled) return entry;
  const size_t start = sc.plaincode.size();
  Compiler c(sc, sc.plaincode);
  if (c.entry(off)) {
    entry = static_cast<int32_t>(start);
    endreturns(sc.plaincode, start);
  } else {
    sc.plaincode.resize(start);
    entry = kPlainRefused;
  }
  return entry;
}

// The whole script's steps, compiled once per load.
int32_t compilewhole(LoadedScript& sc) {
  if (sc.wholeentry != kPlainNotCompiled) return sc.wholeentry;
  const size_t start = sc.plaincode.size();
  Compiler c(sc, sc.plaincode, sc.wholecallees);
  if (c.root()) {
    sc.wholeentry = static_cast<int32_t>(start);
    endreturns(sc.plaincode, start);
  } else {
    sc.plaincode.resize(start);
    sc.wholecallees.clear();
    sc.wholeentry = kPlainRefused;
  }
  return sc.wholeentry;
}

// Points the call steps of the script's whole steps at their scripts, with
// the arguments each keeps.
void resolvecalls(LoadedScript& sc) {
  for (PlainOp* o = sc.plaincode.data() + sc.wholeentry; o->op != pEndZero; ++o) {
    if (o->op != pCall || o->a == 0) continue;
    LoadedScript& target = *sc.wholecallees[static_cast<size_t>(o->b)].target;
    o->callee = &target;
    o->passed = std::min({int{o->argc}, target.args, target.vars});
  }
}

// True when the script and every script its calls may reach, however
// deep, are cached and compiled whole, their callees resolved: a run of it
// then loads nothing, so nothing is evicted under it. Decided again after
// the cache changes; a yes holds for every script reached, a no for this one.
bool wholeready(LoadedScript& root) {
  if (root.wholeepoch == scriptcacheepoch) return root.wholeready;
  std::vector<LoadedScript*> reached{&root};
  bool ready = true;
  for (size_t i = 0; i < reached.size() && ready; ++i) {
    LoadedScript& sc = *reached[i];
    if (compilewhole(sc) < 0) {
      ready = false;
      break;
    }
    for (WholeCallee& callee : sc.wholecallees) {
      callee.target = findcachedscript(callee.id);
      if (!callee.target) {
        ready = false;
        break;
      }
      if (std::find(reached.begin(), reached.end(), callee.target) == reached.end()) reached.push_back(callee.target);
    }
  }
  if (!ready) reached.resize(1);
  if (ready)
    for (LoadedScript* sc : reached) resolvecalls(*sc);
  for (LoadedScript* sc : reached) {
    sc->wholeepoch = scriptcacheepoch;
    sc->wholeready = ready;
  }
  return ready;
}

// A caller in a whole run waiting for the script it called to end.
struct WaitingCaller {
  const PlainOp* call;  // its call step
  RunningScript* s;     // its instance; the called one is the next slot
  LoadedScript* sc;
  int depth;
  int ptr, nodedepth, argn, state;  // what its instance showed before it was shown calling
};

// Shows callers `shown` to `waiting` - 1 as the tree walker would have them:
// each at its call node, and the instance it called as startscript leaves
// it. Run before a report or a command, which may look at the instances.
// The callers shown are always the first ones: those called later are not.
void showcallers(WaitingCaller* callers, int waiting, int& shown) {
  for (; shown < waiting; ++shown) {
    WaitingCaller& w = callers[shown];
    RunningScript& caller = *w.s;
    w.ptr = caller.ptr;
    w.nodedepth = caller.depth;
    w.argn = caller.argn;
    w.state = caller.state;
    caller.ptr = w.call->node;
    caller.depth = w.depth + w.call->depth;
    caller.argn = w.call->argc;
    caller.state = stNext;
    LoadedScript& target = *w.call->callee;
    RunningScript& c = *(w.s + 1);
    c.scr = &target;
    c.code = target.code.data();
    c.state = stNext;
    c.ptr = c.argn = c.depth = c.waitarg = 0;
    c.id = w.call->a;
    c.args = target.args;
    c.stackbase = static_cast<int>(scriptstack.top - scriptstack.base);
  }
}

// The room of one whole run: the value stacks of every instance it may
// enter (each script's steps need at most kPlainStack) and its waiting callers.
struct WholeRoom {
  int32_t stack[(kMaxScriptInstances + 1) * kPlainStack];
  WaitingCaller callers[kMaxScriptInstances];
};

// Runs steps from `start` for instance `s`; `stack` holds kPlainStack values,
// or a whole run's room when `callers` is given: calls then enter their
// scripts in the same run.
bool runsteps(RunningScript& s, LoadedScript& sc, int32_t start, int depth, int32_t& value, int32_t* stack,
              WaitingCaller* callers);

// The start of a called instance in a whole run: what the steps and the
// cache use at once (its locals, arguments stored; its return value; the
// caller's call; the use counts). The rest of what startscript leaves is
// written by showcallers when something may look at the instances.
inline void enter(RunningScript& caller, LoadedScript& target, int id, int slot, const int32_t* args, int argc,
                  int passed) {
  caller.kind = kindCall;
  caller.value = id;
  caller.argc = argc;
  ++target.totaluse;
  target.lastuse = ++scriptuseclock;
  ++target.refcount;
  RunningScript& c = scriptslots[static_cast<size_t>(slot)];
  c.ret = 0;
  c.vars = target.vars;
  c.kind = c.value = c.argc = 0;
  scriptslots[static_cast<size_t>(slot) + 1].frame = c.frame + target.vars;
  int* locals = scriptheap.data() + c.frame;
  for (int i = 0; i < passed; ++i) locals[i] = args[i];
  for (int i = passed; i < target.vars; ++i) locals[i] = 0;
  currentscript = slot;
}

// While a call or command step runs outside the compiled steps, instance
// `s` shows the step's node as current, as the tree walker would; its own
// position comes back when the step is done.
class NodeShown {
 public:
  NodeShown(RunningScript& s, const LoadedScript& sc, const PlainOp& o, int depth, int state)
      : s_(s), sc_(sc), ptr_(s.ptr), depth_(s.depth), argn_(s.argn), state_(s.state) {
    s.ptr = o.node;
    s.depth = depth + o.depth;
    s.argn = o.argc;
    s.state = state;
    scriptnodeptr = sc.code.data() + o.node;
  }
  ~NodeShown() {
    s_.ptr = ptr_;
    s_.depth = depth_;
    s_.argn = argn_;
    s_.state = state_;
    scriptnodeptr = sc_.code.data() + ptr_;
  }
  NodeShown(const NodeShown&) = delete;
  NodeShown& operator=(const NodeShown&) = delete;

 private:
  RunningScript& s_;
  const LoadedScript& sc_;
  const int ptr_, depth_, argn_, state_;
};

// Call step `o` of script `sc`, run by instance `s` at `depth`, that finds
// no room for the called instance: the start reports it, as the interpreter
// would, and the call gives `r`.
void calltoodeep(RunningScript& s, LoadedScript& sc, const PlainOp& o, LoadedScript& target, int depth, int32_t& r) {
  const NodeShown shown(s, sc, o, depth, stNext);
  scriptresult = r;
  static const std::string label = "indirect";
  startscript(o.a, currentscript + 1, 0, label, 0, &target);
  r = scriptresult;
}

// True when instance slot `slot` has room for an instance of `target`.
inline bool roomfor(int slot, const LoadedScript& target) {
  return slot <= kMaxScriptInstances - 1 && scriptslots[static_cast<size_t>(slot)].frame + target.vars <= kScriptHeapTop;
}

// Plain command step `o` of script `sc`, run by instance `s` at `depth`, on
// the argument values `args`, carried out as the interpreter would: its
// value in `r`.
void commandwhole(RunningScript& s, LoadedScript& sc, const PlainOp& o, const int32_t* args, int depth, int32_t& r) {
  const NodeShown shown(s, sc, o, depth, stReturn);
  std::copy_n(args, o.argc, scriptargs.begin());
  runcommand(o.a, o.argc, s);
  r = scriptresult;
}

}  // namespace

bool runwhole(RunningScript& s) {
  if (!s.scr || !wholeready(*s.scr)) return false;
  int32_t ignored = 0;
  WholeRoom room;
  runsteps(s, *s.scr, s.scr->wholeentry, 0, ignored, room.stack, room.callers);
  return true;
}

void mathatnode(RunningScript& s, const int32_t* code, int off, int depth) {
  // The node shows as the tree walker has it when its function runs: all
  // its arguments done.
  const int ptr = s.ptr, olddepth = s.depth, argn = s.argn, state = s.state;
  s.ptr = off;
  s.depth = depth;
  s.argn = code[off + 2];
  s.state = stReturn;
  scriptnodeptr = code + off;
  scriptmath(code[off + 1]);
  s.ptr = ptr;
  s.depth = olddepth;
  s.argn = argn;
  s.state = state;
  scriptnodeptr = code + ptr;
}

// What follows a step's result: it is pushed, or decides a jump (to the step
// before the target, as the loop advances after every step).
static inline const PlainOp* afterstep(const PlainOp* o, const PlainOp* ops, int32_t r, int32_t* stack, int& sp) {
  if (o->then == thenPush)
    stack[sp++] = r;
  else if ((o->then == thenJumpZero && r == 0) || o->then == thenGoto)
    return ops + o->target - 1;
  return o;
}

// The steps run with threaded dispatch: each step jumps straight to the
// next one's code through the table, so that every kind of step has a jump
// of its own for the branch predictor to learn.
bool runplain(RunningScript& s, LoadedScript& sc, int off, int depth, int32_t& value) {
  const int32_t start = compile(sc, off);
  if (start < 0) return false;
  int32_t stack[kPlainStack];
  return runsteps(s, sc, start, depth, value, stack, nullptr);
}

namespace {

bool runsteps(RunningScript& s0, LoadedScript& sc0, int32_t start, int depth0, int32_t& value, int32_t* stack,
              WaitingCaller* callers) {
  // The instance running, its script and depth: a call changes them.
  RunningScript* s = &s0;
  LoadedScript* sc = &sc0;
  int depth = depth0;
  int waiting = 0;  // callers waiting in `callers`
  int shown = 0;    // of them, those shown calling
  const PlainOp* ops = sc->plaincode.data();
  int* locals = scriptheap.data() + s->frame;
  int* g = globals.data();
  // Variables by operand kind: the locals, the globals.
  const int* bases[] = {nullptr, locals, g};
  // The values the steps leave in scriptargs 0 and 1 and in scriptresult
  // are kept here and stored when the run ends or reports.
  int32_t arg0 = scriptargs[0], arg1 = scriptargs[1], result = scriptresult;
  int sp = 0;
#define VELD_D &&op_default
  // Entries by opcode; math ids without a quick step never reach theirs,
  // nor do stored steps with a stacked operand.
#define VELD_D4 VELD_D, VELD_D, VELD_D, VELD_D
#define VELD_IDS(p)                                                                                         \
  VELD_D4, &&p##mathMultiply, &&p##mathSubtract, &&p##mathAdd, &&p##mathXor, &&p##mathOr, &&p##mathAnd,      \
      &&p##mathEqual, &&p##mathNotEqual, &&p##mathLess, &&p##mathGreater, &&p##mathLessEqual,                \
      &&p##mathGreaterEqual, VELD_D4, VELD_D, VELD_D, &&p##mathXor2, VELD_D4, VELD_D4, VELD_D
#define VELD_NONE VELD_D4, VELD_D4, VELD_D4, VELD_D4, VELD_D4, VELD_D4, VELD_D4, VELD_D4
#define VELD_CMPS(p)                                                                                         \
  VELD_D4, VELD_D4, VELD_D, VELD_D, &&p##mathEqual, &&p##mathNotEqual, &&p##mathLess, &&p##mathGreater,      \
      &&p##mathLessEqual, &&p##mathGreaterEqual, VELD_D4, VELD_D4, VELD_D4, VELD_D4
  static const void* const labels[] = {
      &&op_push, &&op_math, &&op_pop, &&op_jumpzero, &&op_jump, &&op_storevar, &&op_fortest, &&op_fornext,
      &&op_drop2, &&op_end, &&op_endzero, &&op_set, &&op_divide, &&op_return, &&op_call, &&op_command,
      &&op_returnend, &&op_divideby, &&op_modby, &&op_divideshift, &&op_modshift, VELD_D, VELD_D, VELD_D,
      VELD_D4, VELD_D4,  // 24..31
      // pQuick by operand kinds: constant, local, global, stacked.
      VELD_IDS(q_CC_), VELD_IDS(q_CL_), VELD_IDS(q_CG_), VELD_IDS(q_CS_),
      VELD_IDS(q_LC_), VELD_IDS(q_LL_), VELD_IDS(q_LG_), VELD_IDS(q_LS_),
      VELD_IDS(q_GC_), VELD_IDS(q_GL_), VELD_IDS(q_GG_), VELD_IDS(q_GS_),
      VELD_IDS(q_SC_), VELD_IDS(q_SL_), VELD_IDS(q_SG_), VELD_IDS(q_SS_),
      // pSetQuick, of leaves only.
      VELD_IDS(s_CC_), VELD_IDS(s_CL_), VELD_IDS(s_CG_), VELD_NONE,
      VELD_IDS(s_LC_), VELD_IDS(s_LL_), VELD_IDS(s_LG_), VELD_NONE,
      VELD_IDS(s_GC_), VELD_IDS(s_GL_), VELD_IDS(s_GG_), VELD_NONE,
      VELD_NONE, VELD_NONE, VELD_NONE, VELD_NONE,
      // pBranchQuick.
      VELD_CMPS(b_CC_), VELD_CMPS(b_CL_), VELD_CMPS(b_CG_), VELD_CMPS(b_CS_),
      VELD_CMPS(b_LC_), VELD_CMPS(b_LL_), VELD_CMPS(b_LG_), VELD_CMPS(b_LS_),
      VELD_CMPS(b_GC_), VELD_CMPS(b_GL_), VELD_CMPS(b_GG_), VELD_CMPS(b_GS_),
      VELD_CMPS(b_SC_), VELD_CMPS(b_SL_), VELD_CMPS(b_SG_), VELD_CMPS(b_SS_),
  };
#undef VELD_CMPS
#undef VELD_IDS
#undef VELD_NONE
#undef VELD_D4
#undef VELD_D
  static_assert(sizeof(labels) / sizeof(labels[0]) == pAllOpcodes);
#define VELD_NEXT goto *labels[(++o)->op]
#define VELD_OPERAND(kind, v) ((kind) == kConst ? (v) : bases[kind][v])
// An operand of a kind known where the step is written.
#define VELD_GET(kind, v) \
  ((kind) == kStacked ? stack[--sp] : (kind) == kConst ? (v) : (kind) == kLocal ? locals[v] : g[v])
#define VELD_STORE() (scriptargs[0] = arg0, scriptargs[1] = arg1, scriptresult = result)
#define VELD_LOAD() (arg0 = scriptargs[0], arg1 = scriptargs[1], result = scriptresult)
#define VELD_TAKE(kind, v) ((kind) == kStacked ? stack[--sp] : VELD_OPERAND(kind, v))
// The math node of step o carried out the full way, with its reports: the
// instances are shown to them first; r holds the value it leaves.
#define VELD_FULLWAY(r)                                          \
  do {                                                           \
    result = (r);                                                \
    VELD_STORE();                                                \
    showcallers(callers, waiting, shown);                        \
    mathatnode(*s, sc->code.data(), o->node, depth + o->depth);  \
    VELD_LOAD();                                                 \
    (r) = result;                                                \
  } while (false)
  const PlainOp* o = ops + start;
  goto *labels[o->op];
op_push:
  stack[sp++] = VELD_OPERAND(o->ka, o->a);
  VELD_NEXT;
op_math: {
  int32_t b = o->argc == 2 ? VELD_TAKE(o->kb, o->b) : arg1;
  const int32_t a = VELD_TAKE(o->ka, o->a);
  arg0 = a;
  arg1 = b;
  // Functions that set no result leave the last nested value.
  int32_t r = o->lastnested < 0 ? 0 : o->lastnested == 0 ? a : b;
  if (!quickmath(*s, o->math, a, b, r)) {
    // Random, exponent, division and bad variable ids take the full way.
    VELD_FULLWAY(r);
  }
  result = r;
  o = afterstep(o, ops, r, stack, sp);
  VELD_NEXT;
}
op_divide: {
  const int32_t b = VELD_TAKE(o->kb, o->b);
  const int32_t a = VELD_TAKE(o->ka, o->a);
  arg0 = a;
  arg1 = b;
  int32_t r = o->lastnested < 0 ? 0 : o->lastnested == 0 ? a : b;
  if (b == 0 || b == -1) {
    // A 0 divisor is reported; -1 holds the one quotient that leaves 32 bits.
    VELD_FULLWAY(r);
  } else {
    r = o->math == mathDivide ? a / b : a % b;
  }
  result = r;
  o = afterstep(o, ops, r, stack, sp);
  VELD_NEXT;
}
// Divisions by a constant. Truncated towards 0 as the full way does: a
// negative dividend is biased by 2^vi - 1 before the shift.
#define VELD_DIVIDEBY(label, value)           \
  label : {                                   \
    const int32_t a = VELD_TAKE(o->ka, o->a); \
    arg0 = a;                                 \
    arg1 = o->b;                              \
    result = (value);                         \
    o = afterstep(o, ops, result, stack, sp); \
    VELD_NEXT;                                \
  }
#define VELD_BIAS ((a >> 31) & (o->b - 1))
  VELD_DIVIDEBY(op_divideby, a / o->b)
  VELD_DIVIDEBY(op_modby, a % o->b)
  VELD_DIVIDEBY(op_divideshift, (a + VELD_BIAS) >> o->vi)
  VELD_DIVIDEBY(op_modshift, static_cast<int32_t>(static_cast<uint32_t>(a) - (static_cast<uint32_t>(a + VELD_BIAS) &
                                                                            ~static_cast<uint32_t>(o->b - 1))))
#undef VELD_BIAS
#undef VELD_DIVIDEBY
// One entry per value function and operand kinds: with the id and the kinds
// constants, each reduces to the function's own expression on its operands.
// The step's value from its two operands, b taken first as it lies on top.
#define VELD_VALUE(id, ka, kb)             \
  const int32_t b = VELD_GET(kb, o->b);    \
  const int32_t a = VELD_GET(ka, o->a);    \
  arg0 = a;                                \
  arg1 = b;                                \
  int32_t r = 0;                           \
  valuemath(id, a, b, r);                  \
  result = r;
#define VELD_Q(id, p, ka, kb)              \
  q_##p##id : {                            \
    VELD_VALUE(id, ka, kb)                 \
    o = afterstep(o, ops, r, stack, sp);   \
    VELD_NEXT;                             \
  }
#define VELD_S(id, p, ka, kb)                   \
  s_##p##id : {                                 \
    VELD_VALUE(id, ka, kb)                      \
    (o->vk == kLocal ? locals : g)[o->vi] = r;  \
    arg0 = o->varid;                            \
    arg1 = r;                                   \
    o = afterstep(o, ops, r, stack, sp);        \
    VELD_NEXT;                                  \
  }
#define VELD_B(id, p, ka, kb)                \
  b_##p##id : {                              \
    VELD_VALUE(id, ka, kb)                   \
    if (r == 0) o = ops + o->target - 1;     \
    VELD_NEXT;                               \
  }
// A step for every pair of operand kinds, and for every pair of leaves.
#define VELD_ALLKINDS(step, id)                                                                                \
  step(id, CC_, kConst, kConst) step(id, CL_, kConst, kLocal) step(id, CG_, kConst, kGlobal)                   \
  step(id, CS_, kConst, kStacked) step(id, LC_, kLocal, kConst) step(id, LL_, kLocal, kLocal)                  \
  step(id, LG_, kLocal, kGlobal) step(id, LS_, kLocal, kStacked) step(id, GC_, kGlobal, kConst)                \
  step(id, GL_, kGlobal, kLocal) step(id, GG_, kGlobal, kGlobal) step(id, GS_, kGlobal, kStacked)              \
  step(id, SC_, kStacked, kConst) step(id, SL_, kStacked, kLocal) step(id, SG_, kStacked, kGlobal)             \
  step(id, SS_, kStacked, kStacked)
#define VELD_LEAFKINDS(step, id)                                                                               \
  step(id, CC_, kConst, kConst) step(id, CL_, kConst, kLocal) step(id, CG_, kConst, kGlobal)                   \
  step(id, LC_, kLocal, kConst) step(id, LL_, kLocal, kLocal) step(id, LG_, kLocal, kGlobal)                   \
  step(id, GC_, kGlobal, kConst) step(id, GL_, kGlobal, kLocal) step(id, GG_, kGlobal, kGlobal)
#define VELD_QUICK(id) VELD_ALLKINDS(VELD_Q, id) VELD_LEAFKINDS(VELD_S, id)
#define VELD_BRANCH(id) VELD_ALLKINDS(VELD_B, id)
  VELD_QUICK(mathMultiply)
  VELD_QUICK(mathSubtract)
  VELD_QUICK(mathAdd)
  VELD_QUICK(mathXor)
  VELD_QUICK(mathOr)
  VELD_QUICK(mathAnd)
  VELD_QUICK(mathEqual)
  VELD_QUICK(mathNotEqual)
  VELD_QUICK(mathLess)
  VELD_QUICK(mathGreater)
  VELD_QUICK(mathLessEqual)
  VELD_QUICK(mathGreaterEqual)
  VELD_QUICK(mathXor2)
  VELD_BRANCH(mathEqual)
  VELD_BRANCH(mathNotEqual)
  VELD_BRANCH(mathLess)
  VELD_BRANCH(mathGreater)
  VELD_BRANCH(mathLessEqual)
  VELD_BRANCH(mathGreaterEqual)
#undef VELD_BRANCH
#undef VELD_QUICK
#undef VELD_ALLKINDS
#undef VELD_LEAFKINDS
#undef VELD_B
#undef VELD_Q
#undef VELD_S
#undef VELD_VALUE
op_set: {
  const int32_t b = VELD_TAKE(o->kb, o->b);
  arg0 = o->varid;
  arg1 = b;
  (o->ka == kLocal ? locals : g)[o->a] = b;
  result = b;
  o = afterstep(o, ops, b, stack, sp);
  VELD_NEXT;
}
op_pop:
  --sp;
  VELD_NEXT;
op_return:
  s->ret = VELD_TAKE(o->ka, o->a);
  if (o->then == thenGoto) o = ops + o->target - 1;
  VELD_NEXT;
op_returnend:
  s->ret = VELD_TAKE(o->ka, o->a);
  goto op_endzero;
op_call: {
  sp -= o->argc;
  // A call that starts nothing gives the value of its last argument that is no leaf.
  int32_t r = o->lastnested < 0 ? 0 : stack[sp + o->lastnested];
  if (o->a == 0) {
    result = r = 0;
    o = afterstep(o, ops, r, stack, sp);
    VELD_NEXT;
  }
  LoadedScript& target = *o->callee;
  const int slot = currentscript + 1;
  if (!roomfor(slot, target)) {
    VELD_STORE();
    showcallers(callers, waiting, shown);
    calltoodeep(*s, *sc, *o, target, depth, r);
    VELD_LOAD();
    result = r;
    o = afterstep(o, ops, r, stack, sp);
    VELD_NEXT;
  }
  // The caller waits; the called instance starts.
  callers[waiting++] = WaitingCaller{o, s, sc, depth, 0, 0, 0, 0};
  enter(*s, target, o->a, slot, stack + sp, o->argc, o->passed);
  result = 0;
  s = &scriptslots[static_cast<size_t>(slot)];
  sc = &target;
  depth = 0;
  ops = target.plaincode.data();
  locals = scriptheap.data() + s->frame;
  bases[kLocal] = locals;
  o = ops + target.wholeentry;
  goto *labels[o->op];
}
op_command: {
  sp -= o->argc;
  int32_t r = 0;
  VELD_STORE();
  showcallers(callers, waiting, shown);
  commandwhole(*s, *sc, *o, stack + sp, depth, r);
  VELD_LOAD();
  result = r;
  o = afterstep(o, ops, r, stack, sp);
  VELD_NEXT;
}
op_jumpzero:
  if (stack[--sp] == 0) o = ops + o->a - 1;
  VELD_NEXT;
op_jump:
  o = ops + o->a - 1;
  VELD_NEXT;
op_storevar:
  *varslot(*s, o->a) = stack[--sp];
  VELD_NEXT;
op_fortest: {
  const int counter = (o->vk == kLocal ? locals : g)[o->vi], end = stack[sp - 2], step = stack[sp - 1];
  if ((counter > end && step > 0) || (counter < end && step < 0)) o = ops + o->b - 1;
  VELD_NEXT;
}
op_fornext: {
  int& counter = (o->vk == kLocal ? locals : g)[o->vi];
  const int end = stack[sp - 2], step = stack[sp - 1];
  counter = wrapadd(counter, step);
  if (!((counter > end && step > 0) || (counter < end && step < 0))) o = ops + o->target - 1;
  VELD_NEXT;
}
op_drop2:
  sp -= 2;
  VELD_NEXT;
op_end:
  value = stack[sp - 1];
  VELD_STORE();
  return true;
op_endzero:
op_default:
  result = 0;
  if (waiting > 0) {
    // A called script's end, as stdone leaves it: its return value is the
    // call's, and the caller goes on after its call step.
    const WaitingCaller& caller = callers[--waiting];
    const int32_t r = s->ret;
    --sc->refcount;
    --currentscript;
    if (waiting < shown) {
      // Shown calling: the caller shows its own position again and the
      // ended instance's slot is free.
      s->scr = nullptr;
      s->code = nullptr;
      s->state = stNone;
      shown = waiting;
      caller.s->ptr = caller.ptr;
      caller.s->depth = caller.nodedepth;
      caller.s->argn = caller.argn;
      caller.s->state = caller.state;
      scriptnodeptr = caller.sc->code.data() + caller.ptr;
    }
    s = caller.s;
    sc = caller.sc;
    depth = caller.depth;
    if (sc->lastuse <= scriptuseclock - 10) sc->lastuse = ++scriptuseclock;
    ops = sc->plaincode.data();
    locals = scriptheap.data() + s->frame;
    bases[kLocal] = locals;
    result = r;
    o = afterstep(caller.call, ops, r, stack, sp);
    VELD_NEXT;
  }
  value = 0;
  VELD_STORE();
  return true;
#undef VELD_STORE
#undef VELD_LOAD
#undef VELD_NEXT
#undef VELD_OPERAND
#undef VELD_TAKE
#undef VELD_FULLWAY
#undef VELD_GET
}

}  // namespace
