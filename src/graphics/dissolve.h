// One step of a sprite's animated disappearance in one of eight styles.
#pragma once

#include "graphics/frame.h"

constexpr int DISSOLVESTYLES = 8;

// A new masked Frame (refc 1, the caller's) of src with the part vanished
// after elapsed of duration ticks made transparent (or moved). Past the
// duration it is all 0. Null for a duration below 1, a Frame under 2 rows or
// 1 column, or no memory. src is not changed.
FrameRef frame_erode(const Frame* src, int duration, int elapsed, int style);
