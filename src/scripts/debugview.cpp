#include "scripts/debugview.h"

#include <cstdlib>
#include <optional>

#include "gamedata/scriptnames.h"
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripts/interpreter.h"
#include "scripts/scriptcache.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptslots.h"
#include "scripts/valuestack.h"
#include "world/gamestate.h"

namespace {

constexpr int kPlotPieceChars = 36;
constexpr int kPlotPrefixChars = 3;
constexpr int kSavedPositionWords = 2;  // a parent's ptr and argn
constexpr int kForHeadValues = 4;       // counter, start, end, step
constexpr const char* kUnreadable = "?";
constexpr const char* kMathNames[] = {
    "random", "exponent", "mod", "divide", "multiply", "subtract", "add", "xor", "or", "and", "equal", "notequal",
    "lessthan", "greaterthan", "lessorequal", "greaterorequal", "setvar", "inc", "dec", "not", "&&", "||", "^^",
};
constexpr int kMathNameCount = static_cast<int>(sizeof(kMathNames) / sizeof(kMathNames[0]));

std::string num(int64_t n) { return std::to_string(n); }

// The node at word `off` of the instance's code when the loader found a
// node starting there; null for an evicted script or any other offset.
const int32_t* checkednode(const RunningScript& s, int off) {
  if (!s.scr || !s.code || s.code != s.scr->code.data()) return nullptr;
  const LoadedScript& sc = *s.scr;
  if (off < 0 || static_cast<size_t>(off) >= sc.nodeflags.size() || static_cast<size_t>(off) >= sc.code.size())
    return nullptr;
  return (sc.nodeflags[static_cast<size_t>(off)] & nodeStart) ? sc.code.data() + off : nullptr;
}

bool isleafkind(int kind) { return kind == kindNumber || kind == kindGlobal || kind == kindLocal; }
int argcount(const int32_t* node) { return isleafkind(node[0]) ? 0 : node[2]; }
bool isflowid(const int32_t* node, int id) { return node[0] == kindFlow && node[1] == id; }

// One entered node: its position and the values it holds on the stack.
struct EnteredNode {
  const int32_t* node = nullptr;  // null when its position could not be read
  int argn = 0;
  std::vector<int32_t> values;
};

// Values a node holds while one of its arguments is being evaluated: a
// switch its value and match flag, any other node its arguments so far.
int parentvalues(const int32_t* node, int argn) {
  if (isflowid(node, flowSwitch)) return argn == 0 ? 0 : 2;
  return argn;
}

// Values the current node of an instance holds, by the instance's state;
// nullopt when the state holds no readable position.
std::optional<int> currentvalues(const RunningScript& s, const int32_t* node, bool top) {
  const int state = std::abs(s.state);
  switch (state) {
    case stRead:
    case stReturn:
    case stWait: return 0;
    case stDoArg: return parentvalues(node, s.argn);
    case stNext:
      // A call below the top gave its arguments to the instance above.
      if (!top && node[0] == kindCall && s.argn >= argcount(node)) return 0;
      if (isflowid(node, flowSwitch)) return s.argn <= 1 ? s.argn : 3;
      return s.argn;
    default: return std::nullopt;
  }
}

std::string varname(const RunningScript& s, int id) {
  if (id >= 0) return "global" + num(id);
  return debuglocalname(s, static_cast<int>(-int64_t{id} - 1));
}

// name(values so far, closed once `closeat` values are shown or the node
// has taken all its values off the stack (a command that waits, a call).
std::string withvalues(const RunningScript& s, const EnteredNode& e, const std::string& name, size_t closeat,
                       bool firstisvar) {
  std::string text = name + "(";
  for (size_t i = 0; i < e.values.size(); ++i) {
    if (i > 0) text += ",";
    text += (i == 0 && firstisvar) ? varname(s, e.values[i]) : num(e.values[i]);
  }
  if (e.values.size() >= closeat || (e.values.empty() && e.argn >= argcount(e.node))) text += ")";
  return text;
}

std::string blocktext(const char* name, const int32_t* node, int argn) {
  const int argc = node[2];
  if (argc == 0) return std::string(name) + "()";
  if (argn >= argc) return std::string(name) + "() ";
  if (argc == 1 && argn == 0) return std::string(name) + ": ";
  return std::string(name) + ":" + num(argn + 1) + "/" + num(argc);
}

// A switch: its value, then whether it looks at a case, has none left or
// runs its default block. The argument offsets of a checked node lie inside
// the code.
std::string switchtext(const RunningScript& s, const EnteredNode& e) {
  const int32_t* node = e.node;
  if (e.values.empty()) return "switch";
  std::string text = "switch(" + num(e.values[0]) + ")";
  const int argc = node[2];
  if (e.argn >= argc) return text + " case()";
  const auto isblock = [&](int n) { return s.code[node[3 + n]] == kindFlow; };
  const bool last = e.argn == argc - 1;
  if (last && isblock(e.argn) && (e.argn == 1 || isblock(e.argn - 1))) return text + " else";
  return text + " case:";
}

std::string flowtext(const RunningScript& s, const EnteredNode& e) {
  const int32_t* node = e.node;
  const size_t argc = static_cast<size_t>(node[2]);
  switch (node[1]) {
    case flowReturn: return withvalues(s, e, "return", argc, false);
    case flowIf: return "if";
    case flowThen: return blocktext("then", node, e.argn);
    case flowElse: return blocktext("else", node, e.argn);
    case flowFor: return withvalues(s, e, "for", kForHeadValues, true);
    case flowWhile: return e.values.empty() ? "while" : withvalues(s, e, "while", 1, false);
    case flowBreak: return withvalues(s, e, "break", argc, false);
    case flowContinue: return withvalues(s, e, "continue", argc, false);
    case flowExit: return withvalues(s, e, "exit", argc, false);
    case flowExitReturn: return withvalues(s, e, "exitreturn", argc, false);
    case flowSwitch: return switchtext(s, e);
    default: return blocktext("do", node, e.argn);
  }
}

std::string nodetext(const RunningScript& s, const EnteredNode& e) {
  if (!e.node) return kUnreadable;
  const int32_t* node = e.node;
  const size_t argc = static_cast<size_t>(argcount(node));
  switch (node[0]) {
    case kindNumber: return num(node[1]);
    case kindGlobal: return "global" + num(node[1]);
    case kindLocal: return debuglocalname(s, node[1]);
    case kindFlow: return flowtext(s, e);
    case kindMath: {
      const int id = node[1];
      const std::string name = id >= 0 && id < kMathNameCount ? kMathNames[id] : "math" + num(id);
      const bool var = id == mathSetVar || id == mathInc || id == mathDec;
      return withvalues(s, e, name, argc, var);
    }
    case kindCommand: return withvalues(s, e, getcommandname(node[1]), argc, false);
    case kindCall: return withvalues(s, e, getscriptname(node[1]), argc, false);
    default: return kUnreadable;
  }
}

// The values of instance `index` on the stack: from where it started up to
// where the instance above it started (the top for the top instance).
struct StackSpan {
  const int32_t* low = nullptr;
  const int32_t* high = nullptr;
};

std::optional<StackSpan> instancespan(int index) {
  if (!scriptstack.base || scriptstack.top < scriptstack.base) return std::nullopt;
  const int size = valuestack_size(scriptstack);
  const int low = scriptslots[static_cast<size_t>(index)].stackbase;
  const int high = index == currentscript ? size : scriptslots[static_cast<size_t>(index) + 1].stackbase;
  if (low < 0 || high < low || high > size) return std::nullopt;
  return StackSpan{scriptstack.base + low, scriptstack.base + high};
}

void reportunderflow(int64_t count) {
  Scripterr("script debugger failed to read script state: stack underflow " + num(count), errDiagnostic);
}

// The entered nodes of instance `index`, innermost first, with the values
// each holds, read from the top of its stack span down.
std::vector<EnteredNode> enterednodes(int index) {
  const RunningScript& s = scriptslots[static_cast<size_t>(index)];
  std::vector<EnteredNode> nodes;
  const std::optional<StackSpan> span = instancespan(index);
  const int32_t* node = checkednode(s, s.ptr);
  const std::optional<int> count = node ? currentvalues(s, node, index == currentscript) : std::nullopt;
  if (!span || !count) return {EnteredNode{}};
  const int32_t* cursor = span->high;
  // Takes n values from below the cursor; false when the span holds fewer.
  const auto take = [&](int n, std::vector<int32_t>& out) {
    if (n < 0) return false;  // a position no node can have
    if (cursor - span->low < n) {
      reportunderflow(n - (cursor - span->low));
      return false;
    }
    out.assign(cursor - n, cursor);
    cursor -= n;
    return true;
  };
  EnteredNode current{node, s.argn, {}};
  if (!take(*count, current.values)) return {EnteredNode{}};
  nodes.push_back(current);
  for (int d = s.depth; d > 0; --d) {
    std::vector<int32_t> saved;
    if (!take(kSavedPositionWords, saved)) {
      nodes.push_back(EnteredNode{});
      return nodes;
    }
    EnteredNode parent{checkednode(s, saved[0]), saved[1], {}};
    if (!parent.node || parent.argn < 0) {
      nodes.push_back(EnteredNode{});
      return nodes;
    }
    if (!take(parentvalues(parent.node, parent.argn), parent.values)) {
      nodes.push_back(EnteredNode{});
      return nodes;
    }
    nodes.push_back(parent);
  }
  if (cursor != span->low)
    Scripterr("script debugger failed to read script state: stack garbage " + num(cursor - span->low),
              errDiagnostic);
  return nodes;
}

}  // namespace

std::string debuglocalname(const RunningScript& s, int index) {
  if (s.args == kArgsNotGiven) return "local" + num(index);
  if (index < s.args) return "arg" + num(index);
  return "var" + num(index - s.args);
}

std::string debugstatementtext(int index) {
  if (index < 0 || index > currentscript) return kUnreadable;
  const RunningScript& s = scriptslots[static_cast<size_t>(index)];
  std::string text = getscriptname(s.id) + " ";
  if (s.depth < 0 || std::abs(s.state) == stDone) return text;
  const std::vector<EnteredNode> nodes = enterednodes(index);
  // The root is shown by the script's name and the nodes inside it follow;
  // an outermost node that could not be read stands for what lies beyond.
  if (!nodes.back().node) text += std::string(kUnreadable) + " ";
  for (size_t i = nodes.size() - 1; i-- > 0;) text += nodetext(s, nodes[i]) + " ";
  return text;
}

std::vector<std::string> debugplotstringlines() {
  std::vector<std::string> lines;
  for (size_t id = 0; id < plotstrings.size(); ++id) {
    const std::string prefix = (num(static_cast<int64_t>(id)) + ": ").substr(0, kPlotPrefixChars);
    bool first = true;
    const auto add = [&](const std::string& piece) {
      lines.push_back((first ? prefix : std::string(kPlotPrefixChars, ' ')) + piece);
      first = false;
    };
    const std::string& text = plotstrings[id].s;
    size_t start = 0;
    do {
      const size_t brk = text.find('\n', start);
      const std::string part = text.substr(start, brk == std::string::npos ? std::string::npos : brk - start);
      if (part.empty()) add("");
      for (size_t at = 0; at < part.size(); at += kPlotPieceChars) add(part.substr(at, kPlotPieceChars));
      start = brk == std::string::npos ? text.size() + 1 : brk + 1;
    } while (start <= text.size());
  }
  return lines;
}

std::string debuginstancestate(int index) {
  const RunningScript& s = scriptslots[static_cast<size_t>(index)];
  if (s.state < 0) return "Suspended";
  if (s.state == stWait) {
    std::string text = getcommandname(s.value);
    const int id = s.value;
    if (id == cmdWait || id == cmdWaitForHero || id == cmdWaitForNpc || id == cmdWaitForKey ||
        id == cmdWaitForScanCode)
      text += "(" + num(s.waitarg) + ")";
    return text;
  }
  if (index < currentscript) {
    const int32_t* node = checkednode(s, s.ptr);
    if (node && s.argn >= argcount(node)) {
      if (node[0] == kindCall) return "Called #" + num(index + 1);
      if (node[0] == kindCommand && node[1] == cmdRunScriptById) return "Called #" + num(index + 1) + " by ID";
    }
  }
  return "";
}

void savetopnode() {
  if (currentscript < 0) return;
  RunningScript& s = topscript();
  const int32_t* node = checkednode(s, s.ptr);
  if (!node) return;
  s.kind = node[0];
  s.value = node[1];
  s.argc = argcount(node);
}
