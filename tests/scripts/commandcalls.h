// Scripts that hand one built-in command its arguments from globals and keep
// its value, so that a test calls a command with any arguments, including
// the extremes no literal in a compiled script could carry as an expression.
#pragma once
#include <vector>

#include "scriptassembler.h"

// A command with the number of arguments its node carries.
struct CommandForm {
  int id = 0;
  int argc = 0;
};

// Globals the calls use: the value, then the arguments. High enough to stay
// clear of the globals a built game's own scripts use.
constexpr int kCallResultGlobal = 4000;
constexpr int kCallFirstArgGlobal = 4001;
// Script kFirstCallScript + i calls forms[i].
constexpr int kFirstCallScript = 200;

// One script per form: the command's node with argc arguments, globals
// kCallFirstArgGlobal.. in order, its value stored in kCallResultGlobal.
std::vector<ScriptDef> commandcallscripts(const std::vector<CommandForm>& forms);

// Calls the form of command `id` whose argument count is args.size(), from
// a game holding commandcallscripts(forms): the scripts of the tick run (and
// the requests they leave) until the call's script has ended. The command's
// value; a form the list lacks fails the test.
int callcommand(const std::vector<CommandForm>& forms, int id, const std::vector<int>& args);
