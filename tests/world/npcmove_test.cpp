// NPC movement by move type, each with a seeded generator: the choice of a
// step, turning when blocked, waiting behind the leader, speeds, suspending,
// touching, and NPCs never heading for one tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "gamedata/general.h"
#include "world/npcmove.h"
#include "world/npcs.h"
#include "world/tags.h"
#include "world/walls.h"
#include "worldstate.h"

namespace {

class NpcMove : public WorldState {
 protected:
  // Runs n ticks of updatenpcs, counting the ticks in which NPC 0's walk
  // frame moved on (a step was taken or tried).
  int tickscounting(int n) {
    int steps = 0;
    for (int i = 0; i < n; ++i) {
      const int before = npcl[0].wtog;
      updatenpcs();
      if (npcl[0].wtog != before) ++steps;
    }
    return steps;
  }
  // The facings NPC 0 takes over n choices; it is put back on its tile each time.
  std::set<int> choices(int n, int tx, int ty) {
    std::set<int> dirs;
    for (int i = 0; i < n; ++i) {
      npcl[0].x = tx * 20;
      npcl[0].y = ty * 20;
      npcl[0].xgo = npcl[0].ygo = 0;
      updatenpcs();
      dirs.insert(npcl[0].dir);
    }
    return dirs;
  }
};

TEST_F(NpcMove, StandingStillNeverMoves) {
  putleader(1, 1);
  putnpc(0, 0, mover(npcmoveStill, 4), 8, 5);
  for (int i = 0; i < 50; ++i) updatenpcs();
  EXPECT_EQ(npcl[0].x, 160);
  EXPECT_EQ(npcl[0].y, 100);
}

TEST_F(NpcMove, AWandererNextToTheLeaderMovesAFifthAsOften) {
  // Boxed in by its own walls, every step is tried and stopped at once.
  setmap({"", "", "", "", "", "........#"}, edgecrop);
  putnpc(0, 0, mover(npcmoveWander, 4), 8, 5);
  putleader(1, 1);
  const int far = tickscounting(2000);
  putleader(8, 4);
  const int near = tickscounting(2000);
  EXPECT_GT(far, 400);
  EXPECT_LT(far, 600);
  EXPECT_GT(near, 60);
  EXPECT_LT(near, 140);
}

TEST_F(NpcMove, WalkersTurnByTheirTypeWhenAWallStopsThem) {
  const struct {
    int movetype, want;
  } cases[] = {{npcmovePace, 3}, {npcmoveRightTurns, 2}, {npcmoveLeftTurns, 0}};
  for (const auto& c : cases) {
    setmap({"", "", "", "", "", "........>"}, edgecrop);
    putleader(1, 1);
    putnpc(0, 0, mover(c.movetype, 4), 8, 5, 1);
    updatenpcs();
    EXPECT_EQ(npcl[0].dir, c.want) << c.movetype;
    EXPECT_EQ(npcl[0].x, 160);
    EXPECT_EQ(npcl[0].xgo, 0);
    // The next tick it walks off in the new facing.
    updatenpcs();
    EXPECT_NE(npcl[0].x + 1000 * npcl[0].y, 160 + 1000 * 100) << c.movetype;
  }
  setmap({"", "", "", "", "", "........#"}, edgecrop);
  putnpc(0, 0, mover(npcmoveRandomTurns, 4), 8, 5, 1);
  std::set<int> dirs;
  for (int i = 0; i < 30; ++i) {
    updatenpcs();
    dirs.insert(npcl[0].dir);
  }
  EXPECT_EQ(dirs.size(), 4u);
}

TEST_F(NpcMove, AWalkerPacesBackAndForth) {
  setmap({"", "", "", "", "", "....#...#"}, edgecrop);
  putleader(1, 1);
  putnpc(0, 0, mover(npcmovePace, 4), 6, 5, 1);
  std::set<int> xs;
  for (int i = 0; i < 60; ++i) {
    updatenpcs();
    xs.insert(npcl[0].x);
  }
  EXPECT_EQ(*xs.begin(), 100);
  EXPECT_EQ(*xs.rbegin(), 140);
}

TEST_F(NpcMove, ChasersAndAvoidersPickTheirAxis) {
  const struct {
    const char* name;
    int movetype, edge, high, leaderx, leadery;
    std::set<int> want;
  } cases[] = {
      {"chase up-left", npcmoveChase, edgecrop, 10, 2, 2, {0, 3}},
      {"chase down-right", npcmoveChase, edgecrop, 10, 14, 8, {1, 2}},
      {"avoid up-left", npcmoveAvoid, edgecrop, 10, 2, 2, {1, 2}},
      // On a wrapping map 30 tiles high a leader 16 tiles above is chased downwards.
      {"chase across the edge", npcmoveChase, edgewrap, 30, 4, 4, {2, 3}},
      {"chase on the same row", npcmoveChase, edgecrop, 10, 2, 20, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    setmap({}, c.edge, 16, c.high);
    const int npcy = c.name == std::string("chase on the same row") ? 5 : (c.high == 30 ? 20 : 5);
    putleader(c.leaderx, c.leadery == 20 ? npcy : c.leadery);
    putnpc(0, 0, mover(c.movetype, 4), 8, npcy);
    EXPECT_EQ(choices(200, 8, npcy), c.want) << c.name;
  }
}

TEST_F(NpcMove, WalkingInPlaceAnimatesWithoutMoving) {
  putleader(1, 1);
  putnpc(0, 0, mover(npcmoveInPlace, 0), 8, 5);
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    updatenpcs();
    frames.push_back(npcl[0].wtog);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1, 2}));
  EXPECT_EQ(npcl[0].x, 160);
}

TEST_F(NpcMove, SpeedZeroNeverMovesEvenWhenPushed) {
  putleader(1, 1);
  putnpc(0, 0, mover(npcmovePace, 0), 8, 5, 1);
  npcl[0].xgo = -20;
  updatenpcs();
  EXPECT_EQ(npcl[0].x, 160);
  EXPECT_EQ(npcl[0].xgo, 0);
  for (int i = 0; i < 10; ++i) updatenpcs();
  EXPECT_EQ(npcl[0].x, 160);
}

TEST_F(NpcMove, SpeedsThatDoNotDivideTwentyStillEndOnTheTile) {
  const struct {
    int speed, ticks;
  } cases[] = {{6, 4}, {7, 3}, {3 * 3, 3}, {25, 1}, {1, 20}};
  for (const auto& c : cases) {
    putleader(1, 1);
    putnpc(0, 0, mover(npcmoveStill, c.speed), 5, 5);
    npcl[0].xgo = -20;
    for (int i = 0; i < c.ticks - 1; ++i) updatenpcs();
    EXPECT_NE(npcl[0].xgo, 0) << c.speed;
    updatenpcs();
    EXPECT_EQ(npcl[0].x, 120) << c.speed;
    EXPECT_EQ(npcl[0].xgo, 0) << c.speed;
    for (int i = 0; i < 5; ++i) updatenpcs();
    EXPECT_EQ(npcl[0].x, 120) << c.speed;
  }
}

TEST_F(NpcMove, BlockedByTheLeaderItTurnsOnlyOnItsFourthFrame) {
  putleader(9, 5);
  putnpc(0, 0, mover(npcmovePace, 4), 8, 5, 1);
  std::vector<int> dirs, xs;
  for (int i = 0; i < 4; ++i) {
    updatenpcs();
    dirs.push_back(npcl[0].dir);
    xs.push_back(npcl[0].x);
  }
  // Frames 1, 2: it waits; frame 3: it turns round; then it walks away.
  EXPECT_EQ(dirs, (std::vector<int>{1, 1, 3, 3}));
  EXPECT_EQ(xs, (std::vector<int>{160, 160, 160, 156}));
}

TEST_F(NpcMove, SuspendedNpcsFinishTheirStepButChooseNoNew) {
  putleader(1, 1);
  putnpc(0, 0, mover(npcmovePace, 4), 8, 5, 1);
  updatenpcs();
  EXPECT_EQ(npcl[0].x, 164);
  gen[genSuspendBits] = 1 << suspendnpcs;
  for (int i = 0; i < 10; ++i) updatenpcs();
  EXPECT_EQ(npcl[0].x, 180);
  EXPECT_EQ(npcl[0].xgo, 0);
}

TEST_F(NpcMove, ATouchNpcActivatesItselfOnReachingTheLeaderUnlessABoxIsShown) {
  // The activation marks the NPC used through its one-time tag.
  NpcDefinition toucher = mover(npcmovePace, 4, npcactTouch);
  toucher.usetag = 1;
  putleader(10, 5);
  putnpc(0, 0, toucher, 8, 5, 1);
  for (int i = 0; i < 5; ++i) updatenpcs();
  EXPECT_TRUE(tagcheck(kOneTimeTagBase + 1, 0));
  EXPECT_EQ(activenpc, -1) << "no box opened, so no NPC is held";
  settag(kOneTimeTagBase + 1, 0);
  textboxstate.showing = -1;
  putnpc(0, 0, toucher, 8, 5, 1);
  for (int i = 0; i < 5; ++i) updatenpcs();
  EXPECT_FALSE(tagcheck(kOneTimeTagBase + 1, 0));
}

// A touch activation that hides an NPC through its one-time tag frees that
// NPC's tile for the rest of the tick, whether the hidden NPC was visited
// before the toucher or is still to come; an NPC it shows blocks at once.
TEST_F(NpcMove, AnNpcHiddenDuringTheTickBlocksNobody) {
  const struct {
    const char* what;
    int toucher, standing, walker;
    bool hides;  // the activation hides the standing NPC, else shows it
  } cases[] = {
      {"hidden, visited before the toucher", 1, 0, 2, true},
      {"hidden, still to be visited", 0, 1, 2, true},
      {"shown, visited before the toucher", 1, 0, 2, false},
  };
  for (const auto& c : cases) {
    SetUp();
    settag(kOneTimeTagBase + 1, 0);
    NpcDefinition toucher = mover(npcmovePace, 4, npcactTouch);
    toucher.usetag = 1;  // the activation sets one-time tag 1
    NpcDefinition standing = mover(npcmoveStill, 4);
    standing.tag1 = c.hides ? -(kOneTimeTagBase + 1) : kOneTimeTagBase + 1;
    putleader(10, 5);
    putnpc(c.toucher, 0, toucher, 9, 5, 1);  // facing the leader: held up, it touches
    putnpc(c.standing, 1, standing, 5, 5);
    putnpc(c.walker, 2, mover(npcmovePace, 4), 4, 5, 1);  // walks right onto the standing NPC's tile
    if (!c.hides) npcl[static_cast<size_t>(c.standing)].id = -2;
    updatenpcs();
    ASSERT_TRUE(tagcheck(kOneTimeTagBase + 1, 0)) << c.what;
    EXPECT_EQ(npcl[static_cast<size_t>(c.standing)].id, c.hides ? -2 : 2) << c.what;
    const NpcInstance& w = npcl[static_cast<size_t>(c.walker)];
    EXPECT_EQ(w.x, c.hides ? 84 : 80) << c.what;
    EXPECT_EQ(w.dir, c.hides ? 1 : 3) << c.what;
  }
}

TEST_F(NpcMove, TheNpcBeingTalkedToWaits) {
  putleader(1, 1);
  putnpc(0, 0, mover(npcmovePace, 4), 8, 5, 1);
  activenpc = 0;
  for (int i = 0; i < 5; ++i) updatenpcs();
  EXPECT_EQ(npcl[0].x, 160);
}

TEST_F(NpcMove, CroppedAtTheEdgeItTurns) {
  putleader(1, 1);
  gen[genSuspendBits] = 1 << suspendnpcwalls;
  putnpc(0, 0, mover(npcmovePace, 4), 15, 5, 1);
  updatenpcs();
  EXPECT_EQ(npcl[0].x, 300);
  EXPECT_EQ(npcl[0].dir, 3);
  // On a wrapping map it walks on round the edge.
  setmap({}, edgewrap);
  putnpc(0, 0, mover(npcmovePace, 4), 15, 5, 1);
  for (int i = 0; i < 5; ++i) updatenpcs();
  EXPECT_EQ(npcl[0].x, 0);
  EXPECT_EQ(npcl[0].dir, 1);
}

TEST_F(NpcMove, PlacementsNamingNoDefinitionAreAbsent) {
  putleader(1, 1);
  putnpc(0, 0, mover(npcmovePace, 4), 8, 5, 1);
  for (int id : {kNpcDefCount + 1, 5000, -3}) {
    npcl[0].id = id;
    npcl[0].xgo = -20;
    updatenpcs();
    EXPECT_EQ(npcl[0].x, 160) << id;
    EXPECT_EQ(npcdefof(npcl[0]), nullptr);
  }
}

// Walkers visited in index order see the steps lower ones took this tick:
// however crowded, no two ever head for the same tile.
TEST_F(NpcMove, NoTwoNpcsHeadForOneTile) {
  for (int edge : {edgecrop, edgewrap}) {
    setmap({"", "", "....#", "", "......#"}, edge, 16, 10);
    putleader(0, 0);
    seedrandom(7);
    int slot = 0;
    for (int ty = 1; ty < 10; ty += 1)
      for (int tx = 1; tx < 16; tx += 2) {
        const int type = 1 + slot % 7;  // wanderers, pacers, turners, chasers, avoiders
        if (passbitsat(tx, ty, 0) == 0) putnpc(slot, slot % 7, mover(type, 1 + slot % 5), tx, ty, slot % 4);
        ++slot;
      }
    for (int tick = 0; tick < 300; ++tick) {
      updatenpcs();
      std::set<std::pair<int, int>> heading;
      for (int j = 0; j < kNpcSlotCount; ++j) {
        const NpcInstance& n = npcl[static_cast<size_t>(j)];
        if (!npcpresent(n)) continue;
        int tx = destinationtile(n.x, n.xgo), ty = destinationtile(n.y, n.ygo);
        wrapposition(tx, ty, maptilewidth, maptileheight);
        ASSERT_TRUE(heading.insert({tx, ty}).second) << "edge " << edge << " tick " << tick << " NPC " << j;
      }
    }
  }
}

// A crowd driven at random, with NPCs placed, removed and moved between ticks,
// the map resized, and touch NPCs that hide and show others in the middle of
// a tick: the per-tile destination counts stop exactly the steps the full
// scan of every NPC stops, tick after tick.
class NpcCrowd : public NpcMove {
 protected:
  static constexpr int kTicks = 400;
  static constexpr int kDefs = 12;
  static constexpr int kTags = 3;

  // Every NPC's state after each tick of one seeded run.
  std::vector<std::vector<NpcInstance>> run(int edge, bool byscan) {
    SetUp();
    npcobstructionbyscan = byscan;
    std::mt19937 dice(99);
    auto roll = [&dice](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(dice); };
    int wide = 24, high = 16;
    setmap({"", "", "....#.....#", "", "..........#...#", "", "", "...##"}, edge, wide, high);
    putleader(12, 8);
    seedrandom(5);
    for (int d = 0; d < kDefs; ++d) {
      const int activation = d >= 9 ? npcactTouch : (d == 8 ? npcactStepOn : 0);
      NpcDefinition def = mover(1 + d % 8, 1 + d % 5, activation);
      if (activation == npcactTouch) def.usetag = 1 + d % kTags;
      if (d == 6) def.tag1 = -(kOneTimeTagBase + 1);  // hidden once a toucher sets tag 1
      if (d == 7) def.tag1 = kOneTimeTagBase + 2;     // shown once a toucher sets tag 2
      npcdefs[static_cast<size_t>(d)] = def;
    }
    auto place = [&](int slot) {
      NpcInstance& n = npcl[static_cast<size_t>(slot)];
      n = NpcInstance{};
      n.id = 1 + roll(0, kDefs - 1);
      n.x = roll(-1, wide) * 20 + (roll(0, 3) == 0 ? roll(1, 19) : 0);
      n.y = roll(-1, high) * 20;
      n.dir = roll(0, 3);
    };
    for (int slot = 0; slot < 260; ++slot) place(slot);
    updatenpcvisibility();
    std::vector<std::vector<NpcInstance>> states;
    for (int tick = 0; tick < kTicks; ++tick) {
      for (int op = roll(0, 6); op > 0; --op) {
        NpcInstance& n = npcl[static_cast<size_t>(roll(0, kNpcSlotCount - 1))];
        switch (roll(0, 4)) {
          case 0: place(static_cast<int>(&n - npcl.data())); break;
          case 1: n.id = roll(0, 1) ? 0 : -std::abs(n.id); break;  // removed or hidden
          case 2:  // teleported, possibly in the middle of a step
            n.x = roll(0, wide - 1) * 20;
            n.y = roll(0, high - 1) * 20;
            n.xgo = roll(0, 2) ? 0 : roll(-20, 20);
            break;
          case 3: settag(kOneTimeTagBase + roll(1, kTags), 0); updatenpcvisibility(); break;
          default: leaderwalk(roll(0, 3)); break;
        }
      }
      if (tick % 97 == 96) {
        wide = roll(10, 30);
        high = roll(8, 20);
        setmap({"", "......#"}, edge, wide, high);
      }
      updatenpcs();
      states.emplace_back(npcl.begin(), npcl.begin() + kNpcSlotCount);
    }
    npcobstructionbyscan = false;
    return states;
  }
  void leaderwalk(int d) {
    int x = trail[0].x / 20, y = trail[0].y / 20;
    x += d == 1 ? 1 : d == 3 ? -1 : 0;
    y += d == 2 ? 1 : d == 0 ? -1 : 0;
    putleader(std::clamp(x, 0, maptilewidth - 1), std::clamp(y, 0, maptileheight - 1));
  }
};

TEST_F(NpcCrowd, CountedObstructionMatchesTheFullScan) {
  for (int edge : {edgecrop, edgewrap}) {
    const auto counted = run(edge, false);
    const auto scanned = run(edge, true);
    ASSERT_EQ(counted.size(), scanned.size());
    for (size_t tick = 0; tick < counted.size(); ++tick)
      for (int j = 0; j < kNpcSlotCount; ++j)
        ASSERT_EQ(counted[tick][static_cast<size_t>(j)], scanned[tick][static_cast<size_t>(j)])
            << "edge " << edge << " tick " << tick << " NPC " << j;
    // The crowd really was stopped by itself and really did walk.
    int moved = 0;
    for (int j = 0; j < kNpcSlotCount; ++j)
      moved += counted.front()[static_cast<size_t>(j)].x != counted.back()[static_cast<size_t>(j)].x;
    EXPECT_GT(moved, 50) << edge;
  }
}

}  // namespace
