/*
 * Builds script trees in memory and encodes them as script lumps for a test game. The sc functions
 * nest ScriptNode values, emit flattens the tree into words where a parent holds the offsets of
 * its children, and scriptstrings packs the text literals. encodescript joins header, code and
 * string table, and addscripts stores the result as entries inside one lump of the game.
 * usescriptgame comes last, when the game is fully built.
 */
#include "scriptassembler.h"

#include "builder_general.h"
#include "main/gameopen.h"
#include "base/files.h"

namespace {

// Node kinds, the first word of an emitted node; the flow ids below are the second word of nodes
// of kind kFlow.
constexpr int kNumber = 1, kFlow = 2, kGlobal = 3, kLocal = 4, kMath = 5, kCommand = 6, kCall = 7;
constexpr int kDo = 0, kReturn = 3, kIf = 4, kThen = 5, kElse = 6, kFor = 7, kWhile = 10, kBreak = 11,
              kContinue = 12, kExit = 13, kExitReturn = 14, kSwitch = 15;

ScriptNode two(int id, ScriptNode a, ScriptNode b) { return sc::math(id, {std::move(a), std::move(b)}); }

// Offsets of each literal in the string table.
std::vector<int> literaloffsets(const std::vector<std::string>& strings) {
  std::vector<int> offsets;
  int at = 0;
  for (const std::string& s : strings) {
    offsets.push_back(at);
    // One length word plus the bytes packed four to a word, rounded up: "hello" then "ab" start at
    // 0 and 3. This must agree with the layout scriptstrings writes.
    at += 1 + static_cast<int>((s.size() + 3) / 4);
  }
  return offsets;
}

// Appends a node with all below it and returns its offset in words from the start of the code. A
// leaf is kind and id; other nodes add an argument count and one offset per argument. Adding the
// numbers 2 and 3 gives 5 6 2 5 7 1 2 1 3, where 5 and 7 after the count are the offsets of the
// two number nodes.
int emit(const ScriptNode& n, std::vector<int>& code, const std::vector<int>& literals) {
  const int at = static_cast<int>(code.size());
  // A text literal is emitted as a number node holding its offset in the string table; an index
  // past the table gives 0.
  if (n.literal >= 0) {
    code.push_back(kNumber);
    code.push_back(n.literal < static_cast<int>(literals.size()) ? literals[static_cast<size_t>(n.literal)] : 0);
    return at;
  }
  code.push_back(n.kind);
  code.push_back(n.id);
  // A leaf has no count word, unlike a node with no arguments, which still writes a count of 0.
  if (n.leaf) return at;
  code.push_back(static_cast<int>(n.args.size()));
  // The slots are reserved before the children are emitted, so they stay together right after the
  // count.
  code.resize(code.size() + n.args.size(), 0);
  for (size_t i = 0; i < n.args.size(); ++i) {
    const int child = emit(n.args[i], code, literals);
    // The slot is reached by index because the recursion may have reallocated code.
    code[static_cast<size_t>(at) + 3 + i] = child;
  }
  return at;
}

void appendcodeword(Bytes& b, int value, int wordbytes) {
  if (wordbytes == 4)
    appendu32(b, static_cast<uint32_t>(value));
  else
    appendword(b, value);
}

}  // namespace

namespace sc {

ScriptNode num(int value) { return leafnode(kNumber, value); }
ScriptNode global(int id) { return leafnode(kGlobal, id); }
ScriptNode local(int index) { return leafnode(kLocal, index); }
ScriptNode gvar(int id) { return num(id); }
// Locals are numbered downwards from -1, so local 0 is -1 and local 2 is -3, which keeps them
// apart from global ids from 0 up.
ScriptNode lvar(int index) { return num(-(index + 1)); }
ScriptNode node(int kind, int id, std::vector<ScriptNode> args) {
  ScriptNode n;
  n.kind = kind;
  n.id = id;
  n.args = std::move(args);
  return n;
}
ScriptNode leafnode(int kind, int id) {
  ScriptNode n = node(kind, id);
  n.leaf = true;
  return n;
}

ScriptNode flow(int id, std::vector<ScriptNode> args) { return node(kFlow, id, std::move(args)); }
ScriptNode do_(std::vector<ScriptNode> statements) { return flow(kDo, std::move(statements)); }
ScriptNode then_(std::vector<ScriptNode> statements) { return flow(kThen, std::move(statements)); }
ScriptNode else_(std::vector<ScriptNode> statements) { return flow(kElse, std::move(statements)); }
ScriptNode if_(ScriptNode condition, std::vector<ScriptNode> then, std::vector<ScriptNode> otherwise) {
  // Both branches are emitted even when empty, so an if node has three arguments in every case.
  return flow(kIf, {std::move(condition), then_(std::move(then)), else_(std::move(otherwise))});
}
ScriptNode while_(ScriptNode condition, std::vector<ScriptNode> body) {
  return flow(kWhile, {std::move(condition), do_(std::move(body))});
}
ScriptNode for_(ScriptNode var, ScriptNode start, ScriptNode end, ScriptNode step, std::vector<ScriptNode> body) {
  return flow(kFor, {std::move(var), std::move(start), std::move(end), std::move(step), do_(std::move(body))});
}
ScriptNode switch_(ScriptNode value, std::vector<ScriptNode> parts) {
  // The tested value becomes argument 0 and the parts follow in their given order.
  parts.insert(parts.begin(), std::move(value));
  return flow(kSwitch, std::move(parts));
}
// The count travels as a number node, not in the id word.
ScriptNode break_(int count) { return flow(kBreak, {num(count)}); }
ScriptNode continue_(int count) { return flow(kContinue, {num(count)}); }
ScriptNode return_(ScriptNode value) { return flow(kReturn, {std::move(value)}); }
ScriptNode exit_() { return flow(kExit, {}); }
ScriptNode exitreturn_(ScriptNode value) { return flow(kExitReturn, {std::move(value)}); }

ScriptNode math(int id, std::vector<ScriptNode> args) { return node(kMath, id, std::move(args)); }
ScriptNode random(ScriptNode a, ScriptNode b) { return two(0, std::move(a), std::move(b)); }
ScriptNode exponent(ScriptNode a, ScriptNode b) { return two(1, std::move(a), std::move(b)); }
ScriptNode mod(ScriptNode a, ScriptNode b) { return two(2, std::move(a), std::move(b)); }
ScriptNode divide(ScriptNode a, ScriptNode b) { return two(3, std::move(a), std::move(b)); }
ScriptNode mul(ScriptNode a, ScriptNode b) { return two(4, std::move(a), std::move(b)); }
ScriptNode sub(ScriptNode a, ScriptNode b) { return two(5, std::move(a), std::move(b)); }
ScriptNode add(ScriptNode a, ScriptNode b) { return two(6, std::move(a), std::move(b)); }
ScriptNode eq(ScriptNode a, ScriptNode b) { return two(10, std::move(a), std::move(b)); }
ScriptNode lt(ScriptNode a, ScriptNode b) { return two(12, std::move(a), std::move(b)); }
ScriptNode setvar(ScriptNode var, ScriptNode value) { return two(16, std::move(var), std::move(value)); }
ScriptNode inc(ScriptNode var, ScriptNode by) { return two(17, std::move(var), std::move(by)); }
ScriptNode dec(ScriptNode var, ScriptNode by) { return two(18, std::move(var), std::move(by)); }
ScriptNode andand(ScriptNode a, ScriptNode b) { return two(20, std::move(a), std::move(b)); }
ScriptNode oror(ScriptNode a, ScriptNode b) { return two(21, std::move(a), std::move(b)); }

ScriptNode cmd(int id, std::vector<ScriptNode> args) { return node(kCommand, id, std::move(args)); }
ScriptNode call(int script, std::vector<ScriptNode> args) { return node(kCall, script, std::move(args)); }
ScriptNode str(int index) {
  ScriptNode n = num(0);
  // The 0 is not what gets written: emit looks at literal first and puts the table offset there.
  n.literal = index;
  return n;
}

}  // namespace sc

std::vector<int> scriptcode(const ScriptDef& def) {
  std::vector<int> code;
  emit(def.root, code, literaloffsets(def.strings));
  return code;
}

// Each literal is its byte length, then its characters with the first in the lowest byte: "hello"
// gives 5, 0x6c6c6568, 0x6f. An empty literal is a single 0.
std::vector<int> scriptstrings(const std::vector<std::string>& strings) {
  std::vector<int> words;
  for (const std::string& s : strings) {
    words.push_back(static_cast<int>(s.size()));
    for (size_t i = 0; i < s.size(); i += 4) {
      uint32_t w = 0;
      for (size_t k = 0; k < 4 && i + k < s.size(); ++k) w |= uint32_t{static_cast<uint8_t>(s[i + k])} << (8 * k);
      words.push_back(static_cast<int>(w));
    }
  }
  return words;
}

Bytes encodescript(const ScriptDef& def) {
  // Without a version field the words are 16-bit.
  const int version = def.headerbytes >= 8 ? def.version : 0;
  const int wordbytes = version >= 1 ? 4 : 2;
  std::vector<int> code = scriptcode(def);
  const std::vector<int> strings = scriptstrings(def.strings);
  // The table's position is in bytes from the start of the lump: a 12-byte header and 9 code words
  // of 4 bytes put it at 48. It is 0 when there are no strings.
  const int table = def.strings.empty() ? 0 : def.headerbytes + static_cast<int>(code.size()) * wordbytes;
  Bytes b;
  appendword(b, def.headerbytes);
  appendword(b, def.vars);
  // A field is written only if the header is long enough for it. The table position takes 16 bits
  // in a 10-byte header and 32 bits from 12 bytes up.
  if (def.headerbytes >= 6) appendword(b, def.args);
  if (def.headerbytes >= 8) appendword(b, def.version);
  if (def.headerbytes == 10) appendword(b, table);
  if (def.headerbytes >= 12) appendu32(b, static_cast<uint32_t>(table));
  // Brings the header to exactly the stated size, since the table position counts on the code
  // starting there.
  b.resize(static_cast<size_t>(def.headerbytes), 0);
  for (int w : code) appendcodeword(b, w, wordbytes);
  for (int w : strings) appendcodeword(b, w, wordbytes);
  return b;
}

// Header and code are taken as given and not compared, so a test can build a lump whose fields
// disagree with its content.
Bytes rawscriptlump(const std::vector<int>& header, const std::vector<int>& code, int wordbytes) {
  Bytes b;
  for (int h : header) appendword(b, h);
  for (int w : code) appendcodeword(b, w, wordbytes);
  return b;
}

void addscriptlump(GameBuilder& game, const std::string& name, const Bytes& data) {
  // The lump is itself an archive of entries. Nothing looks for an earlier entry of that name, so
  // adding a script twice leaves both in it.
  appendlumpentry(game.lump(game.lumpname(".zqp")), name, data);
}

void addscripts(GameBuilder& game, const std::vector<ScriptDef>& scripts) {
  for (const ScriptDef& s : scripts) {
    // The entry is named by the decimal id, so script 12 is stored as "12.zqx".
    addscriptlump(game, std::to_string(s.id) + ".zqx", encodescript(s));
    if (!s.name.empty()) addscriptnamerecord(game, s.id, s.name);
  }
}

std::string usescriptgame(const GameBuilder& game, const std::string& name) {
  const std::string folder = useasworkfolder(game, name);
  // Points to a freshly emptied folder before the scripts are unlumped, so no files of an earlier
  // game are found there.
  tempfolder = testfolder(name + "_tmp");
  unlumpscripts();
  return folder;
}
