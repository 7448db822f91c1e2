// Whole battles on the battle test game, stepped tick by tick with the keys a
// player would press: from the first menu to the victory display and its
// spoils, an attack chaining into another, and the party dying.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battleloop.h"
#include "battle/victory.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "builder_heroes.h"
#include "builder_records.h"
#include "graphics/input.h"
#include "platform/clock.h"
#include "scripteddraws.h"
#include "world/experience.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/party.h"

namespace {

constexpr int kUseKey = scEnter;
constexpr int kCancelKey = scAlt, kRunKey = scTab;
constexpr int kMostTicks = 3000;

BattleSlot& slot(BattleRun& run, int i) { return run.battle().slots[static_cast<size_t>(i)]; }

// One press: the key held for a tick, then let go for one.
void press(BattleRun& run, int key) {
  run.tick({key});
  run.tick();
}

// Ticks without keys until a hero's main menu opens; its slot.
int waitformenu(BattleRun& run) {
  const BattleStatus& st = run.battle().status;
  for (int i = 0; i < kMostTicks && !(st.menuhero >= 0 && st.targetstate == 0); ++i) run.tick();
  return st.menuhero;
}

// The player presses use on every other tick (each press a new one): the
// main menu's first entry, the weapon's attack, on its default target, and
// every stage of the victory display. Stops when the battle ends or the
// condition holds.
template <typename Until>
BattleEnd pressuse(BattleRun& run, Until until) {
  for (int i = 0; i < kMostTicks && !until(); ++i) {
    const BattleEnd end = run.tick(i % 2 == 0 ? std::vector<int>{kUseKey} : std::vector<int>{});
    if (end != BattleEnd::running) return end;
  }
  return BattleEnd::running;
}
BattleEnd pressuse(BattleRun& run) {
  return pressuse(run, [] { return false; });
}

TEST(WholeBattle, TheHeroesStrikeTheSlimeDownWithTheUseKey) {
  BattleLog log("wholebattle_strike");
  BattleRun run(battlegame(), "wholebattle_strike", kOneSlime);
  const int money0 = money;
  ASSERT_EQ(pressuse(run), BattleEnd::won);
  int dead = 0;
  EXPECT_EQ(run.finish(dead), 1);
  EXPECT_EQ(dead, 0);
  EXPECT_EQ(money, money0 + 5) << "the Slime's gold";
  EXPECT_EQ(run.battle().slots[kFirstEnemySlot].stat[0][bstatHP], 0);
  const std::string logged = log.take();
  EXPECT_EQ(logged.find("stack: out of memory"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("underflow"), std::string::npos) << logged;
}

// The three enemies fought with the use key alone: the Slime's 100
// experience makes the party's share level both heroes up, Ana learns Heal
// at her new level, and the Moth drops a Herb.
TEST(WholeBattle, FromTheFirstMenuToTheVictoryDisplay) {
  GameBuilder game = battlegame();
  HeroDef ana = battlegamehero(0);
  ana.spells[0][1] = {kHealAttack + 1, 3};  // learnt at level 2
  setherorecord(game, 0, ana);
  setenemyword(game, kSlimeEnemy, 57, 100);
  BattleRun run(game, "wholebattle_victory", kThreeEnemies);
  const Battle& b = run.battle();
  const VictoryDisplay& v = b.victory;
  const int money0 = money, herbs0 = itemtotal(kHerbItem + 1);
  ASSERT_EQ(party[0].stats[0][statLevel], 1);

  ASSERT_EQ(pressuse(run, [&] { return v.state == victorygold; }), BattleEnd::running);
  // The spoils: the gold of all three, the experience shared by two,
  // round(125 / 2) halving to even.
  EXPECT_EQ(b.spoils.gold, 5 + 8 + 5);
  EXPECT_EQ(money, money0 + 18);
  EXPECT_EQ(b.spoils.experience, 62);
  EXPECT_EQ(b.spoils.items[0].item, kHerbItem);
  EXPECT_EQ(b.spoils.items[0].count, 1);
  EXPECT_EQ(b.spoils.items[1].count, 0);
  for (int q = 0; q < 2; ++q) {
    SCOPED_TRACE(q);
    const PartySlot& p = party[static_cast<size_t>(q)];
    EXPECT_EQ(p.stats[0][statLevel], 2);
    EXPECT_EQ(p.stats[1][statLevel], 1) << "one level gained";
    EXPECT_EQ(p.exlev[0], 62 - expneeded(1));
    EXPECT_EQ(p.exlev[1], expneeded(2));
  }
  EXPECT_EQ(party[0].spelllists[0][1], kHealAttack + 1);
  EXPECT_TRUE(spelljustlearnt(party[0], 0, 1));
  EXPECT_FALSE(spelljustlearnt(party[1], 0, 0)) << "Bo knew his Heal before";

  ASSERT_EQ(pressuse(run, [&] { return v.state == victoryspells && v.waiting; }), BattleEnd::running);
  EXPECT_EQ(v.line, "Ana learned Heal");

  ASSERT_EQ(pressuse(run, [&] { return v.state == victoryitems; }), BattleEnd::running);
  EXPECT_EQ(itemtotal(kHerbItem + 1), herbs0) << "found items go in as they are shown";
  run.tick();
  EXPECT_EQ(v.line, "Herb");
  EXPECT_EQ(itemtotal(kHerbItem + 1), herbs0 + 1);
  // The stage waits for a key; the Herb went in once.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(run.tick(), BattleEnd::running);
  EXPECT_EQ(v.state, victoryitems);
  EXPECT_EQ(itemtotal(kHerbItem + 1), herbs0 + 1);

  ASSERT_EQ(pressuse(run), BattleEnd::won);
  EXPECT_EQ(itemtotal(kHerbItem + 1), herbs0 + 1);
  int dead = 0;
  EXPECT_EQ(run.finish(dead), 1);
  EXPECT_EQ(dead, 0);
  EXPECT_EQ(money, money0 + 18);
}

// The Strike chains into Fire at rate 100: the hero that strikes the Slime
// down carries on at once with Fire on the Wolf, which its Strike was
// re-aimed at, and pays Fire's MP.
TEST(WholeBattle, AStrikeChainsIntoFire) {
  GameBuilder game = battlegame();
  setattackword(game, kStrikeAttack, 12, kFireAttack + 1);  // the chain's attack + 1
  setattackword(game, kStrikeAttack, 13, 100);              // its rate
  BattleRun run(game, "wholebattle_chain", kSlimeAndWolf);
  Battle& b = run.battle();
  struct Start {
    int acting, attack;
    bool operator==(const Start&) const = default;
  };
  std::vector<Start> starts;
  int shown = -1;
  const auto note = [&] {
    if (b.status.animattack != shown && b.status.animattack >= 0) starts.push_back({b.status.acting, b.status.animattack});
    shown = b.status.animattack;
    return false;
  };
  const int hero = waitformenu(run);
  ASSERT_GE(hero, 0);
  slot(run, 1 - hero).stat[0][bstatStun] = 0;  // the other hero takes no turn
  const int mp = slot(run, hero).stat[0][bstatMP];
  ASSERT_EQ(pressuse(run, note), BattleEnd::won);
  std::vector<Start> byheroes;
  for (const Start& s : starts)
    if (isheroslot(s.acting)) byheroes.push_back(s);
  EXPECT_EQ(byheroes, (std::vector<Start>{{hero, kStrikeAttack}, {hero, kFireAttack}}));
  EXPECT_EQ(slot(run, hero).stat[0][bstatMP], mp - 5);
  EXPECT_EQ(slot(run, kFirstEnemySlot + 1).lastharmedby, hero);
  EXPECT_EQ(b.spoils.gold, 5 + 8);
}

// A hero chooses a Herb from the item menu and aims it; the choice is then
// taken away before the Herb's attack runs. The Herb stays in the
// inventory, also after the hero's next attack, a Strike.
TEST(WholeBattle, AnItemGivenUpIsNotUsedUpByTheNextAttack) {
  const struct {
    const char* what;
    void (*takeaway)(BattleRun& run, int hero);
  } cases[] = {
      {"stunned at the target cursor",
       [](BattleRun& run, int hero) {
         slot(run, hero).stat[0][bstatStun] = 500;
         run.battle().laststatussecond = timer() - 2;  // the next tick is a new status second
         run.tick();
         slot(run, hero).stat[0][bstatStun] = kStatusRegisterFull;
       }},
      {"the party tries to run while it waits",
       [](BattleRun& run, int hero) {
         press(run, kUseKey);  // the target confirmed
         slot(run, hero).pendingdelay = 100;  // a slow item
         ScriptedDraws noescape(std::vector<double>(20, 0.99));
         while (run.battle().runcounter < 5) {
           run.tick({kRunKey, kCancelKey});
           run.tick({kRunKey});
         }
         run.tick();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BattleRun run(battlegame(), "wholebattle_itemgivenup", kOneSlime);
    slot(run, kFirstEnemySlot).stat[0][bstatStun] = 0;  // it never takes a turn
    additems(kHerbItem + 1, 2);
    const int hero = waitformenu(run);
    ASSERT_GE(hero, 0);
    slot(run, 1 - hero).stat[0][bstatStun] = 0;  // the other hero takes no turn: this one strikes next
    press(run, scDown);
    press(run, scDown);
    press(run, kUseKey);  // the Items entry
    press(run, kUseKey);  // the Herb
    ASSERT_EQ(run.battle().status.targetstate, 2);
    ASSERT_EQ(slot(run, hero).pendingattack, kHealAttack + 1);
    ASSERT_EQ(run.battle().itemslot[static_cast<size_t>(hero)], 0);
    c.takeaway(run, hero);
    EXPECT_EQ(slot(run, hero).pendingattack, 0);
    EXPECT_EQ(run.battle().itemslot[static_cast<size_t>(hero)], -1);
    ASSERT_EQ(pressuse(run), BattleEnd::won);
    EXPECT_EQ(itemtotal(kHerbItem + 1), 2);
  }
}

// The Slime's Bite stuns while a hero aims a Herb at the target cursor: the
// hero's choice is taken away with the Herb it was to use, and its later
// Strike uses up nothing.
TEST(WholeBattle, AStunningBiteTakesTheChoiceOfTheHeroAiming) {
  GameBuilder game = battlegame();
  setattackword(game, kBiteAttack, 18, bstatStun);  // the Bite lowers the stun register
  BattleRun run(game, "wholebattle_stunbite", kOneSlime);
  Battle& b = run.battle();
  additems(kHerbItem + 1, 2);
  const int hero = waitformenu(run);
  ASSERT_GE(hero, 0);
  slot(run, 1 - hero).stat[0][bstatStun] = 0;          // the other hero takes no turn
  slot(run, 1 - hero).untargetablebyenemies = -1;      // and the Slime bites this one
  press(run, scDown);
  press(run, scDown);
  press(run, kUseKey);  // the Items entry
  press(run, kUseKey);  // the Herb
  ASSERT_EQ(b.status.targetstate, 2);
  ASSERT_EQ(b.itemslot[static_cast<size_t>(hero)], 0);
  BattleSlot& aiming = slot(run, hero);
  for (int i = 0; i < kMostTicks && !registeractive(aiming, bstatStun); ++i) run.tick();
  ASSERT_TRUE(registeractive(aiming, bstatStun)) << "the Slime bit";
  // The aim is given up; the hero, still ready until the next status
  // second, is back at its main menu.
  EXPECT_EQ(b.status.targetstate, 0);
  EXPECT_EQ(b.status.menustate, 0);
  EXPECT_EQ(aiming.pendingattack, 0);
  EXPECT_EQ(b.itemslot[static_cast<size_t>(hero)], -1);
  // The stun wears off at once and the Slime bites no more: the hero
  // strikes it down with a plain Strike.
  aiming.stat[0][bstatStun] = kStatusRegisterFull;
  slot(run, kFirstEnemySlot).stat[0][bstatStun] = 0;
  ASSERT_EQ(pressuse(run), BattleEnd::won);
  EXPECT_EQ(itemtotal(kHerbItem + 1), 2);
}

}  // namespace
