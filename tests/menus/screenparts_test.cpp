// The pieces the built-in screens share, drawn on a shown page and probed
// where the screens put them.
#include <gtest/gtest.h>

#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "menus/screenparts.h"
#include "screentest.h"
#include "world/controls.h"
#include "world/gamestate.h"

namespace {

class ScreenParts : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    open();
    fillpage(visiblepage, 0);
  }
  // A walkabout set of eight 20 x 20 frames, frame f in colour + f.
  static FrameRef walkabout(int colour) {
    FrameRef set = frame_create(20, 20, 8);
    for (int f = 0; f < 8; ++f) frame_fill(&set[f], colour + f);
    return set;
  }
};

// The k-th filled slot of the active party walks with the k-th walkabout.
TEST_F(ScreenParts, AnActiveHerosWalkabout) {
  for (PartySlot& p : party) p = PartySlot{};
  puthero(1, 0);
  puthero(3, 1);
  walkers[0].graphics.sprite = walkabout(10);
  walkers[1].graphics.sprite = walkabout(20);
  const struct {
    const char* what;
    int slot, frame, want;
  } cases[] = {
      {"the first hero", 1, 4, 14},
      {"the second hero", 3, 0, 20},
      {"an empty slot before the heroes", 0, 4, 0},
      {"an empty slot between them", 2, 4, 0},
      {"a reserve slot", 4, 4, 0},
      {"a frame the set lacks", 3, 8, 0},
  };
  for (const auto& c : cases) {
    fillpage(visiblepage, 0);
    drawpartywalkabout(c.slot, c.frame, 100, 50, visiblepage);
    displaypage(visiblepage);
    EXPECT_EQ(pixel(shown.at(-1), 105, 55), c.want) << c.what;
    EXPECT_EQ(pixel(shown.at(-1), 99, 55), 0) << c.what;
  }
  walkers[1].graphics.sprite.reset();
  drawpartywalkabout(3, 0, 100, 50, visiblepage);  // a walkabout not loaded draws nothing
  displaypage(visiblepage);
  EXPECT_EQ(pixel(shown.at(-1), 105, 55), 0);
}

// Texts placed by their centre (4 pixels a character to the left, not kept
// on the screen) and by their right end.
TEST_F(ScreenParts, TextsByCentreAndRightEnd) {
  const int colour = uicolourof(uiText);
  printcentred("Quit Playing?", 160, 80, colour, visiblepage);
  printright("No", 256, 96, colour, visiblepage);
  printcentred("Offscreen", 0, 120, colour, visiblepage);
  displaypage(visiblepage);
  EXPECT_TRUE(textshown(shown.at(-1), "Quit Playing?", 108, 80, colour));
  EXPECT_TRUE(textshown(shown.at(-1), "No", 240, 96, colour));
  EXPECT_FALSE(textshown(shown.at(-1), "No", 241, 96, colour));
  EXPECT_TRUE(textshown(shown.at(-1), "Offscreen", -36, 120, colour));
}

TEST_F(ScreenParts, BlinkAndSounds) {
  EXPECT_EQ(blinkcolour(uiSelectedItem, 0), uicolourof(uiSelectedItem));
  EXPECT_EQ(blinkcolour(uiSelectedItem, 1), uicolourof(uiSelectedItem2));
  interfacesound(genCursorSFX);
  gen[genCancelSFX] = 0;  // no sound
  interfacesound(genCancelSFX);
  interfacesound(genAcceptSFX);
  EXPECT_EQ(sounds.effects(), (std::vector<int>{soundof(genCursorSFX), soundof(genAcceptSFX)}));
  std::fill(controls.begin(), controls.end(), 0);
  controls[ccUse] = 3;
  controls[ccCancel] = 1;  // held, not new
  EXPECT_TRUE(newlypressed(ccUse));
  EXPECT_FALSE(newlypressed(ccCancel));
  EXPECT_FALSE(newlypressed(-1));
  EXPECT_FALSE(newlypressed(static_cast<int>(controls.size())));
}

}  // namespace
