// The spoils of killed enemies: gold, experience and the item drops by
// their chances, gathered in the battle's 17 item entries.
#include <gtest/gtest.h>

#include <climits>

#include "battle/spoils.h"
#include "battleharness.h"
#include "gamedata/general.h"
#include "scripteddraws.h"

namespace {

// Enemy words of the spoils.
constexpr int kGold = 56, kExp = 57, kItem = 58, kItemChance = 59, kRareItem = 60, kRareChance = 61;

// An enemy in formation slot k with these spoils words.
void spoilenemy(Battle& b, int k, int gold, int exp, int item, int chance, int rare, int rarechance) {
  std::vector<int> words(kEnemyWords, 0);
  words[kGold] = gold;
  words[kExp] = exp;
  words[kItem] = item;
  words[kItemChance] = chance;
  words[kRareItem] = rare;
  words[kRareChance] = rarechance;
  fixtureenemy(b, k, {}, words);
}

TEST(Spoils, GoldAndExperienceAddUpAndExperienceStopsAtAMillion) {
  auto b = blankbattle();
  spoilenemy(*b, 0, 5, 10, 0, 0, 0, 0);
  spoilenemy(*b, 1, 8, 999995, 0, 0, 0, 0);
  spoilenemy(*b, 2, 3, 20, 0, 0, 0, 0);
  b->formationwords[static_cast<size_t>(kWordsPerFormationSlot * 2)] = 0;  // already counted and freed
  ScriptedDraws draws({});
  countspoils(*b, 0);
  EXPECT_EQ(b->spoils.gold, 5);
  EXPECT_EQ(b->spoils.experience, 10);
  countspoils(*b, 1);
  EXPECT_EQ(b->spoils.gold, 13);
  EXPECT_EQ(b->spoils.experience, 1000000);
  countspoils(*b, 2);
  countspoils(*b, 8);  // no such formation slot
  countspoils(*b, -1);
  EXPECT_EQ(b->spoils.gold, 13);
  EXPECT_EQ(b->spoils.experience, 1000000);
  EXPECT_EQ(b->spoils.items[0].count, 0);

  b->spoils.gold = 1999990000;
  spoilenemy(*b, 3, 32767, 0, 0, 0, 0, 0);
  countspoils(*b, 3);
  EXPECT_EQ(b->spoils.gold, 2000000000);  // capped at what money may hold, never wrapped
}

TEST(Spoils, ItemDropsByTheirChances) {
  // item 3 at the first chance, item 4 (rare) at the second.
  const struct {
    int chance, rarechance;
    std::vector<double> draws;
    int wantitem;  // -1 none
    int wantdraws;
  } cases[] = {
      {100, 100, {0.999}, 3, 1},  // 100 always drops the item, and the rare one is not tried
      {0, 0, {0.0, 0.0}, -1, 2},  // 0 never drops, but the rare chance is still drawn
      {0, 40, {0.0, 0.39}, 4, 2},
      {0, 40, {0.0, 0.40}, -1, 2},
      {50, 40, {0.49, 0.0}, 3, 1},
      {50, 40, {0.50, 0.10}, 4, 2},
  };
  for (const auto& c : cases) {
    auto b = blankbattle();
    spoilenemy(*b, 0, 0, 0, 3, c.chance, 4, c.rarechance);
    ScriptedDraws draws(c.draws);
    countspoils(*b, 0);
    EXPECT_EQ(draws.used(), c.wantdraws) << c.chance << " " << c.rarechance;
    if (c.wantitem < 0) {
      EXPECT_EQ(b->spoils.items[0].count, 0) << c.chance << " " << c.rarechance;
    } else {
      EXPECT_EQ(b->spoils.items[0].item, c.wantitem) << c.chance << " " << c.rarechance;
      EXPECT_EQ(b->spoils.items[0].count, 1) << c.chance << " " << c.rarechance;
    }
  }
}

TEST(Spoils, TheSameItemFromThreeEnemiesIsOneEntry) {
  auto b = blankbattle();
  for (int k = 0; k < 3; ++k) spoilenemy(*b, k, 0, 0, 7, 100, 0, 0);
  spoilenemy(*b, 3, 0, 0, 0, 100, 0, 0);  // item 0 is an item like any other
  ScriptedDraws draws({0.5, 0.5, 0.5, 0.5});
  for (int k = 0; k < 4; ++k) countspoils(*b, k);
  EXPECT_EQ(b->spoils.items[0].item, 7);
  EXPECT_EQ(b->spoils.items[0].count, 3);
  EXPECT_EQ(b->spoils.items[1].item, 0);
  EXPECT_EQ(b->spoils.items[1].count, 1);
  EXPECT_EQ(b->spoils.items[2].count, 0);
}

TEST(Spoils, DropsPastTheLastItemAreNotCounted) {
  BattleLog log("spoils_baditem");
  auto b = blankbattle();
  spoilenemy(*b, 0, 0, 0, kBlankBattleLastId + 1, 100, 0, 0);
  spoilenemy(*b, 1, 0, 0, -2, 100, 0, 0);
  spoilenemy(*b, 2, 0, 0, kBlankBattleLastId, 100, 0, 0);
  ScriptedDraws draws({0.5, 0.5, 0.5});
  for (int k = 0; k < 3; ++k) countspoils(*b, k);
  EXPECT_EQ(b->spoils.items[0].item, kBlankBattleLastId);
  EXPECT_EQ(b->spoils.items[0].count, 1);
  EXPECT_EQ(b->spoils.items[1].count, 0);
  const std::string logged = log.take();
  EXPECT_NE(logged.find("item " + std::to_string(kBlankBattleLastId + 1) + " out of range"), std::string::npos);
  EXPECT_NE(logged.find("item -2 out of range"), std::string::npos);
}

TEST(Spoils, SeventeenEntriesHoldWhatTheyHold) {
  BattleSpoils s;
  gen[genMaxItem] = kBlankBattleLastId;
  for (int item = 0; item < kSpoilEntries; ++item) addspoilitem(s, 20 + item);
  addspoilitem(s, 40);  // an eighteenth kind is lost
  addspoilitem(s, 20 + 16);  // one more of a kind held is counted
  for (int i = 0; i < kSpoilEntries; ++i) {
    EXPECT_EQ(s.items[static_cast<size_t>(i)].item, 20 + i) << i;
    EXPECT_EQ(s.items[static_cast<size_t>(i)].count, i == 16 ? 2 : 1) << i;
  }

  // The first free entry or the first holding the item, whichever comes first.
  BattleSpoils t;
  t.items[0] = {5, 1};
  t.items[1] = {6, 0};  // free, whatever it held
  t.items[2] = {7, 2};
  addspoilitem(t, 7);
  EXPECT_EQ(t.items[1].item, 7);
  EXPECT_EQ(t.items[1].count, 1);
  EXPECT_EQ(t.items[2].count, 2);
  addspoilitem(t, 5);
  EXPECT_EQ(t.items[0].count, 2);
}

}  // namespace
