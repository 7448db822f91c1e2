// The one way into a battle from the map. The battle itself runs behind the
// world hook (the battle layer sits above the world); before it the
// party-dead flag is cleared, and after it the map is prepared again (which
// brings back the music), a new random-battle countdown is drawn and the
// screen fades in, each as the caller needs.
#pragma once

// Who starts the battle: the callers differ only in what follows it.
enum class BattleCaller {
  randombattle,  // the random-battle test of the tick
  textbox,       // a text box's after-action
  script,        // a script's battle request
};

// Fights the formation (0-based, passed to the battle unchecked) and stores
// the result in the game record's lastbattleresult; partydead is 1 afterwards
// when the party died.
void fightbattle(int formation, BattleCaller caller);

// A new random-battle countdown, 40..159 steps.
int newbattlecountdown();
