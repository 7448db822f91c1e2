/*
 * Lets a battle tick the script timers through a settable function pointer and picks the timer
 * whose text is shown.
 */
#include "battle/battlehooks.h"

#include "world/gamestate.h"

BattleHooks battlehooks;

int battletimerstick() { return battlehooks.tickbattletimers ? battlehooks.tickbattletimers() : 0; }

int battletimerstring() {
  for (const ScriptTimer& t : scripttimers) {
    if (t.speed <= 0 || t.flags == 0 || t.st < 1) continue;
    if (t.st > static_cast<int>(plotstrings.size())) return -1;
    return t.st - 1;
  }
  return -1;
}
