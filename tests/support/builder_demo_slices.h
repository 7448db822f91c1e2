// The demo's gold: after every won battle a text slice showing the party's
// gold slides in from the right edge of the screen, rests there a while and
// goes away.
#pragma once
#include "gamebuilder.h"

// The after-battle script of both maps, and the plot string it builds the
// text in (not shown as a plot string itself).
constexpr int kDemoGoldScript = 50;
constexpr int kDemoGoldString = 2;
// The text's row, where it comes to rest, how far it moves each tick, and
// how many ticks it rests before it is freed.
constexpr int kDemoGoldY = 14, kDemoGoldX = 184, kDemoGoldStep = 8, kDemoGoldRestTicks = 36;
// The battle result of a won battle, the after-battle script's argument.
constexpr int kDemoBattleWon = 1;

// Adds the script and makes it the after-battle script of the meadow and the wood.
void adddemogold(GameBuilder& game);
