// The spells screen: casting a hero's spells on the party outside battle.
#pragma once
#include <array>
#include <string>

// A row of the list column: a spell list of the hero, or "Exit".
struct SpellListEntry {
  std::string name;   // padded to 10
  int list = -1;      // 0..3; -1 "Exit"
  int listtype = -1;  // 0 spells cost MP, 1 they use level-MP charges; -1 "Exit"
};

// A cell of the shown list.
struct SpellEntry {
  int attack = -1;    // attack id, -1 none
  std::string name;   // padded to 10
  std::string description;
  std::string costtext;
  int castable = 0;   // target class + 1 when it can be cast now, else 0
};

constexpr int kSpellListRows = 5;    // four lists and "Exit"
constexpr int kSpellCells = 24;
constexpr int kSpellCancelCell = 24; // the "(CANCEL)" cell after the 24 spells

struct SpellScreenState {
  int hero = 0;        // party slot shown (0..3)
  int listcursor = 0;  // row of the list column
  int listcount = 0;   // list rows; row listcount is "Exit"
  std::array<SpellListEntry, kSpellListRows> lists;
  std::array<SpellEntry, kSpellCells + 1> spells;
  int quit = 0;        // -1 ends the screen
  int spellcursor = 0; // 0..23 a cell, 24 the cancel cell
  int mode = 0;        // 0 choosing a list, 1 choosing a spell
  int reuse = 0;       // -1 casts the same spell again next frame
};

// The list column of the state's hero, then its cells.
void buildspelllists(SpellScreenState& state);
// The cells of the list under the list cursor (nothing on "Exit").
void buildspellentries(SpellScreenState& state);
// One frame's input.
void spellscreeninput(SpellScreenState& state);

// Starts on active slot `slot` (a slot without a hero shows nothing); the
// player can switch heroes inside. Controls 0..7 are 0 afterwards.
void spellscreen(int slot);
