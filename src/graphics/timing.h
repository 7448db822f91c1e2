// Frame pacing: setwait at the start of a frame names its length, dowait at
// its end sleeps until the deadline.
#pragma once

void setwait(int ms, int flagms = 0);
// -1 when the flag time has passed, else 0.
int dowait();
