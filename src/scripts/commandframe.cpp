#include "scripts/commandframe.h"

#include <array>
#include <iterator>

#include "scripts/scriptslots.h"

int currentcommand = -1;

namespace {

// A command set of the chain: the groups of commands it carries out, and
// the ids it may own (an entry outside them is left to the sets after it).
struct CommandSet {
  const char* name;
  std::span<const CommandEntry> (*const* groups)();
  int groupcount;
  int firstid = 0, lastid = kCommandIdLimit - 1;
};

// The main set owns ids only within these.
constexpr int kMainSetFirstId = 11, kMainSetLastId = 438;

// The sets in the order the chain consults them. Each acts only on its own
// ids; the groups of every set are filled in as their commands are built.
constexpr std::span<const CommandEntry> (*mainsetgroups[])() = {
    maploopcommands,
    menucommands,
    equipcommands,
    mapviewcommands,
    mapnpccommands,
};
constexpr std::span<const CommandEntry> (*generalsetgroups[])() = {
    waitcommands,
    stringcommands,
    slotcommands,
    suspendcommands,
    timercommands,
    clockcommands,
    keycommands,
    misccommands,
};
constexpr CommandSet commandchain[] = {
    {"main", mainsetgroups, static_cast<int>(std::size(mainsetgroups)), kMainSetFirstId, kMainSetLastId},
    {"npc", nullptr, 0},
    {"general", generalsetgroups, static_cast<int>(std::size(generalsetgroups))},
    {"positions", nullptr, 0},
    {"hero", nullptr, 0},
};

// Every set owns ids the table can hold, so an id a set owns needs no
// further check.
constexpr bool setboundsintable() {
  for (const CommandSet& set : commandchain)
    if (set.firstid < 0 || set.lastid >= kCommandIdLimit) return false;
  return true;
}
static_assert(setboundsintable());

bool owns(const CommandSet& set, int id) { return id >= set.firstid && id <= set.lastid; }

using CommandTable = std::array<CommandFn, kCommandIdLimit>;

// One entry per id: the command of the first set in the chain that owns it.
CommandTable buildtable() {
  CommandTable table{};
  for (const CommandSet& set : commandchain)
    for (int g = 0; g < set.groupcount; ++g)
      for (const CommandEntry& e : set.groups[g]())
        if (owns(set, e.id) && !table[static_cast<size_t>(e.id)]) table[static_cast<size_t>(e.id)] = e.run;
  return table;
}

const CommandTable& commandtable() {
  static const CommandTable table = buildtable();
  return table;
}

}  // namespace

bool commandexists(int id) { return id >= 0 && id < kCommandIdLimit && commandtable()[static_cast<size_t>(id)]; }

void runcommand(int id) {
  scriptresult = 0;
  if (id < 0 || id >= kCommandIdLimit) return;
  const CommandFn run = commandtable()[static_cast<size_t>(id)];
  // Stand-in: a command not built yet does nothing and gives 0 until the rest of the script commands are built
  if (!run) return;
  const int outer = currentcommand;
  currentcommand = id;
  run();
  currentcommand = outer;
}

void waitoncommand(int waitarg) {
  if (currentscript < 0) return;
  RunningScript& s = topscript();
  s.state = stWait;
  s.waitarg = waitarg;
}
