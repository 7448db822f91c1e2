#include "menus/sellscreen.h"

void sellscreen(int, const ShopDefinition&) {
  // Stand-in: nothing is sold until the sell screen is built
}
