#include "menus/partyorder.h"

void partyordermenu(int, Party&) {
  // Stand-in: the party stays as it is until the order and team menus are built
}
