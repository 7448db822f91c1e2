#include "menus/saveslotpicker.h"

int saveslotpicker(int) {
  // Stand-in: no slot is chosen (-1) until the save-slot picker is built
  return -1;
}
