// The minimap screen: the current map drawn small in the middle of the
// visible page, with the leader's place blinking, until a key is pressed.
#pragma once

// The leader's position in map pixels. The picture stays on the visible
// page afterwards; controls 0..7 are 0.
void minimapscreen(int leaderx, int leadery);
