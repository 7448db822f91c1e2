// The status screen, driven with keys: its pages, switching heroes, the
// element lines, the stat lines a battle menu asks for, and renaming.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "builder_heroes.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "menus/herostatus.h"
#include "menus/textentry.h"
#include "screentest.h"
#include "world/controls.h"
#include "world/gamestate.h"

namespace {

using Frames = std::vector<std::vector<int>>;

// The screen reads the keys once as it opens, before its first frame.
Frames afteropening(Frames frames) {
  frames.insert(frames.begin(), std::vector<int>{});
  return frames;
}


constexpr int kPlainHero = 0;   // no spell lists
constexpr int kCasterHero = 1;  // list 0 "Magic" of type 0 (MP), list 1 "Tech" of type 1 (level MP)

class HeroStatus : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    HeroDef def;
    def.portrait = -1;
    setherorecord(game, kPlainHero, def);
    def.list_names = {"Magic", "Tech", "", ""};
    def.list_types = {0, 1, 0, 0};
    setherorecord(game, kCasterHero, def);
    open();
    gen[genMaxHero] = kCasterHero;
    initkeytochar();
    for (PartySlot& p : party) p = PartySlot{};
  }
  int text() const { return uicolourof(uiText); }
};

// The experience line shows what is missing; the money line its own colour.
TEST_F(HeroStatus, HeadAndStats) {
  puthero(1, kPlainHero, "Ann", 3);
  party[1].exlev = {30, 100};
  money = 55;
  int slot = 1;
  KeyScript keys(afteropening({{}, {scEsc}}));
  herostatusscreen(slot, party);
  EXPECT_FALSE(keys.overran());
  ASSERT_GT(shown.count(), 0);
  const ShownFrame& f = shown.at(-1);
  EXPECT_TRUE(textshown(f, "Ann", 142 - 12, 20, text()));
  EXPECT_TRUE(textshown(f, "Level 3", 142 - 28, 30, text()));
  const std::string experience = "70 Experience for next Level";
  EXPECT_TRUE(textshown(f, experience, 142 - 4 * static_cast<int>(experience.size()), 40, text()));
  EXPECT_TRUE(textshown(f, "Money 55", 236 - 32, 167, uicolourof(16)));
  EXPECT_TRUE(textshown(f, "10/10", 236 - 20, 75, text()));
  EXPECT_EQ(controls[ccUse], 0);
  EXPECT_EQ(controls[ccCancel], 0);
}

// The MP lines for a battle menu with an MP list, the level-MP lines for
// one with a level-MP list; a list past the hero's four is none.
TEST_F(HeroStatus, ListLinesFollowTheBattleMenu) {
  const struct {
    const char* what;
    std::array<int, 6> bmenu;
    bool mp, levelmp;
  } cases[] = {
      {"attacks only", {1, 0, 0, 0, 0, 0}, false, false},
      {"an MP list", {1, -1, 0, 0, 0, 0}, true, false},
      {"a level-MP list", {-2, 0, 0, 0, 0, 0}, false, true},
      {"both", {-1, -2, 0, 0, 0, 0}, true, true},
      {"an unnamed list", {-3, 0, 0, 0, 0, 0}, false, false},
      {"a list past the fourth", {-9, -6, 0, 0, 0, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    puthero(0, kCasterHero, "Cy");
    for (size_t i = 0; i < c.bmenu.size(); ++i) party[0].bmenu[i] = c.bmenu[i];
    party[0].stats[0][statMP] = -4;
    party[0].stats[1][statMP] = 6;
    party[0].lmp = {1, 2, 3, 4, 5, 6, 7, 8};
    int slot = 0;
    KeyScript keys(afteropening({{}, {scEsc}}));
    herostatusscreen(slot, party);
    const ShownFrame& f = shown.at(-1);
    EXPECT_EQ(textshown(f, "4/6", 236 - 12, 105, text()), c.mp);
    EXPECT_EQ(textshown(f, "Level MP", 236 - 32, 125, text()), c.levelmp);
    EXPECT_EQ(textshown(f, "1/2/3/4", 236 - 28, 135, text()), c.levelmp);
    EXPECT_EQ(textshown(f, "5/6/7/8", 236 - 28, 145, text()), c.levelmp);
  }
}

// Page 1 lists the elements (or that there are none) and scrolls until the
// last line is in view; use steps through the pages and back to the stats.
TEST_F(HeroStatus, ElementPage) {
  const struct {
    const char* what;
    int bits;  // of word 0: weak 0..7, strong 8..15
    Frames keys;
    std::string line;
    int y;
  } cases[] = {
      {"none", 0, {{scEnter}, {scEsc}}, "No Elemental Effects", 62},
      {"weak to two", 0x5, {{scEnter}, {scEsc}}, "Weak to Type3", 72},
      {"strong to one", 0x200, {{scEnter}, {scEsc}}, "Strong to Type2", 62},
      {"sixteen lines scroll to the last", 0xFFFF, {{scEnter}, {scDown}, {scDown}, {scDown}, {scDown},
                                                    {scDown}, {scDown}, {scEsc}}, "Strong to Type8", 162},
      {"up stops at the top", 0x3, {{scEnter}, {scUp}, {scDown}, {scEsc}}, "Weak to Type1", 62},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    puthero(0, kPlainHero, "Ann");
    party[0].hbits[0] = c.bits;
    int slot = 0;
    KeyScript keys(afteropening(c.keys));
    herostatusscreen(slot, party);
    EXPECT_FALSE(keys.overran());
    EXPECT_TRUE(textshown(shown.at(-1), c.line, 20, c.y, text()));
  }
}

// Left and right switch to the previous or next hero of the active party
// and the slot ends on the hero shown; a single hero stays, still with the
// cursor sound.
TEST_F(HeroStatus, SwitchingHeroes) {
  const int accept = soundof(genAcceptSFX), cancel = soundof(genCancelSFX), cursor = soundof(genCursorSFX);
  const struct {
    const char* what;
    std::vector<int> heroes;
    int start;
    Frames keys;
    int want;
  } cases[] = {
      {"right to the next", {0, 2, 3}, 0, {{scRight}, {scEsc}}, 2},
      {"left wraps round", {0, 2, 3}, 0, {{scLeft}, {scEsc}}, 3},
      {"a single hero stays", {1}, 1, {{scRight}, {scEsc}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (PartySlot& p : party) p = PartySlot{};
    for (int s : c.heroes) puthero(s, kPlainHero, "N" + std::to_string(s));
    int slot = c.start;
    sounds.clear();
    KeyScript keys(afteropening(c.keys));
    herostatusscreen(slot, party);
    EXPECT_EQ(slot, c.want);
    EXPECT_TRUE(textshown(shown.at(-1), "N" + std::to_string(c.want), 142 - 8, 20, text()));
    EXPECT_EQ(sounds.effects(), (std::vector<int>{accept, cursor, cancel}));
  }
}

// Page 2 opens the naming screen when the hero's bits allow it (bit 25,
// also from what it wears), then shows the stats again; otherwise it is empty.
TEST_F(HeroStatus, RenamePage) {
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    puthero(0, kPlainHero, "Ann");
    party[0].hbits[1] = allowed ? 1 << 9 : 0;
    int slot = 0;
    KeyScript keys(afteropening(allowed ? Frames{{scEnter}, {scEnter}, {}, {scBackspace}, {scEnter}, {scEsc}}
                           : Frames{{scEnter}, {scEnter}, {scEnter}, {scEsc}}));
    herostatusscreen(slot, party);
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(party[0].name, allowed ? "An" : "Ann");
  }
}

// A slot without an active hero shows nothing.
TEST_F(HeroStatus, EmptySlotShowsNothing) {
  puthero(0, kPlainHero, "Ann");
  puthero(5, kPlainHero, "Res");
  KeyScript keys({});
  for (int start : {1, 5, -1}) {
    int slot = start;
    herostatusscreen(slot, party);
    EXPECT_EQ(slot, start);
  }
  EXPECT_EQ(shown.count(), 0);
  EXPECT_TRUE(sounds.effects().empty());
}

}  // namespace
