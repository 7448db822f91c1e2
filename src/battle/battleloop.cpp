#include "battle/battleloop.h"

#include <string>

#include "base/debuglog.h"
#include "graphics/input.h"
#include "graphics/palette.h"
#include "world/controls.h"
#include "world/playstate.h"

BattleEnd battletick(Battle&) {
  // Stand-in: every battle ends on its first tick as if the party fled until the battle loop is built
  return BattleEnd::fled;
}

int finishbattle(Battle&, BattleEnd end, int& partydead) {
  // Stand-in: the result of how the battle ended, with nothing given back to the party, until the battle's exit is built
  if (end == BattleEnd::partydead) partydead = 1;
  if (end == BattleEnd::timer) partydead = 0;
  return end == BattleEnd::won || end == BattleEnd::timer ? 1 : 0;
}

ModalScreen battlescreen(Battle& b, BattleEnd& end) {
  ModalScreen screen;
  screen.playclock = true;
  screen.controls = readcontrols;
  screen.show = ScreenShow::flip;
  screen.step = [&b, &end] {
    end = battletick(b);
    return end != BattleEnd::running;
  };
  screen.aftershow = [&b] {
    if (!b.fadein) return;
    b.fadein = false;
    screenfadein();
    refreshkeys();
  };
  return screen;
}

int runbattle(int& formation, int& dead, Party&) {
  lastformation = formation;
  gamerecord.prebattlemusic = playingsong;
  // Stand-in: every battle ends as if the party fled until the battle loop is built
  debug("No battle engine: formation " + std::to_string(formation) + " not fought");
  dead = 0;
  return 0;
}
