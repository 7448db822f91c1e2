// Teaching spells: every empty entry the hero's definition fills with the
// attack at that learn value receives it, filled entries stay, and slots
// without a usable hero learn nothing.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/commandline.h"
#include "base/debuglog.h"
#include "builder_general.h"
#include "builder_heroes.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "testsupport.h"
#include "world/gamestate.h"
#include "world/spells.h"

namespace {

constexpr int kFire = 7, kIce = 9;  // attack id + 1

// Hero 0 lists Fire, learnt from items (learn value 0), at three places and
// at level 3 (learn value 4) at a fourth; Ice at learn value 0 once.
class TryLearn : public ::testing::Test {
 protected:
  void SetUp() override {
    sizegamestate();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    logdir = testfolder("trylearn_log_" + name);
    logfolder = logdir;
    HeroDef def;
    def.spells[0][3] = {kFire, 0};
    def.spells[2][5] = {kFire, 0};
    def.spells[3][23] = {kFire, 0};
    def.spells[1][1] = {kFire, 4};
    def.spells[1][2] = {kIce, 0};
    GameBuilder game("learn");
    std::vector<int> g(500, 0);
    g[genMaxHero] = 0;
    setgeneralwords(game, g);
    setherorecord(game, 0, def);
    useasworkfolder(game, "trylearn_" + name);
    gen.fill(0);
    loadgeneraldata();
    party[0] = PartySlot{};
    party[0].hero = 1;
  }
  void TearDown() override {
    party.fill(PartySlot{});
    gen.fill(0);
    closedebuglog();
    logfolder.clear();
  }
  std::string logdir;
  std::string logtext() const { return readtext(logdir + "g_debug.txt"); }
  int& entry(int list, int e) { return party[0].spelllists[static_cast<size_t>(list)][static_cast<size_t>(e)]; }
};

TEST_F(TryLearn, EveryMatchingEmptyEntryIsFilled) {
  entry(2, 5) = kIce;  // already holds another spell
  EXPECT_EQ(trylearn(party, 0, kFire, 0), 1);
  EXPECT_EQ(entry(0, 3), kFire);
  EXPECT_EQ(entry(3, 23), kFire);
  EXPECT_EQ(entry(2, 5), kIce);
  EXPECT_EQ(entry(1, 1), 0) << "learnt at a level, not from an item";
  EXPECT_EQ(trylearn(party, 0, kFire, 0), 0) << "nothing is left to learn";
  EXPECT_EQ(trylearn(party, 0, kFire, 4), 1);
  EXPECT_EQ(entry(1, 1), kFire);
}

TEST_F(TryLearn, NothingIsLearnt) {
  entry(0, 0) = kIce;
  const Party before = party;
  const struct {
    const char* what;
    int slot, attack, learn;
  } cases[] = {
      {"an attack the definition lacks", 0, kIce + 1, 0},
      {"another learn value", 0, kIce, 1},
      {"no attack, where empty entries of the definition match", 0, 0, 0},
      {"a negative attack", 0, -1, 0},
      {"the least attack", 0, INT_MIN, 0},
      {"an empty slot", 5, kFire, 0},
      {"a slot past the party", 41, kFire, 0},
      {"a negative slot", -1, kFire, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trylearn(party, c.slot, c.attack, c.learn), 0) << c.what;
    EXPECT_EQ(party, before) << c.what;
  }
  party[0].hero = 2;  // past the game's last hero
  EXPECT_EQ(trylearn(party, 0, kFire, 0), 0);
  EXPECT_EQ(entry(0, 3), 0);
  EXPECT_TRUE(logtext().find("trylearn fail on empty party slot 5") != std::string::npos) << logtext();
}

}  // namespace
