#include "menus/shopmenu.h"

void shopmenu(int, int& fadecounter, Party&) {
  // Stand-in: a shop closes at once, having sold and bought nothing, until the shop screens are built
  fadecounter = 0;
}

int innscreen(int& choice, int, int& fadecounter, Party&, int) {
  // Stand-in: every stay is cancelled (choice 1, nothing paid) until the inn screen is built
  choice = 1;
  fadecounter = 0;
  return 0;
}
