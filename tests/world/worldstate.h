// A fixture holding the map world's state in memory, without game files: a
// map drawn as text (see builder_world.h) with its edge mode, the leader on
// a tile, no NPCs, no vehicle, the random generator seeded.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utils.h"
#include "builder_world.h"
#include "gamedata/general.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/vehiclestate.h"

class WorldState : public ::testing::Test {
 protected:
  void SetUp() override {
    sizegamestate();
    gen.fill(0);
    gmap.assign(64, 0);
    gamerecord = GameRecord{};
    vehiclestate = VehicleState{};
    textboxstate = TextBoxStatus{};
    activenpc = -1;
    camerax = cameray = 0;
    partydead = 0;
    fadeinpending = 0;
    seedrandom(1);
    setmap({}, edgecrop);
    for (Walker& w : walkers) w.speed = 4;
  }
  void TearDown() override {
    freetilemap(passmap);
    maptilewidth = maptileheight = 0;
  }
  // The pass map from text rows, padded to at least wide x high tiles.
  void setmap(const std::vector<std::string>& rows, int edge, int wide = 16, int high = 10) {
    high = std::max<int>(high, static_cast<int>(rows.size()));
    for (const std::string& r : rows) wide = std::max<int>(wide, static_cast<int>(r.size()));
    inittilemap(passmap, wide, high, 0);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
      for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x)
        passmap.data[static_cast<size_t>(y * wide + x)] =
            static_cast<uint8_t>(passbyteof(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]));
    maptilewidth = wide;
    maptileheight = high;
    gmap[gmapEdgeMode] = edge;
  }
  // The whole trail on a tile, facing down.
  void putleader(int tx, int ty) {
    for (int i = 0; i < trailsize; ++i) {
      trail[static_cast<size_t>(i)].x = tx * 20;
      trail[static_cast<size_t>(i)].y = ty * 20;
      trail[static_cast<size_t>(i)].dir = 2;
    }
  }
  // Places NPC `slot` of definition `def` (defined with d) on a tile.
  void putnpc(int slot, int def, const NpcDefinition& d, int tx, int ty, int dir = 2) {
    npcdefs[static_cast<size_t>(def)] = d;
    NpcInstance& n = npcl[static_cast<size_t>(slot)];
    n = NpcInstance{};
    n.x = tx * 20;
    n.y = ty * 20;
    n.id = def + 1;
    n.dir = dir;
  }
  static NpcDefinition mover(int movetype, int speed, int activation = 0, int pushtype = 0) {
    NpcDefinition d;
    d.movetype = movetype;
    d.speed = speed;
    d.activation = activation;
    d.pushtype = pushtype;
    return d;
  }
};
