// Shared pieces of the script tests: a fixture with a fresh game state and
// the debug log in a folder of its own, games built with the script
// assembler, and running scripts to their end.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamebuilder.h"
#include "scriptassembler.h"

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The test's own name, for its folders.
  std::string testname() const;
  // Builds a game holding the scripts (and whatever `extra` adds) and opens it.
  void usescripts(const std::vector<ScriptDef>& scripts, void (*extra)(GameBuilder&) = nullptr);
  void usegame(const GameBuilder& game);
  // Starts script id (not triggered) and runs ticks until no instance is
  // left or `ticks` ran; the ticks that ran.
  int runscript(int id, int ticks = 20);
  // Runs ticks until no instance is left, at most `ticks`.
  int runticks(int ticks);
  // The debug log written since SetUp.
  std::string log() const;
  bool logged(const std::string& text) const { return log().find(text) != std::string::npos; }
  // The script-error lines ("Scripterr(...") the log gained past its first
  // `logsize` bytes.
  std::vector<std::string> scripterrorssince(size_t logsize) const;
  int g(int id) const;

 private:
  std::string logdir_;
};

// One tick of the scripts as the tick loop runs it: the runner, then the
// requests the scripts left for the map loop.
void scripttick();

// Number nodes of the values, in order.
std::vector<ScriptNode> nums(const std::vector<int>& values);

// One script that holds `statements` in a do block, as script 1 with `vars` locals.
ScriptDef mainscript(std::vector<ScriptNode> statements, int vars = 0, int args = 0, int id = 1);
