// Loaded scripts: the cache of compiled scripts by id in 256 buckets, trimmed
// by a use score, and the reloading of a running instance's script after it
// was evicted.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct RunningScript;
struct LoadedScript;

// One step of a plain subtree compiled to straight-line code (plaincode.h).
struct LoadedScript;

struct PlainOp {
  uint16_t op = 0;
  uint8_t math = 0;       // math id
  uint8_t ka = 0, kb = 0; // operand kinds
  int8_t argc = 0;
  int8_t lastnested = -1; // the operand that is the last nested node's value
  uint8_t then = 0;       // what follows a math step: push, drop or jump on 0
  int16_t depth = 0;      // below the subtree's own node
  int32_t a = 0, b = 0;   // operands (a constant's value, a variable's
                          // index), variable ids or jump targets
  int32_t node = 0;       // code offset of the math node
  int32_t target = 0;     // where a jump on 0 goes
  int32_t varid = 0;      // a stored variable's id
  uint8_t vk = 0;         // ... its kind and index in the globals or locals
  int32_t vi = 0;
  // A call step's script and how many of its arguments that script keeps as
  // locals, resolved while the cache holds it.
  LoadedScript* callee = nullptr;
  int32_t passed = 0;
};

// A script that compiled code calls, by id, and its cache entry.
struct WholeCallee {
  int id = 0;
  LoadedScript* target = nullptr;
};

// One loaded script. The cache owns it through its bucket chain.
struct LoadedScript {
  int id = 0;
  int refcount = 0;  // running instances that use it
  int totaluse = 0;  // starts and reloads of its instances
  int lastuse = 0;   // scriptuseclock at its last use
  std::vector<int32_t> code;
  // One entry per code word: NodeFlag bits, set on the words where nodes start.
  std::vector<uint8_t> nodeflags;
  int size = 0;      // code words
  int vars = 0;      // local variables, arguments included
  int args = 0;      // arguments, or kArgsNotGiven
  int strtable = 0;  // word index of the string table, 0 none
  int wordbytes = 4; // bytes per code word in the lump: 2 (format 0) or 4
  // Plain subtrees compiled on first use: per code word the start of its
  // compiled steps, kPlainNotCompiled or kPlainRefused; empty until needed.
  std::vector<int32_t> plainentry;
  std::vector<PlainOp> plaincode;
  // The whole script compiled, when it is made of plain statements and calls
  // only: the start of its steps (or kPlainNotCompiled, kPlainRefused) and
  // the scripts its calls name, resolved while the cache holds them all.
  int32_t wholeentry = -1;
  std::vector<WholeCallee> wholecallees;
  int wholeepoch = -1;     // scriptcacheepoch when wholeready was decided
  bool wholeready = false; // it and every script it may call are cached and compiled whole
  std::unique_ptr<LoadedScript> next;
  // The link that owns this script: its bucket head or the previous script's next.
  std::unique_ptr<LoadedScript>* backptr = nullptr;
};

// Bits of LoadedScript::nodeflags, worked out when the script is loaded.
enum NodeFlag : uint8_t {
  nodeStart = 1,      // a node whose words and argument offsets lie inside the code
  nodeLeafMath = 2,   // a math node without side effects on control flow whose
                      // arguments are all numbers, locals or valid globals
  nodePureMath = 4,   // the same, with arguments that are leaves or nodeLeafMath nodes
  nodeStraightBlock = 8,  // a block (do, then, else) of leaves, nodePureMath, nodePlainIf,
                          // nodePureLoop and nodePlainReturn statements, nested at most
                          // kPlainNesting deep
  nodePureLoop = 16,      // a while or for of such values around a nodeStraightBlock body,
                          // a for's counter being a variable id in range
  nodePlainIf = 32,       // an if of a plain value around two nodeStraightBlock blocks
  nodePlainArgs = 64,     // a command or script call of at most 33 arguments, each a
                          // number, local, valid global or nodePureMath node
  nodePlainReturn = 128,  // a return of a plain value, a statement of plain blocks
};
constexpr int kPlainNesting = 8;  // blocks inside a plain statement, bounding its evaluation

constexpr int kScriptCacheBuckets = 256;
constexpr int kScriptCacheWordBudget = 65536;  // also the largest script
constexpr int kScriptCacheMaxCount = 360;
constexpr int kScriptCacheTrimCount = 336;
constexpr int kArgsNotGiven = 999;

extern std::array<std::unique_ptr<LoadedScript>, kScriptCacheBuckets> scriptcachebuckets;
extern int scriptcachecount;
extern int scriptcachewords;
extern int scriptuseclock;
// Counts the scripts read into and freed from the cache: a pointer to a
// cached script taken under one count is valid while the count stays.
extern int scriptcacheepoch;

// The cached script of that id, else its lump read into the cache; null
// after a reported error.
LoadedScript* loadscript(int id);
// The cached script of that id, or null; loads nothing.
LoadedScript* findcachedscript(int id);
// Frees scripts, lowest use score first, until at most the (adjusted) budget
// of words and 336 scripts are held. Instances of an evicted script lose
// their pointers to it and reload it before they run again.
void evictscripts(int budget);
// Frees every cached script and zeroes the counters.
void emptyscriptcache();
// Reloads an instance's evicted script; with countuse a use is counted.
// A failed reload stops all scripts.
void touchscript(RunningScript& s, int countuse);
