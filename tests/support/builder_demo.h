// The bundled demo game: a party of two heroes (the second joins through the
// villager's text box) on two maps joined by a door: a meadow with a pond, a
// hut, a pushable crate, walking NPCs and a horse to ride, and a wrapping wood with a chasing
// dog and a shy cat; random battles in the south-east meadow and the south of
// the wood, and a trainer beside the start whose words start one (the
// battles' records are in builder_demobattle); a main menu on the cancel key
// and items for the items screen;
// a welcome line with a timer counting it down when a new game starts.
// A title picture is shown until a key, then the load menu once a game is
// saved (from the main menu). The demo grows with the player so
// that it always shows what the player can do.
#pragma once
#include <array>

#include "builder_demobattle.h"
#include "gamebuilder.h"
#include "platform/clock.h"

// A tileset page (".til" record): 160 tiles of 20x20 in 16 columns, planar as
// the page files store it. pixel(tile, x, y) gives each colour.
Bytes tilesetpage(int (*pixel)(int tile, int x, int y));
// "palettes.bin" with one palette (header 4, records 768) of r, g, b bytes.
Bytes palettesbin(const std::array<std::array<uint8_t, 3>, 256>& colours);
// How the demo starts: as its own general bits say, or, for tests and
// benchmarks that must be on the map at once, with the title and the load
// menu skipped whatever its parts set.
enum class DemoStart { asbuilt, straighttomap };
// The demo game itself.
GameBuilder demogame(DemoStart start = DemoStart::asbuilt);
// Its scripts: the new-game script (by trigger id), the start map's autorun
// script, and the script of the greeting's timer.
constexpr int kDemoNewGameScript = 1, kDemoArrivalScript = 2;
constexpr int kDemoNewGameTrigger = 16384;
constexpr int kDemoArrivalArg = 7;
// The greeting: plot strings, their colour, and the timer counting it down.
constexpr int kDemoWelcomeString = 1, kDemoTimerString = 0, kDemoWelcomeColour = 15;
constexpr int kDemoWelcomeTimer = 0, kDemoWelcomeSeconds = 5, kDemoTimerScript = 3;

// Ids the screens' parts of the demo take (builder_demo_parts.h), after
// those of the demo itself and of its battles (builder_demobattle.h): the
// herb, the old map and the sword (items 0-2), Ana and Bo (heroes 0 and 1),
// text boxes 1-3, the meadow's and the wood's backdrops (screens 0 and 1)
// and the battles' attacks.
constexpr int kDemoTitleScreen = 2;                    // ".mxs" screen of the title picture
constexpr int kDemoPotion = kDemoSwordItem + 1;        // item: heals, used from the main menu
constexpr int kDemoShopItem = kDemoPotion + 1;         // item: sold in the shop
constexpr int kDemoHireling = 2;                       // hero: "Cy", hired in the shop
constexpr int kDemoShop = 0;                           // shop: Buy, Sell, Hire, Inn, Exit
constexpr int kDemoShopTextBox = kDemoTrainerBox + 1, kDemoInnTextBox = kDemoShopTextBox + 1;
constexpr int kDemoPotionAttack = kDemoAttackCount, kDemoFieldSpell = kDemoAttackCount + 1;  // cast on the map

// Places in the demo, in tiles.
constexpr int kDemoStartX = 7, kDemoStartY = 9;     // the meadow's crossroads
constexpr int kDemoHutDoorX = 3, kDemoHutDoorY = 4; // door 0 of the meadow
constexpr int kDemoWoodDoorX = 12, kDemoWoodDoorY = 8;  // door 0 of the wood
constexpr int kDemoCrateX = 9, kDemoCrateY = 11;    // NPC 3 of the meadow, pushable
constexpr int kDemoHorseX = 6, kDemoHorseY = 12;    // NPC 5 of the meadow, a vehicle

// Opens the demo game (or `game`, built on it) as the work folder `name`, its
// scripts unlumped, and starts a new game on plain pages with no window: the
// clock is `now` and the frame wait never sleeps. With twoheroes the second
// hero joins at once (in play she joins through the villager's text box).
// stopdemomap frees what startdemomap made.
void startdemomap(const std::string& name, ClockNowFn now, const GameBuilder* game = nullptr,
                  bool twoheroes = false);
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
