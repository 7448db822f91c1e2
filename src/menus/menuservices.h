// The screens the map world and the title loop call: the title screen, the
// save-slot picker, the file browser, the debug array editor, hero naming,
// the shop and inn screens; and the text entry tables. The menu stack, the
// inventory, the text box reveal, the minimap and the screen view page have
// modules of their own.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "graphics/input.h"
#include "world/gamestate.h"

// Scan code to character, plain and with Shift, for text entry.
extern std::array<char, kScanCodeCount> keytochar, shiftkeytochar;

// Screens.
int saveslotpicker(int mode);
int showtitle();
std::string filebrowser(int mode, const std::string& defaultpath, const std::string& mask,
                        const std::string& folder, int needfile, const std::string& helpkey);
void debugarrayedit(std::vector<int>& array, const std::string& label);
void heronamescreen(int slot);
void shopmenu(int shop, int& redraw, Party& slots);
int innscreen(int& choice, int price, int& redraw, Party& slots, int backgroundpage);
void initkeytochar();
