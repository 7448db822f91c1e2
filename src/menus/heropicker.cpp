#include "menus/heropicker.h"

int heropicker(const std::string&, bool) {
  // Stand-in: no hero is chosen (-1) until the hero picker is built
  return -1;
}
