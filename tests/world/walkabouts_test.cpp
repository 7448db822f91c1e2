// Drawing the walkabouts: the wrap-aware screen position, the caterpillar's
// order, a missing sprite reported once, NPC frames and shadows, and the
// trail's interpolation and reset.
#include <gtest/gtest.h>

#include "base/binfile.h"
#include "gamedata/general.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "world/walkabouts.h"
#include "worldstate.h"

namespace {

std::vector<std::string> fatalmessages;
void recordfatal(const std::string& m) { fatalmessages.push_back(m); }

class Walkabouts : public WorldState {
 protected:
  void SetUp() override {
    WorldState::SetUp();
    for (int page = 0; page < kStandardPageCount; ++page)
      if (!pageframe(page)) made.push_back(newpage(kPageWidth, kPageHeight));
    drawpage = 1;
    fatalmessages.clear();
    savedhook = fatalerrorhook;
    fatalerrorhook = recordfatal;
  }
  void TearDown() override {
    fatalerrorhook = savedhook;
    for (Walker& w : walkers) w.graphics.sprite.reset();
    for (WalkaboutGraphics& g : npcwalkgraphics) g.sprite.reset();
    for (int page : made) releasepage(page);
    WorldState::TearDown();
  }
  // Eight frames, frame f all of colour base + f.
  static FrameRef sprite(int base) {
    FrameRef f = frame_create(20, 20, 8);
    for (int i = 0; i < 8; ++i) frame_fill(&f[i], base + i);
    return f;
  }
  static int pixel(int x, int y) {
    const Frame* f = pageframe(drawpage);
    return f->img[y * f->pitch + x];
  }
  std::vector<int> made;
  void (*savedhook)(const std::string&) = nullptr;
};

TEST_F(Walkabouts, WrapScreenCoordinates) {
  // A wrapping map 100 tiles wide, the camera at 0.
  EXPECT_EQ(wrapscreencoord(1990, 320, 2000), -10);
  EXPECT_EQ(wrapscreencoord(300, 320, 2000), 300);
  EXPECT_EQ(wrapscreencoord(-30, 320, 2000), -30);
  EXPECT_EQ(wrapscreencoord(0, 320, 2000), 0);
  EXPECT_EQ(wrapscreencoord(2300, 320, 2000), 300);
  EXPECT_EQ(wrapscreencoord(55, 320, 0), 55);  // a map of no size
  setmap({}, edgewrap, 100, 10);
  int sx = 0, sy = 0;
  EXPECT_EQ(mapscreenpos(1990, 20, sx, sy, 2000, 200, edgewrap), -1);
  EXPECT_EQ(sx, -10);
  EXPECT_EQ(sy, 20);
  camerax = 50;
  mapscreenpos(1990, 20, sx, sy, 2000, 200, edgecrop);
  EXPECT_EQ(sx, 1940);
}

TEST_F(Walkabouts, TheCaterpillarDrawsLowerMembersLater) {
  gen[genBits] = 1 << genbitcaterpillar;
  for (int m = 0; m < 3; ++m) {
    party[static_cast<size_t>(m)].hero = m + 1;
    walkers[static_cast<size_t>(m)].graphics.sprite = sprite(16 * (m + 1));
  }
  // Leader at (100, 100), member 1 below it, member 2 above, all overlapping.
  trail[0].x = trail[5].x = trail[10].x = 100;
  trail[0].y = 100;
  trail[5].y = 110;
  trail[10].y = 90;
  trail[0].dir = trail[5].dir = trail[10].dir = 2;
  walkers[0].walkframe = 3;  // frame 2 x 2 + 3 / 2 = 5
  cathero();
  EXPECT_EQ(pixel(105, 92), 48 + 4);   // member 2 alone
  EXPECT_EQ(pixel(105, 105), 16 + 5);  // the leader over member 2
  EXPECT_EQ(pixel(105, 125), 32 + 4);  // member 1, drawn last
  EXPECT_EQ(pixel(105, 115), 32 + 4);
  // Without the caterpillar only the leader is drawn.
  fillpage(drawpage, 0);
  gen[genBits] = 0;
  cathero();
  EXPECT_EQ(pixel(105, 125), 0);
  EXPECT_EQ(pixel(105, 105), 16 + 5);
  // The map's foot offset and the height lift it.
  fillpage(drawpage, 0);
  gmap[gmapFootOffset] = 4;
  trail[0].z = 10;
  cathero();
  EXPECT_EQ(pixel(105, 94), 16 + 5);
  EXPECT_EQ(pixel(105, 93), 0);
  gen.fill(0);
}

TEST_F(Walkabouts, AMissingHeroSpriteIsReportedOnce) {
  party[0].hero = 1;
  for (int i = 0; i < 5; ++i) cathero();
  EXPECT_EQ(fatalmessages, std::vector<std::string>{"cathero: hero sprite missing!"});
  gen[genBits] = 1 << genbitcaterpillar;
  party[1].hero = 2;
  walkers[0].graphics.sprite = sprite(16);
  for (int i = 0; i < 5; ++i) cathero();
  EXPECT_EQ(fatalmessages.size(), 2u);
  EXPECT_EQ(fatalmessages.back(), "cathero: hero sprite 1 missing!");
  gen.fill(0);
}

TEST_F(Walkabouts, NpcsAreDrawnWithTheirFrameAndAShadowWhenFlying) {
  npcdefs[4] = NpcDefinition{};
  npcwalkgraphics[4].sprite = sprite(100);
  npcl[7].id = 5;
  npcl[7].x = 40;
  npcl[7].y = 60;
  npcl[7].dir = 7;    // bad data: taken as 3
  npcl[7].wtog = -3;  // and as 1
  drawnpcs();
  EXPECT_EQ(pixel(45, 65), 100 + 6);
  // Hidden NPCs and ones naming no definition are not drawn.
  fillpage(drawpage, 0);
  for (int id : {-5, 0, 101, 9999}) {
    npcl[7].id = id;
    drawnpcs();
    EXPECT_EQ(pixel(45, 65), 0) << id;
  }
  // The ridden vehicle is raised by the party's height over its shadow.
  uicolorset.assign(kUiColorCount, 0);
  uicolorset[uiShadow] = 77;
  npcl[7].id = 5;
  npcl[7].dir = 0;
  npcl[7].wtog = 0;
  vehiclestate.active = -1;
  vehiclestate.npc = 7;
  trail[0].z = 30;
  drawnpcs();
  EXPECT_EQ(pixel(40 + 6, 60 + 13), 77);
  EXPECT_EQ(pixel(45, 60 - 30 + 5), 100);
  fillpage(drawpage, 0);
  vehiclestate.def.flags[vehflagNoShadow] = -1;
  drawnpcs();
  EXPECT_EQ(pixel(40 + 6, 60 + 13), 0);
}

TEST_F(Walkabouts, TheTrailIsInterpolatedBetweenTheMembers) {
  const int xs[4] = {100, 60, 60, 0}, ys[4] = {40, 40, 0, 13};
  for (int m = 0; m < 4; ++m) {
    trail[static_cast<size_t>(5 * m)].x = xs[m];
    trail[static_cast<size_t>(5 * m)].y = ys[m];
    trail[static_cast<size_t>(5 * m)].dir = m;
  }
  interpolatetrail();
  auto column = [](int TrailPoint::*field) {
    std::vector<int> v;
    for (const TrailPoint& t : trail) v.push_back(t.*field);
    return v;
  };
  EXPECT_EQ(column(&TrailPoint::x),
            (std::vector<int>{100, 92, 84, 76, 68, 60, 60, 60, 60, 60, 60, 48, 36, 24, 12, 0}));
  EXPECT_EQ(column(&TrailPoint::y),
            (std::vector<int>{40, 40, 40, 40, 40, 40, 32, 24, 16, 8, 0, 3, 6, 9, 12, 13}));
  EXPECT_EQ(column(&TrailPoint::dir),
            (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3}));
}

TEST_F(Walkabouts, ResettingThePartyPosition) {
  gen[genStartX] = 4;
  gen[genStartY] = 7;
  gen[genStartMoney] = 250;
  inventoryslots[3] = {-1, 2, 5, ""};
  walkers[2].speed = 9;
  resetpartyposition();
  EXPECT_EQ(money, 250);
  EXPECT_FALSE(inventoryslots[3].used);
  for (const Walker& w : walkers) EXPECT_EQ(w.speed, 4);
  for (int i = 0; i < trailsize; ++i) {
    EXPECT_EQ(trail[static_cast<size_t>(i)].x, 80);
    EXPECT_EQ(trail[static_cast<size_t>(i)].y, 140);
    EXPECT_EQ(trail[static_cast<size_t>(i)].dir, 2);
  }
  gen.fill(0);
}

}  // namespace
