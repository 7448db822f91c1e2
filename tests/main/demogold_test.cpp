// The demo's gold through whole ticks of the tick loop: after a won battle
// the map's after-battle script slides a text of the party's gold in from
// the right edge of the screen, rests it and frees it; a lost battle shows
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_demo.h"
#include "builder_demo_slices.h"
#include "graphics/pages.h"
#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "scripts/scriptslots.h"
#include "slices/contentslices.h"
#include "slices/slice.h"
#include "world/gamestate.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }  // every reading is past any deadline

constexpr int kSlideTicks = (kPageWidth - kDemoGoldX) / kDemoGoldStep;

// The text slices under the script layer.
std::vector<Slice*> scripttexts() {
  std::vector<Slice*> texts;
  for (Slice* s = slicelayers.script_layer->FirstChild; s; s = s->NextSibling)
    if (s->SliceType == slText) texts.push_back(s);
  return texts;
}

class DemoGold : public ::testing::Test {
 protected:
  void SetUp() override {
    startdemomap("demogold", fakeclock);
    worldtick();  // the first frame fades in
  }
  void TearDown() override {
    resetscripts();
    stopdemomap();
  }
  // The map prepared again after a battle, as the map world does it.
  static void endbattle(int result) {
    gamerecord.lastbattleresult = result;
    setupmap(-1, 0);
  }
};

TEST_F(DemoGold, AWonBattleSlidesTheGoldInFromTheRightEdge) {
  money = 1234;
  endbattle(kDemoBattleWon);
  for (int tick = 1; tick <= kSlideTicks; ++tick) {
    ASSERT_TRUE(worldtick());
    const std::vector<Slice*> texts = scripttexts();
    ASSERT_EQ(texts.size(), 1u) << "tick " << tick;
    EXPECT_EQ(texts[0]->X, kPageWidth - tick * kDemoGoldStep) << "tick " << tick;
  }
  Slice* text = scripttexts().at(0);
  EXPECT_EQ(text->X, kDemoGoldX);
  EXPECT_EQ(text->Y, kDemoGoldY);
  EXPECT_EQ(text->ScreenX, kDemoGoldX) << "drawn where it rests";
  EXPECT_EQ(GetTextSliceData(text)->s, "Gold: 1234");
  // It rests, then is freed along with its handle.
  const int handle = text->TableSlot;
  ASSERT_GT(handle, 0);
  ASSERT_TRUE(worldticks(kDemoGoldRestTicks - 1));
  ASSERT_EQ(scripttexts().size(), 1u);
  EXPECT_EQ(scripttexts()[0]->X, kDemoGoldX);
  ASSERT_TRUE(worldticks(2));
  EXPECT_TRUE(scripttexts().empty());
  EXPECT_EQ(plotslices.at(static_cast<size_t>(handle)), nullptr);
}

TEST_F(DemoGold, ALostBattleShowsNothing) {
  money = 99;
  endbattle(0);
  ASSERT_TRUE(worldticks(kSlideTicks + 1));
  EXPECT_TRUE(scripttexts().empty());
}

}  // namespace
