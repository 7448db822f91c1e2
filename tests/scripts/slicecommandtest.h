// A fixture for the slice commands: the script slice layers made for each
// test, statements run as a script to their end, and the script errors
// that run reported.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "builder_slices.h"
#include "scripttest.h"

class SliceCommandTest : public ScriptTest {
 protected:
  // Runs the statements as script 1 of a fresh game (with what `extra`
  // adds) to their end; the script errors they reported are kept for
  // reports().
  void run(std::vector<ScriptNode> statements, void (*extra)(GameBuilder&) = nullptr) {
    usescripts({mainscript(std::move(statements))}, extra);
    const size_t before = log().size();
    runscript(1);
    reports_ = scripterrorssince(before);
  }
  // One command's value.
  int value(int id, const std::vector<int>& args) {
    run({sc::setvar(sc::gvar(0), sc::cmd(id, nums(args)))});
    return g(0);
  }
  const std::vector<std::string>& reports() const { return reports_; }
  std::vector<std::string> only(const std::string& report) const { return {report}; }
  std::vector<std::string> none() const { return {}; }

  ScriptSliceLayers layers_;

 private:
  std::vector<std::string> reports_;
};
