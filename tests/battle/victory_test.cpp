// The victory: the money, the shared experience and the level-ups, then the
// four stages of the victory display as they are drawn, and the items
// entering the inventory once each.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/binfile.h"
#include "battle/victory.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "graphics/boxes.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "world/controls.h"
#include "world/experience.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

// Items of the test game beyond the battle game's Sword and Herb.
constexpr int kNamelessItem = 2, kGemItem = 3;
constexpr int kVictorySong = 4;

// Ana grows and learns Heal at level 2; Bo and Cy keep their stats.
HeroDef hero(const std::string& name, bool grows) {
  HeroDef h;
  h.name = name;
  h.start_level = 1;
  h.weapon = kSwordItem;
  const std::array<int, 12> stats = {100, 20, 30, 20, 20, 5, 20, 10, 30, 0, 0, 0};
  h.lev0 = h.lev99 = stats;
  if (grows) {
    h.lev99[0] = 1090;
    h.lev99[2] = 300;
  }
  h.list_names[0] = "Magic";
  h.spells[0][0] = {kFireAttack + 1, 1};
  if (grows) h.spells[0][1] = {kHealAttack + 1, 3};
  return h;
}

// A font whose every character has its own rows, so that any two texts
// differ on the page.
std::vector<int> patternfont() {
  std::vector<int> font(gamefontwords, 0);
  for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<int>((i * 40503u + 7u) & 0xFFFF);
  return font;
}

struct Line {
  std::string text;
  int y;
};

class Victory : public ::testing::Test {
 protected:
  void SetUp() override {
    GameBuilder game = battlegame();
    setgeneralword(game, genMaxHero, 2);
    setgeneralword(game, genMaxItem, kGemItem);
    setgeneralword(game, genVictoryMusic, kVictorySong + 1);
    setherorecord(game, 0, hero("Ana", true));
    setherorecord(game, 1, hero("Bo", false));
    setherorecord(game, 2, hero("Cy", false));
    game.lump(game.lumpname(".itm")).resize(4 * 200, 0);
    setitemnamerecord(game, kGemItem, "Gem");
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    startworld(game, std::string("victory_") + t->name());
    addbattleheroes();
    installfont(patternfont());
    saveduicolors = uicolorset;
    uicolorset.resize(63);
    for (int i = 0; i < 63; ++i) uicolorset[static_cast<size_t>(i)] = 100 + i;
    page = newpage(kPageWidth, kPageHeight);
    want = newpage(kPageWidth, kPageHeight);
    b = std::make_unique<Battle>();
    loadvictorytexts(b->victory);
    for (int q = 0; q < 3; ++q) {
      BattleSlot& s = b->slots[static_cast<size_t>(q)];
      for (int r = 0; r < 2; ++r)
        for (int k = 0; k < kStatCount; ++k)
          s.stat[static_cast<size_t>(r)][static_cast<size_t>(k)] = party[static_cast<size_t>(q)].stats[static_cast<size_t>(r)][static_cast<size_t>(k)];
      s.visible = 1;
      s.name = party[static_cast<size_t>(q)].name;
    }
  }
  void TearDown() override {
    b.reset();
    releasepage(page);
    releasepage(want);
    uicolorset = saveduicolors;
    installfont(std::vector<int>(gamefontwords, 0));
    controls.assign(controls.size(), 0);
    stopworld();
  }
  // One tick of the display, use pressed or not, on a cleared page.
  void step(bool press) {
    controls[ccUse] = press ? 3 : 0;
    fillpage(page, 0);
    victorystep(*b, page);
  }
  // The page shows the box (or not) and these lines, centred, in UI colour 13.
  ::testing::AssertionResult shows(bool box, const std::vector<Line>& lines) {
    fillpage(want, 0);
    if (box) centerboxtrans(160, 30, 280, 50, 1, want);
    for (const Line& l : lines) printoutlined(l.text, centertextx(l.text, 160), l.y, uicolor(13), want);
    const Frame* got = pageframe(page);
    const Frame* exp = pageframe(want);
    for (int y = 0; y < kPageHeight; ++y)
      for (int x = 0; x < kPageWidth; ++x)
        if (got->img[y * got->pitch + x] != exp->img[y * exp->pitch + x])
          return ::testing::AssertionFailure() << "differs first at " << x << ", " << y;
    return ::testing::AssertionSuccess();
  }
  int& battlehp(int q) { return b->slots[static_cast<size_t>(q)].stat[0][bstatHP]; }

  std::unique_ptr<Battle> b;
  int page = -1, want = -1;
  std::vector<int> saveduicolors;
};

// The party's money stays within 0..2,000,000,000 as everywhere else: gold
// past the top, also past the 32-bit range, gives the top; a negative sum
// (enemies of negative gold, or money a script took below 0) gives 0.
TEST_F(Victory, TheGoldKeepsTheMoneyWithinItsRange) {
  const struct {
    int before, gold, after;
  } rows[] = {{100, 25, 125},           {1999999990, 25, 2000000000}, {2000000000, 2000000000, 2000000000},
              {10, -25, 0},             {-10, 0, 0},                  {-10, 30, 20}};
  for (const auto& r : rows) {
    money = r.before;
    b->spoils.gold = r.gold;
    b->victory.state = 0;
    victorystart(*b);
    EXPECT_EQ(money, r.after) << r.before << " + " << r.gold;
  }
}

TEST_F(Victory, TheStartPaysTheGoldAndSharesTheExperienceAmongTheLiving) {
  money = 1999999990;
  b->spoils.gold = 25;
  b->spoils.experience = 101;
  battlehp(1) = 40;
  battlehp(2) = 0;  // Cy fell
  party[1].stats[0][statLevel] = 0;  // Bo gains two levels: 25 + 50 passes 30 and 41
  party[1].exlev = {25, 30};
  victorystart(*b);
  EXPECT_EQ(money, 2000000000);
  EXPECT_EQ(playingsong, kVictorySong);
  EXPECT_EQ(b->victory.state, victorygold);
  EXPECT_EQ(b->spoils.experience, 50);  // 101 over two: 50.5 rounds to even

  const PartySlot& ana = party[0];
  EXPECT_EQ(ana.stats[0][statLevel], 2);
  EXPECT_EQ(ana.stats[1][statLevel], 1);
  EXPECT_EQ(ana.exlev, (std::array<int, 2>{9, 54}));
  EXPECT_EQ(ana.stats[1][statHP], statatlevel(2, 100, 1090));
  EXPECT_EQ(ana.stats[1][2], statatlevel(2, 30, 300));
  EXPECT_EQ(ana.spelllists[0][1], kHealAttack + 1);
  EXPECT_TRUE(spelljustlearnt(ana, 0, 1));
  // The battle's HP takes the refill, so the exit keeps it.
  EXPECT_EQ(b->slots[0].stat[0][bstatHP], ana.stats[1][statHP]);
  EXPECT_EQ(b->slots[0].stat[1][bstatHP], ana.stats[1][statHP]);

  EXPECT_EQ(party[1].stats[0][statLevel], 2);
  EXPECT_EQ(party[1].stats[1][statLevel], 2);
  EXPECT_EQ(party[1].exlev, (std::array<int, 2>{4, 54}));
  EXPECT_EQ(battlehp(1), 100);

  EXPECT_EQ(party[2].stats[0][statLevel], 1);  // the dead get nothing
  EXPECT_EQ(party[2].exlev, (std::array<int, 2>{0, 41}));
  EXPECT_EQ(battlehp(2), 0);
}

TEST_F(Victory, WithTheGamesSettingTheDeadShareToo) {
  setbit(gen, genBits2, genbit2expfordead, 1);
  b->spoils.experience = 101;
  battlehp(2) = 0;
  victorystart(*b);
  EXPECT_EQ(b->spoils.experience, 34);  // three heroes present
  EXPECT_EQ(party[2].exlev, (std::array<int, 2>{34, 41}));
  EXPECT_EQ(party[0].exlev, (std::array<int, 2>{34, 41}));
  EXPECT_EQ(battlehp(2), 0);  // no level, no refill
}

TEST_F(Victory, NothingToShowPassesEveryStageAtOnce) {
  // An emptied slot keeps its last hero's name and levels gained.
  party[3].hero = 0;
  party[3].name = "Gone";
  party[3].stats[1][statLevel] = 1;
  victorystart(*b);
  const int stages[] = {victorylevels, victoryspells, victoryitems, victoryfinished};
  for (int want : stages) {
    step(false);
    EXPECT_EQ(b->victory.state, want);
    EXPECT_TRUE(shows(false, {})) << want;
  }
  EXPECT_EQ(livingbattleheroes(*b), 3);
}

TEST_F(Victory, TheDisplayShowsEachStageUntilAKeyAndAddsEachItemOnce) {
  b->spoils.gold = 25;
  b->spoils.experience = 101;
  battlehp(2) = 0;
  party[1].stats[0][statLevel] = 0;
  party[1].exlev = {25, 30};
  b->spoils.items[0] = {kHerbItem, 3};
  b->spoils.items[1] = {kNamelessItem, 1};
  b->spoils.items[2] = {kGemItem, 1};
  victorystart(*b);

  const std::vector<Line> gold = {{"Found 25 Gold!", 16}, {"Gained 50 Exp!", 28}};
  step(false);
  EXPECT_TRUE(shows(true, gold));
  step(true);
  EXPECT_TRUE(shows(true, gold));
  EXPECT_EQ(b->victory.state, victorylevels);

  const std::vector<Line> levels = {{"Level up for Ana", 12}, {"2 levels for Bo", 22}};
  step(false);
  EXPECT_TRUE(shows(true, levels));
  step(true);
  EXPECT_TRUE(shows(true, levels));
  EXPECT_EQ(b->victory.state, victoryspells);

  step(false);  // the search finds Ana's new spell
  EXPECT_TRUE(shows(true, {}));
  for (bool press : {false, true}) {
    step(press);
    EXPECT_TRUE(shows(true, {{"Ana learned Heal", 22}})) << press;
  }
  step(false);  // nothing more was learnt
  EXPECT_TRUE(shows(true, {}));
  EXPECT_EQ(b->victory.state, victoryitems);

  for (bool press : {false, false, true}) {
    step(press);
    EXPECT_TRUE(shows(true, {{"Found 3 Herb", 22}})) << press;
    EXPECT_EQ(itemtotal(kHerbItem + 1), 3);
  }
  for (bool press : {false, false, true}) {  // a nameless item shows nothing, and enters once
    step(press);
    EXPECT_TRUE(shows(false, {})) << press;
    EXPECT_EQ(itemtotal(kNamelessItem + 1), 1);
  }
  for (bool press : {false, true}) {
    step(press);
    EXPECT_TRUE(shows(true, {{"Found a Gem", 22}})) << press;
  }
  EXPECT_EQ(b->victory.state, victoryitems);
  step(false);
  EXPECT_EQ(b->victory.state, victoryfinished);
  EXPECT_TRUE(shows(false, {}));
  EXPECT_EQ(itemtotal(kHerbItem + 1), 3);
  EXPECT_EQ(itemtotal(kNamelessItem + 1), 1);
  EXPECT_EQ(itemtotal(kGemItem + 1), 1);
}

TEST_F(Victory, SeventeenItemsEndTheDisplay) {
  for (int i = 0; i < kSpoilEntries; ++i) b->spoils.items[static_cast<size_t>(i)] = {kGemItem, 1};
  b->victory.state = victoryitems;
  for (int i = 0; i < kSpoilEntries; ++i) {
    step(false);
    step(true);
  }
  EXPECT_EQ(b->victory.state, victoryitems);
  step(false);
  EXPECT_EQ(b->victory.state, victoryfinished);
  EXPECT_EQ(itemtotal(kGemItem + 1), kSpoilEntries);
}

}  // namespace
