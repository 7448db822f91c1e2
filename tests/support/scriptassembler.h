// Script assembler: script trees written in C++ and encoded byte by byte as
// the compiled-script lump lays them out (header, code words, string table),
// then packed into a game's ".zqp" with "plotscr.lst" names and trigger
// tables. Independent of the player's loader, so tests check the loader and
// interpreter against an outside picture of the format.
#pragma once
#include <string>
#include <vector>

#include "gamebuilder.h"

// One node of a script tree.
struct ScriptNode {
  int kind = 0;
  int id = 0;
  std::vector<ScriptNode> args;
  bool leaf = false;     // numbers and variables carry no argument count
  int literal = -1;      // a string literal: a number node holding its table offset
};

namespace sc {

// Leaves.
ScriptNode num(int value);
ScriptNode global(int id);
ScriptNode local(int index);
// Variable ids for setvar, inc, dec and for: a global, or a local.
ScriptNode gvar(int id);
ScriptNode lvar(int index);
// Any node, for malformed trees: kind, id and arguments.
ScriptNode node(int kind, int id, std::vector<ScriptNode> args = {});
ScriptNode leafnode(int kind, int id);

// Flow.
ScriptNode flow(int id, std::vector<ScriptNode> args);
ScriptNode do_(std::vector<ScriptNode> statements);
ScriptNode then_(std::vector<ScriptNode> statements);
ScriptNode else_(std::vector<ScriptNode> statements);
ScriptNode if_(ScriptNode condition, std::vector<ScriptNode> then, std::vector<ScriptNode> otherwise = {});
ScriptNode while_(ScriptNode condition, std::vector<ScriptNode> body);
ScriptNode for_(ScriptNode var, ScriptNode start, ScriptNode end, ScriptNode step, std::vector<ScriptNode> body);
// switch (value) followed by case values and blocks in order.
ScriptNode switch_(ScriptNode value, std::vector<ScriptNode> parts);
ScriptNode break_(int count = 1);
ScriptNode continue_(int count = 1);
ScriptNode return_(ScriptNode value);
ScriptNode exit_();
ScriptNode exitreturn_(ScriptNode value);

// Math.
ScriptNode math(int id, std::vector<ScriptNode> args);
ScriptNode random(ScriptNode a, ScriptNode b);
ScriptNode exponent(ScriptNode a, ScriptNode b);
ScriptNode mod(ScriptNode a, ScriptNode b);
ScriptNode divide(ScriptNode a, ScriptNode b);
ScriptNode mul(ScriptNode a, ScriptNode b);
ScriptNode sub(ScriptNode a, ScriptNode b);
ScriptNode add(ScriptNode a, ScriptNode b);
ScriptNode eq(ScriptNode a, ScriptNode b);
ScriptNode lt(ScriptNode a, ScriptNode b);
ScriptNode setvar(ScriptNode var, ScriptNode value);
ScriptNode inc(ScriptNode var, ScriptNode by);
ScriptNode dec(ScriptNode var, ScriptNode by);
ScriptNode andand(ScriptNode a, ScriptNode b);
ScriptNode oror(ScriptNode a, ScriptNode b);

// Built-in commands and script calls.
ScriptNode cmd(int id, std::vector<ScriptNode> args = {});
ScriptNode call(int script, std::vector<ScriptNode> args = {});
// The table offset of string literal `index` of the script, as a number.
ScriptNode str(int index);

}  // namespace sc

// A script to encode.
struct ScriptDef {
  int id = 1;
  std::string name;        // listed in "plotscr.lst" when not empty
  int vars = 0;            // locals, arguments included
  int args = 0;
  int version = 1;         // 0: 16-bit code words, 1 and 2: 32-bit
  // 4 to 12; fields the header length leaves out are not written (below 8
  // there is no version: 16-bit code words).
  int headerbytes = 12;
  ScriptNode root;
  std::vector<std::string> strings;
};

// The code words of a tree: the root at word 0, each node followed by its
// arguments. String literals become their table offsets.
std::vector<int> scriptcode(const ScriptDef& def);
// The string table words: per text a byte length, then four characters a word.
std::vector<int> scriptstrings(const std::vector<std::string>& strings);
// The whole lump.
Bytes encodescript(const ScriptDef& def);
// A lump from raw parts: header words (16-bit each, as given), then code
// words of wordbytes (2 or 4) each.
Bytes rawscriptlump(const std::vector<int>& header, const std::vector<int>& code, int wordbytes);

// Adds lumps to the game's ".zqp" (an archive of per-script lumps).
void addscriptlump(GameBuilder& game, const std::string& name, const Bytes& data);
// Encodes the scripts into the ".zqp" as "<id>.zqx" and names them in "plotscr.lst".
void addscripts(GameBuilder& game, const std::vector<ScriptDef>& scripts);
// Writes the game as the work folder `name` and unlumps its scripts into a
// fresh temporary folder, as opening the game does. Returns the work folder.
std::string usescriptgame(const GameBuilder& game, const std::string& name);
