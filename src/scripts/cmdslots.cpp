// Commands of single inventory slots, the number written in a plot string,
// and pausing and resuming every script timer.
#include <span>
#include <string>

#include "base/utils.h"
#include "scripts/commandframe.h"
#include "scripts/plotstrings.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptslots.h"
#include "scripts/validators.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/tags.h"

namespace {

// Script commands check the slot number first, and a bad one ends the command with its result
// untouched. Readers then take the item or count from the slot's inventory entry, while writers
// change the entry and finish in refreshslot so that slot text and item tags follow it. The table
// at the end ties each command to its handler.
constexpr int kEmptySlotItem = -1;
constexpr int kPaused = -1;

InventoryEntry& slot(int n) { return inventoryslots[static_cast<size_t>(n)]; }

void emptyslot(InventoryEntry& e) { e.used = e.id = e.num = 0; }

// What every change of a slot ends with, whether or not the change was made.
void refreshslot(int n) {
  inventoryslottext(n);
  updateitemtags();
}

void getslotitem(const CommandCall& cmd) {
  if (!valid_item_slot(cmd.arg(0))) return;
  const InventoryEntry& e = slot(cmd.arg(0));
  // An emptied slot has id 0, so used decides here, not id.
  cmd.result = e.used ? e.id : kEmptySlotItem;
}

void setslotitem(const CommandCall& cmd) {
  if (!valid_item_slot(cmd.arg(0))) return;
  InventoryEntry& e = slot(cmd.arg(0));
  if (cmd.arg(1) == kEmptySlotItem) {
    emptyslot(e);
  } else if (valid_item(cmd.arg(1))) {
    e.id = cmd.arg(1);
    // A count already there carries over: 5 of one item become 5 of the new one, while an emptied
    // slot, with num 0, starts at 1.
    if (e.num < 1) e.num = 1;
    e.used = -1;
  }
  refreshslot(cmd.arg(0));
}

void getslotcount(const CommandCall& cmd) {
  if (!valid_item_slot(cmd.arg(0))) return;
  const InventoryEntry& e = slot(cmd.arg(0));
  cmd.result = e.used ? e.num : 0;
}

void setslotcount(const CommandCall& cmd) {
  if (!valid_item_slot(cmd.arg(0))) return;
  InventoryEntry& e = slot(cmd.arg(0));
  // Zero empties the slot before the bounds check, which accepts only 1 to kMaxStack.
  if (cmd.arg(1) == 0) {
    emptyslot(e);
  } else if (check_arg_bounds(cmd.arg(1), 1, kMaxStack, "count", "", 1)) {
    if (e.used)
      e.num = cmd.arg(1);
    else
      Scripterr("set item count in slot: can't set count for empty slot " + std::to_string(cmd.arg(0)), errBadArgument);
  }
  refreshslot(cmd.arg(0));
}

void numberfromstring(const CommandCall& cmd) {
  if (valid_plotstr(cmd.arg(0))) cmd.result = texttoint(plotstr(cmd.arg(0)).s, cmd.arg(1));
}

void settimerpause(int pause) {
  // Overwrites each timer's pause value, so suspends do not nest: one resume undoes two.
  for (ScriptTimer& t : scripttimers) t.pause = pause;
}
void suspendtimers(const CommandCall&) { settimerpause(kPaused); }
void resumetimers(const CommandCall&) { settimerpause(0); }

constexpr CommandRow commands[] = {
    {cmdGetSlotItem, "cmd440", 1, getslotitem},
    {cmdSetSlotItem, "cmd441", 2, setslotitem},
    {cmdGetSlotCount, "cmd442", 1, getslotcount},
    {cmdSetSlotCount, "cmd443", 2, setslotcount},
    {cmdNumberFromString, "numberfromstring", 2, numberfromstring},
    {cmdSuspendTimers, "suspendtimers", 0, suspendtimers},
    {cmdResumeTimers, "resumetimers", 0, resumetimers},
};

}  // namespace

// The span stays valid after the return because the table has static storage.
std::span<const CommandRow> slotcommands() { return commands; }
