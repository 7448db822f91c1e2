#include "menus/equipscreen.h"

void equipscreen(int, Party&) {
  // Stand-in: nothing is put on or taken off until the equip screen is built
}
