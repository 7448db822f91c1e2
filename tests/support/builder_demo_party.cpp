// The demo's party screens: a hero who asks for a name when joining.
#include "builder_demo.h"
#include "builder_demo_parts.h"

void adddemoparty(GameBuilder&) {
  // Stand-in: Bo joins without a naming screen until the party screens are built
}
