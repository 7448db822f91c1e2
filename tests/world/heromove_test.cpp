// The party's arrival events and its meetings with NPCs, through whole ticks
// of a built game: touch NPCs used by walking into them, step-on NPCs used
// by standing on them, and the map's each-step script.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "graphics/input.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/heromove.h"
#include "world/npcs.h"
#include "worldgame.h"

namespace {

using Keys = std::vector<std::pair<int, int>>;  // scan code (0 none) held for n ticks

void press(const Keys& keys) {
  for (const auto& [key, ticks] : keys) worldticks(ticks, key ? std::vector<int>{key} : std::vector<int>{});
}

class HeroMove : public WorldGame {
 protected:
  void begin(const WorldMapSpec& map) {
    start(worldgame({map}, 5, 5));
    // The first frame fades in; the party takes commands from the next tick.
    worldtick();
    startedscripts.clear();
  }
};

// Definitions 0..2: one each of touch, step-on and use-key activation, each
// with a script of its own (31, 32, 33) and an argument for it (5, 6, 7).
std::vector<NpcDefinition> activators() {
  std::vector<NpcDefinition> defs(3);
  const int activations[] = {npcactTouch, npcactStepOn, npcactUse};
  for (int d = 0; d < 3; ++d) {
    defs[static_cast<size_t>(d)].activation = activations[d];
    defs[static_cast<size_t>(d)].script = 31 + d;
    defs[static_cast<size_t>(d)].scriptarg = 5 + d;
  }
  return defs;
}

// The leader starts on tile (5, 5); a step takes 5 ticks at speed 4.
TEST_F(HeroMove, TouchAndStepOnNpcsAreUsedByWalking) {
  const StartedScript touched{31, "NPC", {{0, 5}, {1, -1}}};
  const StartedScript stepped{32, "NPC", {{0, 6}, {1, -1}}};
  const std::vector<std::string> open;
  const std::vector<std::string> eastwall = {"", "", "", "", "", ".....>"};  // on the start tile
  const struct {
    const char* name;
    std::vector<std::string> pass;
    std::vector<NpcPlacement> npcs;
    Keys keys;
    int x;  // the leader afterwards, row 5
    std::vector<StartedScript> want;
  } cases[] = {
      {"walking into a touch NPC uses it and stops", open, {{0, 6, 5, 1, 2, 0}}, {{scRight, 1}, {0, 4}}, 100, {touched}},
      {"standing beside a touch NPC does not", open, {{0, 6, 5, 1, 2, 0}}, {{0, 5}}, 100, {}},
      {"walking away from a touch NPC does not", open, {{0, 6, 5, 1, 2, 0}}, {{scLeft, 5}}, 80, {}},
      {"halfway onto a step-on NPC nothing yet", open, {{0, 6, 5, 2, 2, 0}}, {{scRight, 1}, {0, 3}}, 116, {}},
      {"arriving on a step-on NPC uses it", open, {{0, 6, 5, 2, 2, 0}}, {{scRight, 1}, {0, 4}}, 120, {stepped}},
      {"standing on it uses it no more", open, {{0, 6, 5, 2, 2, 0}}, {{scRight, 1}, {0, 9}}, 120, {stepped}},
      {"two step-on NPCs on a tile, the lower instance first",
       open,
       {{1, 6, 5, 2, 2, 0}, {0, 6, 5, 2, 2, 0}},
       {{scRight, 5}},
       120,
       {stepped, {32, "NPC", {{0, 6}, {1, -2}}}}},
      {"walking into a use-key NPC only stops", open, {{0, 6, 5, 3, 2, 0}}, {{scRight, 5}}, 100, {}},
      {"the use key in front of a use-key NPC uses it",
       open,
       {{0, 6, 5, 3, 2, 0}},
       {{scRight, 1}, {0, 1}, {scEnter, 1}},
       100,
       {{33, "NPC", {{0, 7}, {1, -1}}}}},
      // The wall turns the leader to the NPC without a step onto it.
      {"the use key never finds a step-on NPC",
       eastwall,
       {{0, 6, 5, 2, 2, 0}},
       {{scRight, 1}, {0, 1}, {scEnter, 1}},
       100,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorldMapSpec map;
    map.pass = c.pass;
    map.npcdefs = activators();
    map.npcs = c.npcs;
    begin(map);
    press(c.keys);
    EXPECT_EQ(trail[0].x, c.x);
    EXPECT_EQ(trail[0].y, 100);
    EXPECT_EQ(startedscripts, c.want);
    stop();
  }
}

// The each-step script starts with the tile and facing of each arrival: on
// the tile the party stands on when the arrival flag is set (a new game, a
// quick load), and at the end of every step, never mid-step nor when a wall
// stops the step.
TEST_F(HeroMove, TheEachStepScriptStartsOnEveryArrival) {
  WorldMapSpec map;
  map.pass = {"", "", "", "", "", "....#"};  // a wall left of the start
  begin(map);
  gmap[gmapEachStepScript] = 44;
  auto step = [](int tx, int ty, int dir) { return StartedScript{44, "eachstep", {{0, tx}, {1, ty}, {2, dir}}}; };
  std::vector<StartedScript> want;
  const struct {
    const char* name;
    bool arrivalflag;
    Keys keys;
    std::vector<StartedScript> more;
  } segments[] = {
      {"standing still", false, {{0, 3}}, {}},
      {"the arrival flag on the start tile", true, {{0, 1}}, {step(5, 5, 2)}},
      {"mid-step", false, {{scRight, 1}, {0, 3}}, {}},
      {"the end of that step", false, {{0, 1}}, {step(6, 5, 1)}},
      {"two steps down", false, {{scDown, 10}}, {step(6, 6, 2), step(6, 7, 2)}},
      {"back up and left to the start", false, {{scUp, 10}, {scLeft, 5}}, {step(6, 6, 0), step(6, 5, 0), step(5, 5, 3)}},
      {"a wall stops the step", false, {{scLeft, 5}}, {}},
  };
  for (const auto& s : segments) {
    SCOPED_TRACE(s.name);
    if (s.arrivalflag) herostepArrival = -1;
    press(s.keys);
    want.insert(want.end(), s.more.begin(), s.more.end());
    EXPECT_EQ(startedscripts, want);
  }
  EXPECT_EQ(trail[0].x, 100);
}

}  // namespace
