// Calls the map world makes into the subsystems above it: starting scripts,
// battles and the timers after them, the hero naming screen, menus, shops and
// inns. Start-up (main/startup.cpp) points the hooks at those subsystems; an
// unset hook gives a neutral answer, so the world runs on its own in tests.
#pragma once
#include <string>

#include "world/gamestate.h"

struct WorldHooks {
  // Starts a script as the map world always does (slot: the current script
  // + 1, a script may start again while it runs, a trigger id): 1 started,
  // 2 nothing to do, 0 failed.
  int (*startscript)(int id, const std::string& label) = nullptr;
  // Sets an argument of the script just started.
  void (*storescriptarg)(int argument, int value) = nullptr;
  // One whole battle: 1 won, else 0; partydead becomes 1 when the party died.
  int (*runbattle)(int& formation, int& partydead, Party& slots) = nullptr;
  // Script timers marked during a battle start again.
  void (*fixtimersafterbattle)() = nullptr;
  // The name entry screen for a party slot's hero.
  void (*heronamescreen)(int slot) = nullptr;
  // Opens a menu on the map (duplicates allowed when allowduplicate is set).
  int (*pushmenu)(int menuid, int allowduplicate) = nullptr;
  // The shop screen of shop 0..99; redraw asks for a fade-in afterwards.
  void (*shopmenu)(int shop, int& redraw, Party& slots) = nullptr;
  // The inn screen: choice 0 pay, 1 cancel; result non-zero when paid.
  int (*innscreen)(int& choice, int price, int& redraw, Party& slots, int backgroundpage) = nullptr;
};
extern WorldHooks worldhooks;

// The hooks, each answering neutrally (0, nothing done) when unset.
int worldstartscript(int id, const std::string& label);
void worldstorescriptarg(int argument, int value);
int worldrunbattle(int& formation, int& partydead, Party& slots);
void worldfixtimersafterbattle();
void worldheronamescreen(int slot);
int worldpushmenu(int menuid, int allowduplicate);
void worldshopmenu(int shop, int& redraw, Party& slots);
// Unset: the stay is cancelled (choice 1), nothing paid.
int worldinnscreen(int& choice, int price, int& redraw, Party& slots, int backgroundpage);
