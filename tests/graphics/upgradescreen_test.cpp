// The upgrade's progress region and the format version warning.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "gamedata/upgrade.h"
#include "gfxtest.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/fonts.h"
#include "graphics/palette.h"
#include "graphics/text.h"
#include "graphics/upgradescreen.h"

namespace {

constexpr int kFill = 5;

class UpgradeScreen : public ::testing::Test {
 protected:
  LogCapture log;
  ScopedPages pages{kStandardPageCount, kPageWidth, kPageHeight};
  void SetUp() override {
    installfakebackend();
    installfakeclock();
    // UI colour n is 100 + n; no box borders.
    uicolorset.assign(kUiColorCount, 0);
    for (int i = 0; i < uiBoxBorder; ++i) uicolorset[static_cast<size_t>(i)] = 100 + i;
    freeboxborders();
    std::array<int, 1024> f{};
    copydefaultfont(f);
    installfont(f);
    setprintcolors(1, 0);
    visiblepage = 0;
    savedhooks = upgradehooks;
  }
  void TearDown() override {
    upgradehooks = savedhooks;
    upgradeconsole = ConsoleRegion{};
    font_unload(&normalfont);
    font_unload(&outlinefont);
    uicolorset.clear();
    removefakeclock();
    removefakebackend();
  }
  // Any pixel of the colour in rows y..y+7 from column x0 to x1.
  static bool inrows(int y, int colour, int x0 = 0, int x1 = kPageWidth - 1, int page = 0) {
    for (int row = y; row < y + 8; ++row)
      for (int x = x0; x <= x1; ++x)
        if (readpixel(x, row, page) == colour) return true;
    return false;
  }
  // The pixels of `count` rows of page 0 from row `from`.
  static std::vector<std::vector<int>> rows(int from, int count) {
    std::vector<std::vector<int>> r(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row)
      for (int x = 0; x < kPageWidth; ++x) r[static_cast<size_t>(row)].push_back(readpixel(x, from + row, 0));
    return r;
  }
  UpgradeHooks savedhooks;
};

TEST_F(UpgradeScreen, RegionFillsAndLinesFollowEachOther) {
  console_setregion(20, 180, kFill);
  EXPECT_EQ(readpixel(0, 19, 0), 0);
  EXPECT_EQ(readpixel(0, 20, 0), kFill);
  EXPECT_EQ(readpixel(319, 199, 0), kFill);
  const int shows = fake.showcalls;
  console_printline("AB");
  EXPECT_TRUE(inrows(20, 1, 0, 15));
  EXPECT_FALSE(inrows(20, 1, 16, 319));
  EXPECT_EQ(upgradeconsole.x, 16);
  EXPECT_EQ(fake.showcalls, shows + 1);
  console_printline("C");
  EXPECT_EQ(upgradeconsole.y, 28);
  EXPECT_TRUE(inrows(28, 1, 0, 7));
  console_print("DE");  // on the same line
  EXPECT_EQ(upgradeconsole.y, 28);
  EXPECT_TRUE(inrows(28, 1, 8, 23));
  // A text that does not fit after what the line holds starts a new line;
  // one that is longer than a line is not wrapped.
  console_print(std::string(40, 'I'));
  EXPECT_EQ(upgradeconsole.y, 36);
  EXPECT_EQ(upgradeconsole.x, 320);
  console_printline(std::string(50, 'I'));
  EXPECT_EQ(upgradeconsole.y, 44);
  EXPECT_EQ(upgradeconsole.x, 400);
}

TEST_F(UpgradeScreen, TheBottomScrollsTwoLines) {
  console_setregion(20, 40, kFill);  // rows 20..59
  for (const char* line : {"A", "BB", "CCC", "DDDD"}) console_printline(line);  // y 20, 28, 36, 44
  const std::vector<std::vector<int>> before = rows(36, 16);
  console_printline("E");
  EXPECT_EQ(upgradeconsole.y, 36);
  EXPECT_EQ(rows(20, 16), before);  // the third and fourth lines moved up
  EXPECT_TRUE(inrows(36, 1, 0, 7));
  EXPECT_FALSE(inrows(36, 1, 8, 319));
  for (int row = 44; row < 60; ++row) EXPECT_EQ(readpixel(100, row, 0), kFill) << row;
  EXPECT_EQ(readpixel(0, 60, 0), 0);  // below the region
}

TEST_F(UpgradeScreen, FirstProgressLineShowsTheRegionAndTheBanner) {
  installupgradescreenhooks();
  upgradebannershown = false;
  upgrade_message("Serendipity format (6)");
  upgrade_message("Bumping RPG format version number from 6 to 10");
  EXPECT_EQ(upgradeconsole.top, 20);
  EXPECT_EQ(upgradeconsole.height, 180);
  EXPECT_EQ(upgradeconsole.colour, 100);
  EXPECT_EQ(readpixel(300, 21, 0), 100);
  EXPECT_TRUE(inrows(20, 1));  // the banner
  EXPECT_TRUE(inrows(28, 1));
  EXPECT_TRUE(inrows(36, 1));
  EXPECT_FALSE(inrows(44, 1));
  EXPECT_TRUE(log.contains("rpgfix:Auto-Updating obsolete RPG file\r\nrpgfix:Serendipity format (6)\r\n"));
}

TEST_F(UpgradeScreen, TheVersionWarnings) {
  struct Case {
    int version;
    int titlecolour;  // -1: no title
    bool lowerlines;  // the lines at x 10 from y 160
  };
  const Case cases[] = {{0, 103, false}, {3, 103, false}, {12, 113, true}, {7, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    fillpage(0, 0);
    drawrpgversionwarning(c.version);
    EXPECT_EQ(readpixel(275, 140, 0), 122);  // box style 3
    EXPECT_EQ(readpixel(5, 5, 0), 100);
    EXPECT_EQ(readpixel(5, 5, 1), 100);
    EXPECT_EQ(inrows(70, 103, 52, 200) || inrows(70, 113, 52, 200), c.titlecolour >= 0);
    if (c.titlecolour >= 0) {
      EXPECT_TRUE(inrows(70, c.titlecolour, 52, 200));
    }
    EXPECT_EQ(inrows(82, 101, 52, 270), c.titlecolour >= 0);
    EXPECT_EQ(inrows(122, 101, 52, 270), c.lowerlines);
    EXPECT_EQ(inrows(160, 101, 10, 300), c.lowerlines);
  }
}

TEST_F(UpgradeScreen, TheWarningWaitsForAKeyAndTheCurrentVersionShowsNothing) {
  ScopedWindow window;
  const int shows = fake.showcalls;
  warnrpgversion(kCurrentFormatVersion);
  EXPECT_EQ(fake.showcalls, shows);
  fake.scheduled = {{3, scLeftShift, 7}};  // a modifier counts
  warnrpgversion(3);
  EXPECT_GT(fake.showcalls, shows);
  EXPECT_FALSE(fadedin);
  EXPECT_TRUE(inrows(70, 103, 52, 200));
}

}  // namespace
