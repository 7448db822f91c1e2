/*
 * Tests command arguments against inclusive ranges and reports the ones that fail. Each valid_*
 * function picks the bounds and the wording, check answers good values at once, and
 * check_arg_bounds builds and sends the message for bad ones. Checks on a part of something first
 * check the whole it belongs to.
 */
#include "scripts/validators.h"

#include "base/debuglog.h"
#include "gamedata/general.h"
#include "gamedata/savepacking.h"
#include "menus/menustack.h"
#include "scripts/commandframe.h"
#include "scripts/commandnames.h"
#include "scripts/scripterrors.h"
#include "world/gamestate.h"

namespace {
constexpr int kLastPartySlot = 40;
constexpr int kLastFormationSlot = 7;

// A value in range is answered before any text for a report is made.
bool check(int value, int minimum, int maximum, const char* what) {
  if (value >= minimum && value <= maximum) return true;
  // The empty context lets check_arg_bounds put in the name of the running command.
  return check_arg_bounds(value, minimum, maximum, what, "", 1) != 0;
}
}  // namespace

int check_arg_bounds(int value, int minimum, int maximum, const std::string& what,
                     const std::string& context, int scripterror) {
  if (value >= minimum && value <= maximum) return -1;
  std::string where = context;
  // A context given by the caller wins over the command name.
  if (scripterror && where.empty() && currentcommand >= 0) where = getcommandname(currentcommand);
  const std::string message = where + ": invalid " + what + " " + std::to_string(value);
  if (scripterror)
    Scripterr(message, errBadArgument);
  else
    debug(message);
  return 0;
}

bool valid_item_slot(int slot) { return check(slot, 0, maxinventoryslot(), "item slot"); }
bool valid_item(int item) { return check(item, 0, gen[genMaxItem], "item ID"); }
bool valid_hero_party(int slot, int minimum) { return check(slot, minimum, kLastPartySlot, "hero party slot"); }
bool valid_menu_handle(int menu) { return check(menu, 0, topmenuindex, "menu handle"); }

bool valid_menu_item_handle(int menu, int item) {
  // This must come first, because the handle indexes openmenus below.
  if (!valid_menu_handle(menu)) return false;
  const int items = static_cast<int>(openmenus[static_cast<size_t>(menu)].itemlist.size());
  // A menu without items gives the range 0 to -1, which no handle passes.
  return check(item, 0, items - 1, "menu item handle");
}

bool valid_plotstr(int id) { return check(id, 0, plotstringcount - 1, "string ID"); }
bool valid_formation(int formation) { return check(formation, 0, gen[genMaxFormation], "formation ID"); }

bool valid_formation_slot(int formation, int slot) {
  if (!valid_formation(formation)) return false;
  return check(slot, 0, kLastFormationSlot, "formation slot");
}
