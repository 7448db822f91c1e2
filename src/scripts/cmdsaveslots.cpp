// Commands that look into the save file: whether a slot holds a game,
// erasing a slot, and moving global variables between a slot and the
// running game. Scripts number the slots from 1.
#include <span>

#include "scripts/commandframe.h"
#include "world/gamestate.h"
#include "world/savegame.h"

namespace {

constexpr int kFirstScriptSlot = 1, kLastScriptSlot = 32;
constexpr int kLastGlobal = globalcount - 1;
constexpr int kAllGlobals = -1;   // as first: every global
constexpr int kOneStored = -1;    // as last: only the stored value of global first

bool scriptslot(int slot) { return slot >= kFirstScriptSlot && slot <= kLastScriptSlot; }

void saveslotused(const CommandCall& cmd) {
  if (scriptslot(cmd.arg(0)) && saveslotversion(savefilepath, cmd.arg(0) - 1) == kSaveVersion) cmd.result = 1;
}

void importglobals(const CommandCall& cmd) {
  if (!scriptslot(cmd.arg(0))) return;
  const int slot = cmd.arg(0) - 1;
  int first = cmd.arg(1), last = cmd.arg(2);
  if (first == kAllGlobals) {
    first = 0;
    last = kLastGlobal;
  }
  if (first < 0 || first > kLastGlobal) return;
  if (last == kOneStored) {
    // The stored value is the result; the game's own value stays.
    int& global = globals[static_cast<size_t>(first)];
    const int kept = global;
    readglobalsfromslot(slot, first, first);
    cmd.result = global;
    global = kept;
  } else if (last <= kLastGlobal && last >= first) {
    readglobalsfromslot(slot, first, last);
  }
}

void exportglobals(const CommandCall& cmd) {
  const int first = cmd.arg(1), last = cmd.arg(2);
  if (!scriptslot(cmd.arg(0)) || first < 0 || last > kLastGlobal || last < first) return;
  writeglobalstoslot(cmd.arg(0) - 1, first, last);
}

void deletesave(const CommandCall& cmd) {
  if (scriptslot(cmd.arg(0))) erasesaveslot(cmd.arg(0) - 1);
}

constexpr CommandRow commands[] = {
    {cmdSaveSlotUsed, "saveslotused", 1, saveslotused},
    {cmdImportGlobals, "importglobals", 3, importglobals},
    {cmdExportGlobals, "exportglobals", 3, exportglobals},
    {cmdDeleteSave, "deletesave", 1, deletesave},
};

}  // namespace

std::span<const CommandRow> saveslotcommands() { return commands; }
