/*
 * Passes each call from the map world to the function pointer set for it in worldhooks, testing
 * the pointer on every call so that hooks may be set in any order.
 */
#include "world/worldhooks.h"

WorldHooks worldhooks;

int worldstartscript(int id, const std::string& label) {
  return worldhooks.startscript ? worldhooks.startscript(id, label) : 0;
}

void worldstorescriptarg(int argument, int value) {
  if (worldhooks.storescriptarg) worldhooks.storescriptarg(argument, value);
}

// When unset, formation and partydead keep the caller's values, so partydead needs a value before
// the call.
int worldrunbattle(int& formation, int& partydead, Party& slots) {
  return worldhooks.runbattle ? worldhooks.runbattle(formation, partydead, slots) : 0;
}

void worldfixtimersafterbattle() {
  if (worldhooks.fixtimersafterbattle) worldhooks.fixtimersafterbattle();
}

void worldheronamescreen(int slot) {
  if (worldhooks.heronamescreen) worldhooks.heronamescreen(slot);
}

int worldpushmenu(int menuid, int allowduplicate) {
  return worldhooks.pushmenu ? worldhooks.pushmenu(menuid, allowduplicate) : 0;
}

void worldshopmenu(int shop, int& redraw, Party& slots) {
  if (worldhooks.shopmenu) worldhooks.shopmenu(shop, redraw, slots);
}

int worldinnscreen(int& choice, int price, int& redraw, Party& slots, int backgroundpage) {
  if (worldhooks.innscreen) return worldhooks.innscreen(choice, price, redraw, slots, backgroundpage);
  // The choice is written as well, so that a caller reading it does not see 0, which means pay.
  choice = 1;
  return 0;
}
