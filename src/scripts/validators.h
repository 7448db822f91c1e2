// Argument checks of the built-in commands. Each valid_* check gives true
// when the value is valid, else false after a level-4 report
// "<command>: invalid <what> <value>".
#pragma once
#include <string>

// -1 when minimum <= value <= maximum. Otherwise reports context +
// ": invalid " + what + " " + value (a level-4 script error when scripterror
// is nonzero, where an empty context becomes the running command's name;
// else a log line) and gives 0.
int check_arg_bounds(int value, int minimum, int maximum, const std::string& what,
                     const std::string& context, int scripterror);

bool valid_item_slot(int slot);
bool valid_item(int item);
bool valid_hero_party(int slot, int minimum = 0);
bool valid_menu_handle(int menu);
bool valid_menu_item_handle(int menu, int item);
bool valid_plotstr(int id);
bool valid_formation(int formation);
bool valid_formation_slot(int formation, int slot);
