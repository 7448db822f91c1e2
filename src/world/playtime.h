// The game's play time, counted in the general data (days, hours, minutes,
// seconds) once per frame of every loop that waits for the player, and its text.
#pragma once
#include <string>

// The whole-second clock reading at the last count.
extern double lastclocktime;

// Counts at most one second per call, when a second has passed on the clock
// (or the clock went back by more than an hour).
void tickplayclock();
// "1 day 5 minutes " and the like; empty for no time at all.
std::string playtimetext(int days, int hours, int minutes);
