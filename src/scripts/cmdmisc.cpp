// Commands of their own: the no-operation command, the death script, the
// global variables and starting a script by its id.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"

namespace {

// Whether global `id` exists; when not, the command reports it in the words
// "<command>: Cannot <verb> global <id>. Out of range".
bool checkedglobal(int id, const char* command, const char* verb) {
  if (id >= 0 && id < globalcount && id < static_cast<int>(globals.size())) return true;
  Scripterr(std::string(command) + ": Cannot " + verb + " global " + std::to_string(id) + ". Out of range", errScript);
  return false;
}

void noop(const CommandCall&) { Scripterr("encountered clean noop", errDiagnostic); }

void setdeathscript(const CommandCall& cmd) { gen[genGameoverScript] = std::max(cmd.arg(0), 0); }

void readglobal(const CommandCall& cmd) {
  if (checkedglobal(cmd.arg(0), "readglobal", "read")) cmd.result = globals[static_cast<size_t>(cmd.arg(0))];
}

void writeglobal(const CommandCall& cmd) {
  if (checkedglobal(cmd.arg(0), "writeglobal", "write")) globals[static_cast<size_t>(cmd.arg(0))] = cmd.arg(1);
}

// Arguments 1 onwards of the command become the new script's arguments 0, 1, ...
void runscriptbyid(const CommandCall& cmd) {
  const int id = cmd.arg(0);
  const int count = std::min(cmd.argc, scriptargcount);
  std::array<int, scriptargcount> passed{};
  std::copy_n(cmd.args.begin(), count, passed.begin());
  if (startscript(id, currentscript + 1, 0, "indirect", 1) != 1) {
    Scripterr("run script by id failed loading " + std::to_string(id), errBadData);
    cmd.result = -1;
    return;
  }
  for (int i = 1; i < count; ++i) storescriptarg(i - 1, passed[static_cast<size_t>(i)]);
}

constexpr CommandRow commands[] = {
    {cmdNoop, "noop", 0, noop},
    {cmdSetDeathScript, "setdeathscript", 1, setdeathscript},
    {cmdReadGlobal, "readglobal", 1, readglobal},
    {cmdWriteGlobal, "writeglobal", 2, writeglobal},
    {cmdRunScriptById, "runscriptbyid", 1, runscriptbyid, kVariadic},
};

}  // namespace

std::span<const CommandRow> misccommands() { return commands; }
