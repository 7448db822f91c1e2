// The demo's messenger: a person beside the meadow's hut who shows up once
// the villager has been asked (the villager's tag) and then walks a path of
// its own to the crossroads, started by the villager's script.
#pragma once

#include "gamebuilder.h"

// The messenger's definition and instance on the meadow, the tag that shows
// it, its script, and its path in tiles.
constexpr int kDemoMessengerDef = 7, kDemoMessengerNpc = 7;  // after the trainer (6)
constexpr int kDemoVillagerTag = 3;
constexpr int kDemoMessengerScript = 40;
constexpr int kDemoMessengerX = 5, kDemoMessengerY = 6;      // where it waits
constexpr int kDemoMessengerEndX = 7, kDemoMessengerEndY = 8;  // where its path ends

// Adds the messenger to the demo's meadow (after the meadow is built).
void adddemomessenger(GameBuilder& game);
