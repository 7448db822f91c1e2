// The demo game's battles played with the keyboard, tick by tick, from the
// first hero menu to the victory display: Ana casts Fire, which goes on
// into Spark, the heroes strike with the sword, and the victory pays the
// gold, levels both heroes up, teaches Ana Frost and hands over the herb
// the Moth drops. And the battles the demo starts: the trainer's text box
// and the random battles of both zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/battleloop.h"
#include "battle/victory.h"
#include "battleharness.h"
#include "builder_demo.h"
#include "builder_demobattle.h"
#include "gamedata/general.h"
#include "gamedata/tilemaps.h"
#include "graphics/input.h"
#include "keyscript.h"
#include "world/currentmap.h"
#include "world/experience.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/mapsetup.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/walls.h"
#include "worldharness.h"

namespace {

// The demo's starting party: the shop's hireling is defined too, but is not
// one of the two heroes a new game starts with.
void onlyanaandbo() { party[kDemoHireling] = PartySlot{}; }

constexpr int kUseKey = scEnter;
constexpr int kMostTicks = 4000;
constexpr int kAna = 0, kBo = 1;
constexpr int kSpellsEntry = 1;  // the main menu: the sword's Strike, the spell list, the items

BattleSlot& slot(BattleRun& run, int i) { return run.battle().slots[static_cast<size_t>(i)]; }

// One press: the key held for a tick, then let go for one.
void press(BattleRun& run, int key) {
  run.tick({key});
  run.tick();
}

// Ticks without keys until the condition holds; false when it does not
// within the most ticks a battle is given, or the battle ends first.
template <typename Until>
bool waitfor(BattleRun& run, Until until) {
  for (int i = 0; i < kMostTicks; ++i) {
    if (until()) return true;
    if (run.tick() != BattleEnd::running) return false;
  }
  return false;
}

bool menuopen(const Battle& b) { return b.status.menuhero >= 0 && b.status.targetstate == 0 && b.status.menustate == 0; }

// What the battle showed along the way.
struct Seen {
  int fires = 0, sparksafterfire = 0, strikes = 0;
  int lastattack = -1, lastacting = -1;
  bool starting = false;  // an attack's program waits to be built
};

// The player's keys, with each attack noted once, on the tick it waits to
// be built.
class Player {
 public:
  explicit Player(BattleRun& run) : run_(run) {}
  BattleEnd tick(const std::vector<int>& held = {}) {
    const BattleEnd end = run_.tick(held);
    note();
    return end;
  }
  void press(int key) {
    tick({key});
    tick();
  }
  const Seen& seen() const { return seen_; }

 private:
  void note() {
    const BattleStatus& st = run_.battle().status;
    const bool starting = st.animattack >= 0 && st.animready == 0;
    const bool fresh = starting && !seen_.starting;
    seen_.starting = starting;
    if (!fresh) return;
    if (st.animattack == kDemoSpark && seen_.lastattack == kDemoFire && st.acting == seen_.lastacting)
      ++seen_.sparksafterfire;
    if (st.animattack == kDemoFire) ++seen_.fires;
    if (st.animattack == kDemoStrike) ++seen_.strikes;
    seen_.lastattack = st.animattack;
    seen_.lastacting = st.acting;
  }
  BattleRun& run_;
  Seen seen_;
};

// The player's side of the battle until the victory display opens: Ana
// casts Fire from her list the first time her menu opens, and after that
// every hero strikes; each choice is aimed at the target the cursor starts
// on.
bool fighttovictory(BattleRun& run, Player& player) {
  Battle& b = run.battle();
  bool cast = false;
  for (int i = 0; i < kMostTicks && b.victory.state == 0; ++i) {
    if (menuopen(b)) {
      if (b.status.menuhero == kAna && !cast) {
        cast = true;
        player.press(scDown);
        EXPECT_EQ(b.status.maincursor, kSpellsEntry);
        player.press(kUseKey);
        EXPECT_EQ(b.status.menustate, 1) << "the spell list is open";
        EXPECT_EQ(b.spellnames[0].substr(0, 4), "Fire");
      }
      player.press(kUseKey);  // the attack (or the spell)
      EXPECT_GE(b.status.targetstate, 1);
      player.press(kUseKey);  // its target
    }
    if (player.tick() != BattleEnd::running) return false;
  }
  return b.victory.state >= 1;
}

TEST(DemoBattle, PlayedWithTheKeysFromTheFirstMenuToTheVictoryDisplay) {
  BattleLog log("demobattle_keys");
  BattleRun run(demogame(), "demobattle_keys", kDemoPackFormation, 1, onlyanaandbo);
  Battle& b = run.battle();
  const int money0 = money, herbs0 = itemtotal(kDemoHerbItem + 1);
  ASSERT_EQ(party[kBo].hero, 2) << "both heroes fight";
  for (int q : {kAna, kBo}) ASSERT_EQ(party[static_cast<size_t>(q)].stats[0][statLevel], 1);
  EXPECT_EQ(slot(run, kAna).menu[0].caption, "Strike    ");
  EXPECT_EQ(slot(run, kAna).menu[1].caption, "Magic     ");
  EXPECT_EQ(slot(run, kBo).menu[1].caption, "Prayer    ");
  const int anamp = slot(run, kAna).stat[0][bstatMP];

  Player player(run);
  ASSERT_TRUE(fighttovictory(run, player)) << "the pack was not beaten";
  const Seen& seen = player.seen();
  EXPECT_EQ(seen.fires, 1);
  EXPECT_EQ(seen.sparksafterfire, 1) << "Fire goes on into Spark";
  EXPECT_GE(seen.strikes, 1);
  EXPECT_EQ(slot(run, kAna).stat[0][bstatMP], slot(run, kAna).stat[1][bstatMP]) << "refilled by the level-up";
  EXPECT_GT(slot(run, kAna).stat[1][bstatMP], anamp);

  // The victory display, stage by stage, each confirmed with the use key.
  const int gold = kDemoWolfGold + kDemoSlimeGold + kDemoMothGold;
  const int share = (kDemoWolfExp + kDemoSlimeExp + kDemoMothExp + 1) / 2;  // 95 between two, halves to even
  EXPECT_EQ(b.spoils.gold, gold);
  EXPECT_EQ(b.spoils.experience, share);
  EXPECT_EQ(money, money0 + gold);
  for (int q : {kAna, kBo}) {
    SCOPED_TRACE(q);
    const PartySlot& p = party[static_cast<size_t>(q)];
    EXPECT_EQ(p.stats[0][statLevel], 2);
    EXPECT_EQ(p.stats[1][statLevel], 1) << "one level gained";
    EXPECT_EQ(p.exlev[0], share - expneeded(1));
  }
  EXPECT_EQ(party[kAna].spelllists[0][1], kDemoFrost + 1) << "Frost learnt at level 2";
  EXPECT_TRUE(spelljustlearnt(party[kAna], 0, 1));
  run.tick();
  EXPECT_EQ(b.victory.state, victorygold);
  press(run, kUseKey);
  EXPECT_EQ(b.victory.state, victorylevels);
  press(run, kUseKey);
  ASSERT_TRUE(waitfor(run, [&] { return b.victory.waiting != 0; }));
  EXPECT_EQ(b.victory.line, "Ana learned Frost");
  EXPECT_EQ(itemtotal(kDemoHerbItem + 1), herbs0);
  press(run, kUseKey);
  ASSERT_TRUE(waitfor(run, [&] { return b.victory.state == victoryitems && !b.victory.line.empty(); }));
  EXPECT_EQ(b.victory.line, "Herb");
  EXPECT_EQ(itemtotal(kDemoHerbItem + 1), herbs0 + 1) << "the Moth's herb";
  run.ticks(5);
  EXPECT_EQ(itemtotal(kDemoHerbItem + 1), herbs0 + 1) << "added once";

  BattleEnd end = BattleEnd::running;
  for (int i = 0; i < 20 && end == BattleEnd::running; ++i) end = run.tick(i % 2 ? std::vector<int>{} : std::vector<int>{kUseKey});
  ASSERT_EQ(end, BattleEnd::won);
  int dead = 0;
  EXPECT_EQ(run.finish(dead), 1);
  EXPECT_EQ(dead, 0);
  const std::string logged = log.take();
  EXPECT_EQ(logged.find("stack: out of memory"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("underflow"), std::string::npos) << logged;
}

// The map's side: the demo with both heroes on its first map.
int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }  // every reading is past any deadline

class DemoBattleCallers : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    startdemomap(std::string("demobattlecallers_") + t->name(), fakeclock, nullptr, true);
    worldtick();
  }
  void TearDown() override { stopdemomap(); }
  // The party on tile x, y of the map, facing dir.
  static void standon(int x, int y, int dir) {
    for (TrailPoint& p : trail) {
      p.x = x * kTileSize;
      p.y = y * kTileSize;
      p.dir = dir;
    }
  }
};

// Frames for a whole battle pressing use on every other one: each menu's
// first entry on its default target, then every stage of the victory display.
std::vector<std::vector<int>> usepresses(int frames) {
  std::vector<std::vector<int>> keys(static_cast<size_t>(frames));
  for (size_t i = 0; i < keys.size(); i += 2) keys[i] = {kUseKey};
  return keys;
}

// Walking up to the trainer and speaking to it: its words end in the
// meadow's battle, which the heroes win, taking the Moth's herb.
TEST_F(DemoBattleCallers, TheTrainersWordsStartTheMeadowsBattle) {
  standon(kDemoTrainerX - 1, kDemoTrainerY, dirRight);
  ASSERT_TRUE(worldtick({scSpace}));
  ASSERT_TRUE(worldtick());
  ASSERT_EQ(textboxstate.id, kDemoTrainerBox) << "the trainer speaks";
  for (int i = 0; i < kMostTicks && textboxstate.fully_shown == 0; ++i) ASSERT_TRUE(worldtick());
  ASSERT_EQ(textboxstate.fully_shown, -1) << "every line revealed";
  const int money0 = money, herbs0 = itemtotal(kDemoHerbItem + 1);
  // The map's tick takes the first frame: use closes the box.
  std::vector<std::vector<int>> frames = usepresses(kMostTicks);
  frames.insert(frames.begin(), {scSpace});
  KeyScript keys(frames);
  ASSERT_TRUE(worldtick());
  EXPECT_FALSE(keys.overran()) << "the battle was left by running away";
  EXPECT_GT(keys.refreshes(), 1) << "no battle ran";
  EXPECT_EQ(textboxstate.id, -1);
  EXPECT_EQ(lastformation, kDemoMeadowFormation);
  EXPECT_EQ(gamerecord.lastbattleresult, 1);
  EXPECT_EQ(money, money0 + kDemoSlimeGold + kDemoMothGold);
  EXPECT_EQ(itemtotal(kDemoHerbItem + 1), herbs0 + 1);
}

// A step in a zone gives a battle of that zone's formations, on both maps.
TEST_F(DemoBattleCallers, EachZoneFightsItsOwnFormations) {
  const struct {
    const char* where;
    int map, x, y;
    std::vector<int> formations;
  } cases[] = {{"the meadow's south-east", 0, 18, 14, {kDemoMeadowFormation}},
               {"the wood's south", 1, 3, 12, {kDemoWoodFormation, kDemoPackFormation}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    if (gamerecord.mapnum != c.map) {
      gamerecord.mapnum = c.map;
      setupmap(0, 0);
    }
    standon(c.x, c.y, dirDown);
    ASSERT_NE(foemapzone(c.x, c.y), 0);
    std::vector<int> seen;
    for (int n = 0; n < 12; ++n) {
      lastformation = -1;
      gamerecord.battlecountdown = 0;
      KeyScript keys({});  // each battle is left by running away at once
      randombattletest();
      EXPECT_TRUE(keys.overran()) << "no battle ran";
      EXPECT_NE(std::find(c.formations.begin(), c.formations.end(), lastformation), c.formations.end())
          << "formation " << lastformation;
      if (std::find(seen.begin(), seen.end(), lastformation) == seen.end()) seen.push_back(lastformation);
    }
    EXPECT_EQ(seen.size(), c.formations.size()) << "every formation of the zone comes up";
  }
}

}  // namespace
