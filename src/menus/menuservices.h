// What the map world needs of menus and screens: the map's menu stack, the
// title, load and file screens, the text box reveal, text entry tables and
// the inventory texts.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "gamedata/menudefs.h"
#include "graphics/input.h"
#include "world/gamestate.h"

// Index of the top open menu in openmenus/openmenustates, -1 when none.
extern int topmenu;
// Scan code to character, plain and with Shift, for text entry.
extern std::array<char, kScanCodeCount> keytochar, shiftkeytochar;

// Menus on the map.
int push_menu(int menuid, int allowduplicate);
void remove_menu(int slot);
int gameplay_allowed_by_menus();
int player_free_under_menus();
int main_menu_may_open();
void update_menu_item_flags();
void setup_menu_state(MenuCursorState& state, const MenuDefinition& menu);
void top_menu_input(std::vector<std::array<std::array<int, herostatcount>, 2>>& stats);
void render_menu(MenuDefinition& menu, MenuCursorState& state, int page);
// Set per open menu when its view must be laid out again.
extern std::vector<int> menulayoutrequest;

// Screens.
int saveslotpicker(int mode);
int showtitle();
std::string filebrowser(int mode, const std::string& defaultpath, const std::string& mask,
                        const std::string& folder, int needfile, const std::string& helpkey);
void minimapscreen(int x, int y);
void debugarrayedit(std::vector<int>& array, const std::string& label);
void heronamescreen(int slot);
void shopmenu(int shop, int& redraw, std::vector<std::array<std::array<int, herostatcount>, 2>>& stats);
int innscreen(int& choice, int price, int& redraw,
              std::vector<std::array<std::array<int, herostatcount>, 2>>& stats, int backgroundpage);
void revealtextbox();
void initkeytochar();

// Inventory.
void additems(int itemidplus1, int count);
void inventoryslottext(int slot);

// The default main menu, into an emptied definition.
void default_main_menu(MenuDefinition& menu);
