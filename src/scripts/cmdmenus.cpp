// Menu commands: scripts open, walk, change and close the menus on the map's
// menu stack and their items, named by handles that are never reused. Each
// handle is looked up afresh, so a closed menu or a deleted item is reported
// instead of used; a failed check ends the command with no other effect.
#include "gamedata/general.h"
#include "menus/itemscreen.h"
#include "menus/menudefinitions.h"
#include "menus/menustack.h"
#include "scripts/commandframe.h"
#include "scripts/plotstrings.h"
#include "scripts/scriptslots.h"
#include "scripts/validators.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"

namespace {

// The answer of a look-up that finds no menu or item.
constexpr int kNoHandle = 0;
// Menu ids of push_menu: the main menu, and an empty menu made at run time.
constexpr int kMainMenuId = 0, kEmptyMenuId = -1;
// The argument of selectedmenuitem that names the top menu.
constexpr int kTopMenuArg = -1;

size_t at(int n) { return static_cast<size_t>(n); }
// A script's flag argument (any non-zero value is true) as a -1/0 flag.
int flag(int value) { return value != 0 ? -1 : 0; }

MenuDefinition& menuat(int slot) { return openmenus[at(slot)]; }
MenuCursorState& stateat(int slot) { return openmenustates[at(slot)]; }

// The slot of the open menu with that handle, after the menu handle check
// (which shows the slot: -1 for a handle of no open menu); -1 when it failed.
int checkedmenu(int handle) {
  const int slot = menu_slot_by_handle(handle);
  return valid_menu_handle(slot) ? slot : -1;
}

// An item of an open menu, found by its handle and checked: first its
// menu's slot as a menu handle, then its index within that menu.
struct ItemRef {
  int slot = -1, index = -1;
  bool ok = false;
  MenuDefinition& menu() const { return menuat(slot); }
  MenuItemDefinition& item() const { return *menuat(slot).items[at(index)]; }
};

ItemRef checkeditem(int handle) {
  ItemRef ref;
  ref.index = locate_menu_item_handle(handle, ref.slot);
  ref.ok = valid_menu_item_handle(ref.slot, ref.index);
  return ref;
}

bool checkedmenuid(int id) { return check_arg_bounds(id, 0, gen[genMaxMenu], "menu ID", "", 1) != 0; }

void relayout(int slot) { stateat(slot).need_update = -1; }

int handleofslot(int slot) { return slot >= 0 && slot <= topmenuindex ? menuat(slot).handle : kNoHandle; }

void itemsmenu(const CommandCall&) {
  // The screen's answer replaces any text box request of this tick: leaving
  // it without a box (0) drops a box that showtextbox asked for before.
  postrequest(RequestKind::textbox, inventoryscreen());
}

void mainmenu(const CommandCall&) { push_menu(kMainMenuId, 0); }

void openmenu(const CommandCall& cmd) {
  if (!checkedmenuid(cmd.arg(0))) return;
  cmd.result = push_menu(cmd.arg(0), flag(cmd.arg(1)));
}

void readmenuint(const CommandCall& cmd) {
  const int slot = checkedmenu(cmd.arg(0));
  if (slot < 0) return;
  cmd.result = read_menu_int(menuat(slot), cmd.arg(1));
}

void writemenuint(const CommandCall& cmd) {
  const int slot = checkedmenu(cmd.arg(0));
  if (slot < 0) return;
  write_menu_int(menuat(slot), cmd.arg(1), cmd.arg(2));
}

void readmenuitemint(const CommandCall& cmd) {
  const ItemRef ref = checkeditem(cmd.arg(0));
  if (!ref.ok) return;
  cmd.result = read_menu_item_int(ref.item(), cmd.arg(1));
}

void writemenuitemint(const CommandCall& cmd) {
  const ItemRef ref = checkeditem(cmd.arg(0));
  if (!ref.ok) return;
  write_menu_item_int(ref.item(), cmd.arg(1), cmd.arg(2));
}

void createmenu(const CommandCall& cmd) {
  cmd.result = push_menu(kEmptyMenuId, 0);
  // The map keeps running under a menu a script made.
  menuat(topmenuindex).allow_gameplay = -1;
}

void closemenu(const CommandCall& cmd) {
  int slot = checkedmenu(cmd.arg(0));
  if (slot < 0) return;
  remove_menu(slot);
}

void topmenu(const CommandCall& cmd) { cmd.result = handleofslot(topmenuindex); }

void bringmenuforward(const CommandCall& cmd) {
  const int slot = checkedmenu(cmd.arg(0));
  if (slot < 0) return;
  bring_menu_forward(slot);
}

void addmenuitem(const CommandCall& cmd) {
  const int slot = checkedmenu(cmd.arg(0));
  if (slot < 0) return;
  MenuDefinition& menu = menuat(slot);
  const int index = new_menu_item(menu, "", 0, 0);
  cmd.result = next_menu_item_handle(menu.items[at(index)]->handle);
  relayout(slot);
}

void deletemenuitem(const CommandCall& cmd) {
  const ItemRef ref = checkeditem(cmd.arg(0));
  if (!ref.ok) return;
  delete_menu_item_at(ref.menu(), ref.index);
  relayout(ref.slot);
}

void getmenuitemcaption(const CommandCall& cmd) {
  const ItemRef ref = checkeditem(cmd.arg(0));
  if (!ref.ok || !valid_plotstr(cmd.arg(1))) return;
  // The shown caption expands its text codes without limit; as every plot
  // string, the copy is held to the bound.
  setplotstrtext(cmd.arg(1), menu_item_label(ref.item(), ref.menu()));
}

void setmenuitemcaption(const CommandCall& cmd) {
  const ItemRef ref = checkeditem(cmd.arg(0));
  if (!ref.ok || !valid_plotstr(cmd.arg(1))) return;
  ref.item().caption = plotstr(cmd.arg(1)).s;
}

void bottommenu(const CommandCall& cmd) { cmd.result = handleofslot(0); }

void previousmenu(const CommandCall& cmd) {
  const int slot = checkedmenu(cmd.arg(0));
  if (slot < 0) return;
  cmd.result = handleofslot(slot - 1);
}

void nextmenu(const CommandCall& cmd) {
  const int slot = checkedmenu(cmd.arg(0));
  if (slot < 0) return;
  cmd.result = handleofslot(slot + 1);
}

void menuitembyslot(const CommandCall& cmd) {
  const int slot = checkedmenu(cmd.arg(0));
  if (slot < 0) return;
  cmd.result = menu_item_handle_at(slot, cmd.arg(1), flag(cmd.arg(2)));
}

// The item `step` places from the given one in its menu, 0 past either end.
void steppeditem(const CommandCall& cmd, int step) {
  const ItemRef ref = checkeditem(cmd.arg(0));
  if (!ref.ok) return;
  cmd.result = menu_item_handle_at(ref.slot, ref.index + step, flag(cmd.arg(1)));
}

void previousmenuitem(const CommandCall& cmd) { steppeditem(cmd, -1); }
void nextmenuitem(const CommandCall& cmd) { steppeditem(cmd, 1); }

void selectedmenuitem(const CommandCall& cmd) {
  int slot = topmenuindex;
  if (cmd.arg(0) != kTopMenuArg) {
    slot = checkedmenu(cmd.arg(0));
    if (slot < 0) return;
  }
  if (slot < 0) return;  // -1 with no menu open
  cmd.result = menu_item_handle_at(slot, stateat(slot).pt, -1);
}

void selectmenuitem(const CommandCall& cmd) {
  const ItemRef ref = checkeditem(cmd.arg(0));
  if (!ref.ok) return;
  stateat(ref.slot).pt = ref.index;
  relayout(ref.slot);
}

void parentmenu(const CommandCall& cmd) {
  const ItemRef ref = checkeditem(cmd.arg(0));
  if (!ref.ok) return;
  cmd.result = ref.menu().handle;
}

void getmenuid(const CommandCall& cmd) {
  const int slot = checkedmenu(cmd.arg(0));
  if (slot < 0) return;
  cmd.result = menuat(slot).record;
}

void swapmenuitems(const CommandCall& cmd) {
  // Both are checked, each reporting its own failure.
  const ItemRef a = checkeditem(cmd.arg(0));
  const ItemRef b = checkeditem(cmd.arg(1));
  if (!a.ok || !b.ok) return;
  exchange_menu_items(a.menu(), a.index, b.menu(), b.index);
  relayout(a.slot);
  relayout(b.slot);
}

void findmenuitemcaption(const CommandCall& cmd) {
  if (!valid_plotstr(cmd.arg(1))) return;
  const int slot = menu_slot_by_handle(cmd.arg(0));
  // After the item named by argument 3 in this menu; from the start when it
  // is 0 or names no item of the menu.
  const int after = cmd.arg(3) == 0 ? -1 : menu_item_index_by_handle(cmd.arg(3), slot);
  if (!valid_menu_handle(slot)) return;
  // A search that starts after the last item fails the item check.
  const int start = after + 1;
  if (!valid_menu_item_handle(slot, start)) return;
  const int index = menu_item_index_by_caption(slot, plotstr(cmd.arg(1)).s, start, flag(cmd.arg(2)));
  if (index >= 0) cmd.result = menu_item_handle_at(slot, index, 0);
}

void findmenuid(const CommandCall& cmd) {
  if (!checkedmenuid(cmd.arg(0))) return;
  cmd.result = handleofslot(menu_slot_by_id(cmd.arg(0)));
}

void menuisopen(const CommandCall& cmd) { cmd.result = menu_slot_by_handle(cmd.arg(0)) >= 0 ? 1 : 0; }

void menuitemslot(const CommandCall& cmd) {
  const ItemRef ref = checkeditem(cmd.arg(0));
  if (!ref.ok) return;
  cmd.result = ref.index;
}

void usemenuitem(const CommandCall& cmd) {
  const ItemRef ref = checkeditem(cmd.arg(0));
  if (!ref.ok) return;
  // A copy: the item's action may close its menu and free the item. As a
  // script's use it acts also when disabled, and neither sets its tags nor
  // closes its menu.
  const MenuItemDefinition item = ref.item();
  perform_menu_item(item, 0);
}

constexpr CommandRow commands[] = {
    {cmdItemsMenu, "itemsmenu", 0, itemsmenu},
    {cmdMainMenu, "mainmenu", 0, mainmenu},
    {cmdOpenMenu, "openmenu", 2, openmenu},
    {cmdReadMenuInt, "readmenuint", 2, readmenuint},
    {cmdWriteMenuInt, "writemenuint", 3, writemenuint},
    {cmdReadMenuItemInt, "readmenuitemint", 2, readmenuitemint},
    {cmdWriteMenuItemInt, "writemenuitemint", 3, writemenuitemint},
    {cmdCreateMenu, "createmenu", 0, createmenu},
    {cmdCloseMenu, "closemenu", 1, closemenu},
    {cmdTopMenu, "topmenu", 0, topmenu},
    {cmdBringMenuForward, "bringmenuforward", 1, bringmenuforward},
    {cmdAddMenuItem, "addmenuitem", 1, addmenuitem},
    {cmdDeleteMenuItem, "deletemenuitem", 1, deletemenuitem},
    {cmdGetMenuItemCaption, "getmenuitemcaption", 2, getmenuitemcaption},
    {cmdSetMenuItemCaption, "setmenuitemcaption", 2, setmenuitemcaption},
    {cmdBottomMenu, "bottommenu", 0, bottommenu},
    {cmdPreviousMenu, "previousmenu", 1, previousmenu},
    {cmdNextMenu, "nextmenu", 1, nextmenu},
    {cmdMenuItemBySlot, "menuitembyslot", 3, menuitembyslot},
    {cmdPreviousMenuItem, "previousmenuitem", 2, previousmenuitem},
    {cmdNextMenuItem, "nextmenuitem", 2, nextmenuitem},
    {cmdSelectedMenuItem, "selectedmenuitem", 1, selectedmenuitem},
    {cmdSelectMenuItem, "selectmenuitem", 1, selectmenuitem},
    {cmdParentMenu, "parentmenu", 1, parentmenu},
    {cmdGetMenuId, "getmenuid", 1, getmenuid},
    {cmdSwapMenuItems, "swapmenuitems", 2, swapmenuitems},
    {cmdFindMenuItemCaption, "findmenuitemcaption", 4, findmenuitemcaption},
    {cmdFindMenuId, "findmenuid", 1, findmenuid},
    {cmdMenuIsOpen, "menuisopen", 1, menuisopen},
    {cmdMenuItemSlot, "menuitemslot", 1, menuitemslot},
    {cmdUseMenuItem, "usemenuitem", 1, usemenuitem},
};

}  // namespace

std::span<const CommandRow> menucommands() { return commands; }
