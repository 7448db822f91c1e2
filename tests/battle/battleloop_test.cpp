// runbattle, the battle behind the world's battle entry.
#include <gtest/gtest.h>

#include "battle/battleloop.h"
#include "builder_battle.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

TEST(RunBattle, NotesTheFormationAndTheSongPlayingBeforeIt) {
  startworld(battlegame(), "runbattle_notes");
  int formation = kNobody, dead = 0;
  playingsong = 6;
  lastformation = -1;
  gamerecord.prebattlemusic = -1;
  runbattle(formation, dead, party);
  EXPECT_EQ(lastformation, kNobody);
  EXPECT_EQ(gamerecord.prebattlemusic, 6);
  stopworld();
}

}  // namespace
