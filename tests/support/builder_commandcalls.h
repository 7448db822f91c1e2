// Scripts that each call one built-in command with arguments taken from
// globals, so that a test builds one game and calls its commands with any
// values: the call script of a command gives it globals kCallArgGlobal ..
// kCallArgGlobal + argc - 1 and keeps its value in global kCallResultGlobal.
#pragma once
#include <vector>

#include "scriptassembler.h"

constexpr int kCallResultGlobal = 0, kCallArgGlobal = 1;

// The script id of a command's call script.
int commandcallid(int command);
// The call script of a command of argc arguments.
ScriptDef commandcallscript(int command, int argc);
// Starts the command's call script with these arguments and runs ticks of
// the scripts until no instance is left (at most `ticks`); the command's
// value, or kCallUnset when the script did not store one.
constexpr int kCallUnset = -123456789;
int runcommandcall(int command, const std::vector<int>& args, int ticks = 20);
