// The demo's shop and inn, reached from text boxes.
#include "builder_demo.h"
#include "builder_demo_parts.h"

void adddemoshop(GameBuilder&) {
  // Stand-in: the demo has no shop or inn until the shop screens are built
}
