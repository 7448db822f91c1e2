// The walkabouts on the map screen: the party as a caterpillar (the leader
// and up to three followers on slots 5, 10 and 15 of the party trail) and
// the NPCs, drawn at their screen positions under the camera (wrap-aware on
// wrapping maps); the trail's reset and interpolation, the walkabout sprites
// of the map, and the 32 script strings.
#pragma once

#include "world/gamestate.h"

// Draws the party / the NPCs on the draw page.
void cathero();
void drawnpcs();
// The screen position of a map point; always -1.
int mapscreenpos(int x, int y, int& sx, int& sy, int mapwide, int maphigh, int edgemode);
// Of the two copies of a point one map apart, the screen coordinate of the
// one nearer the page.
int wrapscreencoord(int offset, int pagesize, int mapsize);
// Fills the trail slots between the saved slots 0, 5, 10 and 15.
void interpolatetrail();
// The same, as the suspension commands name it when the followers follow again.
inline void interpolatecaterpillar() { interpolatetrail(); }
// The party at the start position with the starting money and no items.
void resetpartyposition();
// The party's walkabouts, then the sprite and palette of every NPC definition.
void reloadwalkabouts(const Party& slots);
// Lets go of the party's and the NPC definitions' walkabout sprites and palettes.
void releasewalkabouts();
// Draws the visible script strings.
void drawplotstrings();
// The print colours and every script string's colour back to UI colour 13.
void resettextcolors();
