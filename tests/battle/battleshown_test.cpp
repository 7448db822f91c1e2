// What a battle shows, tick by tick: each tick's page as the battle's screen
// shows it (the draw page it drew, become the visible one), compared with
// the backdrop on page 2 and with texts drawn alone: the bottom caption's
// ticks, the timer text, the hero panel from the first tick, the hero menu,
// a hit's harm text, and no panel during the victory display.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/victory.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/fonts.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "world/gamestate.h"
#include "world/party.h"

namespace {

constexpr int kUiBase = 100;  // UI colour n is master colour 100 + n in these tests
constexpr int kUseKey = scEnter, kCancelKey = scAlt, kRunKey = scTab;
constexpr int kBackdropPage = 2;

int ui(int entry) { return kUiBase + entry; }

class BattleShown : public ::testing::Test {
 protected:
  void start(int formation, const GameBuilder& game = battlegame(), const std::function<void()>& arrange = nullptr) {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    run = std::make_unique<BattleRun>(game, std::string("shown_") + t->name(), formation, 1, arrange);
    // The test game has no font of its own: the built-in one. Every UI
    // colour its own master colour, and no box borders.
    std::array<int, gamefontwords> font{};
    copydefaultfont(font);
    installfont(font);
    uicolorset.assign(kUiColorCount, 0);
    for (int i = 0; i < uiBoxBorder; ++i) uicolorset[static_cast<size_t>(i)] = ui(i);
    freeboxborders();
    scratch = newpage(kPageWidth, kPageHeight);
  }
  void TearDown() override {
    if (scratch >= 0) releasepage(scratch);
    freeboxborders();
    run.reset();
  }
  Battle& b() { return run->battle(); }
  BattleSlot& slot(int i) { return b().slots[static_cast<size_t>(i)]; }

  static int shown(int x, int y) { return readpixel(x, y, visiblepage); }
  // Whether the shown page holds the backdrop over the rectangle.
  static bool backdropat(int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (readpixel(i, j, visiblepage) != readpixel(i, j, kBackdropPage)) return false;
    return true;
  }
  // Whether every pixel the text leaves, drawn alone, is on the shown page.
  bool shows(const std::string& text, int x, int y, int colour, bool outlined) {
    fillpage(scratch, 0);
    if (outlined) {
      printoutlined(text, x, y, colour, scratch);
    } else {
      setprintcolors(colour, 0);
      printtext(text, x, y, scratch);
    }
    int compared = 0, wrong = 0;
    for (int j = 0; j < kPageHeight; ++j)
      for (int i = 0; i < kPageWidth; ++i) {
        const int want = readpixel(i, j, scratch);
        if (want == 0) continue;
        ++compared;
        wrong += readpixel(i, j, visiblepage) != want;
      }
    return compared > 0 && wrong == 0;
  }

  std::unique_ptr<BattleRun> run;
  int scratch = -1;
};

// A living enemy the party cannot run from: at the fourth count "CANNOT
// RUN!" shows in the bottom box on that tick and the nine after it.
TEST_F(BattleShown, TheCannotRunCaptionShowsOnTenTicks) {
  start(kOneSlime);
  slot(kFirstEnemySlot).cannotrun = -1;
  slot(kFirstEnemySlot).stat[0][bstatStun] = 0;  // it takes no turn
  const auto boxshown = [] { return !backdropat(110, 182, 1, 1); };
  run->tick();
  for (int i = 0; i < 20 && !boxshown(); ++i) {
    run->tick({kRunKey, kCancelKey});
    if (!boxshown()) run->tick({kRunKey});
  }
  ASSERT_TRUE(boxshown());
  EXPECT_TRUE(shows("CANNOT RUN!", 160 - 44, 185, ui(uiSelectedItem + b().flash), true));
  std::vector<bool> ticks = {true};
  for (int i = 0; i < 15; ++i) {
    run->tick();
    ticks.push_back(boxshown());
  }
  std::vector<bool> want(16, false);
  std::fill(want.begin(), want.begin() + 10, true);
  EXPECT_EQ(ticks, want);
}

// The first running timer with flags and a text shows its plot string on
// every tick, as it is then.
TEST_F(BattleShown, TheTimerTextShowsOnEveryTick) {
  start(kOneSlime);
  plotstrings[2].s = "1:05";
  scripttimers[0] = ScriptTimer{0, 3, 0, 0, 1, 3, 0};
  run->tick();
  EXPECT_TRUE(shows("1:05", 320 - 40, 185, ui(uiText), true));
  plotstrings[2].s = "1:04";
  run->tick();
  EXPECT_TRUE(shows("1:04", 320 - 40, 185, ui(uiText), true));
  scripttimers[0].speed = 0;  // stopped
  run->tick();
  EXPECT_TRUE(backdropat(240, 180, 80, 20));
  // The first such timer names no plot string: no text, not the next one's.
  scripttimers[0] = ScriptTimer{0, 3, 0, 0, 1, 40, 0};
  scripttimers[1] = ScriptTimer{0, 3, 0, 0, 1, 3, 0};
  run->tick();
  EXPECT_TRUE(backdropat(240, 180, 80, 20));
  std::fill(scripttimers.begin(), scripttimers.end(), ScriptTimer{});
}

// From the first tick a hero at full HP shows the full 87-pixel bar (set-up
// leaves 88) in the plain colour; one above its maximum flashes.
TEST_F(BattleShown, TheFirstTicksShowFullHpBarsWithoutFlashing) {
  start(kOneSlime);
  slot(1).stat[0][bstatHP] = 150;
  std::vector<int> full, above;
  for (int i = 0; i < 2; ++i) {
    run->tick();
    EXPECT_EQ(b().hpbar[0], 87);
    EXPECT_EQ(shown(137 + 86, 5), ui(uiHealthBar)) << "the bar's last pixel";
    EXPECT_NE(shown(137 + 87, 5), ui(uiHealthBar)) << "and no more";
    full.push_back(shown(137, 5));
    above.push_back(shown(137, 15));
  }
  EXPECT_EQ(full, (std::vector<int>{ui(uiHealthBar), ui(uiHealthBar)}));
  EXPECT_EQ(above[0] == ui(uiHealthBar) ? above[1] : above[0], ui(uiHealthBarFlash));
  EXPECT_NE(above[0], above[1]);
}

// The main menu appears with the first hero whose meter is full: its
// entries up to Items, plain where the cursor is not.
TEST_F(BattleShown, TheMenuShowsOnceAHeroIsReady) {
  start(kOneSlime);
  for (int i = 0; i < 100; ++i) {
    run->tick();
    if (b().status.menuhero >= 0) break;
    EXPECT_TRUE(backdropat(226, 5, 86, 28)) << "no menu yet";
  }
  ASSERT_GE(b().status.menuhero, 0);
  EXPECT_TRUE(shows(slot(b().status.menuhero).menu[1].caption, 228, 17, ui(uiMenuItem), false));
  EXPECT_TRUE(shows("Item      ", 228, 25, ui(uiMenuItem), false));
}

// A hero's hit leaves its figure over the enemy: it rises by the general
// data's rise over its display time, then is gone.
TEST_F(BattleShown, AHitsHarmTextRisesAndExpires) {
  start(kSlimeAndWolf);
  gen[genDamageDisplayTicks] = 8;
  gen[genDamageDisplayRise] = 16;
  BattleSlot& slime = slot(kFirstEnemySlot);
  for (int i = 0; i < 3000 && slime.harmticks == 0; ++i) run->tick(i % 2 ? std::vector<int>{} : std::vector<int>{kUseKey});
  ASSERT_GT(slime.harmticks, 0) << "a hero struck the Slime";
  const std::string text = slime.harmtext;
  const int colour = slime.harmcolor;
  const int x = slime.harmx - 4 * static_cast<int>(text.size());
  // Shown at its base on the tick of the hit, then 2 pixels higher a tick.
  std::vector<int> rises;
  for (int tick = 0; tick < 10; ++tick) {
    int found = -1;
    for (int up = 0; up <= 16 && found < 0; ++up)
      if (shows(text, x, slime.harmy - up, colour, true)) found = up;
    rises.push_back(found);
    run->tick();
  }
  EXPECT_EQ(rises, (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, -1, -1}));
}

// While the victory display runs no hero panel is drawn.
TEST_F(BattleShown, NoPanelDuringTheVictoryDisplay) {
  start(kNobody);
  run->tick();
  EXPECT_EQ(shown(2, 5), ui(uiTimeBar)) << "the ready meter, on the tick the victory starts";
  EXPECT_TRUE(shows(slot(0).name, 128 - 8 * static_cast<int>(slot(0).name.size()), 5, ui(uiMenuItem), true));
  std::vector<int> states;
  while (run->tick() == BattleEnd::running) {
    states.push_back(b().victory.state);
    EXPECT_TRUE(backdropat(0, 0, 20, 40)) << "no panel on display tick " << states.size();
  }
  EXPECT_EQ(states, (std::vector<int>{victorylevels, victoryspells, victoryitems, victoryfinished}));
}

// Bo stands in party slot 3 and slot 2 is empty: slot 2 is never drawn nor
// given a menu, and it counts as dead when the Slime bites the two down.
TEST_F(BattleShown, AnEmptyPartySlotIsNeverShownNorPolledAndCountsAsDead) {
  start(kOneSlime, battlegame(), [] { std::swap(party[1], party[3]); });
  ASSERT_EQ(slot(3).name, "Bo");
  slot(kFirstEnemySlot).stat[0][bstatStun] = 0;  // the Slime waits at first
  std::set<int> menus;
  for (int i = 0; i < 400 && menus.size() < 2; ++i) {
    // Each menu that opens is put off, so that the poll goes round.
    run->tick(b().status.menuhero >= 0 && i % 2 == 0 ? std::vector<int>{kCancelKey} : std::vector<int>{});
    if (b().status.menuhero >= 0) menus.insert(b().status.menuhero);
    EXPECT_TRUE(backdropat(0, 20, 220, 10)) << "nothing of slot 2's row on tick " << i;
    EXPECT_EQ(shown(137, 35), ui(uiHealthBar)) << "Bo's HP bar on tick " << i;
  }
  EXPECT_EQ(menus, (std::set<int>{0, 3}));
  slot(0).stat[0][bstatHP] = 1;
  slot(3).stat[0][bstatHP] = 1;
  slot(kFirstEnemySlot).stat[0][bstatStun] = kStatusRegisterFull;
  EXPECT_EQ(run->ticks(3000), BattleEnd::partydead);
  EXPECT_EQ(slot(2).visible, 0);
}

}  // namespace
