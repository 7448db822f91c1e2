// The minimap screen on the demo map.
#include <gtest/gtest.h>

#include "builder_demo.h"
#include "gamedata/uicolors.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "keyscript.h"
#include "menus/minimap.h"
#include "testsupport.h"
#include "world/controls.h"
#include "world/currentmap.h"
#include "world/gamestate.h"

namespace {

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }

class Minimap : public ::testing::Test {
 protected:
  void SetUp() override {
    pagesbefore = livepages();
    resetinputstate();
    startdemomap(std::string("menus_minimap_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                 fakeclock);
    for (int i = 0; i < kUiColorCount; ++i) uicolorset[static_cast<size_t>(i)] = 100 + i;
  }
  void TearDown() override {
    stopdemomap();
    freemaptiles();
    resetinputstate();
    EXPECT_EQ(livepages(), pagesbefore) << "the test left pages behind";
  }
  static int pixel(int page, int x, int y) {
    const Frame* f = pageframe(page);
    return f->img[y * f->pitch + x];
  }
  int pagesbefore = 0;
};

TEST_F(Minimap, LeaderBlinksUntilAKey) {
  // The 32 x 20 tile demo map fits the screen at zoom 10: 320 x 200 at 0, 0.
  const struct {
    const char* what;
    int frames;  // drawn before the closing key
    int key;
    int wantmark;
  } cases[] = {
      {"a letter after one frame", 1, scA, 103},
      {"the use key after two frames", 2, scSpace, 0},
      {"the cancel key after three", 3, scEsc, 103},
      {"a function key at once", 0, scF11, -1},
  };
  for (const auto& c : cases) {
    fillpage(visiblepage, 7);
    std::vector<std::vector<int>> frames(static_cast<size_t>(c.frames) + 1);
    frames.push_back({c.key});
    frames.push_back({});  // the screen reads the keys once more as it closes
    KeyScript keys(frames);
    std::fill(controls.begin(), controls.end(), 3);
    minimapscreen(105, 61);  // tile 5, 3
    EXPECT_FALSE(keys.overran()) << c.what;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(controls[static_cast<size_t>(i)], 0) << c.what;
    // The leader's square: 10 x 10 at 105 / 2 and 61 / 2, halves to even: 52, 30.
    if (c.wantmark >= 0) {
      EXPECT_EQ(pixel(visiblepage, 52, 30), c.wantmark) << c.what;
      EXPECT_EQ(pixel(visiblepage, 61, 39), c.wantmark) << c.what;
    }
    if (c.wantmark > 0) {
      EXPECT_NE(pixel(visiblepage, 51, 35), c.wantmark) << c.what;
      EXPECT_NE(pixel(visiblepage, 62, 35), c.wantmark) << c.what;
      EXPECT_NE(pixel(visiblepage, 56, 40), c.wantmark) << c.what;
    }
    EXPECT_NE(pixel(visiblepage, 100, 100), 7) << c.what;  // the map covers the screen
  }
}

}  // namespace
