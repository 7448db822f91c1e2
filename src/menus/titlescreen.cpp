#include "menus/titlescreen.h"

int showtitle() {
  // Stand-in: the title is passed at once (-1) until the title screen is built
  return -1;
}

void quitprompt() {
  // Stand-in: the game goes on, no quit asked for, until the quit prompt is built
}
