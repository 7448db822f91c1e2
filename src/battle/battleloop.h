// The battle loop: one tick of a battle, the exit, and runbattle, the one
// whole battle the world's battle entry runs through its hook. The battle
// runs as a modal screen, so tests and benchmarks can step it frame by frame
// exactly as runbattle runs it.
#pragma once

#include "battle/battlerecords.h"
#include "world/gamestate.h"
#include "world/screenloop.h"

// How a battle ended, or that it goes on.
enum class BattleEnd { running, won, fled, partydead, timer };

// One tick of the battle, after the frame's start has read the keys, the
// play clock and the controls: its input, attacks, movement, meters, turns
// and drawing on the draw page. Anything but running ends the battle before
// the page is shown.
BattleEnd battletick(Battle& b);
// The battle's exit: 1 when it was won or a timer ended it, else 0;
// partydead becomes 1 when the party died and 0 when a timer ended it.
int finishbattle(Battle& b, BattleEnd end, int& partydead);
// The screen a battle runs as: frames of the tick length that advance the
// play clock and read the game controls, battletick as the step (end
// receives what it answered), the draw and visible pages swapped to show
// each frame, and the fade-in after the first one.
ModalScreen battlescreen(Battle& b, BattleEnd& end);
// One whole battle against the formation (0-based): 1 won, else 0;
// partydead becomes 1 when the party died.
int runbattle(int& formation, int& partydead, Party& slots);
