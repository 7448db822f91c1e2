/*
 * Builds one small script per command form and runs the matching one to its end, with arguments
 * and result passed through globals. The position in forms ties the two steps together, so both
 * need the same list in the same order.
 */
#include "commandcalls.h"

#include <gtest/gtest.h>

#include "scripts/scriptslots.h"
#include "scripttest.h"
#include "world/gamestate.h"

std::vector<ScriptDef> commandcallscripts(const std::vector<CommandForm>& forms) {
  std::vector<ScriptDef> defs;
  for (size_t i = 0; i < forms.size(); ++i) {
    std::vector<ScriptNode> args;
    for (int a = 0; a < forms[i].argc; ++a) args.push_back(sc::global(kCallFirstArgGlobal + a));
    defs.push_back(mainscript({sc::setvar(sc::gvar(kCallResultGlobal), sc::cmd(forms[i].id, std::move(args)))}, 0, 0,
                              kFirstCallScript + static_cast<int>(i)));
  }
  return defs;
}

int callcommand(const std::vector<CommandForm>& forms, int id, const std::vector<int>& args) {
  constexpr int kTickBound = 20;
  constexpr int kUnset = -12345;
  for (size_t i = 0; i < forms.size(); ++i) {
    if (forms[i].id != id || forms[i].argc != static_cast<int>(args.size())) continue;
    for (size_t a = 0; a < args.size(); ++a) globals[kCallFirstArgGlobal + a] = args[a];
    // A script that ends without storing a value leaves -12345 for the caller's comparison.
    globals[kCallResultGlobal] = kUnset;
    // Starting one slot above the current top lets the loop below end when this call is done,
    // whatever waits underneath.
    const int slot = currentscript + 1;
    EXPECT_EQ(startscript(kFirstCallScript + static_cast<int>(i), slot, 0, "test", 0), 1);
    for (int tick = 0; tick < kTickBound && currentscript >= slot; ++tick) scripttick();
    EXPECT_LT(currentscript, slot) << "command " << id << " still runs";
    return globals[kCallResultGlobal];
  }
  ADD_FAILURE() << "no form of command " << id << " with " << args.size() << " arguments";
  return 0;
}
