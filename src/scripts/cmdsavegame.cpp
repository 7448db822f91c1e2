// Commands that save the game into a slot of the save file, tell the slot
// last chosen, and ask the tick loop to load a slot. Scripts number the
// slots from 1.
#include <span>

#include "scripts/commandframe.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"
#include "world/savegame.h"

namespace {

constexpr int kFirstScriptSlot = 1, kLastScriptSlot = 32;

bool scriptslot(int slot) { return slot >= kFirstScriptSlot && slot <= kLastScriptSlot; }

// A failed save is logged by the writer and leaves the file as it was.
void saveinslot(const CommandCall& cmd) {
  if (scriptslot(cmd.arg(0))) writesaveslot(cmd.arg(0) - 1, party);
}

void lastsaveslot(const CommandCall& cmd) { cmd.result = recentsaveslot; }

// The load resets the scripts, so the waiting script does not come back;
// when the tick loop finds the slot no longer loadable, the wait ends.
void loadfromslot(const CommandCall& cmd) {
  const int slot = cmd.arg(0);
  if (!scriptslot(slot) || saveslotversion(savefilepath, slot - 1) != kSaveVersion) return;
  postrequest(RequestKind::load, slot - 1);
  cmd.wait(slot);
}

constexpr CommandRow commands[] = {
    {cmdSaveInSlot, "saveinslot", 1, saveinslot},
    {cmdLastSaveSlot, "lastsaveslot", 0, lastsaveslot},
    {cmdLoadFromSlot, "loadfromslot", 1, loadfromslot},
};

}  // namespace

std::span<const CommandRow> savegamecommands() { return commands; }
