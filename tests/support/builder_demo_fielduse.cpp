// The demo's items and spells used on the map: a healing potion and a
// field spell.
#include "builder_demo.h"
#include "builder_demo_parts.h"

void adddemofielduse(GameBuilder&) {
  // Stand-in: the demo has nothing to cast on the map until field attacks and the spells screen are built
}
