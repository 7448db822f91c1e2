// The one call a battle makes up into the scripts: the script timers' battle
// tick. Start-up (main/startup.cpp) sets it; unset, it answers neutrally, so
// a battle runs on its own in tests. Also which timer's text a battle shows.
#pragma once

struct BattleHooks {
  // One battle tick of the script timers: -1 when a timer flagged to end
  // the battle has run out, else 0.
  int (*tickbattletimers)() = nullptr;
};
extern BattleHooks battlehooks;

// The hook; 0 when unset.
int battletimerstick();
// The plot string a battle shows the time of: that of the first script timer
// that runs, has flags and shows a text. -1 when there is none, or when its
// text reference names no plot string (it may come from a save file).
int battletimerstring();
