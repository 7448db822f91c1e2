// The tick loop on the demo game: frame drawing through the slice tree, the
// debug keys, a refused quick load and the end of a playthrough.
#include <gtest/gtest.h>

#include "builder_demo.h"
#include "builder_general.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/timing.h"
#include "platform/clock.h"
#include "main/gameopen.h"
#include "scripts/scriptservices.h"
#include "slices/slice.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/layertilesets.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "main/tickloop.h"

namespace {

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }  // every reading is past any deadline

class TickLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    resetinputstate();
    // Tests run in parallel processes: each writes its own copy.
    startdemomap(std::string("tickloop_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                 fakeclock);
    savefilepath = workfolder + "/none.sav";
  }
  void TearDown() override {
    stopdemomap();
    freemaptiles();
    resetinputstate();
  }
  int pixel(int x, int y) {
    Frame* f = pageframe(drawpage);
    return f->img[y * f->pitch + x];
  }
};

TEST_F(TickLoop, MapLayersFollowTheCamera) {
  ASSERT_EQ(maptilewidth, 32);
  ASSERT_EQ(maptileheight, 20);
  camerax = cameray = 0;
  drawmapframe();
  EXPECT_EQ(pixel(0, 0), 0xd6);        // grass, tile 0
  EXPECT_EQ(pixel(145, 1), 0x9c);      // the path column at x 7
  EXPECT_EQ(pixel(50, 51), 0x57);      // the roof on layer 2
  EXPECT_EQ(pixel(10, 8), 0xd7);       // a tree on layer 1 at tile (0, 0)
  // The camera moves the map root the other way: one tile right shows tile 1.
  camerax = 140;
  drawmapframe();
  EXPECT_EQ(pixel(1, 1), 0x9c);
  // Hiding layer 1 (visibility bit 0) shows the grass under the tree.
  camerax = 0;
  gmap[gmapLayerVisibility] = 0b10;
  drawmapframe();
  EXPECT_EQ(pixel(10, 8), 0xd4);
}

TEST_F(TickLoop, PondAnimatesAndBadLayerWordIsHarmless) {
  // The pond (tile 160) starts on tileset tile 10 and moves on after three ticks.
  const int x = 12 * 20, y = 4 * 20;
  camerax = cameray = 0;
  drawmapframe();
  const int first = pixel(x, y);
  EXPECT_EQ(first, 0x4c);
  bool moved = false;
  for (int i = 0; i < 6 && !moved; ++i) {
    drawmapframe();
    moved = pixel(x, y) != first;
  }
  EXPECT_TRUE(moved);
  gmap[gmapFirstLayerAbove] = 50;  // would index past the eight layer slices
  drawmapframe();
  gmap[gmapFirstLayerAbove] = -3;
  drawmapframe();
}

TEST_F(TickLoop, BackdropHidesTheMap) {
  fillpage(3, 77);
  gen[genScrBackdrop] = 1;
  drawmapframe();
  EXPECT_EQ(pixel(0, 0), 77);
  EXPECT_EQ(pixel(300, 100), 77);
}

TEST_F(TickLoop, TickLengthKeys) {
  struct Case {
    int start, key, tagflag, want;
  } cases[] = {{55, scEquals, 0, 54},
               {kMinTickMs, scEquals, 0, kMinTickMs},
               {kMinTickMs + 1, scNumpadPlus, 0, kMinTickMs},
               {55, scMinus, 0, 56},
               {kMaxTickMs, scNumpadMinus, 0, kMaxTickMs},
               {55, scEquals, 1, 55},
               {55, scMinus, 1, 55}};
  for (const Case& c : cases) {
    resetinputstate();
    tickms = c.start;
    debugtagflag = c.tagflag;
    keystate[scCtrl] = 1;
    keystate[c.key] = 3;
    debugkeys();
    EXPECT_EQ(tickms, c.want) << c.start << " key " << c.key;
    if (c.want != c.start) {
      EXPECT_EQ(valuetext, std::to_string(c.want));
    }
  }
  // Without Ctrl the same keys leave the length alone.
  resetinputstate();
  tickms = kDefaultTickMs;
  debugtagflag = 0;
  keystate[scEquals] = 3;
  debugkeys();
  EXPECT_EQ(tickms, kDefaultTickMs);
}

TEST_F(TickLoop, CameraKeyCyclesTheFollowedSlot) {
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    resetinputstate();
    keystate[scF5] = 3;
    debugkeys();
    seen.push_back(gen[genCameraArg1]);
  }
  EXPECT_EQ(seen, (std::vector<int>{5, 10, 15, 0, 5}));
  gen[genCameraMode] = 3;
  resetinputstate();
  keystate[scF5] = 3;
  debugkeys();
  EXPECT_EQ(gen[genCameraMode], 0);
  EXPECT_EQ(gen[genCameraArg1], 0);
}

TEST_F(TickLoop, QuickLoadOfAnEmptySlotKeepsTheGame) {
  plotstrings[0].s = "still here";
  valuetext = "shown";
  pendingload = kQuickSaveSlot + 1;
  EXPECT_TRUE(playtick());
  EXPECT_EQ(pendingload, 0);
  EXPECT_EQ(plotstrings[0].s, "still here");
  EXPECT_EQ(valuetext, "shown");
}

TEST_F(TickLoop, PlaythroughEndsAfterTheFrameIsDrawn) {
  const struct {
    int dead, quit, reset;
    bool goes_on;
  } cases[] = {{0, 0, 0, true}, {1, 0, 0, false}, {0, 1, 0, false}, {0, 2, 0, false}, {0, 0, -1, false}};
  for (const auto& c : cases) {
    partydead = c.dead;
    quitrequest = c.quit;
    resetrequest = c.reset;
    const int shown = visiblepage;
    EXPECT_EQ(playtick(), c.goes_on) << c.dead << c.quit << c.reset;
    // A frame that ends the playthrough is not shown.
    EXPECT_EQ(visiblepage != shown, c.goes_on);
  }
  partydead = quitrequest = resetrequest = 0;
}

}  // namespace
