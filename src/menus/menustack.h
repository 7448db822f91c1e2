// The stack of menus open on the map (openmenus and openmenustates of the
// game state, slot 0 at the bottom): opening and closing menus, the handles
// of open menus and their items, the input of the top menu and what each
// item does when chosen. Every slot, index and handle given here is checked;
// a bad one gives a neutral answer (0 or -1) or, where the stack would
// change, a script error of level 4.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "gamedata/menudefs.h"
#include "world/gamestate.h"

// Index of the top open menu, -1 when none is open.
extern int topmenuindex;
// The last menu and item handles given out; handles are never reused.
extern int menuhandlecounter, itemhandlecounter;

// Services of the script subsystem, which sits above menus; start-up points
// them at it. Unset, script items start nothing and errors are only logged.
// startscript: id, the flag of a script already running (-1 may start it
// again), trigger label and kind; 1 when it started.
extern int (*menustartscripthook)(int id, int scriptflag, const std::string& label, int kind);
extern void (*menuscriptarghook)(int argument, int value);
extern void (*menuscripterrorhook)(const std::string& message, int level);
// Closes a fully shown text box after running its after-actions, which may
// open and close menus: finishtextbox, which tests replace.
extern void (*menufinishtextboxhook)();

// Opens menu `menuid` (-1: an empty menu) and returns its handle. Without
// allowduplicate, a menu of that id already open is brought forward instead.
int push_menu(int menuid, int allowduplicate);
// Closes the menu in that slot. A menu that closes a fully shown text box
// runs the box's after-actions first; the slot is rewritten to the menu's
// slot after them, -1 when they closed it already.
void remove_menu(int& slot);
// Closes every open menu, from the top slot down.
void removeallmenus();
// Moves that menu to the top, where it takes the input.
void bring_menu_forward(int slot);

int gameplay_allowed_by_menus();
int player_free_under_menus();
int main_menu_may_open();

// Recomputes `disabled` of every item of every open menu; a menu whose
// items changed is rebuilt, keeps its selection where it can and is marked
// for a new layout.
void update_menu_item_flags();
// Cursor keys on a menu's state; -1 when pt or top moved.
int menu_cursor_keys(MenuCursorState& state);
// One frame of input for the top menu.
void top_menu_input(Party& slots);
// Carries out an item (a copy: its menu may close meanwhile); -1 when it
// counts as chosen. scriptflag is passed on to a script the item starts.
// A menu it asks for opens, and then a text box it asks for is shown, at
// the end of the call.
int perform_menu_item(const MenuItemDefinition& item, int scriptflag);

// Look-ups; -1 or 0 when nothing matches.
int menu_slot_by_id(int menuid);        // highest slot
int menu_slot_by_handle(int handle);    // lowest slot
int menu_item_index_by_handle(int handle, int slot);
// The item's index, its slot stored in `slot`; -1 and -1 when not open.
int locate_menu_item_handle(int handle, int& slot);
int next_menu_item_handle(int& handle);
// Gives the menu the next menu handle and each of its items the next item
// handle; returns the menu handle.
int assign_menu_handles(MenuDefinition& menu);
// The handle of an item; 0 for a bad slot or index, or with skiphidden for
// an item that is disabled and hidden.
int menu_item_handle_at(int slot, int index, int skiphidden);
// The first index from `first` on whose shown caption is the text; -1 if none.
int menu_item_index_by_caption(int slot, const std::string& caption, int first, int skiphidden);
