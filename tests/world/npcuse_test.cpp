// Using an NPC with the use key: which NPC the search in front of the leader
// finds when it is caught in the middle of a step, and how one walking away
// from that tile is turned back to it.
#include <gtest/gtest.h>

#include <climits>

#include "world/npcs.h"
#include "world/npcuse.h"
#include "worldstate.h"

namespace {

class NpcUse : public WorldState {};

// The leader stands on tile (5, 5); NPC 0 faces right (1) while it walks. A
// found NPC turns to face the leader (facetype 0) and keeps walking by its
// new x-to-go and y-to-go; one not found keeps its facing and its step.
TEST_F(NpcUse, TheUseKeyTurnsBackAnNpcWalkingAwayFromTheTileInFront) {
  const struct {
    const char* name;
    int edge;
    int leaderx, leaderdir;
    int x, y, xgo, ygo;  // NPC 0, mid-step
    int activation;
    bool found;
    int wantxgo, wantygo;
  } cases[] = {
      // Facing right, the tile in front is (120, 100).
      {"walking right off it turns back", edgecrop, 100, 1, 128, 100, -12, 0, npcactUse, true, 8, 0},
      {"walking right off it, just started", edgecrop, 100, 1, 121, 100, -19, 0, npcactUse, true, 1, 0},
      {"walking left onto it is found as it is", edgecrop, 100, 1, 132, 100, 12, 0, npcactUse, true, 12, 0},
      {"walking right off the tile beyond is not found", edgecrop, 100, 1, 148, 100, -12, 0, npcactUse, false, -12, 0},
      {"mid-step on both axes is not found", edgecrop, 100, 1, 128, 108, -12, -12, npcactUse, false, -12, -12},
      {"a step-on NPC walking off it is not found", edgecrop, 100, 1, 128, 100, -12, 0, npcactStepOn, false, -12, 0},
      // Facing up, the tile in front is (100, 80).
      {"walking up off it turns back", edgecrop, 100, 0, 100, 72, 0, 12, npcactUse, true, 0, -8},
      // Facing down, the tile in front is (100, 120).
      {"walking down off it turns back", edgecrop, 100, 2, 100, 123, 0, -17, npcactUse, true, 0, 3},
      // On a wrapping map 16 tiles wide the tile in front of (0, 100) facing
      // left is (300, 100).
      {"walking left off it across the edge turns back", edgewrap, 0, 3, 292, 100, 12, 0, npcactUse, true, -8, 0},
      // From (20, 100) facing left it is (0, 100), where one walking right
      // from (300, 100) arrives.
      {"walking right onto it across the edge is found", edgewrap, 20, 3, 308, 100, -12, 0, npcactUse, true, -12, 0},
      // A script's walk may leave any length to go; the tile it ends on lies
      // past the map's right edge, so the search looks at the edge tile.
      {"a walk of any length off the tile in front", edgecrop, 260, 1, 288, 100, INT_MIN, 0, npcactUse, true,
       kTileSize - INT_MAX - 1, 0},
      {"a walk of any length elsewhere is not found", edgecrop, 100, 1, 128, 100, INT_MIN, 0, npcactUse, false,
       INT_MIN, 0},
      {"a walk of any length down", edgecrop, 100, 2, 100, 128, 0, INT_MIN, npcactUse, false, 0, INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setmap({}, c.edge);
    putleader(c.leaderx / 20, 5);
    trail[0].dir = c.leaderdir;
    for (NpcInstance& n : npcl) n = NpcInstance{};
    NpcDefinition def;
    def.activation = c.activation;
    putnpc(0, 0, def, 0, 0, 1);
    NpcInstance& npc = npcl[0];
    npc.x = c.x;
    npc.y = c.y;
    npc.xgo = c.xgo;
    npc.ygo = c.ygo;
    activenpc = -1;
    textboxstate = TextBoxStatus{};
    textboxstate.sayerdir = -5;
    usenpc(npcuseKey, 0, 0);
    EXPECT_EQ(npc.dir, c.found ? (c.leaderdir + 2) % 4 : 1);
    EXPECT_EQ(textboxstate.sayerdir, c.found ? 1 : -5) << "the facing it had when found";
    EXPECT_EQ(npc.xgo, c.wantxgo);
    EXPECT_EQ(npc.ygo, c.wantygo);
    EXPECT_EQ(npc.x, c.x) << "the search moves nobody";
    EXPECT_EQ(npc.y, c.y);
  }
}

}  // namespace
