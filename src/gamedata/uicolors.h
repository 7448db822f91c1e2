// UI colour sets ("uicolors.bin") and the built-in sets. The functions
// fill or store entries 0..62 of an array of at least 63 ints.
#pragma once
#include <span>

#include "gamedata/masterpalettes.h"

constexpr int kUiColorCount = 63;

// Entries of a UI colour set, by what the interface draws in them.
enum UiColor {
  uiBackground = 0,        // page fill, scrollbar trough
  uiMenuItem = 1,          // plain text of menus, lists and prompts
  uiDisabledItem = 2,
  uiSelectedItem = 3,      // 3 and 4 alternate as the cursor blinks
  uiSelectedItem2 = 4,
  uiSelectedDisabled = 5,  // 5 and 6 likewise, for a disabled entry
  uiHighlight = 7,         // 7 and 8 alternate: the text cursor
  uiTimeBar = 9,           // a battle ready meter filling
  uiTimeBarFull = 10,      // a full ready meter
  uiHealthBar = 11,        // a hero's HP bar; 11 and 12 alternate above the maximum
  uiHealthBarFlash = 12,
  uiText = 13,             // default text
  uiOutline = 14,          // outline of the outlined font
  uiInfoText = 15,         // secondary text: hints and values
  uiShadow = 17,           // the shadow under a flying vehicle
  uiBoxFill = 18,          // box style s: fill 18 + 2s, edge 19 + 2s
  uiBoxEdge = 19,
  uiBoxBorder = 48,        // box style s: border sprite record + 1 at 48 + s
};

void ReadUIColors(std::span<int> colors, int n);
void SaveUIColors(std::span<const int> colors, int n);
void defaultuicolors(std::span<int> colors);
void olddefaultuicolors(std::span<int> colors);
// The built-in colours matched to the nearest colours of a master palette.
void matcheduicolors(std::span<int> colors, const Palette& pal);
