// Hero movement: once per tick the party's steps are tested against walls
// and NPCs (pushing and touching them), the caterpillar trail follows the
// leader, the members move by their speed, harm tiles hurt, and when the
// leader arrives on a tile the arrival events run (step-on NPCs, doors, the
// random-battle countdown, the each-step script). Last the camera moves.
#pragma once

// -1 when the next updateheroes runs the arrival events of the leader's tile
// even without a step (set before a playthrough's first tick and after a load).
extern int herostepArrival;

void updateheroes();
