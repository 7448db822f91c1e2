/*
 * Turns a script's lump into a LoadedScript, or reports an error and gives null. readscriptlump
 * finds the file, reads the header, whose length tells which fields are present, bounds the sizes
 * taken from it and reads the code words. checkscripttree then walks the node tree from word 0,
 * refusing nodes that leave the code or contain themselves. The same walk flags the plain
 * subtrees, arguments before the nodes that hold them, as flagmath and flagflow judge a node by
 * the flags already set on its arguments.
 */
#include "scripts/scriptloader.h"

#include <algorithm>
#include <new>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/files.h"
#include "gamedata/binsize.h"
#include "scripts/interpreter.h"
#include "scripts/scripterrors.h"
#include "world/gamestate.h"

namespace {

constexpr int kMinScriptFileBytes = 10;
constexpr int kMinHeaderBytes = 4;
constexpr int kMaxLocals = 256;
constexpr int kMaxScriptVersion = 2;
constexpr int kRootNodeWords = 3;

std::string num(int64_t n) { return std::to_string(n); }

bool isleafkind(int kind) { return kind == kindNumber || kind == kindGlobal || kind == kindLocal; }
bool knownkind(int kind) { return kind >= kindNumber && kind <= kindCall; }

// The argument count a flow node of that id must have, -1 for any.
int flowshape(int id) {
  switch (id) {
    case flowIf: return 3;
    case flowWhile: return 2;
    case flowFor: return 5;
    case flowBreak:
    case flowContinue:
    case flowReturn:
    case flowExitReturn: return 1;
    case flowExit: return 0;
    default: return -1;
  }
}

// What is wrong with the words of the node at off itself, "" when nothing.
std::string nodeproblem(const LoadedScript& sc, int off) {
  // Kind and operand are tested before the count word is read, since a leaf has only two words and
  // may end the code.
  const int32_t* code = sc.code.data();
  if (off < 0 || off + 1 >= sc.size) return "node outside the code";
  const int kind = code[off];
  // A node no kind names would run as whatever the interpreter makes of it.
  if (!knownkind(kind)) return "unknown node kind " + num(kind);
  if (isleafkind(kind)) {
    if (kind == kindLocal && (code[off + 1] < 0 || code[off + 1] >= sc.vars))
      return "local variable " + num(code[off + 1]) + " of " + num(sc.vars);
    return "";
  }
  if (off + 2 >= sc.size) return "argument count outside the code";
  const int argc = code[off + 2];
  // The sum is taken in 64 bits: a count near the int32 limit would overflow an int and could slip
  // through the test.
  if (argc < 0 || int64_t{off} + 3 + argc > sc.size) return "argument count " + num(argc) + " runs past the code";
  if ((kind == kindMath || kind == kindCommand) && argc > scriptargcount) return num(argc) + " arguments";
  if (kind == kindFlow) {
    const int id = code[off + 1];
    const int want = flowshape(id);
    if (want >= 0 && argc != want) return "flow " + num(id) + " with " + num(argc) + " arguments";
    if (id == flowSwitch && argc < 2) return "switch with " + num(argc) + " arguments";
  }
  return "";
}

bool isleafvalue(const LoadedScript& sc, int off) {
  const int kind = sc.code[static_cast<size_t>(off)];
  if (kind == kindNumber || kind == kindLocal) return true;
  // A global with an id out of range does not get the script refused; it only keeps the nodes
  // around it from being flagged plain.
  const int id = sc.code[static_cast<size_t>(off) + 1];
  return kind == kindGlobal && id >= 0 && id < globalcount;
}

// Math nodes the interpreter may evaluate in one go: no short-circuit.
bool straightmath(int id) { return (id >= mathRandom && id <= mathNot) || id == mathXor2; }

uint8_t flagsof(const LoadedScript& sc, int off) { return sc.nodeflags[static_cast<size_t>(off)]; }

// A value the interpreter may compute in one go: a leaf or pure math.
bool plainvalue(const LoadedScript& sc, int off) { return isleafvalue(sc, off) || (flagsof(sc, off) & nodePureMath); }

// Flow ids that run their arguments as a block and are looked at only at its end.
bool blockid(int id) { return id == flowDo || id == 1 || id == 2 || id == flowThen || id == flowElse; }

// Ids below 0 name locals, -1 being local 0: with 3 locals, -3 gives index 2 and passes, -4 gives
// 3 and fails. The 64-bit id lets the lowest int32 be negated without overflow.
bool isvariable(const LoadedScript& sc, int off) {
  if (sc.code[static_cast<size_t>(off)] != kindNumber) return false;
  const int64_t id = sc.code[static_cast<size_t>(off) + 1];
  return (id >= 0 && id < globalcount) || (id < 0 && -id - 1 < sc.vars);
}

// A statement of a plain block: a plain value, a plain if or a plain loop.
bool plainstatement(const LoadedScript& sc, int off) {
  return plainvalue(sc, off) || (flagsof(sc, off) & (nodePlainIf | nodePureLoop | nodePlainReturn));
}

// Blocks nested in the plain statements, per code word: a plain block holds
// statements at most kPlainNesting blocks deep, so that evaluating one in
// one go stays within a bounded depth.
using Nesting = std::vector<uint8_t>;

// Relies on the arguments being flagged already, and on nodeproblem having fixed the argument
// counts of if, while, for and return, so that the args read here exist. Only blocks add a nesting
// level; an if or loop passes on the level of its deepest block.
void flagflow(LoadedScript& sc, int off, Nesting& nesting) {
  const int32_t* code = sc.code.data();
  const int id = code[off + 1], argc = code[off + 2];
  const int32_t* args = code + off + 3;
  uint8_t& flags = sc.nodeflags[static_cast<size_t>(off)];
  auto inner = [&](int arg) { return nesting[static_cast<size_t>(arg)]; };
  if (blockid(id)) {
    bool plain = true;
    int deepest = 0;
    for (int i = 0; i < argc && plain; ++i) {
      plain = plainstatement(sc, args[i]);
      deepest = std::max<int>(deepest, inner(args[i]));
    }
    // A block of values gets level 1, a block holding an if around that one level 2, and so on up
    // to 8. A block whose statements already reach level 8 gets no flag, so the ifs, loops and
    // blocks around it get none either.
    if (plain && deepest < kPlainNesting) {
      flags |= nodeStraightBlock;
      nesting[static_cast<size_t>(off)] = static_cast<uint8_t>(deepest + 1);
    }
  } else if (id == flowIf) {
    if (plainvalue(sc, args[0]) && (flagsof(sc, args[1]) & nodeStraightBlock) &&
        (flagsof(sc, args[2]) & nodeStraightBlock)) {
      flags |= nodePlainIf;
      nesting[static_cast<size_t>(off)] = std::max(inner(args[1]), inner(args[2]));
    }
  } else if (id == flowReturn) {
    if (plainvalue(sc, args[0])) flags |= nodePlainReturn;
  } else if (id == flowWhile) {
    if (plainvalue(sc, args[0]) && (flagsof(sc, args[1]) & nodeStraightBlock)) {
      flags |= nodePureLoop;
      nesting[static_cast<size_t>(off)] = inner(args[1]);
    }
  } else if (id == flowFor) {
    if (isvariable(sc, args[0]) && plainvalue(sc, args[1]) && plainvalue(sc, args[2]) && plainvalue(sc, args[3]) &&
        (flagsof(sc, args[4]) & nodeStraightBlock)) {
      flags |= nodePureLoop;
      nesting[static_cast<size_t>(off)] = inner(args[4]);
    }
  }
}

void flagmath(LoadedScript& sc, int off, Nesting& nesting) {
  const int32_t* code = sc.code.data();
  if (code[off] == kindFlow) return flagflow(sc, off, nesting);
  if ((code[off] == kindCommand || code[off] == kindCall) && code[off + 2] <= scriptargcount) {
    bool plain = true;
    for (int i = 0; i < code[off + 2] && plain; ++i) plain = plainvalue(sc, code[off + 3 + i]);
    if (plain) sc.nodeflags[static_cast<size_t>(off)] |= nodePlainArgs;
    return;
  }
  if (code[off] != kindMath || !straightmath(code[off + 1])) return;
  // Pure math is at most two math nodes deep. In ((a + b) * c) - d with leaves a to d, a + b gets
  // both flags, the product only nodePureMath because one argument is not a leaf, and the
  // difference neither, as the product is not nodeLeafMath.
  bool leaves = true, pure = true;
  for (int i = 0; i < code[off + 2]; ++i) {
    const int arg = code[off + 3 + i];
    if (isleafvalue(sc, arg)) continue;
    leaves = false;
    if (!(sc.nodeflags[static_cast<size_t>(arg)] & nodeLeafMath)) pure = false;
  }
  if (leaves) sc.nodeflags[static_cast<size_t>(off)] |= nodeLeafMath;
  if (pure) sc.nodeflags[static_cast<size_t>(off)] |= nodePureMath;
}

LoadedScript* refuse(int id, const std::string& why) {
  Scripterr("script " + num(id) + " " + why, errBadData);
  return nullptr;
}

}  // namespace

std::string checkscripttree(LoadedScript& sc) {
  if (sc.size < kRootNodeWords) return "holds no root node";
  sc.nodeflags.assign(static_cast<size_t>(sc.size), 0);
  // Open nodes are on the current path, so meeting one again is a cycle; a closed one is shared by
  // several parents and is not walked twice.
  enum : uint8_t { unseen = 0, open = 1, closed = 2 };
  std::vector<uint8_t> mark(static_cast<size_t>(sc.size), unseen);
  struct Visit {
    int off;
    int next;  // next argument to visit; -1 before the node itself is checked
  };
  // An explicit stack, so that deep nesting in a file costs heap memory and not call depth.
  std::vector<Visit> path{{0, -1}};
  Nesting nesting(static_cast<size_t>(sc.size), 0);
  const int32_t* code = sc.code.data();
  while (!path.empty()) {
    Visit& v = path.back();
    if (v.next < 0) {
      std::string problem = nodeproblem(sc, v.off);
      if (!problem.empty()) return "is corrupt (node at word " + num(v.off) + ": " + problem + ")";
      mark[static_cast<size_t>(v.off)] = open;
      sc.nodeflags[static_cast<size_t>(v.off)] |= nodeStart;
      v.next = 0;
    }
    const int argc = isleafkind(code[v.off]) ? 0 : code[v.off + 2];
    if (v.next < argc) {
      // next moves on before the push, which may reallocate path and leave v dangling; nothing may
      // use v after the push in this pass.
      const int child = code[v.off + 3 + v.next++];
      if (child < 0 || child >= sc.size)
        return "is corrupt (node at word " + num(v.off) + ": argument at word " + num(child) + ")";
      if (mark[static_cast<size_t>(child)] == open)
        return "is corrupt (node at word " + num(v.off) + " contains itself)";
      if (mark[static_cast<size_t>(child)] == unseen) path.push_back({child, -1});
      continue;
    }
    // The arguments are all closed and flagged by now, which flagmath relies on.
    mark[static_cast<size_t>(v.off)] = closed;
    flagmath(sc, v.off, nesting);
    path.pop_back();
  }
  return "";
}

// The first of the three that exists wins, so a file in tempfolder hides the one in the work
// folder. Empty when there is none.
std::string scriptlumppath(int id) {
  const std::string n = std::to_string(id);
  for (const std::string& path : {tempfolder + n + ".zqz", tempfolder + n + ".zqx", workfolderlump(n + ".zqx")})
    if (filepresent(path)) return path;
  return "";
}

std::unique_ptr<LoadedScript> readscriptlump(int id) {
  const std::string path = scriptlumppath(id);
  if (path.empty()) {
    Scripterr("script id " + num(id) + " does not exist", errBadData);
    return nullptr;
  }
  FileHandle f = openforread(path);
  // A file that would not open gets -1, fails the same length test and is reported as 0 bytes.
  const int64_t length = f ? filelength(f.get()) : -1;
  if (length < kMinScriptFileBytes) {
    Scripterr("script " + num(id) + " corrupt (" + num(std::max<int64_t>(length, 0)) + " bytes)", errBadData);
    return nullptr;
  }
  ByteReader head = ByteReader::overfile(f.get(), 0, std::min<int64_t>(length, 12));
  const int h = head.s16();
  // As h may not exceed length, a header of 12 or more has all 12 bytes of its fields in head.
  if (h < kMinHeaderBytes || h > length) {
    refuse(id, "is corrupt (header length " + num(h) + ")");
    return nullptr;
  }
  auto sc = std::make_unique<LoadedScript>();
  sc->id = id;
  sc->vars = std::clamp(head.s16(), 0, kMaxLocals);
  // Read whatever h is, to move head on to the next field; in a header shorter than 6 these bytes
  // are no argument count, and kArgsNotGiven is stored instead.
  const int args = head.s16();
  sc->args = h >= 6 ? std::clamp(args, 0, sc->vars) : kArgsNotGiven;
  const int versionword = head.s16();
  const int version = h >= 8 ? versionword : 0;
  if (version > kMaxScriptVersion) {
    refuse(id, "is in an unsupported format");
    return nullptr;
  }
  const int wordsize = version >= 1 ? 4 : 2;
  int64_t strpos = 0;
  if (h >= 12)
    strpos = head.s32();
  else if (h == 10)
    strpos = head.s16();
  const int64_t size = (length - h) / wordsize;
  if (size > kScriptCacheWordBudget) {
    // One word too many gives 6553700 / 65536 = 100, less 99 is 1%, so the message does not show
    // 0%.
    Scripterr("Script " + num(id) + " exceeds maximum size by " + num(size * 100 / kScriptCacheWordBudget - 99) + "%",
              errBadData);
    return nullptr;
  }
  // Turns a byte offset from the file's start into a word index into code: with h 12 and 4-byte
  // words, 412 gives 100. An offset of 0 means no table.
  const int64_t strindex = strpos != 0 ? (strpos - h) / wordsize : 0;
  if (strindex < 0 || strindex > size) {
    Scripterr("Script " + num(id) + " corrupt; bad string table offset", errBadData);
    return nullptr;
  }
  sc->size = static_cast<int>(size);
  sc->strtable = static_cast<int>(strindex);
  sc->wordbytes = wordsize;
  try {
    sc->code.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    Scripterr("Could not allocate memory to load script", errBadData);
    return nullptr;
  }
  ByteReader body = ByteReader::overfile(f.get(), h, size * wordsize);
  for (int32_t& w : sc->code) w = wordsize == 4 ? body.s32() : body.s16();
  // One test after the loop covers all the words, before checkscripttree works on them.
  if (!body.ok()) {
    refuse(id, "could not be read: " + body.fault());
    return nullptr;
  }
  const std::string problem = checkscripttree(*sc);
  if (!problem.empty()) {
    refuse(id, problem);
    return nullptr;
  }
  return sc;
}
