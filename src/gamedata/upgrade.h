// The upgrade of old game data in the work folder, run each time a game is
// opened: the format-version steps for the oldest forms, then the stages of
// every opening (upgradefiles.h), the one-time fixes (fixbits.h), and the
// record counts and the saving of the general data. Progress goes to the log
// ("rpgfix:" lines) and, through the hooks, to a region on the screen.
#pragma once
#include <span>
#include <string>

#include "gamedata/masterpalettes.h"
#include "gamedata/menudefs.h"

// Format versions (general word 95): 0..6 the old forms, 10 the current one.
constexpr int kCurrentFormatVersion = 10;

// What the upgrade needs of the layers above game data; start-up sets them.
// An unset hook is skipped: progress lines then go to the log only.
struct UpgradeHooks {
  // Shows the progress region; called before the first line of an upgrade.
  void (*showprogress)() = nullptr;
  // Prints one progress line in the region.
  void (*progressline)(const std::string& text) = nullptr;
  // Fills the font array with the built-in font and makes it the current font.
  void (*defaultfont)(std::span<int> font) = nullptr;
  // The game's master palette became `pal`.
  void (*masterpalette)(const Palette& pal) = nullptr;
  // Fills an emptied menu definition with the default main menu.
  void (*defaultmainmenu)(MenuDefinition& menu) = nullptr;
};
extern UpgradeHooks upgradehooks;

// Set once the progress region has been shown during the current upgrade.
extern bool upgradebannershown;

// Brings the game in the work folder up to the current form. `font` is the
// game's font array (1024 words of glyph rows); format step 2 replaces it
// with the built-in font. Reads and writes gen and the work folder's lumps.
void upgraderpg(std::span<int> font);
// One progress line: "rpgfix:" + text in the log, text in the region. The
// first line of an upgrade is preceded by "Auto-Updating obsolete RPG file".
void upgrade_message(const std::string& text);

// ---- Format-version steps (run by upgraderpg, exposed for the tests) ------

// Each step runs when gen[genVersion] holds its starting version at that
// moment, so an old game passes through every later step in one call.
void runformatsteps(std::span<int> font);
