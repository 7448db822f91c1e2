// The one call a battle makes up into the scripts: the script timers' battle
// tick. Start-up (main/startup.cpp) sets it; unset, it answers neutrally, so
// a battle runs on its own in tests.
#pragma once

struct BattleHooks {
  // One battle tick of the script timers: -1 when a timer flagged to end
  // the battle has run out, else 0.
  int (*tickbattletimers)() = nullptr;
};
extern BattleHooks battlehooks;

// The hook; 0 when unset.
int battletimerstick();
