// Argument checks of the built-in commands. Each gives -1 when the value is
// valid, else 0 after a level-4 report "<command>: invalid <what> <value>".
#pragma once
#include <string>

// -1 when minimum <= value <= maximum. Otherwise reports context +
// ": invalid " + what + " " + value (a level-4 script error when scripterror
// is nonzero, where an empty context becomes the running command's name;
// else a log line) and gives 0.
int check_arg_bounds(int value, int minimum, int maximum, const std::string& what,
                     const std::string& context, int scripterror);

int valid_item_slot(int slot);
int valid_item(int item);
int valid_hero_party(int slot, int minimum = 0);
int valid_menu_handle(int menu);
int valid_menu_item_handle(int menu, int item);
int valid_plotstr(int id);
int valid_formation(int formation);
int valid_formation_slot(int formation, int slot);
