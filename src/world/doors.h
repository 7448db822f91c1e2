// Doors: the party leaves through a door of the current map by the first of
// the map's door links from it whose tag conditions hold, arriving on the
// link's destination door of the destination map.
#pragma once

// Uses door number + 1, or with 0 the door the leader stands on.
void trydoor(int door);
// Follows the first door link from door 0..99 whose tags hold.
void followdoorlink(int door);
