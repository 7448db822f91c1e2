// The demo's title screen and load menu.
#include "builder_demo.h"
#include "builder_demo_parts.h"

void adddemotitle(GameBuilder&) {
  // Stand-in: the demo skips its title and load menu until the title screen and the save-slot picker are built
}
