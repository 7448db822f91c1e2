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
// Its scripts: the new-game script (by trigger id) and the start map's autorun script.
constexpr int kDemoNewGameScript = 1, kDemoArrivalScript = 2;
constexpr int kDemoNewGameTrigger = 16384;
constexpr int kDemoArrivalArg = 7;

// Opens the demo game (or `game`, built on it) as the work folder `name`,
// its scripts unlumped, and prepares its start map on plain pages with no
// window: the clock is `now` and the frame wait never sleeps. stopdemomap
// frees what startdemomap made.
void startdemomap(const std::string& name, ClockNowFn now, const GameBuilder* game = nullptr);
void stopdemomap();
