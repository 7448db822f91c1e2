#include "world/battles.h"

#include <array>

#include "base/utils.h"
#include "graphics/input.h"
#include "world/gamestate.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "world/worldhooks.h"

namespace {

// What follows a battle for one caller.
struct BattleAftermath {
  bool rearmtimers;  // script timers that ran out during the battle start again
  int fadeinticks;   // fadeinpending afterwards: frames until the screen fades in
  bool refreshkeys;  // keys are read again, so a press made in the battle does not act on the map
};

// By BattleCaller.
constexpr std::array<BattleAftermath, 3> kAftermath = {{
    {.rearmtimers = true, .fadeinticks = 2, .refreshkeys = false},   // random battle
    {.rearmtimers = false, .fadeinticks = 1, .refreshkeys = false},  // text box
    {.rearmtimers = false, .fadeinticks = 3, .refreshkeys = true},   // script
}};
static_assert(kAftermath.size() == static_cast<size_t>(BattleCaller::script) + 1, "one entry per caller");

}  // namespace

void fightbattle(int formation, BattleCaller caller) {
  const BattleAftermath& after = kAftermath[static_cast<size_t>(caller)];
  partydead = 0;
  gamerecord.lastbattleresult = worldrunbattle(formation, partydead, party);
  if (after.rearmtimers) worldfixtimersafterbattle();
  setupmap(-1, 0);
  gamerecord.battlecountdown = newbattlecountdown();
  fadeinpending = after.fadeinticks;
  if (after.refreshkeys) refreshkeys();
}

int newbattlecountdown() { return randvariance(100, 60); }
