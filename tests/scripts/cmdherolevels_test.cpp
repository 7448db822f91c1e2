// Levels and experience through scripts on the party game: levels set,
// experience given and shared, totals, what a level change taught.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "builder_general.h"
#include "builder_party.h"
#include "gamedata/general.h"
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripttest.h"
#include "world/experience.h"
#include "world/gamestate.h"

namespace {

using namespace sc;
using namespace partygame;

// The party game's stat curve: s0 = 10 (k + 1), s99 = 100 (k + 1).
int maxstat(int k, int level) { return statatlevel(level, 10 * (k + 1), 100 * (k + 1)); }

// Passed to run() in place of addpartygame. It builds the same party game and then stores the
// genbit2expfordead bit in genBits2, so a share counts dead active heroes as well.
void sharewiththedead(GameBuilder& game) {
  addpartygame(game);
  setgeneralword(game, genBits2, 1 << genbit2expfordead);
}

// Each test writes party slots directly, runs a one-off script over them and then inspects the
// same slots. The party therefore has to survive run(), and several runs in one test build on each
// other's results.
class HeroLevelCommands : public ScriptTest {
 protected:
  // Hero id h in the slot at the level, with that level's stats.
  static PartySlot& put(int slot, int h, int level) {
    PartySlot& p = party[static_cast<size_t>(slot)];
    // Clears whatever an earlier put() or script left in the slot: spells, learnt bits and levels
    // gained all start empty.
    p = PartySlot{};
    // The slot stores the id plus one, because 0 marks an empty slot.
    p.hero = h + 1;
    for (int k = 0; k < kStatCount; ++k)
      p.stats[0][static_cast<size_t>(k)] = p.stats[1][static_cast<size_t>(k)] = maxstat(k, level);
    // Only side 0 holds the level itself. The same word on side 1 counts the levels gained by the
    // last change, which gained() reads, and it stays 0 here.
    p.stats[0][statLevel] = level;
    // No experience towards the next level yet, followed by what that level costs: 30 at level 0,
    // 41 at level 1, 54 at level 2.
    p.exlev = {0, expneeded(level)};
    return p;
  }
  static PartySlot& at(int slot) { return party[static_cast<size_t>(slot)]; }
  static int level(int slot) { return at(slot).stats[0][statLevel]; }
  static int gained(int slot) { return at(slot).stats[1][statLevel]; }
  void run(std::vector<ScriptNode> statements, void (*game)(GameBuilder&) = addpartygame) {
    usescripts({mainscript(std::move(statements))}, game);
    runscript(1);
  }
  // The command's result in one script.
  int ask(int id, std::vector<int> args) {
    // The 12345 written first makes a result of 0 meaningful: it must come from the command, not
    // from a variable that was 0 already.
    run({setvar(gvar(0), num(12345)), setvar(gvar(0), cmd(id, nums(args)))});
    return g(0);
  }
};

TEST_F(HeroLevelCommands, ExperienceSharedByTheLivingActiveHeroes) {
  for (int slot = 0; slot < activeslots; ++slot) put(slot, 1, 0);
  at(3).stats[0][statHP] = 0;
  put(4, 1, 0);
  // A leftover count of levels gained. The share of 3 is too small for a level, yet the count must
  // go back to 0.
  at(2).stats[1][statLevel] = 7;
  // Slot -1 stands for the whole active party. Slot 3 is dead, so 10 is divided by three.
  run({cmd(cmdGiveExperience, {num(-1), num(10)})});
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(at(slot).exlev[0], 3) << slot;  // round(10 / 3)
  EXPECT_EQ(at(3).exlev[0], 0);
  EXPECT_EQ(at(4).exlev[0], 0);  // the reserve gets nothing
  EXPECT_EQ(gained(2), 0);
}

TEST_F(HeroLevelCommands, ExperienceSharedWithTheDeadToo) {
  for (int slot = 0; slot < activeslots; ++slot) put(slot, 1, 0);
  at(3).stats[0][statHP] = 0;
  run({cmd(cmdGiveExperience, {num(-1), num(10)})}, sharewiththedead);
  // 10 / 4 = 2.5 rounds to the even 2, where rounding halves up would give 3. The dead hero in
  // slot 3 both counts in the division and gets his share.
  for (int slot = 0; slot < activeslots; ++slot) EXPECT_EQ(at(slot).exlev[0], 2) << slot;  // 2.5 to even
}

TEST_F(HeroLevelCommands, ExperienceSharedLevelsUpEveryActiveHero) {
  put(0, 0, 0).stats[0][statHP] = 0;
  // Health below 0 counts as dead, just as 0 does.
  put(2, 0, 0).stats[0][statHP] = -3;
  // Nobody alive: nothing is divided, and nobody gets any.
  run({cmd(cmdGiveExperience, {num(-1), num(30)})});
  EXPECT_EQ(at(0).exlev[0], 0);
  EXPECT_EQ(at(2).exlev[0], 0);
  // One alive: the whole amount is his.
  at(0).stats[0][statHP] = 1;
  // 30 is exactly what level 0 costs, so an undivided amount gives one level, while half of it
  // would give none.
  run({cmd(cmdGiveExperience, {num(-1), num(30)})});
  EXPECT_EQ(level(0), 1);
  EXPECT_EQ(level(2), 0);
  // Extreme amounts are divided without overflow.
  put(1, 0, 0);
  run({cmd(cmdGiveExperience, {num(-1), num(INT_MAX)})});
  EXPECT_EQ(level(0), kMaxLevel);
  EXPECT_EQ(level(1), kMaxLevel);
  EXPECT_EQ(at(1).stats[0][0], maxstat(0, kMaxLevel));  // the level change applied
  EXPECT_EQ(level(2), 0);
  // A huge negative amount must not take levels away.
  run({cmd(cmdGiveExperience, {num(-1), num(INT_MIN)})});
  EXPECT_EQ(level(1), kMaxLevel);
}

TEST_F(HeroLevelCommands, ExperienceForOneHero) {
  put(1, 0, 0);
  put(2, 0, 0);
  // 75 pays for levels 1 and 2 (30 + 41) and leaves 4. The reads sit in the same script, so they
  // see the state right after the gift.
  run({cmd(cmdGiveExperience, {num(1), num(30 + 41 + 4)}), setvar(gvar(0), cmd(cmdHeroLevelled, {num(1)})),
       setvar(gvar(1), cmd(cmdSpellsLearnt, {num(1), num(-1)})),
       setvar(gvar(2), cmd(cmdSpellsLearnt, {num(1), num(0)})),
       setvar(gvar(3), cmd(cmdSpellsLearnt, {num(1), num(1)})),
       setvar(gvar(4), cmd(cmdExperienceToNextLevel, {num(1)})),
       setvar(gvar(5), cmd(cmdTotalExperience, {num(1)}))});
  EXPECT_EQ(level(1), 2);
  EXPECT_EQ(g(0), 2);
  for (int k = 0; k < kStatCount; ++k) EXPECT_EQ(at(1).stats[1][static_cast<size_t>(k)], maxstat(k, 2)) << k;
  // Asking for spell -1 gives the number of spells learnt, here two. Asking from 0 up gives the
  // spells themselves, one less than the number kept in the spell list.
  EXPECT_EQ(g(1), 2);
  EXPECT_EQ(g(2), kFirstSpell - 1);
  EXPECT_EQ(g(3), kSecondSpell - 1);
  // 54 - 4 = 50 still to go.
  EXPECT_EQ(g(4), expneeded(2) - 4);
  EXPECT_EQ(g(5), 30 + 41 + 4);
  EXPECT_EQ(level(2), 0);
  const Party before = party;
  // Of the negative slots only -1 has a meaning here. Others, and slots past 40, leave the whole
  // party as it was.
  run({cmd(cmdGiveExperience, {num(41), num(500)}), cmd(cmdGiveExperience, {num(-2), num(500)}),
       cmd(cmdGiveExperience, {num(INT_MIN), num(500)}), cmd(cmdGiveExperience, {num(INT_MAX), num(500)})});
  EXPECT_EQ(party, before);
}

TEST_F(HeroLevelCommands, SettingALevel) {
  put(3, 0, 3).spelllists[0][1] = kSecondSpell;
  // The last argument decides about spells above the new level: 0 keeps them, anything else
  // forgets them.
  run({cmd(cmdSetHeroLevel, {num(3), num(1), num(0)})});
  EXPECT_EQ(level(3), 1);
  EXPECT_EQ(gained(3), -2);  // a drop
  EXPECT_EQ(at(3).exlev, (std::array<int, 2>{0, expneeded(1)}));
  for (int k = 0; k < kStatCount; ++k) EXPECT_EQ(at(3).stats[1][static_cast<size_t>(k)], maxstat(k, 1)) << k;
  EXPECT_EQ(at(3).spelllists[0][1], kSecondSpell);  // kept
  put(3, 0, 3).spelllists[0][1] = kSecondSpell;
  run({cmd(cmdSetHeroLevel, {num(3), num(1), num(1)})});
  EXPECT_EQ(at(3).spelllists[0][1], 0);  // forgotten
  // put() left this place empty, so setting the level also teaches the spells that the new level
  // allows.
  EXPECT_EQ(at(3).spelllists[0][0], kFirstSpell);

  const Party before = party;
  // Levels below 0 are ignored, and so are slots outside the party. Slot -1 does not mean the
  // whole party for this command.
  run({cmd(cmdSetHeroLevel, {num(3), num(-1), num(0)}), cmd(cmdSetHeroLevel, {num(3), num(INT_MIN), num(0)}),
       cmd(cmdSetHeroLevel, {num(41), num(5), num(0)}), cmd(cmdSetHeroLevel, {num(-1), num(5), num(0)})});
  EXPECT_EQ(party, before);
}

TEST_F(HeroLevelCommands, LevelsAScriptMayStore) {
  // Far above the top: the change finishes, the stats saturate.
  put(0, 0, 3);
  run({cmd(cmdSetHeroLevel, {num(0), num(INT_MAX), num(INT_MIN)}),
       setvar(gvar(0), cmd(cmdTotalExperience, {num(0)}))});
  EXPECT_EQ(level(0), INT_MAX);
  EXPECT_EQ(gained(0), INT_MAX - 3);
  EXPECT_EQ(at(0).stats[1][0], INT_MAX);
  EXPECT_EQ(at(0).lmp, levelmpcharges(INT_MAX));
  EXPECT_EQ(g(0), INT_MAX);
  // From a level stored far below 0 the levels gained stay in range.
  put(1, 0, 0);
  // The true difference, 5 - INT_MIN, does not fit an int, so the count of levels gained stops at
  // INT_MAX.
  run({cmd(cmdSetHeroStat, {num(1), num(statLevel), num(INT_MIN), num(0)}),
       cmd(cmdSetHeroLevel, {num(1), num(5), num(0)})});
  EXPECT_EQ(level(1), 5);
  EXPECT_EQ(gained(1), INT_MAX);
  // And experience given to it climbs those levels at once.
  put(2, 0, 0);
  // Each level below 0 costs 30, so INT_MAX buys 71582788 of them. Climbing them one at a time
  // would take millions of steps.
  run({cmd(cmdSetHeroStat, {num(2), num(statLevel), num(INT_MIN), num(0)}),
       cmd(cmdGiveExperience, {num(2), num(INT_MAX)})});
  EXPECT_EQ(level(2), INT_MIN + INT_MAX / 30);
}

TEST_F(HeroLevelCommands, SettingTheTotalExperience) {
  // Level 3 took 30 + 41 + 54 = 125.
  put(0, 0, 3);
  // 200 - 125 leaves 75. Level 4 takes 70 of it, and 5 remain of the 89 needed for the next.
  run({cmd(cmdSetExperience, {num(0), num(200), num(0)})});
  EXPECT_EQ(level(0), 4);
  EXPECT_EQ(at(0).exlev, (std::array<int, 2>{5, 89}));
  EXPECT_EQ(gained(0), 1);

  put(0, 0, 3);
  // Fills in the spells of level 3 first, so that the drop below has something to forget.
  learnlevelspells(at(0), false);
  // 100 - (30 + 41) = 29, short of the 54 for level 3, so the hero falls to level 2 and loses the
  // spell that level 3 taught.
  run({cmd(cmdSetExperience, {num(0), num(100), num(1)}), setvar(gvar(0), cmd(cmdSpellsLearnt, {num(0), num(-1)}))});
  EXPECT_EQ(level(0), 2);
  EXPECT_EQ(at(0).exlev, (std::array<int, 2>{29, 54}));
  EXPECT_EQ(gained(0), -1);
  EXPECT_EQ(at(0).spelllists[2][4], 0);  // forgotten
  EXPECT_EQ(g(0), 0);                    // the learnt bits cleared
  for (int k = 0; k < kStatCount; ++k) EXPECT_EQ(at(0).stats[1][static_cast<size_t>(k)], maxstat(k, 2)) << k;

  const Party before = party;
  run({cmd(cmdSetExperience, {num(0), num(-1), num(0)}), cmd(cmdSetExperience, {num(0), num(INT_MIN), num(0)}),
       cmd(cmdSetExperience, {num(41), num(10), num(0)}), cmd(cmdSetExperience, {num(INT_MIN), num(10), num(0)})});
  EXPECT_EQ(party, before);
  // Experience stops at kMaxLevel, whereas setting a level directly can store one far above it.
  run({cmd(cmdSetExperience, {num(0), num(INT_MAX), num(0)})});
  EXPECT_EQ(level(0), kMaxLevel);
}

TEST_F(HeroLevelCommands, LevelSpellsLearntOnAsk) {
  put(5, 0, 3);
  run({cmd(cmdLearnLevelSpells, {num(5), num(0)}), setvar(gvar(0), cmd(cmdSpellsLearnt, {num(5), num(-1)})),
       setvar(gvar(1), cmd(cmdSpellsLearnt, {num(5), num(2)}))});
  EXPECT_EQ(at(5).spelllists[0][0], kFirstSpell);
  EXPECT_EQ(at(5).spelllists[0][1], kSecondSpell);
  EXPECT_EQ(at(5).spelllists[2][4], kThirdSpell);
  EXPECT_EQ(g(0), 3);
  EXPECT_EQ(g(1), kThirdSpell - 1);
  // The level is lowered by hand, so the spells stay until the command runs again. Its nonzero
  // second argument then forgets those above level 1.
  at(5).stats[0][statLevel] = 1;
  run({cmd(cmdLearnLevelSpells, {num(5), num(INT_MIN)})});
  EXPECT_EQ(at(5).spelllists[0][1], 0);
  EXPECT_EQ(at(5).spelllists[2][4], 0);
  EXPECT_EQ(at(5).spelllists[0][0], kFirstSpell);
  const Party before = party;
  run({cmd(cmdLearnLevelSpells, {num(41), num(0)}), cmd(cmdLearnLevelSpells, {num(INT_MIN), num(0)})});
  EXPECT_EQ(party, before);
}

TEST_F(HeroLevelCommands, WhatTheLastChangeTaught) {
  PartySlot& p = put(40, 1, 0);
  p.spelllists[0][3] = 9;
  p.spelllists[1][6] = 10;
  p.spelllists[3][23] = INT_MIN;  // as a bad save may hold
  // Each spell list takes 24 bits, 16 bits to a word. List 1, place 6 is bit 24 + 6 = 30, so word
  // 1, bit 14; list 3, place 23 is bit 72 + 23 = 95, so word 5, bit 15.
  p.learnmask = {1 << 3, 1 << (30 - 16), 0, 0, 0, 1 << 15};  // bits 3, 30 and 95
  p.stats[1][statLevel] = -4;
  const struct {
    int slot, n, want;
  } cases[] = {{40, -1, 3}, {40, 0, 8}, {40, 1, 9}, {40, 2, INT_MIN}, {40, 3, 0}, {40, -2, 0},
               {40, INT_MAX, 0}, {40, INT_MIN, 0}, {41, -1, 0}, {-1, 0, 0}, {INT_MIN, -1, 0}, {39, -1, 0}};
  for (const auto& c : cases) EXPECT_EQ(ask(cmdSpellsLearnt, {c.slot, c.n}), c.want) << c.slot << " " << c.n;
  const struct {
    int slot, want;
  } levelled[] = {{40, -4}, {INT_MAX, -4}, {41, -4}, {0, 0}, {INT_MIN, 0}};
  for (const auto& c : levelled) EXPECT_EQ(ask(cmdHeroLevelled, {c.slot}), c.want) << c.slot;
}

TEST_F(HeroLevelCommands, ExperienceReads) {
  int64_t to54 = 0;
  for (int l = 0; l < 54; ++l) to54 += expneeded(l);
  const struct {
    int level;
    // From level 54 on each level costs 1000000, so level 99 adds 45 of them to the sum of levels
    // 0 to 53. Negative levels cost nothing in total, and a sum too large for an int stops at
    // INT_MAX.
    int64_t want;
  } levels[] = {{0, 0},  {1, 30}, {2, 71}, {54, to54}, {99, to54 + 45 * 1000000LL},
                {-1, 0}, {INT_MIN, 0}, {INT_MAX, INT_MAX}};
  for (const auto& c : levels) EXPECT_EQ(ask(cmdExperienceToLevel, {c.level}), c.want) << c.level;

  // Slot 0 is the ordinary case: 125 + 5 = 130 in total and 89 - 5 = 84 to go. The other slots
  // hold extremes whose sums or differences would overflow, and must saturate.
  put(0, 0, 3).exlev = {5, 89};
  put(1, 0, 0).exlev = {INT_MIN, INT_MAX};
  put(2, 0, 0).exlev = {INT_MAX, INT_MIN};
  put(3, 0, 0).stats[0][statLevel] = INT_MIN;
  at(3).exlev = {INT_MIN, 30};
  const struct {
    int id, slot, want;
  } reads[] = {{cmdTotalExperience, 0, 125 + 5},       {cmdTotalExperience, 1, INT_MIN},
               {cmdTotalExperience, 2, INT_MAX},       {cmdTotalExperience, 3, INT_MIN},
               {cmdTotalExperience, 41, 0},            {cmdTotalExperience, INT_MIN, 0},
               {cmdExperienceToNextLevel, 0, 84},      {cmdExperienceToNextLevel, 1, INT_MAX},
               {cmdExperienceToNextLevel, 2, INT_MIN}, {cmdExperienceToNextLevel, 41, 0},
               {cmdExperienceToNextLevel, -1, 0}};
  for (const auto& c : reads) EXPECT_EQ(ask(c.id, {c.slot}), c.want) << getcommandname(c.id) << " " << c.slot;
}

}  // namespace
