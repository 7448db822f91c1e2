#include "menus/heroname.h"

void heronamescreen(int) {
  // Stand-in: the hero keeps its name until the hero naming screen is built
}
