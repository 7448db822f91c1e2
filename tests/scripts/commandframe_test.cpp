// The command rows the chain is built from: one per command id, each named
// as the built-in name table names its id, each built command reached once;
// and what the chain does with an id no set has and with one whose command
// is still to be built.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripttest.h"
#include "world/gamestate.h"

namespace {

using namespace sc;

// The ids no command set has.
bool unowned(int id) { return id == 14 || id == 36 || id == 149 || id == 156; }

TEST(CommandRows, MatchTheNameTableAndGiveEachIdOneCommand) {
  std::array<int, kCommandIdLimit> rows{}, built{};
  for (const CommandRow* row : commandrows()) {
    ASSERT_GE(row->id, 0);
    ASSERT_LT(row->id, kCommandIdLimit);
    SCOPED_TRACE(row->id);
    const std::string table = builtincommandname(row->id);
    EXPECT_EQ(row->name, table.empty() ? "cmd" + std::to_string(row->id) : table);
    EXPECT_GE(row->argc, 0);
    EXPECT_LE(row->argc, scriptargcount);
    // The row's set owns its id, so the chain carries the id out with it.
    EXPECT_EQ(commandrow(row->id), row) << "the chain carries out another row, or none";
    ++rows[static_cast<size_t>(row->id)];
    if (row->run) ++built[static_cast<size_t>(row->id)];
  }
  for (int id = 0; id < kCommandIdLimit; ++id) {
    EXPECT_LE(built[static_cast<size_t>(id)], 1) << "id " << id << " has two commands";
    EXPECT_EQ(rows[static_cast<size_t>(id)], unowned(id) ? 0 : 1) << "rows of id " << id;
  }
}

class CommandChain : public ScriptTest {};

TEST_F(CommandChain, AnIdNoSetHasDoesNothingAndGivesZero) {
  const std::vector<int> ids = {14, 36, 149, 156, kCommandIdLimit, 100000, -1};
  std::vector<ScriptNode> body;
  for (size_t i = 0; i < ids.size(); ++i)
    body.push_back(setvar(gvar(static_cast<int>(i)), cmd(ids[i], {num(7), num(8)})));
  body.push_back(setvar(gvar(20), num(1)));
  usescripts({mainscript(body)});
  for (size_t i = 0; i < ids.size(); ++i) globals[i] = 99;
  runscript(1);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(g(static_cast<int>(i)), 0) << ids[i];
  EXPECT_EQ(g(20), 1) << "the script goes on";
  EXPECT_FALSE(logged("not built yet")) << log();
  EXPECT_FALSE(logged("Scripterr")) << log();
}

TEST_F(CommandChain, EveryRowHasItsCommand) {
  for (const CommandRow* row : commandrows()) EXPECT_TRUE(row->run) << row->name;
}

}  // namespace
