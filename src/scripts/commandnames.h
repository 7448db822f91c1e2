// Names of command ids, for error texts and the debugger: the built-in
// table, replaced by the game's own "commands.bin" where it names an id.
#pragma once
#include <string>

constexpr int kBuiltinCommandNames = 438;  // ids 0..437

// The name of a command id: "commands.bin" first, then the built-in table,
// else "cmd" + id. Answers are cached per game.
std::string getcommandname(int id);
// The built-in name of id, "" when the table has none.
const char* builtincommandname(int id);
