// The tick loop of a playthrough on the map: input, menus, scripts, the
// player's commands, movement, debug keys, pending loads, the death test,
// drawing the frame through the slice tree and showing it at a steady rate.
//
// For automated runs the environment variable VELDRANE_CLOSE_AFTER_TICKS=N
// asks for the window to be closed after N ticks, as if the user had closed it,
// and VELDRANE_EXIT_AFTER_FIRST_FRAME (any value) ends the program as soon as
// the first map frame is shown, for timing the start-up as a whole process.
#pragma once

// The tick loop's own toggles, cleared when a playthrough starts.
extern int debugtagflag, npcoverlayflag;
// Ticks run since the program started.
extern long tickcount;

// One tick; false when the tick loop ends (death, quit or reset) after drawing.
bool playtick();
// Runs ticks until one ends the loop.
void runtickloop();
// The debug keys of one tick.
void debugkeys();
// Draws the frame into drawpage.
void drawmapframe();
