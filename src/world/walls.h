// The rules every walker shares: a step just starting, walls stopping it,
// two walkers heading for the same tile or touching, an NPC turning when it
// is stopped, and positions wrapped round a wrapping map or kept inside a
// cropped one. Walkers hold their position in pixels and the pixels still to
// go in the current step (xgo, ygo; a positive value moves toward smaller
// coordinates; a step starts at +20 or -20).
#pragma once

#include "gamedata/npcs.h"
#include "gamedata/tilemaps.h"

// Pass-map bits.
enum PassBit {
  passNorthWall = 0x01,
  passEastWall = 0x02,
  passSouthWall = 0x04,
  passWestWall = 0x08,
  passAllWalls = 0x0f,
  passVehicleA = 0x10,
  passVehicleB = 0x20,
  passHarm = 0x40,
  passOverhead = 0x80,
};
// Facings and step directions.
enum Direction { dirUp = 0, dirRight = 1, dirDown = 2, dirLeft = 3 };

// True on a map whose edge mode wraps.
bool mapwraps();
// The pass bits of a tile; `outside` for a tile beyond the pass map.
int passbitsat(int tx, int ty, int outside);

// -1 when the counter is a non-zero multiple of 20, else 0.
int stepstarting(int go);
// Moves the point by the distance in the direction (0 up, 1 right, 2 down,
// 3 left; others nothing), stopping at the ends of the int range (a camera
// pan's step comes from scripts).
void offsetposition(int& x, int& y, int direction, int distance);
// offsetposition, then on a wrapping map the point is wrapped into the map's
// size in units (1 tiles, 20 pixels).
void stepposition(int& x, int& y, int direction, int amount, int unit);
// x into 0..width - 1 and y into 0..height - 1; a size of 0 or less leaves
// that axis alone.
void wrapposition(int& x, int& y, int width, int height);
// Wraps the point round a wrapping map, else limits it to the map.
void clampmappos(int& x, int& y, int unit);
// Wraps a walker round a wrapping map, or crops it at the edges of another
// (clearing the step on a cropped axis); true when it was cropped.
bool wrapwalker(int& x, int& y, int& xgo, int& ygo);
// Cancels the axes of a starting step that walls stop: 1 when any was.
// vehicle non-zero applies the ridden vehicle's blocked_by rule.
int stepwallcheck(int tx, int ty, int& xgo, int& ygo, int vehicle);
// -1 when the two walkers head for the same tile, else 0.
int samedestinationtile(int x1, int y1, int xgo1, int ygo1, int x2, int y2, int xgo2, int ygo2);
// True when the two points lie within the distance on both axes (across
// the edge of a wrapping map too).
bool withintouchdistance(int x1, int y1, int x2, int y2, int distance);
// -1 when party member i's step must be tested against walls, else 0.
int herostepneedswallcheck(int member);
// Turns a stopped NPC by its definition's move type.
void turnblockednpc(NpcInstance& npc, const NpcDefinition& def);
// The facing after turning clockwise by quarter turns, in 0..3.
int turneddirection(int dir, int quarters);
// The tile a walker is heading for (truncating like the position rule).
int destinationtile(int pos, int go);
