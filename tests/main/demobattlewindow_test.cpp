// A demo battle in a real window on a private X server: the outer test starts
// this test program again there, and the inner test opens the window, plays
// the wood's pack from the first hero menu to the end of the victory display
// with keys typed by xdotool, and compares the screen, with a hero's menu
// open and with the victory display up, with the page the battle drew.
//
// The battle runs on the stepping clock, so no frame waits on the real time;
// after each key typed it runs frames until the key reads as pressed, and the
// screen is read between frames, while nothing draws. The inner test ends
// the program, so the outer test looks for its last line and for failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "base/endprogram.h"
#include "battle/battleloop.h"
#include "battle/victory.h"
#include "battleharness.h"
#include "builder_demo.h"
#include "builder_demobattle.h"
#include "graphics/backends/backend.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "platform/env.h"
#include "platform/process.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/party.h"
#include "xserver.h"

namespace {

// The demo's starting party: the shop's hireling is defined too, but is not
// one of the two heroes a new game starts with.
void onlyanaandbo() { party[kDemoHireling] = PartySlot{}; }

const char kInside[] = "VELD_DEMOBATTLEWINDOW_INSIDE";
constexpr int kZoom = 2;               // the window's default zoom
constexpr int kFramesForAKey = 200;    // frames a typed key has to arrive in
constexpr int kMostFrames = 6000;      // frames a battle is given
constexpr int kMostVictoryKeys = 20;   // keys the victory display is given
constexpr int kLeastColours = 8;       // a picture with fewer shows no battle

bool samecolours(const Palette& a, const Palette& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
  return true;
}

bool menuopen(const Battle& b) { return b.status.menuhero >= 0 && b.status.targetstate == 0 && b.status.menustate == 0; }

// Types the key on the X server and runs frames until the battle has read it
// as a new press (or the battle ends). False when it never arrived.
bool typekey(BattleRun& run, const std::string& key, int code) {
  if (runprocess({"xdotool", "key", key}).exitcode != 0) return false;
  for (int i = 0; i < kFramesForAKey; ++i) {
    if (run.tick() != BattleEnd::running) return true;
    if (keystatus(code) > 1) return true;
  }
  return false;
}

// Where the screen differs from the visible page enlarged by the zoom, each
// page pixel in the colour the palette gives it: "" when nowhere. The window
// is at the screen's corner (no window manager moves it).
std::string differences(const std::string& folder) {
  int w = 0, h = 0;
  const std::vector<uint8_t> shot = xscreenshot(folder, w, h);
  if (shot.size() != static_cast<size_t>(w) * h * 3) return "no screenshot";
  const Frame* page = pageframe(visiblepage);
  if (!page) return "no visible page";
  if (w < page->w * kZoom || h < page->h * kZoom) return "the screen is smaller than the window";
  int count = 0;
  std::string first;
  std::set<int> colours;
  for (int y = 0; y < page->h; ++y)
    for (int x = 0; x < page->w; ++x) {
      const int index = page->img[static_cast<size_t>(y) * page->pitch + x];
      colours.insert(index);
      const PaletteColor& c = livepalette[static_cast<size_t>(index)];
      for (int d = 0; d < kZoom; ++d) {
        const size_t at = (static_cast<size_t>(y * kZoom + d) * w + x * kZoom + d) * 3;
        if (shot[at] == c.r && shot[at + 1] == c.g && shot[at + 2] == c.b) continue;
        if (count++ == 0)
          first = "page pixel " + std::to_string(x) + "," + std::to_string(y) + " of colour " +
                  std::to_string(index) + " shows as " + std::to_string(shot[at]) + "," +
                  std::to_string(shot[at + 1]) + "," + std::to_string(shot[at + 2]);
      }
    }
  if (static_cast<int>(colours.size()) < kLeastColours) return "the page shows next to nothing";
  return count ? std::to_string(count) + " screen pixels differ; the first: " + first : "";
}

TEST(DemoBattleWindowInside, PlayedToVictory) {
  const std::string folder = platform::getenvvar(kInside);
  if (folder.empty()) GTEST_SKIP() << "runs only on the test X server";
  graphicsstartup();
  ASSERT_EQ(gfxbackendname, "sdl");
  {
    BattleRun run(demogame(), "demobattlewindow", kDemoPackFormation, 1, onlyanaandbo);
    Battle& b = run.battle();
    const int herbs0 = itemtotal(kDemoHerbItem + 1);

    int frame = 0;
    for (; frame < kMostFrames && !menuopen(b); ++frame) ASSERT_EQ(run.tick(), BattleEnd::running);
    ASSERT_TRUE(menuopen(b)) << "no hero's menu opened";
    EXPECT_TRUE(fadedin && samecolours(livepalette, masterpalette)) << "the battle has faded in";
    EXPECT_EQ(differences(folder), "") << "with the menu of hero " << b.status.menuhero << " open";

    // Each hero whose menu opens strikes with the sword at the enemy the
    // cursor starts on: use chooses the attack, use again its target.
    for (; frame < kMostFrames && b.victory.state == 0; ++frame) {
      if (menuopen(b)) {
        ASSERT_TRUE(typekey(run, "Return", scEnter)) << "the attack was not chosen";
        ASSERT_TRUE(typekey(run, "Return", scEnter)) << "the target was not chosen";
        continue;
      }
      ASSERT_EQ(run.tick(), BattleEnd::running) << "the battle ended before its victory display";
    }
    ASSERT_EQ(b.victory.state, victorygold) << "the pack was not beaten";
    ASSERT_EQ(run.tick(), BattleEnd::running);  // the display drawn once more, unchanged
    ASSERT_EQ(b.victory.state, victorygold);
    EXPECT_EQ(differences(folder), "") << "with the victory display up";

    BattleEnd end = BattleEnd::running;
    for (int i = 0; i < kMostVictoryKeys && end == BattleEnd::running; ++i) {
      ASSERT_TRUE(typekey(run, "Return", scEnter)) << "the victory display missed a key";
      end = run.tick();
    }
    ASSERT_EQ(end, BattleEnd::won);
    int dead = 0;
    EXPECT_EQ(run.finish(dead), 1);
    EXPECT_EQ(dead, 0);
    for (int q = 0; q < 2; ++q) EXPECT_EQ(party[static_cast<size_t>(q)].stats[0][statLevel], 2) << "hero " << q;
    EXPECT_EQ(itemtotal(kDemoHerbItem + 1), herbs0 + 1) << "the Moth's herb";
  }
  graphicsshutdown();
  std::cout << "battle won in the window" << std::endl;
  // The program's one way out, as the player leaves: Xlib keeps a few bytes
  // of its own set-up to the end, which the leak checker would take for ours.
  endprogram(0, exitnormal);
}

TEST(DemoBattleWindow, PlayedToVictoryInARealWindow) {
  if (!platform::getenvvar(kInside).empty()) GTEST_SKIP();
  if (runprocess({"sh", "-c", "command -v Xvfb && command -v xdotool && command -v import"}).exitcode != 0)
    GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
  const std::string folder = std::string(VELD_TEST_TMP) + "/demobattlewindow";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  ProcessResult r =
      runprocess(withxserver({platform::programpath(), "--gtest_filter=DemoBattleWindowInside.*"}, "800x600x24"),
                 folder, {std::string(kInside) + "=" + folder, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(r.exitcode, 0) << r.output;
  EXPECT_NE(r.output.find("battle won in the window"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Failure"), std::string::npos) << r.output;
  std::filesystem::remove_all(folder);
}

}  // namespace
