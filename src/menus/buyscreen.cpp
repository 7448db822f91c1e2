#include "menus/buyscreen.h"

void buyscreen(int, int, const ShopDefinition&, Party&) {
  // Stand-in: nothing is bought or hired until the buy screen is built
}
