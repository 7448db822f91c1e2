/*
 * Builds a one-line script for a command and runs it. Arguments travel in through globals and the
 * result comes back through another global, so one installed script serves any values.
 */
#include "builder_commandcalls.h"

#include <cstddef>

#include "scripts/scriptrunner.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"
#include "world/maprequests.h"

namespace {
// Call scripts take ids above the ones tests give their own scripts.
constexpr int kFirstCallScript = 1000;
}  // namespace

int commandcallid(int command) { return kFirstCallScript + command; }

ScriptDef commandcallscript(int command, int argc) {
  using namespace sc;
  std::vector<ScriptNode> args;
  for (int i = 0; i < argc; ++i) args.push_back(global(kCallArgGlobal + i));
  ScriptDef def;
  def.id = commandcallid(command);
  def.root = do_({setvar(gvar(kCallResultGlobal), cmd(command, std::move(args)))});
  return def;
}

int runcommandcall(int command, const std::vector<int>& args, int ticks) {
  for (size_t i = 0; i < args.size(); ++i) globals[kCallArgGlobal + i] = args[i];
  globals[kCallResultGlobal] = kCallUnset;
  // Any start result but 1 means nothing ran.
  if (startscript(commandcallid(command), currentscript + 1, 0, "call", 0) != 1) return kCallUnset;
  // Stops early once currentscript drops below 0; a longer script is cut off at the tick limit.
  for (int t = 0; t < ticks && currentscript >= 0; ++t) {
    tickscripts();
    runmaprequests();
  }
  return globals[kCallResultGlobal];
}
