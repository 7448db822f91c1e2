// The enemy AI's choice of list and attack, with scripted draws. The attacks
// here are ones the enemy cannot use (muted, or too dear for its MP), so
// each try's outcome shows which list it came from.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/battlerecords.h"
#include "battle/enemyai.h"
#include "battleharness.h"
#include "scripteddraws.h"
#include "world/gamestate.h"

namespace {

// Gives an enemy hand-made attack lists, lets it take its turn with scripted random draws, and
// works out from the traces which list and entry it used. No attack in the lists can be launched:
// a muted one costs a try and the enemy draws again, while one it cannot afford makes a giver-up
// end its turn by losing its readiness. The number of draws used and the ready flag therefore
// identify the choice. The later tests cover bad ids, an enemy that never gives up, a failed
// spawn, the counting of list entries and the release of the turn.
constexpr int kMpCostWord = 8;
constexpr int kNormalList = 92, kDesperationList = 97, kAloneList = 102, kSpawnAloneWord = 81,
              kSpawnCountWord = 91;
// A muted attack: never usable here, free, so the enemy tries again.
constexpr int kMutedAttack = 10;
// An attack dearer than the enemy's MP: never usable, and a giver-up gives up.
constexpr int kDearAttack = 11;
// The first id past the last attack of the blank battle, used where a list names an attack that
// does not exist.
constexpr int kMissingAttack = kBlankBattleLastId + 1;

using AttackList = std::array<int, 5>;  // attack id + 1, 0 empty
// These lists hold one attack in all five entries, so the draw cannot change the result and only
// the choice of list matters.
constexpr AttackList kNone{};
constexpr AttackList kMuted{kMutedAttack + 1, kMutedAttack + 1, kMutedAttack + 1, kMutedAttack + 1,
                            kMutedAttack + 1};
constexpr AttackList kDear{kDearAttack + 1, kDearAttack + 1, kDearAttack + 1, kDearAttack + 1, kDearAttack + 1};

// Enemy slots start at kFirstEnemySlot, so formation slot 0 is battle slot 4 and its company is
// slot 5. The tests use both numberings.
class EnemyAI : public ::testing::Test {
 protected:
  // The two attacks are put into the battle before any enemy refers to them, and a hero with 100
  // HP stands on the other side.
  void SetUp() override {
    sizegamestate();
    b = blankbattle();
    b->attacks.put(kMutedAttack, attackwith({}, {}, {abit2MuteBlocks}));
    b->attacks.put(kDearAttack, attackwith({{kMpCostWord, 5}}));
    fixturehero(*b, 0, {{100}, 240, 80});
  }
  BattleSlot& slot(int i) { return b->slots[static_cast<size_t>(i)]; }
  // The enemy of formation slot k with its three lists, ready to choose:
  // muted, with no MP, a giver-up.
  void readyenemy(int k, int hp, int maxhp, const AttackList& normal, const AttackList& desperation,
                  const AttackList& alone, const std::vector<std::pair<int, int>>& extra = {}) {
    std::vector<int> words(160, 0);
    for (int i = 0; i < 5; ++i) {
      words[static_cast<size_t>(kNormalList + i)] = normal[static_cast<size_t>(i)];
      words[static_cast<size_t>(kDesperationList + i)] = desperation[static_cast<size_t>(i)];
      words[static_cast<size_t>(kAloneList + i)] = alone[static_cast<size_t>(i)];
    }
    // The extra words are written last, so they win over the list entries if they name the same
    // word.
    for (auto [word, value] : extra) words[static_cast<size_t>(word)] = value;
    fixtureenemy(*b, k, {{maxhp}, 40, 70 + 30 * k}, words);
    BattleSlot& e = slot(kFirstEnemySlot + k);
    // The fixture is given the maximum HP; the current HP is lowered afterwards, so that 19 of 100
    // can be told from 19 of 19.
    e.stat[0][bstatHP] = hp;
    e.stat[0][bstatMute] = 0;
    e.givesup = -1;
    e.ready = -1;
    // The ready flag and the meter are both set, because giving up must clear both and a turn that
    // is kept must leave both.
    b->readymeter[static_cast<size_t>(kFirstEnemySlot + k)] = kReadyMeterFull;
  }
  // A second enemy keeping the first company.
  void company(bool ignoredwhenalone) {
    fixtureenemy(*b, 1, {{50}, 90, 100});
    slot(5).ignoredwhenalone = ignoredwhenalone ? -1 : 0;
  }
  std::unique_ptr<Battle> b;
};

// Desperation starts below 20 percent of the maximum HP, so 19 is desperate and 20 is not. Being
// alone comes before that, and an empty list falls back: from the alone list to the normal one,
// then to the desperation one only at low HP. One draw means that the dear attack was met at once,
// 100 that the muted list used up all tries, and 0 that there was no list to draw from.
TEST_F(EnemyAI, ListFollowsHealthAndCompany) {
  const struct {
    const char* what;
    int hp;
    AttackList normal, desperation, alone;
    int company;  // 0 none, 1 company, 2 company that does not count
    bool gaveup;  // the list it chose held the dear attack
    int draws;
  } cases[] = {
      {"19 of 100 is desperate", 19, kMuted, kDear, kNone, 1, true, 1},
      {"20 of 100 is not", 20, kMuted, kDear, kNone, 1, false, 100},
      {"an empty desperation list falls back to the normal one", 19, kDear, kNone, kMuted, 1, true, 1},
      {"alone", 100, kMuted, kMuted, kDear, 0, true, 1},
      {"alone among those that do not count", 100, kMuted, kMuted, kDear, 2, true, 1},
      {"with company", 100, kDear, kMuted, kMuted, 1, true, 1},
      {"alone and desperate: alone wins", 10, kMuted, kMuted, kDear, 0, true, 1},
      {"an empty alone list falls back to the normal one", 100, kDear, kMuted, kNone, 0, true, 1},
      {"then to the desperation one when low", 10, kNone, kDear, kNone, 0, true, 1},
      {"a full desperation list is not used while healthy", 100, kNone, kDear, kNone, 1, false, 0},
      {"all lists empty", 10, kNone, kNone, kNone, 1, false, 0},
  };
  for (const auto& c : cases) {
    readyenemy(0, c.hp, 100, c.normal, c.desperation, c.alone);
    // The battle is shared by all rows, so the company of the row before is wiped out here;
    // otherwise an enemy meant to be alone would still have it.
    slot(5) = BattleSlot{};
    if (c.company) company(c.company == 2);
    b->status.aienemy = 4;
    std::vector<double> draws(static_cast<size_t>(c.draws), 0.5);
    ScriptedDraws scripted(draws);
    enemyai(*b);
    EXPECT_EQ(b->status.aienemy, -1) << c.what;
    EXPECT_EQ(scripted.used(), c.draws) << c.what;
    EXPECT_FALSE(scripted.overran()) << c.what;
    EXPECT_EQ(slot(4).ready, c.gaveup ? 0 : -1) << c.what;
    EXPECT_EQ(b->readymeter[4], c.gaveup ? 0 : kReadyMeterFull) << c.what;
    // Neither attack may be launched, so nothing is left pending whichever way the turn ends.
    EXPECT_EQ(slot(4).pendingattack, 0) << c.what;
  }
}

TEST_F(EnemyAI, EachDrawPicksOneOfTheFiveEntries) {
  // Entry k is drawn for draws k / 5 to (k + 1) / 5; only entry 3 is dear.
  const AttackList list{kMutedAttack + 1, kMutedAttack + 1, kMutedAttack + 1, kDearAttack + 1, kMutedAttack + 1};
  const struct {
    std::vector<double> draws;
    int used;
  } cases[] = {{{0.6}, 1}, {{0.0, 0.2, 0.4, 0.79}, 4}, {{0.99, 0.8, 0.59, 0.61}, 4}};
  for (const auto& c : cases) {
    readyenemy(0, 100, 100, list, kNone, kNone);
    company(false);
    b->status.aienemy = 4;
    ScriptedDraws scripted(c.draws);
    enemyai(*b);
    EXPECT_EQ(scripted.used(), c.used) << c.draws.front();
    EXPECT_EQ(slot(4).ready, 0) << c.draws.front();
  }
}

// Entry 0 is empty and entry 1 names a missing attack, so three entries count. Both bad entries
// can still be drawn, and each draw of one costs a try without ending the turn.
TEST_F(EnemyAI, EmptyAndMissingAttacksCostATry) {
  BattleLog log("enemyai_missing");
  const AttackList list{0, kMissingAttack + 1, kDearAttack + 1, kDearAttack + 1, kDearAttack + 1};
  readyenemy(0, 100, 100, list, kNone, kNone);
  company(false);
  EXPECT_EQ(hasaiattacks(0, 4, *b), 3);
  b->status.aienemy = 4;
  ScriptedDraws scripted({0.0, 0.2, 0.0, 0.3, 0.5});
  enemyai(*b);
  EXPECT_EQ(scripted.used(), 5);  // 0, missing, 0, missing, then the dear attack
  EXPECT_EQ(slot(4).ready, 0);
  const std::string logged = log.take();
  const std::string line = "has attack " + std::to_string(kMissingAttack) + ", out of range";
  ASSERT_NE(logged.find(line), std::string::npos) << logged;
  // The missing attack was drawn twice, by 0.2 and 0.3, yet a second search from just after the
  // first match must find nothing.
  EXPECT_EQ(logged.find(line, logged.find(line) + 1), std::string::npos);  // once a turn
}

// At 10 of 100 HP the desperation list would be chosen, but it holds only empty and missing
// entries and so counts as empty. The single draw then comes from the normal list.
TEST_F(EnemyAI, ListOfMissingAttacksCountsAsEmpty) {
  const AttackList missing{kMissingAttack + 1, kMissingAttack + 1, 0, 0, kMissingAttack + 1};
  readyenemy(0, 10, 100, kDear, missing, kNone);
  company(false);
  b->status.aienemy = 4;
  ScriptedDraws scripted({0.5});
  enemyai(*b);
  EXPECT_EQ(scripted.used(), 1);
  EXPECT_EQ(slot(4).ready, 0);  // the normal list's dear attack
}

// With givesup off, the dear attack only costs a try, like a muted one. After 100 tries the enemy
// stays ready with a full meter, but it hands back the choosing turn so that others can act.
TEST_F(EnemyAI, OneThatDoesNotGiveUpKeepsTryingAndKeepsItsTurn) {
  readyenemy(0, 100, 100, kDear, kNone, kNone);
  company(false);
  slot(4).givesup = 0;
  b->status.aienemy = 4;
  ScriptedDraws scripted(std::vector<double>(100, 0.1));
  enemyai(*b);
  EXPECT_EQ(scripted.used(), 100);
  EXPECT_FALSE(scripted.overran());
  EXPECT_EQ(slot(4).ready, -1);
  EXPECT_EQ(b->readymeter[4], kReadyMeterFull);
  EXPECT_EQ(b->status.aienemy, -1);
}

// The spawn word holds enemy id + 1, here one past the last enemy. All three calls it asks for
// must leave the formation as it was, and the failed spawn must not cost the enemy its attack
// choice.
TEST_F(EnemyAI, AloneWithABadSpawnCallsNobody) {
  BattleLog log("enemyai_spawn");
  readyenemy(0, 100, 100, kNone, kNone, kDear, {{kSpawnAloneWord, kBlankBattleLastId + 2}, {kSpawnCountWord, 3}});
  const std::array<int, kFormationWordCount> formation = b->formationwords;
  b->status.aienemy = 4;
  ScriptedDraws scripted({0.5});
  enemyai(*b);
  EXPECT_EQ(b->formationwords, formation);
  EXPECT_EQ(slot(4).ready, 0);  // and it still chose from its alone list
  EXPECT_NE(log.take().find("spawn-when-alone enemy " + std::to_string(kBlankBattleLastId + 1) + " out of range"),
            std::string::npos);
}

// Modes 0, 1 and 2 count the normal, desperation and alone lists. Of the normal one, 3, 4 and 1
// count, while the empty and the missing entry do not. The dear attacks count in full, as cost
// plays no part here. Unknown modes, an empty enemy slot and a hero's slot give 0.
TEST_F(EnemyAI, CountsTheAttacksOfEachList) {
  const AttackList some{3, 0, 4, kMissingAttack + 1, 1};
  readyenemy(0, 100, 100, some, kDear, kNone);
  const struct {
    int mode, slot, expected;
  } cases[] = {{0, 4, 3}, {1, 4, 5}, {2, 4, 0}, {3, 4, 0}, {-1, 4, 0}, {0, 5, 0}, {0, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(hasaiattacks(c.mode, c.slot, *b), c.expected) << c.mode << " " << c.slot;
}

// None of these choosers is an enemy: 0 and 3 are hero slots, 12 is past the last slot and -1 is
// nobody. The field must still end at -1, or the choosing turn would stay taken.
TEST_F(EnemyAI, TurnIsAlwaysReleased) {
  for (int chooser : {0, 3, 12, -1}) {
    b->status.aienemy = chooser;
    enemyai(*b);
    EXPECT_EQ(b->status.aienemy, -1) << chooser;
  }
}

}  // namespace
