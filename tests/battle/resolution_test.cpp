// What one attack does to one target: the hit test, the amount, the stat it
// changes and the harm text, each row with the draws it takes; and the rules
// around it (costs by focus, usability, stealing, tag records, the hero
// element rows and the usable items).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/binfile.h"
#include "battle/resolution.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "builder_general.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "scripteddraws.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/party.h"
#include "world/tags.h"
#include "worldharness.h"

namespace {

// Joined attack words.
constexpr int wDamageMath = 5, wAimMath = 6, wBaseStat = 7, wExtra = 11, wTargetStat = 18, wDefence = 58;
// The time a harm text stays up. SetUp puts it in the general data, and the tests expect it back
// in harmticks.
constexpr int kHarmTicks = 20;

// HP, MP, Atk, Aim, Def, Dog, Mag, Wil, Speed, Counter, Focus, HitX.
const FixtureCombatant kAttacker{{500, 50, 100, 100, 0, 0, 100, 0, 10, 0, 0, 0}, 0, 0, 32, 40};
// After the twelve stats come x, y, width and height. The odd 33 by 41 size puts the centre on
// halves, which tests the rounding of the text position. Def and Wil are both 40, so at the usual
// half weight either one takes 20 off.
const FixtureCombatant kTarget{{500, 50, 0, 0, 40, 0, 0, 40, 10, 0, 0, 0}, 101, 50, 33, 41};
constexpr int kAttackerSlot = 0, kTargetSlot = kFirstEnemySlot;

// The draws of a hit test that hits (the attacker's and the target's sides
// at their middle), then the given ones.
std::vector<double> hitthen(std::vector<double> rest = {}) {
  // Two middle draws are enough for these combatants to hit. Whatever an attack rolls afterwards,
  // such as its variance, is appended in the order in which it is drawn.
  std::vector<double> draws = {0.5, 0.5};
  draws.insert(draws.end(), rest.begin(), rest.end());
  return draws;
}

// Takes the record by value, so a table row can name an attack in place without touching another
// one.
AttackRecord named(AttackRecord K, const std::string& name) {
  K.name = name;
  return K;
}

void setcurrent(BattleSlot& s, int value, int v) { s.stat[0][static_cast<size_t>(value)] = v; }
// Row 0 of a combatant's stats holds the current values and row 1 the maximums.
void setboth(BattleSlot& s, int value, int current, int maximum) {
  s.stat[0][static_cast<size_t>(value)] = current;
  s.stat[1][static_cast<size_t>(value)] = maximum;
}

class Resolution : public ::testing::Test {
 protected:
  // The table tests also call this by hand before each row, so it has to put back everything that
  // a row may change: the battle, the texts and the damage cap.
  void SetUp() override {
    b_ = blankbattle();
    globaltexts.clear();  // the texts' defaults
    gen[genDamageDisplayTicks] = kHarmTicks;
    // Zero means that the game sets no cap of its own.
    gen[genDamageCap] = 0;
    fixturehero(*b_, kAttackerSlot, kAttacker);
    // fixtureenemy counts enemies from 0, whereas the slot number counts all combatants, hence the
    // subtraction.
    fixtureenemy(*b_, kTargetSlot - kFirstEnemySlot, kTarget);
  }
  // The general data is global and outlives the fixture, so the two words set here are returned to
  // 0 for the tests that follow.
  void TearDown() override {
    gen[genDamageDisplayTicks] = 0;
    gen[genDamageCap] = 0;
  }
  // Looks the slot up on each call. SetUp replaces the battle, so a reference kept across it would
  // point into one that is gone.
  BattleSlot& S() { return b_->slots[kAttackerSlot]; }
  BattleSlot& T() { return b_->slots[kTargetSlot]; }
  // L is the index of the last target, not a count: 1 means two targets share a divided attack,
  // while 0 and -1 both count as one.
  int resolve(const AttackRecord& K, int L = 0) { return resolveattack(kAttackerSlot, kTargetSlot, S(), T(), K, L); }

  std::unique_ptr<Battle> b_;
};

// The common base is Atk 100 less half of Def 40, which gives 80, and most rows change one thing
// about it. Extra damage of 50 percent makes 120, a weakness 160, a type bonus 144 and a split
// between two targets 40. Weak and strong together give 160 x 0.12 = 19.2, shown as 19.
TEST_F(Resolution, AttacksAsATableOfCombatantsAttacksAndDraws) {
  using Prepare = std::function<void(BattleSlot& S, BattleSlot& T)>;
  const struct {
    const char* what;
    // Bit 61 turns the variance off, so rows with it need no third draw. Without it, that draw
    // scales the 80 to 64 at 0.0, leaves it at 0.5 and gives 95 at 0.999.
    AttackRecord K;
    // The exact draws the attack may take, in order. Aim math 3 and damage math 4 skip the hit
    // test, and aim math 5 and 6 use a single draw: with a 50 percent chance 0.49 hits and 0.5
    // misses.
    std::vector<double> draws;
    // Changes the fresh combatants before the attack. It may be null when the fixture's own stats
    // will do.
    Prepare prepare;
    // The cap limits the final amount: 270 - 20 = 250 comes out as 100 under a cap of 100.
    int L, cap;
    // What it gives: the result, the target's current `stat`, its harm
    // text, and (when given) the attacker's current `stat`.
    int result, stat, value;
    // The text shows the amount and not the change in the stat: a cure of 50 on 80 of 100 shows
    // "+50" though HP rises by 20. A plus sign marks a gain.
    std::string harm;
    // Left empty where the attacker is not of interest. The drain row expects 300 + 80 = 380, and
    // the plain hit expects the attacker's 500 untouched.
    std::optional<int> attackervalue;
  } cases[] = {
      {"a plain hit: 100 x 1.0 - 40 x 0.5", attackwith({}), hitthen({0.5}), nullptr, 0, 0, 1, bstatHP, 420, "80", 500},
      {"the variance's low end", attackwith({}), hitthen({0.0}), nullptr, 0, 0, 1, bstatHP, 436, "64", {}},
      {"the variance's high end", attackwith({}), hitthen({0.999}), nullptr, 0, 0, 1, bstatHP, 405, "95", {}},
      {"a miss: 2 against 43", attackwith({}), {0.0, 0.99},
       [](BattleSlot& S, BattleSlot& T) { setcurrent(S, bstatAim, 10), setcurrent(T, bstatDog, 100); }, 0, 0, 0,
       bstatHP, 500, "miss", {}},
      {"aim math 3 never misses", attackwith({{wAimMath, 3}}), {0.5},
       [](BattleSlot& S, BattleSlot& T) { setcurrent(S, bstatAim, 10), setcurrent(T, bstatDog, 100); }, 0, 0, 1,
       bstatHP, 420, "80", {}},
      {"aim math 5 hits below (100 - Dog) x Aim / 100", attackwith({{wAimMath, 5}}), {0.49, 0.5},
       [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatDog, 50); }, 0, 0, 1, bstatHP, 420, "80", {}},
      {"aim math 5 misses at it", attackwith({{wAimMath, 5}}), {0.5},
       [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatDog, 50); }, 0, 0, 0, bstatHP, 500, "miss", {}},
      {"aim math 6 hits below Aim percent", attackwith({{wAimMath, 6}}), {0.29, 0.5},
       [](BattleSlot& S, BattleSlot&) { setcurrent(S, bstatAim, 30); }, 0, 0, 1, bstatHP, 420, "80", {}},
      {"aim math 4 sets Mag against Wil x 1.25", attackwith({{wAimMath, 4}}), {0.5, 0.5},
       [](BattleSlot& S, BattleSlot& T) { setcurrent(S, bstatAim, 1000), setcurrent(S, bstatMag, 10),
                                          setcurrent(T, bstatWil, 100); },
       0, 0, 0, bstatHP, 500, "miss", {}},
      {"damage math 4: no hit test, no amount; cures and the name", named(attackwith({{wDamageMath, 4}}, {55}, {8}), "Cure"),
       {}, [](BattleSlot& S, BattleSlot& T) { setcurrent(S, bstatAim, 0), setcurrent(T, bstatDog, 1000),
                                               setcurrent(T, bstatPoison, 500), T.harmtext = "7"; },
       0, 0, 1, bstatPoison, 1000, "7 Cure", {}},
      {"damage math 4 with no harm text shows no name", named(attackwith({{wDamageMath, 4}}, {55}), "Cure"), {}, nullptr,
       0, 0, 1, bstatHP, 500, "", {}},
      {"an amount below 1 becomes 1", attackwith({}, {61}), hitthen(),
       [](BattleSlot& S, BattleSlot&) { setcurrent(S, bstatAtk, 10); }, 0, 0, 1, bstatHP, 499, "1", {}},
      {"or stays 0 with bit 62", attackwith({}, {61, 62}), hitthen(),
       [](BattleSlot& S, BattleSlot&) { setcurrent(S, bstatAtk, 10); }, 0, 0, 1, bstatHP, 500, "0", {}},
      {"44.5 rounds to 44", attackwith({}, {61}), hitthen(),
       [](BattleSlot& S, BattleSlot& T) { setcurrent(S, bstatAtk, 45), setcurrent(T, bstatDef, 1); }, 0, 0, 1,
       bstatHP, 456, "44", {}},
      {"45.5 rounds to 46", attackwith({}, {61}), hitthen(),
       [](BattleSlot& S, BattleSlot& T) { setcurrent(S, bstatAtk, 46), setcurrent(T, bstatDef, 1); }, 0, 0, 1,
       bstatHP, 454, "46", {}},
      {"damage math 1: 0.8 and 0.1", attackwith({{wDamageMath, 1}}, {61}), hitthen(), nullptr, 0, 0, 1, bstatHP, 424,
       "76", {}},
      {"damage math 2: 1.3 and 1.0", attackwith({{wDamageMath, 2}}, {61}), hitthen(), nullptr, 0, 0, 1, bstatHP, 410,
       "90", {}},
      {"damage math 3: no defence", attackwith({{wDamageMath, 3}}, {61}), hitthen(), nullptr, 0, 0, 1, bstatHP, 400,
       "100", {}},
      {"base stat 1: Mag against Wil", attackwith({{wBaseStat, 1}}, {61}), hitthen(),
       [](BattleSlot& S, BattleSlot&) { setcurrent(S, bstatMag, 60); }, 0, 0, 1, bstatHP, 460, "40", {}},
      {"base stat 2: the attacker's HP", attackwith({{wBaseStat, 2}}, {61}), hitthen(), nullptr, 0, 0, 1, bstatHP, 20,
       "480", {}},
      {"base stat 3: the HP the attacker lost", attackwith({{wBaseStat, 3}}, {61}), hitthen(),
       [](BattleSlot& S, BattleSlot&) { setcurrent(S, bstatHP, 380); }, 0, 0, 1, bstatHP, 400, "100", {}},
      {"base stat 4: a random 0..998", attackwith({{wBaseStat, 4}}, {61}), hitthen({0.5}), nullptr, 0, 0, 1, bstatHP,
       21, "479", {}},
      {"base stat 14: the attacker's Speed", attackwith({{wBaseStat, 14}}, {61}), hitthen(),
       [](BattleSlot& S, BattleSlot&) { setcurrent(S, bstatSpeed, 60); }, 0, 0, 1, bstatHP, 460, "40", {}},
      {"base stat 20: what the target last lost", attackwith({{wBaseStat, 20}}, {61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { T.lastdamage = 120; }, 0, 0, 1, bstatHP, 400, "100", {}},
      {"defence word 9: the target's Speed", attackwith({{wDefence, 9}}, {61}), hitthen(), nullptr, 0, 0, 1, bstatHP,
       405, "95", {}},
      {"extra damage 50 percent", attackwith({{wExtra, 50}}, {61}), hitthen(), nullptr, 0, 0, 1, bstatHP, 380, "120",
       {}},
      {"weak: doubled", attackwith({}, {abitElement0, 61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { T.weak[0] = -1; }, 0, 0, 1, bstatHP, 340, "160", {}},
      {"weak and strong: round(2X x 0.12)", attackwith({}, {abitElement0, 61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { T.weak[0] = T.strong[0] = -1; }, 0, 0, 1, bstatHP, 481, "19", {}},
      {"an element the attack lacks does nothing", attackwith({}, {abitElement0 + 1, 61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { T.weak[0] = -1; }, 0, 0, 1, bstatHP, 420, "80", {}},
      {"absorbed: a gain", attackwith({}, {abitElement0 + 3, 61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { T.absorb[3] = -1, setcurrent(T, bstatHP, 300); }, 0, 0, 1, bstatHP, 380,
       "+80", {}},
      {"a bonus against the enemy type: x 1.8", attackwith({}, {abitTypeBonus0 + 2, 61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { T.enemytype[2] = -1; }, 0, 0, 1, bstatHP, 356, "144", {}},
      {"fails on a target strong to the element", attackwith({}, {abitFailStrong0 + 4}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { T.strong[4] = -1; }, 0, 0, 0, bstatHP, 500, "fail", {}},
      {"fails on the enemy type", attackwith({}, {abitFailType0 + 7}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { T.enemytype[7] = -1; }, 0, 0, 0, bstatHP, 500, "fail", {}},
      {"fails on an active poison register", attackwith({}, {}, {abit2FailPoisoned}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatPoison, 999); }, 0, 0, 0, bstatHP, 500, "fail", {}},
      {"a stun cured above its maximum is inactive", attackwith({}, {61}, {abit2FailPoisoned + 2}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatStun, 1200); }, 0, 0, 1, bstatHP, 420, "80", {}},
      {"a cure", attackwith({}, {abitCure, 61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatHP, 300); }, 0, 0, 1, bstatHP, 380, "+80", {}},
      {"a cure harms a target that cures harm", attackwith({}, {abitCure, 61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatHP, 300), T.harmedbycure = -1; }, 0, 0, 1, bstatHP, 220,
       "80", {}},
      {"a cure of 50 on 120/100 leaves 120", attackwith({}, {abitCure, 61}), hitthen(),
       [](BattleSlot& S, BattleSlot& T) { setcurrent(S, bstatAtk, 70), setboth(T, bstatHP, 120, 100); }, 0, 0, 1,
       bstatHP, 120, "+50", {}},
      {"a cure of 50 on 80/100 stops at 100", attackwith({}, {abitCure, 61}), hitthen(),
       [](BattleSlot& S, BattleSlot& T) { setcurrent(S, bstatAtk, 70), setboth(T, bstatHP, 80, 100); }, 0, 0, 1,
       bstatHP, 100, "+50", {}},
      {"bit 58 lets it rise to 130", attackwith({}, {abitCure, abitAboveMax, 61}), hitthen(),
       [](BattleSlot& S, BattleSlot& T) { setcurrent(S, bstatAtk, 70), setboth(T, bstatHP, 80, 100); }, 0, 0, 1,
       bstatHP, 130, "+50", {}},
      {"damage math 5, extra -50, at 300 of 500", attackwith({{wDamageMath, 5}, {wExtra, -50}}, {61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatHP, 300); }, 0, 0, 1, bstatHP, 250, "50", {}},
      {"damage math 5, extra -50, at 100 of 500", attackwith({{wDamageMath, 5}, {wExtra, -50}}, {61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatHP, 100); }, 0, 0, 1, bstatHP, 250, "+150", {}},
      {"damage math 6, extra -50: half of itself", attackwith({{wDamageMath, 6}, {wExtra, -50}}, {61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatHP, 300); }, 0, 0, 1, bstatHP, 150, "150", {}},
      {"damage math 5 computed first: 50 percent of 500", attackwith({{wDamageMath, 5}, {wExtra, -50}}, {61},
                                                                      {abit2PercentFirst}),
       hitthen(), [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatHP, 300); }, 0, 0, 1, bstatHP, 50, "250", {}},
      {"a damage cap of 100 turns 250 into 100", attackwith({}, {61}), hitthen(),
       [](BattleSlot& S, BattleSlot&) { setcurrent(S, bstatAtk, 270); }, 0, 100, 1, bstatHP, 400, "100", {}},
      {"divided among 2 targets", attackwith({}, {abitDivide, 61}), hitthen(), nullptr, 1, 0, 1, bstatHP, 460, "40",
       {}},
      {"divided with a last index of -1 counts one", attackwith({}, {abitDivide, 61}), hitthen(), nullptr, -1, 0, 1,
       bstatHP, 420, "80", {}},
      {"drain: the attacker gains what the target loses", attackwith({}, {abitDrain, 61}), hitthen(),
       [](BattleSlot& S, BattleSlot&) { setcurrent(S, bstatHP, 300); }, 0, 0, 1, bstatHP, 420, "80", 380},
      {"no more than the stat holds", attackwith({}, {61}, {abit2NoOverkill}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatHP, 50); }, 0, 0, 1, bstatHP, 0, "50", {}},
      {"shown only", attackwith({}, {abitShowOnly, 61}), hitthen(), nullptr, 0, 100, 1, bstatHP, 500, "80", {}},
      {"no harm text", attackwith({}, {abitNoHarmText, 61}), hitthen(), nullptr, 0, 0, 1, bstatHP, 420, "", {}},
      {"filled to its maximum first", attackwith({}, {abitFillFirst, 61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { setcurrent(T, bstatHP, 100); }, 0, 0, 1, bstatHP, 420, "80", {}},
      {"HP means MP with bit 60", attackwith({}, {abitHpIsMp, 61}), hitthen(),
       [](BattleSlot&, BattleSlot& T) { setboth(T, bstatMP, 200, 200); }, 0, 0, 1, bstatMP, 120, "80", {}},
      {"target stat 8: Speed, never below 0", attackwith({{wTargetStat, 8}}, {61}), hitthen(), nullptr, 0, 0, 1,
       bstatSpeed, 0, "80", {}},
      {"target stat 99 is taken as 15", attackwith({{wTargetStat, 99}}, {61}), hitthen(), nullptr, 0, 0, 1, bstatMute,
       920, "80", {}},
  };
  // Damage math 5 works from the maximum: with extra -50 the target is brought to half of 500, so
  // it loses 50 from 300 but gains 150 from 100. Math 6 works from the current value, so 300 loses
  // 150. When the percentage is computed first it becomes the amount itself: 250 off 300 leaves
  // 50.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows change stats, flags and harm texts, so each one starts from a new battle. Without this,
    // the damage of one row would carry into the next.
    SetUp();
    // Must follow SetUp, which sets the cap back to 0.
    gen[genDamageCap] = c.cap;
    if (c.prepare) c.prepare(S(), T());
    ScriptedDraws draws(c.draws);
    EXPECT_EQ(resolve(c.K, c.L), c.result);
    EXPECT_EQ(T().stat[0][static_cast<size_t>(c.stat)], c.value);
    EXPECT_EQ(T().harmtext, c.harm);
    if (c.attackervalue) {
      EXPECT_EQ(S().stat[0][static_cast<size_t>(c.stat)], *c.attackervalue);
    }
    EXPECT_EQ(S().lastattackhit, c.result);
    // The count has to match exactly. An attack that stopped rolling early would still give the
    // right result here and there, yet it would shift the random sequence for everything after it.
    EXPECT_EQ(draws.used(), static_cast<int>(c.draws.size()));
    EXPECT_FALSE(draws.overran());
  }
}

// The amount itself is limited to 1000000000, which is what the texts show for the two huge
// attacks. HP then stays in a range that can be stored: the first target ends at 0, and the
// percentage gain ends at 32767, the ceiling that the ClampedSubtract test checks.
TEST_F(Resolution, ExtremeStatsNeitherOverflowNorWrap) {
  const struct {
    const char* what;
    AttackRecord K;
    std::function<void(BattleSlot& S, BattleSlot& T)> prepare;
    int hp, attackerhp;
    std::string harm;
  } cases[] = {
      {"an attack of the largest int", attackwith({}, {61}),
       [](BattleSlot& S, BattleSlot&) { setcurrent(S, bstatAtk, INT32_MAX); }, 0, 500, "1000000000"},
      {"a percentage of the largest stat", attackwith({{wDamageMath, 6}, {wExtra, 32767}}, {61}),
       [](BattleSlot&, BattleSlot& T) { setboth(T, bstatHP, INT32_MAX, INT32_MAX); }, 32767, 500, "+1000000000"},
      {"a cure up to a maximum far above", attackwith({}, {abitCure, 61}, {abit2NoOverkill}),
       [](BattleSlot&, BattleSlot& T) { setboth(T, bstatHP, INT32_MIN, INT32_MAX); }, 0, 500, "+80"},
      {"a drain onto the largest HP", attackwith({}, {abitDrain, 61}),
       [](BattleSlot& S, BattleSlot&) { setcurrent(S, bstatHP, INT32_MAX); }, 420, INT32_MAX, "80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.prepare(S(), T());
    // All four attacks carry bit 61, so the two hit draws are all they need.
    ScriptedDraws draws(hitthen());
    EXPECT_EQ(resolve(c.K), 1);
    EXPECT_EQ(T().stat[0][bstatHP], c.hp);
    EXPECT_EQ(S().stat[0][bstatHP], c.attackerhp);
    EXPECT_EQ(T().harmtext, c.harm);
  }
}

TEST_F(Resolution, AHitShowsItsTextAtTheTargetsCentreAndRecordsWhoHurtWhom) {
  ScriptedDraws draws(hitthen());
  ASSERT_EQ(resolve(attackwith({}, {61})), 1);
  EXPECT_EQ(T().harmticks, kHarmTicks);
  EXPECT_EQ(T().harmx, 118);  // 101 + 16.5 = 117.5, halves to even
  // The exact centre is 70.5, and halves go to the even number, so this one rounds down while the
  // x above rounds up.
  EXPECT_EQ(T().harmy, 70);   // 50 + 20.5
  EXPECT_EQ(T().harmedby[kAttackerSlot], -1);
  EXPECT_EQ(T().lastharmedby, kAttackerSlot);
  // The same 80 is kept on both sides: the target remembers what it lost and the attacker what it
  // dealt.
  EXPECT_EQ(T().lastdamage, 80);
  EXPECT_EQ(S().lastdamagedealt, 80);
  // Harm and cures are recorded apart, so a hit must leave the cure flags alone.
  EXPECT_EQ(T().curedby[kAttackerSlot], 0);
  EXPECT_EQ(S().lasttargets[kTargetSlot], -1);
  EXPECT_EQ(S().harmtext, "");  // only a drain shows over the attacker
}

TEST_F(Resolution, ACureRecordsWhoCuredAndADrainShowsOverTheAttacker) {
  // Leaves room for 40 of the 80 points the cure is worth, so that the amount and the real rise
  // differ.
  setcurrent(T(), bstatHP, 460);
  {
    // The block ends this script before the drain below gets its own.
    ScriptedDraws draws(hitthen());
    ASSERT_EQ(resolve(attackwith({}, {abitCure, 61})), 1);
  }
  EXPECT_EQ(T().stat[0][bstatHP], 500);
  EXPECT_EQ(T().curedby[kAttackerSlot], -1);
  EXPECT_EQ(T().lastcuredby, kAttackerSlot);
  EXPECT_EQ(T().lastcure, 40);  // what it rose by, not the amount
  EXPECT_EQ(T().lastharmedby, -1);

  setcurrent(S(), bstatHP, 100);
  // The attacker is 32 by 40, so from 10, 20 its centre is 26, 40, where the drain's text is
  // expected.
  S().x = 10, S().y = 20;
  ScriptedDraws draws(hitthen());
  ASSERT_EQ(resolve(attackwith({}, {abitDrain, 61})), 1);
  EXPECT_EQ(S().stat[0][bstatHP], 180);
  EXPECT_EQ(S().harmtext, "+80");
  EXPECT_EQ(S().harmcolor, 12);
  EXPECT_EQ(S().harmticks, kHarmTicks);
  EXPECT_EQ(S().harmx, 26);
  EXPECT_EQ(S().harmy, 40);
}

TEST_F(Resolution, RemembersAndForgetsTargets) {
  // Another slot is remembered beforehand: the first attack must add to it, and the forgetting one
  // must clear it as well.
  S().storedtargets[7] = -1;
  // Two attacks without bit 61 take three draws each, two for the hit and one for the variance.
  ScriptedDraws draws({0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
  resolve(attackwith({}, {abitRemember}));
  EXPECT_EQ(S().storedtargets[kTargetSlot], -1);
  EXPECT_EQ(S().storedtargets[7], -1);
  resolve(attackwith({}, {abitRemember, abitForget}));  // remembered, then all forgotten
  EXPECT_EQ(S().storedtargets, SlotFlags{});
}

// Dog 1000 with the lowest draw for the attacker and a high one for the target forces the miss.
// The target still enters the attacker's last targets, but nobody is recorded as having harmed it.
TEST_F(Resolution, AMissStillTakesTheTargetIntoTheLastTargets) {
  setcurrent(T(), bstatDog, 1000);
  ScriptedDraws draws({0.0, 0.99});
  EXPECT_EQ(resolve(attackwith({})), 0);
  EXPECT_EQ(S().lasttargets[kTargetSlot], -1);
  EXPECT_EQ(S().lastattackhit, 0);
  EXPECT_EQ(T().lastharmedby, -1);
}

TEST_F(Resolution, TheMissTextComesFromTheGame) {
  // Global text 120: a length byte and up to 10 characters, 11 bytes a text.
  globaltexts.assign(121 * 11, '\0');
  const std::string missed = "Missed!";
  // Text 120 starts at byte 1320, which holds the length 7. The characters follow from 1321.
  globaltexts[120 * 11] = static_cast<char>(missed.size());
  // Replaces as many bytes as it writes, so the string keeps its size.
  globaltexts.replace(120 * 11 + 1, missed.size(), missed);
  setcurrent(T(), bstatDog, 1000);
  ScriptedDraws draws({0.0, 0.99});
  resolve(attackwith({}));
  EXPECT_EQ(T().harmtext, missed);
}

// Results are held between -32768 and 32767: 32000 - (-1000) is 33000 and gives 32767. The last
// two rows have differences that do not fit an int, so the subtraction must not be done in plain
// int.
TEST(ClampedSubtract, StaysWithinSixteenBits) {
  const struct {
    int a, b, want;
  } cases[] = {
      {100, 30, 70}, {100, -30, 130}, {32000, -1000, 32767}, {-32000, 1000, -32768},
      {0, INT32_MIN, 32767}, {INT32_MIN, INT32_MAX, -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(clampedsubtract(c.a, c.b), c.want) << c.a << " - " << c.b;
}

// Focus is the percentage taken off the cost. 25 percent off 10 leaves 7.5, which becomes 8, and
// half of 7 is 3.5, which becomes 4. A negative focus does not raise the price, and a negative
// cost counts as nothing.
TEST(FocusedMpCost, TheFocusTakesItsShareOffAndNeverMore) {
  const struct {
    int cost, focus, want;
  } cases[] = {
      {10, 0, 10}, {10, -20, 10}, {10, 25, 8}, {10, 30, 7}, {7, 50, 4}, {10, 100, 0},
      {10, 200, 0},  // more than all of it: still nothing, never a gain
      {0, 50, 0},    {-10, 25, 0}, {32767, 32767, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(focusedmpcost(c.cost, c.focus), c.want) << c.cost << " at " << c.focus;
}

// The tag bits with only these tags set.
std::vector<int> tagswith(const std::vector<int>& on) {
  // Sized like the real tags, so that the two vectors can be compared whole.
  std::vector<int> bits(tags.size(), 0);
  for (int t : on) setbit(bits, 0, t, 1);
  return bits;
}

// Works on bare game state with no world started, so no item records are loaded. Tests that need
// them use ItemRules.
class BattleRules : public ::testing::Test {
 protected:
  void SetUp() override {
    sizegamestate();
    b_ = blankbattle();
    globaltexts.clear();
    gen[genMaxInventory] = 0;
    fixturehero(*b_, 0, kAttacker);
    fixtureenemy(*b_, 0, kTarget);
  }
  void give(int slot, int item, int count) {
    inventoryslots[static_cast<size_t>(slot)].used = -1;
    inventoryslots[static_cast<size_t>(slot)].id = item;
    inventoryslots[static_cast<size_t>(slot)].num = count;
  }
  std::unique_ptr<Battle> b_;
};

// MP must cover the cost after focus, so 50 pays for 50 but not for 51. A mute register blocks at
// 999 and no longer does at 1200, above its maximum. Items are counted over the whole inventory,
// so two slots with one each satisfy a need for two. Enemies skip the level-MP and item checks.
TEST_F(BattleRules, WhetherACombatantMayUseAnAttack) {
  constexpr int kItem = 4;
  const struct {
    const char* what;
    // Word 8 is the MP cost. Words 93 and 94 are a needed item, as its id plus one, and its count.
    // Words 97 and 98 are the third such pair.
    AttackRecord K;
    // For the level-MP kind, the entry is an index into lmp that starts at 0: entry 2 reads
    // lmp[2], and 8 is past the last one and refused.
    int slot, menukind, menuentry;
    std::function<void(Battle&)> prepare;
    // -1 when the attack may be used, 0 when it may not.
    int want;
  } cases[] = {
      {"a plain attack", attackwith({}), 0, 0, 0, nullptr, -1},
      {"muted with the mute rule", attackwith({}, {}, {abit2MuteBlocks}), 0, 0, 0,
       [](Battle& b) { b.slots[0].stat[0][bstatMute] = 999; }, 0},
      {"muted without the rule", attackwith({}), 0, 0, 0, [](Battle& b) { b.slots[0].stat[0][bstatMute] = 999; }, -1},
      {"mute cured above its maximum", attackwith({}, {}, {abit2MuteBlocks}), 0, 0, 0,
       [](Battle& b) { b.slots[0].stat[0][bstatMute] = 1200; }, -1},
      {"MP 50 for a cost of 51", attackwith({{8, 51}}), 0, 0, 0, nullptr, 0},
      {"MP 50 for a cost of 50", attackwith({{8, 50}}), 0, 0, 0, nullptr, -1},
      {"a focus of 50 halves 100", attackwith({{8, 100}}), 0, 0, 0,
       [](Battle& b) { b.slots[0].stat[0][bstatFocus] = 50; }, -1},
      {"no level-MP charge left at level 2", attackwith({}), 0, kLevelMpMenuKind, 2, nullptr, 0},
      {"a level-MP charge at level 2", attackwith({}), 0, kLevelMpMenuKind, 2,
       [](Battle&) { party[0].lmp[2] = 1; }, -1},
      {"a level-MP level past 7", attackwith({}), 0, kLevelMpMenuKind, 8, nullptr, 0},
      {"an enemy has no level-MP to check", attackwith({}), kFirstEnemySlot, kLevelMpMenuKind, 2, nullptr, -1},
      {"two items needed, one held", attackwith({{93, kItem + 1}, {94, 2}}), 0, 0, 0,
       [](Battle&) { inventoryslots[3] = {-1, kItem, 1, ""}; }, 0},
      {"two needed, two held in two slots", attackwith({{93, kItem + 1}, {94, 2}}), 0, 0, 0,
       [](Battle&) { inventoryslots[3] = {-1, kItem, 1, ""}, inventoryslots[9] = {-1, kItem, 1, ""}; }, -1},
      {"the third item cost counts too", attackwith({{97, kItem + 1}, {98, 1}}), 0, 0, 0, nullptr, 0},
      {"enemies ignore item costs", attackwith({{93, kItem + 1}, {94, 2}}), kFirstEnemySlot, 0, 0, nullptr, -1},
      {"a slot outside the combatants", attackwith({}), 12, 0, 0, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Also empties the inventory and the level-MP charges. The third item cost row expects none of
    // the item, right after a row that put in two.
    SetUp();
    if (c.prepare) c.prepare(*b_);
    EXPECT_EQ(attackusable(c.K, c.slot, c.menukind, c.menuentry, *b_), c.want);
  }
}

TEST_F(BattleRules, TagRecordsActOnTheirEventWhenTheConditionHolds) {
  const struct {
    const char* what;
    // A positive tag is set and a negative one cleared. The condition reads the same way: 6 asks
    // for tag 6 to be set, -5 for tag 5 to be clear, and 0 asks nothing. Tags 0 and 1 are left
    // alone whatever the sign, as is a number past the last tag. A condition past the last tag
    // counts as met.
    std::array<int, 3> record;  // tag, event, condition
    int code;
    std::vector<int> before, after;  // tags set
  } cases[] = {
      {"event 2 on a hit, tag 5 clear", {20, tageventHit, -5}, tageventHit, {}, {20}},
      {"event 2 on a hit, tag 5 set", {20, tageventHit, -5}, tageventHit, {5}, {5}},
      {"another event", {20, tageventHit, 0}, tageventMissed, {}, {}},
      {"no condition", {20, tageventUsed, 0}, tageventUsed, {}, {20}},
      {"a positive condition", {20, tageventKilled, 6}, tageventKilled, {6}, {6, 20}},
      {"a negative tag clears", {-20, tageventMissed, 0}, tageventMissed, {20, 21}, {21}},
      {"tag 1 is never written", {1, tageventHit, 0}, tageventHit, {}, {}},
      {"tag -1 clears nothing", {-1, tageventHit, 0}, tageventHit, {1}, {1}},
      {"tag 0 is never written", {0, tageventHit, 0}, tageventHit, {}, {}},
      {"a tag past the last writes nothing", {3000, tageventHit, 0}, tageventHit, {}, {}},
      {"nor clears past it", {-3000, tageventHit, 0}, tageventHit, {2047}, {2047}},
      {"a condition past the last tag holds", {20, tageventHit, 3000}, tageventHit, {}, {20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tags = tagswith(c.before);
    attacktagrule(c.record, c.code);
    // Compares all the tags, so a write to the wrong one is caught as well.
    EXPECT_EQ(tags, tagswith(c.after));
  }
}

// ---- Rules that read the game's item records ----

constexpr int kCharmItem = 2, kBombItem = 3, kRelicItem = 4, kOutOfRangeItem = kBlankBattleLastId + 1;
constexpr int kCostlyAttack = 20, kCheapAttack = 21;

// Builds items that differ in how they behave in battle: one that only carries element bits, one
// with a real attack and one whose attack lies past the last record.
GameBuilder itemgame() {
  GameBuilder game = battlegame();
  setgeneralword(game, genMaxItem, kRelicItem);
  setitemnamerecord(game, kCharmItem, "Charm");
  // Words 70 and 71 use the same layout as a hero's own bits. In the first the low eight bits are
  // weaknesses and the next eight strengths; in the second they are absorbed elements and enemy
  // types.
  setitemword(game, kCharmItem, 70, 1 << 3);                 // weak to element 3
  setitemword(game, kCharmItem, 71, (1 << 2) | (1 << 10));   // absorbs 2; enemy type 2
  setitemnamerecord(game, kBombItem, "Bomb");
  setitemword(game, kBombItem, 47, kCostlyAttack + 1);
  setitemnamerecord(game, kRelicItem, "Relic");
  setitemword(game, kRelicItem, 47, kBlankBattleLastId + 2);  // an attack past the last
  return game;
}

class ItemRules : public ::testing::Test {
 protected:
  // The world is started first because it supplies the item records that the rules read. The
  // battle and the general data are then set on top of it.
  void SetUp() override {
    startworld(itemgame(), std::string("resolution_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    b_ = blankbattle();
    globaltexts.clear();
    gen[genMaxItem] = kRelicItem;
    fixturehero(*b_, 0, kAttacker);
    fixtureenemy(*b_, 0, kTarget);
    // Empties the started game's inventory, so a test knows exactly which items are held.
    for (InventoryEntry& e : inventoryslots) e = InventoryEntry{};
  }
  void TearDown() override {
    b_.reset();
    stopworld();
  }
  std::unique_ptr<Battle> b_;
};

TEST_F(ItemRules, AHerosElementRowsMergeItsBitsWithItsEquipment) {
  PartySlot hero;
  hero.hbits[0] = (1 << 0) | (1 << 9);  // weak to 0, strong to 1
  hero.hbits[1] = 1 << 5;               // absorbs 5
  // With nothing worn, the hero's own bits come back unchanged.
  EXPECT_EQ(heroelementbits(hero)[0], hero.hbits[0]);
  // Equipment slots hold the item id plus one, so 0 means an empty slot.
  hero.eqstuff[2] = kCharmItem + 1;
  const std::array<int, herobitwords> bits = heroelementbits(hero);
  // Bits are joined and not replaced: the hero's 0 and 9 stay, and the Charm adds 3, its weakness
  // to element 3.
  EXPECT_EQ(bits[0], (1 << 0) | (1 << 9) | (1 << 3));
  EXPECT_EQ(bits[1], (1 << 5) | (1 << 2) | (1 << 10));

  BattleSlot s;
  // 7 is neither of the two flag values, so a flag left unwritten would show in the comparison.
  s.weak.fill(7);  // every flag is written
  setheroelementflags(s, hero);
  EXPECT_EQ(s.weak, (ElementRow{-1, 0, 0, -1, 0, 0, 0, 0}));
  EXPECT_EQ(s.strong, (ElementRow{0, -1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.absorb, (ElementRow{0, 0, -1, 0, 0, -1, 0, 0}));
  EXPECT_EQ(s.enemytype, (ElementRow{0, 0, -1, 0, 0, 0, 0, 0}));
}

TEST_F(ItemRules, UsableItemsAreThoseWhoseBattleAttackTheHeroCanUse) {
  // The item costs bit makes the item check look at what its attack costs. At 60 MP against the
  // hero's 50, the Bomb is refused.
  b_->attacks.put(kCostlyAttack, attackwith({{8, 60}}, {}, {abit2ItemCosts}));  // MP 60, the hero has 50
  inventoryslots[0] = {-1, kHerbItem, 3, ""};
  inventoryslots[1] = {-1, kSwordItem, 1, ""};   // no battle attack
  inventoryslots[2] = {-1, kBombItem, 1, ""};    // its attack checks costs it cannot pay
  inventoryslots[4] = {-1, kRelicItem, 1, ""};   // its attack is past the last
  inventoryslots[5] = {-1, kOutOfRangeItem, 1, ""};
  // The last of the 600 slots, to see that the scan reaches the end.
  inventoryslots[599] = {-1, kHerbItem, 1, ""};
  // A flag left from before. It has to be reset to 0, since the menu relies on the flags to refuse
  // a slot.
  b_->itemusable[3] = -1;  // an empty slot is cleared
  usableitembits(*b_, 0);
  std::array<int, kUsableItemBits> want{};
  want[0] = want[599] = -1;
  EXPECT_EQ(b_->itemusable, want);

  // Exactly the cost, which is enough.
  b_->slots[0].stat[0][bstatMP] = 60;
  usableitembits(*b_, 0);
  EXPECT_EQ(b_->itemusable[2], -1);
  // Without the cost check the costs do not matter.
  b_->slots[0].stat[0][bstatMP] = 0;
  // The same cost without the item costs bit: with 0 MP the Bomb becomes usable again.
  b_->attacks.put(kCostlyAttack, attackwith({{8, 60}}));
  usableitembits(*b_, 0);
  EXPECT_EQ(b_->itemusable[2], -1);
}

class Stealing : public ItemRules {
 protected:
  // The base comes first, because setsteal writes into the battle that it creates.
  void SetUp() override {
    ItemRules::SetUp();
    setsteal(0, kBombItem, 50, kCharmItem, 20);
  }
  // The enemy's steal words, 17 to 21. Availability is 0 for an enemy that gives one item, -1 once
  // that is gone, and positive for one that can be robbed again and again.
  void setsteal(int availability, int item, int rate, int rare, int rarerate) {
    std::array<int, kEnemyWords>& w = b_->enemydata[0];
    w[17] = availability, w[18] = item, w[19] = rate, w[20] = rare, w[21] = rarerate;
  }
  // Returns -1 when something was stolen and 0 otherwise. The caption tells the two kinds of
  // failure apart.
  int steal() { return stealattempt(*b_, 0, kFirstEnemySlot, steals_); }
  const AttackRecord steals_ = attackwith({}, {abitSteal});
};

TEST_F(Stealing, AnEnemyThatHasOneItemGivesItOnce) {
  {
    // 0.1 is 10 out of 100, below the rate of 50, so the common item is taken and the rare one is
    // not rolled for.
    ScriptedDraws draws({0.1});
    EXPECT_EQ(steal(), -1);
  }
  // itemtotal takes the id plus one, as do the item's other stored references.
  EXPECT_EQ(itemtotal(kBombItem + 1), 1);
  EXPECT_EQ(b_->status.caption, "Stole Bomb");
  EXPECT_EQ(b_->status.captionticks, 40);
  // The theft is written back to the enemy, and this is what makes the second attempt fail.
  EXPECT_EQ(b_->enemydata[0][17], -1);
  ScriptedDraws draws({0.1});
  EXPECT_EQ(steal(), 0);
  EXPECT_EQ(b_->status.caption, "Has Nothing");
  // With nothing left to take, the attempt ends before the roll, so the draw on offer stays
  // unused.
  EXPECT_EQ(draws.used(), 0);
  EXPECT_EQ(itemtotal(kBombItem + 1), 1);
}

// A draw wins when its percentage is below the rate: 49 beats a rate of 50, while 50 does not. The
// second draw, for the rare item, is taken when the first one fails, so the first row uses one
// draw and the others two.
TEST_F(Stealing, TheRollTakesTheItemTheRareItemOrNothing) {
  const struct {
    const char* what;
    std::vector<double> draws;
    int want;  // item id + 1, 0 nothing
  } cases[] = {
      {"below the rate", {0.49}, kBombItem + 1},
      {"at the rate, then below the rare rate", {0.5, 0.19}, kCharmItem + 1},
      {"neither", {0.5, 0.2}, 0},
  };
  for (const auto& c : cases) {
    ScriptedDraws draws(c.draws);
    EXPECT_EQ(stealroll(kBombItem, 50, kCharmItem, 20), c.want) << c.what;
    EXPECT_EQ(draws.used(), static_cast<int>(c.draws.size())) << c.what;
  }
}

TEST_F(Stealing, AFailedStealAndABadItemShowCannotSteal) {
  // Collects the log from here on, so the message about the bad item can be looked for below.
  BattleLog log("resolution_badsteal");
  setsteal(3, kBombItem, 50, kOutOfRangeItem, 50);
  {
    // 90 is not below either rate of 50, so both rolls fail.
    ScriptedDraws draws({0.9, 0.9});
    EXPECT_EQ(steal(), 0);
    EXPECT_EQ(b_->status.caption, "Cannot Steal");
  }
  {
    // The first roll fails at 90 and the second wins at 10, which selects the out-of-range rare
    // item. The attempt must then end like a failed one.
    ScriptedDraws draws({0.9, 0.1});  // the rare item, which the game does not have
    EXPECT_EQ(steal(), 0);
    EXPECT_EQ(b_->status.caption, "Cannot Steal");
  }
  EXPECT_EQ(itemtotal(kOutOfRangeItem + 1), 0);
  // Failed attempts do not change the availability.
  EXPECT_EQ(b_->enemydata[0][17], 3);
  EXPECT_NE(log.take().find("steal: item " + std::to_string(kOutOfRangeItem) + " out of range"), std::string::npos);
  // A positive availability gives again and again.
  for (int i = 0; i < 2; ++i) {
    // A new script for each round: 0.0 wins the first roll, so one draw is enough.
    ScriptedDraws draws({0.0});
    EXPECT_EQ(steal(), -1);
  }
  EXPECT_EQ(itemtotal(kBombItem + 1), 2);
  EXPECT_EQ(b_->enemydata[0][17], 3);
}

// Three refusals in turn: an attack without the steal bit, an enemy that tries to rob a hero, and
// a hero aiming at another hero's slot.
TEST_F(Stealing, OnlyAHeroStealsFromAnEnemyWithAStealingAttack) {
  b_->status.caption = "before";
  // These draws would win any roll, so a missing check would show as a used draw, a new caption or
  // a changed availability.
  ScriptedDraws draws({0.0, 0.0, 0.0});
  EXPECT_EQ(stealattempt(*b_, 0, kFirstEnemySlot, attackwith({})), 0);
  EXPECT_EQ(stealattempt(*b_, kFirstEnemySlot, 0, steals_), 0);
  EXPECT_EQ(stealattempt(*b_, 0, 1, steals_), 0);
  EXPECT_EQ(draws.used(), 0);
  EXPECT_EQ(b_->status.caption, "before");
  EXPECT_EQ(b_->enemydata[0][17], 0);
}

}  // namespace
