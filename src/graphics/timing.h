// Frame pacing: setwait at the start of a frame names its length, dowait at
// its end sleeps until the deadline.
#pragma once

// The runtime clock in seconds and the millisecond sleep used by the graphics
// library; tests replace them with a fake clock.
extern double (*gfxclock)();
extern void (*gfxsleep)(int ms);

void setwait(int ms, int flagms = 0);
// -1 when the flag time has passed, else 0.
int dowait();
