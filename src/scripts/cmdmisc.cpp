// Commands of their own: the no-operation command, the death script, the
// global variables and starting a script by its id.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "scripts/interpreter.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"

namespace {

bool globalinrange(int id) { return id >= 0 && id < globalcount && id < static_cast<int>(globals.size()); }

void noop() { Scripterr("encountered clean noop", errDiagnostic); }

void setdeathscript() { gen[genGameoverScript] = std::max(arg(0), 0); }

void readglobal() {
  const int id = arg(0);
  if (!globalinrange(id)) {
    Scripterr("readglobal: Cannot read global " + std::to_string(id) + ". Out of range", errScript);
    return;
  }
  scriptresult = globals[static_cast<size_t>(id)];
}

void writeglobal() {
  const int id = arg(0);
  if (!globalinrange(id)) {
    Scripterr("writeglobal: Cannot write global " + std::to_string(id) + ". Out of range", errScript);
    return;
  }
  globals[static_cast<size_t>(id)] = arg(1);
}

// The arguments the command node carries; read before a new instance is
// started, which moves the current node to the new script.
int commandargcount() {
  if (!scriptnodeptr || scriptnodeptr[0] != kindCommand) return 0;
  return std::clamp(scriptnodeptr[2], 0, std::min(kMaxNodeArgs, static_cast<int>(scriptargs.size())));
}

// Arguments 1 onwards of the command become the new script's arguments 0, 1, ...
void runscriptbyid() {
  const int id = arg(0);
  const int count = commandargcount();
  std::array<int, kMaxNodeArgs> passed{};
  std::copy_n(scriptargs.begin(), count, passed.begin());
  if (startscript(id, currentscript + 1, 0, "indirect", 1) != 1) {
    Scripterr("run script by id failed loading " + std::to_string(id), errBadData);
    scriptresult = -1;
    return;
  }
  for (int i = 1; i < count; ++i) storescriptarg(i - 1, passed[static_cast<size_t>(i)]);
}

constexpr CommandEntry commands[] = {
    {0, noop},
    {74, setdeathscript},
    {114, readglobal},
    {115, writeglobal},
    {176, runscriptbyid},
};

}  // namespace

std::span<const CommandEntry> misccommands() { return commands; }
