// The demo's messenger through whole ticks of the tick loop: hidden beside
// the hut until the villager has been asked, then walking its path to the
// crossroads once, started by speaking to the villager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_demo.h"
#include "builder_demo_npcs.h"
#include "gamedata/tilemaps.h"
#include "graphics/input.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "world/walls.h"
#include "worldharness.h"

namespace {

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }  // every reading is past any deadline

constexpr int kVillagerNpc = 0;
constexpr int kTickLimit = 200;  // far more than the messenger's walk needs

class DemoMessenger : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    startdemomap(std::string("demomessenger_") + t->name(), fakeclock);
    worldtick();
  }
  void TearDown() override { stopdemomap(); }
  static NpcInstance& messenger() { return npcl[kDemoMessengerNpc]; }
  // The villager stands still to the right of the party, which faces it,
  // and the use key speaks to it; then the box is read and closed.
  static void speaktovillager() {
    NpcInstance& villager = npcl[kVillagerNpc];
    villager.x = 10 * kTileSize;
    villager.y = 9 * kTileSize;
    villager.xgo = villager.ygo = 0;
    for (TrailPoint& p : trail) {
      p.x = villager.x - kTileSize;
      p.y = villager.y;
      p.dir = dirRight;
    }
    ASSERT_TRUE(worldtick({scSpace}));
    ASSERT_EQ(textboxstate.showing, -1) << "the villager speaks";
    for (int tick = 0; tick < kTickLimit && !textboxstate.fully_shown; ++tick) ASSERT_TRUE(worldtick());
    ASSERT_TRUE(worldtick({scSpace}));
    ASSERT_EQ(textboxstate.showing, 0) << "the box is closed";
  }
};

TEST_F(DemoMessenger, WalksItsPathOnceTheVillagersTagIsSet) {
  const int startx = kDemoMessengerX * kTileSize, starty = kDemoMessengerY * kTileSize;
  ASSERT_TRUE(worldticks(30));
  EXPECT_LT(messenger().id, 0) << "hidden while the villager's tag is clear";
  EXPECT_EQ(messenger().x, startx);
  EXPECT_EQ(messenger().y, starty);

  speaktovillager();
  EXPECT_NE(tagcheck(kDemoVillagerTag, 0), 0);
  EXPECT_EQ(messenger().id, kDemoMessengerDef + 1) << "shown once the tag is set";
  int ticks = 0;
  bool walked = false;
  while (currentscript >= 0 && ticks < kTickLimit) {
    ASSERT_TRUE(worldtick());
    walked = walked || messenger().xgo != 0 || messenger().ygo != 0;
    ++ticks;
  }
  EXPECT_EQ(currentscript, -1) << "the script ends with the walk";
  EXPECT_TRUE(walked);
  EXPECT_EQ(messenger().x, kDemoMessengerEndX * kTileSize);
  EXPECT_EQ(messenger().y, kDemoMessengerEndY * kTileSize);
  EXPECT_EQ(messenger().dir, dirRight);

  // Speaking to the villager again does not send it off a second time.
  speaktovillager();
  for (int tick = 0; tick < kTickLimit && currentscript >= 0; ++tick) ASSERT_TRUE(worldtick());
  EXPECT_EQ(currentscript, -1);
  ASSERT_TRUE(worldticks(30));
  EXPECT_EQ(messenger().x, kDemoMessengerEndX * kTileSize);
  EXPECT_EQ(messenger().y, kDemoMessengerEndY * kTileSize);
}

}  // namespace
