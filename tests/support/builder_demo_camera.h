// The demo's view of the hut: the first time the party comes along the path
// to the hut's yard, the camera glides up to show the hut and back to the
// leader while the player waits.
#pragma once
#include "gamebuilder.h"

// The meadow's each-step script and the global that marks the view shown.
constexpr int kDemoHutViewScript = 20;
constexpr int kDemoHutViewGlobal = 10;
// The tiles that start the view: columns 1..5 of rows 7..9, south of the hut.
constexpr int kDemoHutYardLeft = 1, kDemoHutYardRight = 5, kDemoHutYardTop = 7, kDemoHutYardBottom = 9;
// Where the camera shows the hut (its top-left pixel), and its speed.
constexpr int kDemoHutViewX = 10, kDemoHutViewY = 10, kDemoHutViewSpeed = 4;
// How long the hut is shown, in ticks.
constexpr int kDemoHutViewTicks = 18;

// Adds the script and makes it the meadow's each-step script.
void adddemohutview(GameBuilder& game);
