#include "battle/heromenus.h"

void heromainmenu(Battle& b) {
  // Stand-in: the main menu hands the turn on at once until the hero menus are built
  b.status.nextmenuhero = b.status.menuhero;
  b.status.menuhero = -1;
}

void spellmenu(Battle& b) {
  // Stand-in: the spell menu goes back to the main menu until the hero menus are built
  b.status.menustate = 0;
}

void itemmenu(Battle& b) {
  // Stand-in: the item menu goes back to the main menu until the hero menus are built
  b.status.menustate = 0;
}

void openspelllist(Battle&, int, int) {
  // Stand-in: no spell list opens until the hero menus are built
}
