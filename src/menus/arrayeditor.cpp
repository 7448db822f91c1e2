#include "menus/arrayeditor.h"

void debugarrayedit(std::vector<int>&, const std::string&) {
  // Stand-in: the array stays as it is until the debug array editor is built
}
