// The NPC instances of the current map: which instances the tags show.
#include <gtest/gtest.h>

#include "world/gamestate.h"
#include "world/npcs.h"
#include "world/tags.h"

namespace {

TEST(Npcs, NpcVisibilityFollowsTagsAndSkipsBadDefinitions) {
  sizegamestate();
  settag(5, 1);
  settag(1000 + 3, 1);  // one-time use 3 already spent
  npcdefs[0].tag1 = 5;    // tag 5 on: shown
  npcdefs[1].tag1 = -5;   // tag 5 off: hidden
  npcdefs[2].tag2 = 6;    // tag 6 on: hidden (it is off)
  npcdefs[3].usetag = 3;  // used once: hidden
  npcdefs[4].usetag = 4;  // not yet used: shown
  const struct {
    int id, want;
  } cases[] = {{1, 1}, {-1, 1}, {2, -2}, {3, -3}, {4, -4}, {5, 5}, {-5, 5}, {0, 0},
               {101, -101}, {-30000, -30000}, {30000, -30000}};
  for (size_t i = 0; i < std::size(cases); ++i) npcl[i].id = cases[i].id;
  updatenpcvisibility();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(npcl[i].id, cases[i].want) << "instance " << i;
}

}  // namespace
