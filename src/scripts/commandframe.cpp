#include "scripts/commandframe.h"

#include <array>
#include <bitset>
#include <iterator>

#include "base/debuglog.h"
#include "scripts/commandnames.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"

int currentcommand = -1;

namespace {

// A command set of the chain: the groups of commands it carries out, and
// the ids it may own (an entry outside them is left to the sets after it).
struct CommandSet {
  const char* name;
  std::span<const CommandRow> (*const* groups)();
  int groupcount;
  int firstid = 0, lastid = kCommandIdLimit - 1;
};

// The main set owns ids only within these.
constexpr int kMainSetFirstId = 11, kMainSetLastId = 438;

// The sets in the order the chain consults them. Each acts only on its own
// ids; the groups of every set are filled in as their commands are built.
constexpr std::span<const CommandRow> (*mainsetgroups[])() = {
    maploopcommands,
    menucommands,
    screenmaincommands,
    equipcommands,
    mapviewcommands,
    mapnpccommands,
    mapblockcommands,
    savegamecommands,
    mapstatecommands,
};
constexpr std::span<const CommandRow> (*npcsetgroups[])() = {
    npccommands,
};
constexpr std::span<const CommandRow> (*generalsetgroups[])() = {
    waitcommands,
    stringcommands,
    slotcommands,
    suspendcommands,
    timercommands,
    clockcommands,
    keycommands,
    misccommands,
    slicegeometrycommands,
    formationcommands,
    spritecommands,
    cameracommands,
    walkaboutcommands,
    soundcommands,
    palettecommands,
    partycommands,
    slicetreecommands,
    slicelookcommands,
    tagitemcommands,
    spellcommands,
    saveslotcommands,
    screengeneralcommands,
};
constexpr std::span<const CommandRow> (*positionsetgroups[])() = {
    npcpositioncommands,
    positioncommands,
    gendatacommands,
    mousecommands,
};
constexpr std::span<const CommandRow> (*herosetgroups[])() = {
    herostatcommands,
    herolevelcommands,
    screenherocommands,
};
constexpr CommandSet commandchain[] = {
    {"main", mainsetgroups, static_cast<int>(std::size(mainsetgroups)), kMainSetFirstId, kMainSetLastId},
    {"npc", npcsetgroups, static_cast<int>(std::size(npcsetgroups))},
    {"general", generalsetgroups, static_cast<int>(std::size(generalsetgroups))},
    {"positions", positionsetgroups, static_cast<int>(std::size(positionsetgroups))},
    {"hero", herosetgroups, static_cast<int>(std::size(herosetgroups))},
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

using CommandTable = std::array<const CommandRow*, kCommandIdLimit>;

// One entry per id: the row of the first set in the chain that owns it.
CommandTable buildtable() {
  CommandTable table{};
  for (const CommandSet& set : commandchain)
    for (int g = 0; g < set.groupcount; ++g)
      for (const CommandRow& row : set.groups[g]())
        if (owns(set, row.id) && !table[static_cast<size_t>(row.id)]) table[static_cast<size_t>(row.id)] = &row;
  return table;
}

// Built before main: the groups' rows are constants, there before any code runs.
const CommandTable commandtable = buildtable();

}  // namespace

const CommandRow* commandrow(int id) {
  return id >= 0 && id < kCommandIdLimit ? commandtable[static_cast<size_t>(id)] : nullptr;
}

bool commandexists(int id) {
  const CommandRow* row = commandrow(id);
  return row && row->run;
}

std::vector<const CommandRow*> commandrows() {
  std::vector<const CommandRow*> rows;
  for (const CommandSet& set : commandchain)
    for (int g = 0; g < set.groupcount; ++g)
      for (const CommandRow& row : set.groups[g]()) rows.push_back(&row);
  return rows;
}

void runcommand(int id, int argc, RunningScript& script) {
  scriptresult = 0;
  const CommandRow* row = commandrow(id);
  if (!row || !row->run) return;
  const int outer = currentcommand;
  currentcommand = id;
  row->run(CommandCall{scriptargs, argc, scriptresult, script});
  currentcommand = outer;
}

void CommandCall::wait(int waitarg) const {
  script.state = stWait;
  script.waitarg = waitarg;
}
