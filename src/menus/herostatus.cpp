#include "menus/herostatus.h"

void herostatusscreen(int&, Party&) {
  // Stand-in: nothing is shown until the status screen is built
}
