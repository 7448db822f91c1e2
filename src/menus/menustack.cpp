/*
 * Keeps the open menus in two parallel vectors and drives the top one. push_menu loads a
 * definition into a new slot, prepares its cursor state, recomputes the disabled flags and hands
 * out handles. top_menu_input moves the cursor, closes the menu on cancel, or passes a copy of the
 * selected item to perform_menu_item, then applies the item's tags and its wish to close. An
 * action can reorder or shrink the stack, so code that continues after one looks its menu up by
 * handle, not by slot or reference.
 */
#include "menus/menustack.h"

#include <algorithm>

#include "audio/music.h"
#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "menus/equipscreen.h"
#include "menus/heropicker.h"
#include "menus/herostatus.h"
#include "menus/itemscreen.h"
#include "menus/menudefinitions.h"
#include "menus/menudraw.h"
#include "menus/minimap.h"
#include "menus/partyorder.h"
#include "menus/saveslotpicker.h"
#include "menus/screentexts.h"
#include "menus/spellscreen.h"
#include "menus/titlescreen.h"
#include "world/currentmap.h"
#include "world/npcs.h"
#include "world/party.h"
#include "world/controls.h"
#include "world/maprequests.h"
#include "world/playstate.h"
#include "world/savegame.h"
#include "world/tags.h"
#include "world/textboxactions.h"
#include "world/textboxes.h"

int topmenuindex = -1;
int menuhandlecounter = 0, itemhandlecounter = 0;

int (*menustartscripthook)(int id, int scriptflag, const std::string& label, int kind) = nullptr;
void (*menuscriptarghook)(int argument, int value) = nullptr;
void (*menuscripterrorhook)(const std::string& message, int level) = nullptr;

void (*menufinishtextboxhook)() = finishtextbox;

namespace {

constexpr int kBadArgumentLevel = 4;
constexpr int kSaveSlots = 4;
constexpr int kMaxMusicVolume = 15;
constexpr int kScriptTriggerKind = 1;

// Item kinds and the special-screen subtypes that the stack acts on.
enum ItemKind { ikCaption = 0, ikSpecial = 1, ikMenu = 2, ikTextBox = 3, ikScript = 4 };
enum SpecialScreen {
  ssItems = 0,
  ssSpells = 1,
  ssStatus = 2,
  ssEquip = 3,
  ssOrder = 4,
  ssTeam = 5,
  ssOrderOrTeam = 6,
  ssMap = 7,
  ssSave = 8,
  ssLoad = 9,
  ssQuit = 10,
  ssVolume = 11,
  ssMapAlways = 12,
  ssSaveAlways = 13,
};
constexpr int kDisabledCaption = 1;  // kind 0, sub 1: a caption that is always disabled
// Modes of the party order menu.
constexpr int kOrderMode = 0, kTeamMode = 1;

size_t at(int slot) { return static_cast<size_t>(slot); }

void stackerror(const std::string& message) {
  if (menuscripterrorhook)
    menuscripterrorhook(message, kBadArgumentLevel);
  else
    debug(message);
}

// The vectors keep one slot even when no menu is open, so the test goes by topmenuindex and not by
// their size.
bool validslot(int slot) { return slot >= 0 && slot <= topmenuindex; }

bool hidden(const MenuItemDefinition& item) { return item.disabled && item.hide_if_disabled; }

bool pressed(int control) { return controls[at(control)] > 1; }

bool genbit(int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), genBits, bit) != 0; }

// Both arrays hold exactly `slots` slots (at least one); new slots start empty.
void sizestack(int slots) {
  // Resizing may move the elements, so a reference into either vector taken before this call must
  // not be used after it.
  const size_t n = static_cast<size_t>(std::max(slots, 1));
  openmenus.resize(n);
  openmenustates.resize(n);
}

// Gives -1 or 0, the form in which the flag is stored, so update_menu_item_flags can compare it
// with the old value. One failed tag check is enough to disable an item. The ssMap and ssSave
// items also need a nonzero map setting; ssMapAlways and ssSaveAlways skip that test.
int computeddisabled(const MenuItemDefinition& item) {
  bool off = !tagcheck(item.tag1, -1) || !tagcheck(item.tag2, -1);
  if (item.kind == ikCaption && item.sub == kDisabledCaption) off = true;
  if (item.kind == ikSpecial && item.sub == ssMap && gmapword(gmapMinimapAllowed) == 0) off = true;
  if (item.kind == ikSpecial && item.sub == ssSave && gmapword(gmapSaveAllowed) == 0) off = true;
  return off ? -1 : 0;
}

int indexinitems(const MenuDefinition& menu, const MenuItemDefinition* item) {
  for (size_t i = 0; i < menu.items.size(); ++i)
    if (menu.items[i] == item) return static_cast<int>(i);
  return -1;
}

// The selection after `items` was rebuilt: a selected item that became
// hidden gives way to the next shown one in stored order, else to the last
// shown item.
void keepselection(MenuDefinition& menu, MenuCursorState& state, const MenuItemDefinition* selected) {
  if (!selected || !hidden(*selected)) return;
  // The search follows itemlist because `items` keeps hidden entries at its end, where the
  // selected item no longer stands beside its stored neighbours.
  auto it = menu.itemlist.begin();
  while (it != menu.itemlist.end() && &*it != selected) ++it;
  if (it != menu.itemlist.end()) ++it;
  while (it != menu.itemlist.end() && hidden(*it)) ++it;
  // When no later item is shown, the count minus one is the last shown index, as shown items come
  // first in `items`. It is -1 when none is left.
  state.pt = it != menu.itemlist.end() ? indexinitems(menu, &*it) : visible_item_count(menu) - 1;
}

// The hero tags, the item tags and the NPC visibility after a screen may
// have changed the party or the inventory.
void refreshaftermenu() {
  updateherotags(party);
  updateitemtags();
  updatenpcvisibility();
}

void toggletag(int tag) {
  // Tags 0 and 1 and negative numbers are left alone.
  if (tag > 1) settag(tag, tagcheck(tag, 0) ? 0 : 1);
}

// Sets or clears tags as a chosen item asks.
void applyitemtags(const MenuItemDefinition& item) {
  // The order matters when both fields name the same tag: the toggle then works on the value just
  // set.
  settag(item.settag);
  toggletag(item.togtag);
}

// The mode of the party order menu that an Order, Team or Order-or-Team item opens.
int ordermenumode(int sub) {
  if (sub == ssOrderOrTeam) return genbit(genbitteammenu) ? kTeamMode : kOrderMode;
  return sub == ssTeam ? kTeamMode : kOrderMode;
}

// Carries out a special-screen item; false when it does not count as chosen.
bool performspecial(int sub, bool& refresh, int& textbox) {
  switch (sub) {
    case ssItems: {
      const int box = inventoryscreen();
      if (box > 0) {
        // remove_menu rewrites its argument and counts topmenuindex down itself, so it is given a
        // local copy. The box number goes back to perform_menu_item, which opens the box after
        // this menu has closed.
        int top = topmenuindex;
        remove_menu(top);
        textbox = box;
      }
      return true;
    }
    case ssSpells: {
      const int slot = heropicker(screentext(kTextWhoseSpells), false);
      // A negative slot means no hero was picked: the screen and the refresh are skipped, but the
      // item still counts as chosen.
      if (slot >= 0) {
        spellscreen(slot);
        refresh = true;
      }
      return true;
    }
    case ssStatus: {
      int slot = heropicker(screentext(kTextWhoseStatus), false);
      if (slot >= 0) {
        herostatusscreen(slot, party);
        refresh = true;
      }
      return true;
    }
    case ssEquip: {
      const int slot = heropicker(screentext(kTextEquipWhom), false);
      if (slot >= 0) {
        equipscreen(slot, party);
        refresh = true;
      }
      return true;
    }
    case ssOrder:
    case ssTeam:
    case ssOrderOrTeam:
      partyordermenu(ordermenumode(sub), party);
      refresh = true;
      return true;
    case ssMap:
    case ssMapAlways:
      minimapscreen(trail[0].x, trail[0].y);
      return true;
    case ssSave:
    case ssSaveAlways: {
      const int slot = saveslotpicker(0);
      // Slots 0 to 3 are accepted. Any other answer, such as -1, writes nothing.
      if (slot >= 0 && slot < kSaveSlots) writesaveslot(slot, party);
      return true;
    }
    case ssLoad: {
      const int slot = saveslotpicker(1);
      if (slot >= 0 && slot < kSaveSlots) {
        // The load is posted as a request and not carried out here; the menus close without
        // waiting for it.
        postrequest(RequestKind::load, slot);
        removeallmenus();
      }
      return true;
    }
    case ssQuit:
      restartsfx(gen[genAcceptSFX]);
      quitprompt();
      return true;
    // Returning false keeps the item's tags and its close flag from being applied when Use is
    // pressed on it.
    case ssVolume: return false;
    default: return true;
  }
}

void startitemscript(const MenuItemDefinition& item, int scriptflag) {
  if (!menustartscripthook) {
    debug("No script runner: menu item script " + std::to_string(item.sub) + " not started");
    return;
  }
  // The arguments are meant for the script just started, so none are passed unless the hook
  // answered 1.
  if (menustartscripthook(item.sub, scriptflag, "menuitem", kScriptTriggerKind) != 1) return;
  if (!menuscriptarghook) return;
  // If the menu now on top lets the game go on, the script gets a single argument, the item's
  // handle. Otherwise it gets the item's three extra values as arguments 0 to 2.
  if (validslot(topmenuindex) && openmenus[at(topmenuindex)].allow_gameplay) {
    menuscriptarghook(0, item.handle);
    return;
  }
  for (int i = 0; i < 3; ++i) menuscriptarghook(i, item.extra[at(i)]);
}

}  // namespace

int push_menu(int menuid, int allowduplicate) {
  // A negative id is never looked up, so pushing -1 makes a new menu each time. A menu found open
  // keeps its handle, cursor and items.
  if (menuid >= 0 && !allowduplicate) {
    const int open = menu_slot_by_id(menuid);
    if (open >= 0) {
      bring_menu_forward(open);
      return openmenus[at(topmenuindex)].handle;
    }
  }
  ++topmenuindex;
  if (static_cast<int>(openmenus.size()) <= topmenuindex) sizestack(topmenuindex + 1);
  MenuDefinition& menu = openmenus[at(topmenuindex)];
  MenuCursorState& state = openmenustates[at(topmenuindex)];
  // setup_menu_state only clamps pt and top, so they must start fresh or the new menu would
  // inherit an old cursor. It runs after the definition is filled, because it counts the visible
  // items.
  state = MenuCursorState{};
  if (menuid == -1)
    clear_menu_def(menu);
  else
    load_menu_def(menufiles, menu, menuid, false);
  setup_menu_state(state, menu);
  if (topmenuindex > 0) openmenustates[at(topmenuindex - 1)].active = 0;
  state.active = -1;
  update_menu_item_flags();
  // Handles come after the flag update, which may rebuild `items`, so they are numbered in the
  // rebuilt order.
  return assign_menu_handles(openmenus[at(topmenuindex)]);
}

void remove_menu(int& slot) {
  if (!validslot(slot)) {
    stackerror("remove_menu: invalid slot " + std::to_string(slot));
    return;
  }
  // Closing always takes the top slot, so the slots below stay contiguous and keep their order.
  bring_menu_forward(slot);
  if (textboxstate.showing && textboxstate.fully_shown && openmenus[at(topmenuindex)].advance_textbox) {
    // The after-actions may open menus above this one or move it, so its handle is noted first and
    // it is brought forward again afterwards.
    const int handle = openmenus[at(topmenuindex)].handle;
    if (menufinishtextboxhook) menufinishtextboxhook();
    // The box's after-actions may have closed this menu (or every menu).
    slot = menu_slot_by_handle(handle);
    if (slot < 0) return;
    bring_menu_forward(slot);
  }
  // Clearing is needed even though the stack shrinks: after the last menu closes the vectors are
  // not resized, and slot 0 would otherwise keep the old menu.
  clear_menu_def(openmenus[at(topmenuindex)]);
  openmenustates[at(topmenuindex)] = MenuCursorState{};
  --topmenuindex;
  if (topmenuindex >= 0) {
    sizestack(topmenuindex + 1);
    openmenustates[at(topmenuindex)].active = -1;
  }
}

void removeallmenus() {
  for (int slot = topmenuindex; slot >= 0; --slot) {
    // A closing menu's text box may close others: slots above the top are gone.
    int s = std::min(slot, topmenuindex);
    if (validslot(s)) remove_menu(s);
  }
}

void bring_menu_forward(int slot) {
  if (!validslot(slot)) {
    stackerror("bring_menu_forward: invalid slot " + std::to_string(slot));
    return;
  }
  openmenustates[at(topmenuindex)].active = 0;
  // Shifts the menus above the slot down by one. With A B C D open, slot 1 gives A C D B. The
  // states must be rotated in the same way, or menus and cursors would no longer match by index.
  // For the top slot nothing moves.
  std::rotate(openmenus.begin() + slot, openmenus.begin() + slot + 1, openmenus.begin() + topmenuindex + 1);
  std::rotate(openmenustates.begin() + slot, openmenustates.begin() + slot + 1,
              openmenustates.begin() + topmenuindex + 1);
  openmenustates[at(topmenuindex)].active = -1;
}

int gameplay_allowed_by_menus() {
  if (topmenuindex < 0) return -1;
  // The top menu alone decides here, whereas main_menu_may_open lets any open menu refuse.
  return openmenus[at(topmenuindex)].allow_gameplay;
}

int player_free_under_menus() {
  if (topmenuindex < 0 || !openmenus[at(topmenuindex)].suspend_player) return -1;
  return 0;
}

int main_menu_may_open() {
  for (int slot = 0; slot <= topmenuindex; ++slot) {
    const MenuDefinition& menu = openmenus[at(slot)];
    if (menu.record == 0 || menu.prevent_main_menu) return 0;
  }
  return -1;
}

void update_menu_item_flags() {
  for (int slot = 0; slot <= topmenuindex; ++slot) {
    MenuDefinition& menu = openmenus[at(slot)];
    MenuCursorState& state = openmenustates[at(slot)];
    bool changed = false;
    for (MenuItemDefinition* item : menu.items) {
      const int off = computeddisabled(*item);
      if (off != item->disabled) changed = true;
      item->disabled = off;
    }
    if (!changed) continue;
    const bool hasselection = state.pt >= 0 && state.pt < static_cast<int>(menu.items.size());
    // The item is remembered by pointer, because the rebuild can change which item the index pt
    // refers to. This relies on the rebuild leaving the items themselves in place.
    const MenuItemDefinition* selected = hasselection ? menu.items[at(state.pt)] : nullptr;
    rebuild_menu_items(menu);
    keepselection(menu, state, selected);
    state.need_update = -1;
  }
}

int menu_cursor_keys(MenuCursorState& state) {
  const int oldpt = state.pt, oldtop = state.top;
  // Up and Down wrap around at the ends, while Page Up and Page Down stop there. A page is size
  // rows, one less than are shown, so one row of the old page stays in view.
  if (pressed(ccUp)) state.pt = wraprange(state.pt, state.first, state.last, -1);
  if (pressed(ccDown)) state.pt = wraprange(state.pt, state.first, state.last, 1);
  if (keystatus(scPageUp) > 1) state.pt = std::max(state.pt - state.size, state.first);
  if (keystatus(scPageDown) > 1) state.pt = std::min(state.pt + state.size, state.last);
  if (keystatus(scHome) > 1) state.pt = state.first;
  if (keystatus(scEnd) > 1) state.pt = state.last;
  // Scrolls just far enough to keep the selection in view: with size 4, moving to pt 7 while top
  // is 0 raises top to 3, which shows rows 3 to 7.
  state.top = clampint(state.top, state.pt - state.size, state.pt);
  return state.pt != oldpt || state.top != oldtop ? -1 : 0;
}

void top_menu_input(Party&) {
  if (topmenuindex < 0) return;
  {
    const MenuDefinition& menu = openmenus[at(topmenuindex)];
    // last is -1 when the menu has no visible item, and then even the cancel control is ignored.
    if (menu.no_controls || openmenustates[at(topmenuindex)].last == -1) return;
  }
  const int handle = openmenus[at(topmenuindex)].handle;
  if (menu_cursor_keys(openmenustates[at(topmenuindex)])) restartsfx(gen[genCursorSFX]);

  if (pressed(ccCancel) && !openmenus[at(topmenuindex)].no_close) {
    // The control is zeroed so that code reading it later does not take the same press for itself.
    controls[ccCancel] = 0;
    refreshkeys();
    int top = topmenuindex;
    remove_menu(top);
    restartsfx(gen[genCancelSFX]);
    // Closing the menu may have run a text box's after-actions, so the party's state is worked out
    // again.
    partydead = partywipedout(party);
    refreshaftermenu();
    return;
  }

  const MenuDefinition& menu = openmenus[at(topmenuindex)];
  const int pt = openmenustates[at(topmenuindex)].pt;
  if (pt < 0 || pt >= static_cast<int>(menu.items.size())) return;
  // A copy: the item's action may close its menu and free the item.
  const MenuItemDefinition item = *menu.items[at(pt)];
  if (item.disabled) return;

  int chosen = 0;
  if (pressed(ccUse)) chosen = perform_menu_item(item, -1);
  // Left and Right act without Use and keep the volume within 0 to 15. The music level is set only
  // on a real change, so Right at 15 does nothing.
  if (item.kind == ikSpecial && item.sub == ssVolume) {
    const int before = musicvolume;
    if (pressed(ccLeft)) musicvolume = std::max(musicvolume - 1, 0);
    if (pressed(ccRight)) musicvolume = std::min(musicvolume + 1, kMaxMusicVolume);
    if (musicvolume != before) setmusiclevel(musicvolume);
  }
  if (!chosen) return;
  // Tags are applied after the action, from the copy, which stays valid even if the item's menu
  // has closed.
  applyitemtags(item);
  if (item.close_if_selected) {
    // An action that opened another menu has put it on top, so the handle is needed to close the
    // menu the item came from.
    int slot = menu_slot_by_handle(handle);
    remove_menu(slot);
    controls[ccUse] = 0;
    refreshkeys();
  }
}

int perform_menu_item(const MenuItemDefinition& item, int scriptflag) {
  // An item counts as chosen unless a case below says otherwise. The exceptions are the disabled
  // caption and the volume item; an unknown kind does nothing and still counts.
  int result = -1;
  bool refresh = false;
  bool openmenu = false;
  int menuid = 0;
  int textbox = 0;
  switch (item.kind) {
    case ikCaption:
      if (item.sub == kDisabledCaption) result = 0;
      break;
    case ikSpecial:
      if (!performspecial(item.sub, refresh, textbox)) result = 0;
      break;
    case ikMenu:
      openmenu = true;
      menuid = item.sub;
      break;
    case ikTextBox: textbox = item.sub; break;
    case ikScript: startitemscript(item, scriptflag); break;
    default: break;
  }
  // The tags are refreshed before a new menu is pushed, because push_menu decides from them which
  // items are disabled.
  if (refresh) refreshaftermenu();
  if (openmenu) push_menu(menuid, 0);
  if (textbox > 0) opentextbox(textbox);
  return result;
}

int menu_slot_by_id(int menuid) {
  for (int slot = topmenuindex; slot >= 0; --slot)
    if (openmenus[at(slot)].record == menuid) return slot;
  return -1;
}

int menu_slot_by_handle(int handle) {
  for (int slot = 0; slot <= topmenuindex; ++slot)
    if (openmenus[at(slot)].handle == handle) return slot;
  return -1;
}

int menu_item_index_by_handle(int handle, int slot) {
  if (!validslot(slot)) return -1;
  const MenuDefinition& menu = openmenus[at(slot)];
  for (size_t i = 0; i < menu.items.size(); ++i)
    if (menu.items[i]->handle == handle) return static_cast<int>(i);
  return -1;
}

int locate_menu_item_handle(int handle, int& slot) {
  for (int s = 0; s <= topmenuindex; ++s) {
    const int index = menu_item_index_by_handle(handle, s);
    if (index >= 0) {
      slot = s;
      return index;
    }
  }
  slot = -1;
  return -1;
}

int next_menu_item_handle(int& handle) {
  // Counting up first makes 1 the first handle, which leaves 0 free to mean no item.
  handle = ++itemhandlecounter;
  return handle;
}

int assign_menu_handles(MenuDefinition& menu) {
  // Menus and items have separate counters, so a menu and an item can share a number. The first
  // menu opened, with three items, gets handle 1 and its items get 1, 2 and 3.
  menu.handle = ++menuhandlecounter;
  for (MenuItemDefinition* item : menu.items) next_menu_item_handle(item->handle);
  return menu.handle;
}

int menu_item_handle_at(int slot, int index, int skiphidden) {
  if (!validslot(slot)) return 0;
  const MenuDefinition& menu = openmenus[at(slot)];
  if (index < 0 || index >= static_cast<int>(menu.items.size())) return 0;
  const MenuItemDefinition& item = *menu.items[at(index)];
  if (skiphidden && hidden(item)) return 0;
  return item.handle;
}

int menu_item_index_by_caption(int slot, const std::string& caption, int first, int skiphidden) {
  if (!validslot(slot)) return -1;
  const MenuDefinition& menu = openmenus[at(slot)];
  for (int i = std::max(first, 0); i < static_cast<int>(menu.items.size()); ++i) {
    const MenuItemDefinition& item = *menu.items[at(i)];
    if (skiphidden && hidden(item)) continue;
    // The comparison uses the label as displayed, with codes expanded and the text cut to
    // max_chars, so a caption longer than that limit cannot be found by its full text.
    if (menu_item_label(item, menu) == caption) return i;
  }
  return -1;
}
