// The 16 script timers: counting down, their time in a plot string, and
// starting their script or ending the game when they run out.
#pragma once
#include <string>

// Advances every timer one tick; mode 0 on the map (run-out timers take
// their trigger), any other mode in a battle.
void tickscripttimers(int mode);
// A battle tick: -1 when a timer flagged to end the battle has run out.
int tickbattletimers();
// Timers that ran out during a random battle step again at once.
void rearmtimers();
// The map world's name for rearmtimers.
void fixtimersafterbattle();
// The time text of a count: " %m: %S".
std::string timertext(int count);
