#include "battle/battlesetup.h"

std::unique_ptr<Battle> preparebattle(int) {
  // Stand-in: a battle of the start records, with nobody in it, until battle set-up is built
  return std::make_unique<Battle>();
}
