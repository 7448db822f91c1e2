// Whole ticks of the real tick loop on a built game, run deterministically:
// the game is opened as a work folder and a new game is started the way the
// title loop starts one (without its screens), on plain pages and without a
// window. The random generator is seeded, the clock is a fake one whose every
// reading lies past the tick's deadline (so the frame wait never sleeps), and
// the keys held during each tick are injected.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamebuilder.h"
#include "platform/clock.h"

// Opens the game as the work folder VELD_TEST_TMP/<name>/ (a name unique to
// the test) with a battle stack of its own, as opening a game makes one, and
// starts a new game. now replaces the fake clock when given.
void startworld(const GameBuilder& game, const std::string& name, uint32_t seed = 1,
                ClockNowFn now = nullptr);
// Frees what startworld made.
void stopworld();

// One tick with these scan codes held; a key held now but not in the tick
// before is newly pressed. False when the tick ended the playthrough.
bool worldtick(const std::vector<int>& held = {});
// n ticks with the same keys held (newly pressed on the first only); false
// as soon as one ends the playthrough.
bool worldticks(int n, const std::vector<int>& held = {});
