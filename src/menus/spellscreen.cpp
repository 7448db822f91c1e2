#include "menus/spellscreen.h"

void spellscreen(int) {
  // Stand-in: no spell is cast until the spells screen is built
}
