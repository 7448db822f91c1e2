// The bundled demo game: a small meadow map of three layers over one tileset
// with an animated pond, the title and the load menu skipped. The demo grows
// with the player so that it always shows what the player can do.
#pragma once
#include <array>

#include "gamebuilder.h"
#include "platform/clock.h"

// A tileset page (".til" record): 160 tiles of 20x20 in 16 columns, planar as
// the page files store it. pixel(tile, x, y) gives each colour.
Bytes tilesetpage(int (*pixel)(int tile, int x, int y));
// "palettes.bin" with one palette (header 4, records 768) of r, g, b bytes.
Bytes palettesbin(const std::array<std::array<uint8_t, 3>, 256>& colours);
// The demo game itself.
GameBuilder demogame();

// Opens the demo game as the work folder `name` and prepares its start map on
// plain pages with no window: the clock is `now` and the frame wait never
// sleeps. stopdemomap frees what startdemomap made.
void startdemomap(const std::string& name, ClockNowFn now);
// The same with another game built on the demo (see benchmapgame).
void startdemomap(const std::string& name, ClockNowFn now, const GameBuilder& game);
void stopdemomap();

// The demo game with its start map replaced, for timing the tick on maps of
// other sizes: wide x high tiles in `layers` layers (1..8), every layer above
// 0 fully tiled with trees (colour 0 around them shows the layers below) and
// shown, the walkers between layer 1 and the rest, and `npcs` NPCs (0..300)
// placed on the map's lump, spread over its tiles.
struct BenchMapShape {
  int wide = 32, high = 20, layers = 3, npcs = 0;
};
GameBuilder benchmapgame(const BenchMapShape& shape);
// Places the shape's NPCs straight into the NPC slots of the running map.
void placebenchnpcs(const BenchMapShape& shape);
