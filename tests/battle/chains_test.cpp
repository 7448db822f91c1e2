// Attack chains: the chance, the knows flag and each kind of condition, and
// what following a chain leaves behind (the next attack to animate, or a
// pending attack with its delay and its queue entry).
#include <gtest/gtest.h>

#include <string>

#include "battle/battlerecords.h"
#include "battle/chains.h"
#include "battleharness.h"
#include "scripteddraws.h"
#include "world/gamestate.h"
#include "world/tags.h"

namespace {

// Builds attack chains by hand and runs them against one hero whose stats, menu, spell lists and
// tag are fixed beforehand. The condition tests replace the random draw with a scripted one and
// read the answer and the log; the knowledge and stat-number checks are also called on their own.
// The later tests call followchain, which either leaves the battle alone or writes to the acting
// slot, the battle status and the queue. They first put stale values in those fields, so that a
// reset can be told from a field nobody touched.
AttackChain chainto(int attack, int rate, int mode, int v1 = 0, int v2 = 0, bool knows = false,
                    bool nodelay = false) {
  AttackChain c;
  // The attack is stored as its id + 1, so attack 6 becomes 7 and attack -1 becomes 0, the value
  // for no chain. What v1 and v2 mean depends on the mode: two tags in mode 1, a stat and a
  // threshold in modes 2 to 5.
  c.values = {attack + 1, rate, mode, v1, v2};
  c.flags = {knows ? -1 : 0, nodelay ? -1 : 0};
  return c;
}

// Each test gets a new battle from SetUp, with hero slot 0 acting. The party and the tags live
// outside the battle, so SetUp sizes and fills them again too.
class Chains : public ::testing::Test {
 protected:
  void SetUp() override {
    sizegamestate();
    b = blankbattle();
    FixtureCombatant hero;
    hero.stats[bstatHP] = 100;
    hero.stats[bstatAtk] = 3;
    hero.x = 240;
    hero.y = 82;
    fixturehero(*b, 0, hero);
    BattleSlot& s = b->slots[0];
    // fixturehero has set the hero's stats from the record; only the current values in stat[0] are
    // lowered here, so the percent conditions have a different maximum in stat[1] to divide by.
    s.stat[0][bstatHP] = 60;  // 60 of 100
    s.stat[0][bstatAtk] = 1;  // 1 of 3
    s.targets[0] = 4;
    // Its menu: attack 3, spell list 0 and the items; attack 9 in list 0,
    // attack 12 in list 1, which the menu does not offer.
    s.menu[0].attack = 3;
    s.menu[1].spelllist = 0;
    s.menu[2].spelllist = -10;
    // Spell lists hold attack id + 1 as well. Entry 5 rather than entry 0 is filled, so a search
    // that stopped at the first empty entry would miss attack 9.
    party[0].spelllists[0][5] = 9 + 1;
    party[0].spelllists[1][0] = 12 + 1;
    b->status.acting = 0;
    // Only tag 5 is turned on. A negative number asks for a tag to be off, so the pair 5, -6 holds
    // while 5, 6 does not.
    settag(5, 1);
  }
  std::unique_ptr<Battle> b;
};

// Each row is one chain and one draw. The chance passes when the draw times 100 is below the rate:
// at rate 50, 0.49 passes and 0.5 fails. Modes 2 and 3 compare the current stat with v2, strictly
// above or below; modes 4 and 5 compare its percentage of the maximum. That percentage keeps its
// fraction: 1 of 3 is 33.33, which is above 33 and below 34.
TEST_F(Chains, EachConditionKindFiresOnlyWhenItHolds) {
  const struct {
    const char* what;
    AttackChain chain;
    double draw;
    bool fires;
    const char* logged;
  } cases[] = {
      {"always at rate 100", chainto(1, 100, 0), 0.999, true, ""},
      {"never at rate 0", chainto(1, 0, 0), 0.0, false, ""},
      {"a draw below the rate", chainto(1, 50, 0), 0.49, true, ""},
      {"a draw at the rate", chainto(1, 50, 0), 0.5, false, ""},
      {"knows a spell of its list", chainto(9, 100, 0, 0, 0, true), 0.0, true, ""},
      {"knows an attack of its menu", chainto(3, 100, 0, 0, 0, true), 0.0, true, ""},
      {"does not know a list the menu lacks", chainto(12, 100, 0, 0, 0, true), 0.0, false, ""},
      {"both tags hold", chainto(1, 100, 1, 5, -6), 0.0, true, ""},
      {"a tag is off", chainto(1, 100, 1, 5, 6), 0.0, false, ""},
      {"0 counts as true", chainto(1, 100, 1, 0, 0), 0.0, true, ""},
      {"tag 1 never holds", chainto(1, 100, 1, 1, 0), 0.0, false, ""},
      {"the last tag is checked", chainto(1, 100, 1, -2047, 0), 0.0, true, ""},
      {"a tag past the set", chainto(1, 100, 1, 5, 2048), 0.0, false, "chain: invalid tag check 5 2048"},
      {"a negative tag past the set", chainto(1, 100, 1, -3000, 5), 0.0, false, "chain: invalid tag check -3000 5"},
      {"HP above 59", chainto(1, 100, 2, 0, 59), 0.0, true, ""},
      {"HP not above 60", chainto(1, 100, 2, 0, 60), 0.0, false, ""},
      {"HP below 61", chainto(1, 100, 3, 0, 61), 0.0, true, ""},
      {"HP not below 60", chainto(1, 100, 3, 0, 60), 0.0, false, ""},
      {"60 of 100 is above 50%", chainto(1, 100, 4, 0, 50), 0.0, true, ""},
      {"60 of 100 is not below 50%", chainto(1, 100, 5, 0, 50), 0.0, false, ""},
      {"1 of 3 is above 33%, unrounded", chainto(1, 100, 4, bstatAtk, 33), 0.0, true, ""},
      {"1 of 3 is not above 34%", chainto(1, 100, 4, bstatAtk, 34), 0.0, false, ""},
      {"1 of 3 is below 34%", chainto(1, 100, 5, bstatAtk, 34), 0.0, true, ""},
      {"a register is a stat", chainto(1, 100, 3, bstatMute, 1001), 0.0, true, ""},
      {"stat 16", chainto(1, 100, 2, 16, 0), 0.0, false, "check_attack_chain() [>n]: invalid stat number 16"},
      {"stat -1", chainto(1, 100, 3, -1, 0), 0.0, false, "check_attack_chain() [<n]: invalid stat number -1"},
      {"stat 20 in percent", chainto(1, 100, 4, 20, 0), 0.0, false,
       "check_attack_chain() [>n%]: invalid stat number 20"},
      {"stat 99 in percent", chainto(1, 100, 5, 99, 0), 0.0, false,
       "check_attack_chain() [<n%]: invalid stat number 99"},
      {"mode 7", chainto(1, 100, 7), 0.0, false, "attack chain mode 7 unsupported"},
      {"mode -1", chainto(1, 100, -1), 0.0, false, "attack chain mode -1 unsupported"},
  };
  BattleLog log("chains_conditions");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One draw is scripted per row, and used() must be 1 even where the tag, stat or mode is
    // refused. Drawing only for valid conditions would shift the random numbers of everything
    // after it.
    ScriptedDraws draws({c.draw});
    EXPECT_EQ(check_attack_chain(c.chain, *b), c.fires ? -1 : 0);
    EXPECT_EQ(draws.used(), 1);  // the chance is drawn first, whatever follows
    // Taking the log empties it, so a message from one row cannot satisfy or spoil the check of
    // the next.
    const std::string logged = log.take();
    if (*c.logged) {
      EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    } else {
      // Both the chain messages and the stat messages contain the word chain, so this one search
      // shows that a row without an expected message logged neither.
      EXPECT_EQ(logged.find("chain"), std::string::npos) << logged;
    }
  }
}

// A hero is checked through its menu and the lists that menu offers, an enemy through words 92 to
// 106 of its record. Enemy 1 stands in slot 5. Attack -1 would be stored as 0, the mark of an
// empty entry, and must not count as known. Slots 12 and -1 lie outside the battle and know
// nothing.
TEST_F(Chains, ACombatantKnowsItsMenuItsSpellListsOrItsAttackWords) {
  std::array<int, kEnemyWords> words{};
  words[92] = 20 + 1;   // first normal attack
  words[106] = 21 + 1;  // last attack when alone
  words[107] = 22 + 1;  // not an attack list
  fixtureenemy(*b, 1, {}, words);
  const struct {
    int slot, attack;
    bool knows;
  } cases[] = {
      {0, 3, true},    {0, 9, true},    {0, 12, false}, {0, -1, false},  // empty entries hold 0
      {0, 20, false},  {5, 20, true},   {5, 21, true},  {5, 22, false},
      {5, -1, false},  {12, 3, false},  {-1, 3, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(knowsattack(c.slot, c.attack, *b), c.knows ? -1 : 0) << c.slot << " " << c.attack;
}

// The valid numbers run from 0 to 15, so 15 and 16 are the two sides of the limit. The text passed
// in becomes the start of the logged message, which tells the callers apart.
TEST(ChainStats, OnlyTheSixteenStatNumbersPass) {
  BattleLog log("chains_stats");
  EXPECT_EQ(chainstatcheck(0, "here"), -1);
  EXPECT_EQ(chainstatcheck(15, "here"), -1);
  EXPECT_EQ(log.take(), "");
  EXPECT_EQ(chainstatcheck(16, "here"), 0);
  EXPECT_NE(log.take().find("here: invalid stat number 16"), std::string::npos);
}

// The chained attack has a delay of 5, so it cannot be animated at once. The animation fields are
// cleared, and the attack waits in the attacker's slot and in the queue until its delay has run
// out.
TEST_F(Chains, ADelayedChainLeavesAPendingAttackAndAQueueEntry) {
  AttackRecord used = attackwith({});
  b->attacks.put(6, attackwith({{16, 5}}));  // delay 5
  b->status.animattack = 2;
  b->status.animready = -1;
  b->status.animwait = 3;
  EXPECT_EQ(followchain(chainto(6, 100, 0), used, *b), -1);
  EXPECT_EQ(b->status.animattack, -1);
  EXPECT_EQ(b->status.animready, 0);
  EXPECT_EQ(b->status.animwait, 0);
  // The slot holds the attack as id + 1, where 0 means nothing pending, while the queue entry
  // below holds the plain id 6.
  EXPECT_EQ(b->slots[0].pendingattack, 7);
  EXPECT_EQ(b->slots[0].pendingdelay, 5);
  const QueuedAttack& e = b->queue[0];
  EXPECT_EQ(e.used, -1);
  EXPECT_EQ(e.attack, 6);
  EXPECT_EQ(e.attacker, 0);
  // The chain keeps the attacker's present target, slot 4 from SetUp; -1 marks the end of the
  // list.
  EXPECT_EQ(e.targets[0], 4);
  EXPECT_EQ(e.targets[1], -1);
}

// Two ways to the same result: attack 6 has a delay that the chain's flag overrides, and attack 7
// has none to begin with.
TEST_F(Chains, AChainWithoutDelayIsAnimatedNext) {
  AttackRecord used = attackwith({});
  b->attacks.put(6, attackwith({{16, 5}}));
  b->attacks.put(7, attackwith({}));
  const struct {
    const char* what;
    AttackChain chain;
    int animattack;
  } cases[] = {
      {"the no-delay flag", chainto(6, 100, 0, 0, 0, false, true), 6},
      {"an attack without delay", chainto(7, 100, 0), 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    b->status.animattack = -1;
    b->status.animready = -1;
    // A stale pending attack is planted for each row, because following the chain must clear it.
    // Left in place, attack 2 would still be waiting beside the chained one.
    b->slots[0].pendingattack = 3;
    EXPECT_EQ(followchain(c.chain, used, *b), -1);
    EXPECT_EQ(b->status.animattack, c.animattack);
    EXPECT_EQ(b->status.animready, 0);
    EXPECT_EQ(b->slots[0].pendingattack, 0);
    EXPECT_EQ(b->slots[0].pendingdelay, 0);
    EXPECT_EQ(b->queue[0].used, 0);  // nothing pending, nothing queued
  }
}

// One row does fire: the on-hit chain after a hit, which shows that the miss before it failed for
// that reason alone. No draws are scripted, since a rate of 100 passes on any draw.
TEST_F(Chains, SomeChainsNeverFire) {
  BattleLog log("chains_never");
  const AttackRecord plain = attackwith({});
  const AttackRecord onhit = attackwith({}, {}, {abit2ChainOnHit});
  const struct {
    const char* what;
    AttackChain chain;
    const AttackRecord& used;
    int hp, lastattackhit;
    bool fires;
    const char* logged;
  } cases[] = {
      {"no chain", chainto(-1, 100, 0), plain, 60, 0, false, ""},
      {"an attacker at 0 HP", chainto(1, 100, 0), plain, 0, 0, false, ""},
      {"only on a hit, after a miss", chainto(1, 100, 0), onhit, 60, 0, false, ""},
      {"only on a hit, after a hit", chainto(1, 100, 0), onhit, 60, 1, true, ""},
      {"an attack past the last", chainto(kBlankBattleLastId + 1, 100, 0), plain, 60, 0, false,
       "attack chain to attack 51 past the last attack"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Attack 9 stands for whatever was there before. A chain that is not followed must leave it,
    // and one that is followed replaces it with attack 1.
    b->status.animattack = 9;
    b->slots[0].stat[0][bstatHP] = c.hp;
    b->slots[0].lastattackhit = c.lastattackhit;
    EXPECT_EQ(followchain(c.chain, c.used, *b), c.fires ? -1 : 0);
    EXPECT_EQ(b->status.animattack, c.fires ? 1 : 9);
    const std::string logged = log.take();
    if (*c.logged) {
      EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    }
  }
}

}  // namespace
