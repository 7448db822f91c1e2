// Spell list commands through the runner: teaching with the slot kept in
// the party, forgetting every copy, reading and writing single entries with
// their ranges, and what a hero knows or could still learn.
#include <climits>
#include <string>
#include <vector>

#include "builder_commandcalls.h"
#include "builder_general.h"
#include "builder_heroes.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "scripts/commandids.h"
#include "scripttest.h"
#include "world/gamestate.h"

namespace {

// Entries hold the attack id plus 1, which leaves 0 free to mean an empty entry: Fire is attack 6
// and Ice attack 8.
constexpr int kFire = 7, kIce = 9;  // attack id + 1

// Hero 0 lists Fire at learn value 0 in list 0 entry 3 and list 2 entry 5,
// Ice at learn value 2 in list 1 entry 0.
void spellgame(GameBuilder& game) {
  HeroDef def;
  def.spells[0][3] = {kFire, 0};
  def.spells[2][5] = {kFire, 0};
  def.spells[1][0] = {kIce, 2};
  setgeneralword(game, genMaxHero, 0);
  setherorecord(game, 0, def);
}

// Puts a hero in slots 0 and 40, the two ends of the party. Commands that keep the slot in the
// party turn INT_MIN into 0 and INT_MAX into 40, so both meet a hero, while slot 7 is in range and
// still fails because it is empty.
class SpellCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The number after each id is how many arguments its script passes on; calls through
    // runcommandcall must supply that many.
    usescripts({commandcallscript(cmdTeachSpell, 3), commandcallscript(cmdForgetSpell, 2),
                commandcallscript(cmdReadSpell, 3), commandcallscript(cmdWriteSpell, 4),
                commandcallscript(cmdKnowsSpell, 2), commandcallscript(cmdCanLearnSpell, 3)},
               spellgame);
    // The hero field is also an id plus 1: 1 selects the hero 0 defined by spellgame, and 0 marks
    // an empty slot.
    for (int slot : {0, 40}) party[static_cast<size_t>(slot)].hero = 1;
  }
  void TearDown() override {
    // The party is global, so heroes and spells planted by one test would otherwise reach the
    // next.
    party.fill(PartySlot{});
    ScriptTest::TearDown();
  }
  // Gives a reference into the global party, for planting as well as checking. Nothing checks the
  // indices: slots run to 40, lists to 3 and entries to 23.
  static int& entry(int slot, int list, int e) {
    return party[static_cast<size_t>(slot)].spelllists[static_cast<size_t>(list)][static_cast<size_t>(e)];
  }
};

TEST_F(SpellCommands, TeachingKeepsTheSlotInTheParty) {
  // One call fills both places that list Fire at learn value 0, yet the result is 1: it tells
  // whether anything was learnt, not how many entries changed.
  EXPECT_EQ(runcommandcall(cmdTeachSpell, {INT_MIN, kFire, 0}), 1);
  EXPECT_EQ(entry(0, 0, 3), kFire);
  EXPECT_EQ(entry(0, 2, 5), kFire);
  // Both places are taken now, so there is nothing left to fill.
  EXPECT_EQ(runcommandcall(cmdTeachSpell, {0, kFire, 0}), 0);
  EXPECT_EQ(runcommandcall(cmdTeachSpell, {INT_MAX, kIce, 2}), 1);
  EXPECT_EQ(entry(40, 1, 0), kIce);
  EXPECT_EQ(runcommandcall(cmdTeachSpell, {7, kFire, 0}), 0);
  EXPECT_TRUE(logged("trylearn fail on empty party slot 7"));
  EXPECT_EQ(runcommandcall(cmdTeachSpell, {0, 0, 0}), 0) << "no attack is no spell learnt";
}

TEST_F(SpellCommands, ForgettingClearsEveryCopy) {
  entry(0, 0, 0) = entry(0, 1, 23) = entry(0, 3, 7) = kFire;
  entry(0, 2, 2) = kIce;
  EXPECT_EQ(runcommandcall(cmdForgetSpell, {0, kFire}), 1);
  // Walks the whole table, so a copy missed in any list shows up, as does an Ice entry cleared by
  // mistake.
  for (int list = 0; list < spelllistcount; ++list)
    for (int e = 0; e < spellsperlist; ++e)
      EXPECT_EQ(entry(0, list, e), list == 2 && e == 2 ? kIce : 0) << list << " " << e;
  EXPECT_EQ(runcommandcall(cmdForgetSpell, {0, kFire}), 0) << "nothing left to forget";
  // Attack 0 equals what empty entries hold; a plain comparison would find it everywhere and
  // answer 1.
  for (int attack : {0, -1, INT_MIN}) EXPECT_EQ(runcommandcall(cmdForgetSpell, {0, attack}), 0) << attack;
  entry(40, 0, 0) = kIce;
  EXPECT_EQ(runcommandcall(cmdForgetSpell, {INT_MAX, kIce}), 1) << "the slot is kept in the party";
  EXPECT_EQ(entry(40, 0, 0), 0);
}

TEST_F(SpellCommands, ReadingAndWritingEntries) {
  entry(3, 3, 23) = kIce;
  entry(0, 0, 0) = kFire;
  // Reading does not move a slot into the party as teaching does: INT_MIN gives 0 although slot 0
  // holds Fire in that entry.
  const struct {
    int slot, list, position, want;
  } reads[] = {{3, 3, 23, kIce}, {0, 0, 0, kFire}, {0, 4, 0, 0},       {41, 0, 0, 0},      {-1, 0, 0, 0},
               {0, -1, 0, 0},    {0, 0, 24, 0},    {0, 0, -1, 0},      {INT_MIN, 0, 0, 0}, {INT_MAX, 3, 23, 0},
               {0, INT_MAX, 0, 0}, {0, 0, INT_MIN, 0}};
  for (const auto& r : reads)
    EXPECT_EQ(runcommandcall(cmdReadSpell, {r.slot, r.list, r.position}), r.want)
        << r.slot << " " << r.list << " " << r.position;

  // The whole party is compared, so a refused write that landed in some other slot would also be
  // noticed.
  const Party before = party;
  const std::vector<int> refused[] = {{0, 0, 0, -1},       {0, 0, 0, INT_MIN}, {41, 0, 0, kIce}, {-1, 0, 0, kIce},
                                      {0, 4, 0, kIce},     {0, 0, 24, kIce},   {INT_MAX, 0, 0, 1},
                                      {0, INT_MIN, 0, 1},  {0, 0, INT_MAX, 1}};
  for (const std::vector<int>& args : refused) runcommandcall(cmdWriteSpell, args);
  EXPECT_EQ(party, before);
  runcommandcall(cmdWriteSpell, {40, 3, 23, INT_MAX});
  EXPECT_EQ(entry(40, 3, 23), INT_MAX) << "any attack from 0 on is stored";
  runcommandcall(cmdWriteSpell, {0, 0, 0, 0});
  EXPECT_EQ(entry(0, 0, 0), 0);
}

TEST_F(SpellCommands, KnowingASpell) {
  entry(0, 3, 9) = kFire;
  entry(40, 0, 0) = kIce;
  // Looking for attack 0 must give 0 even though the hero has many empty entries that hold 0.
  const struct {
    int slot, attack, want;
  } cases[] = {{0, kFire, 1}, {0, kIce, 0},     {0, 0, 0},         {0, -1, 0},     {INT_MIN, kFire, 1},
               {INT_MAX, kIce, 1}, {40, kFire, 0}, {5, 0, 0}, {0, INT_MIN, 0}};
  for (const auto& c : cases) EXPECT_EQ(runcommandcall(cmdKnowsSpell, {c.slot, c.attack}), c.want) << c.slot << " " << c.attack;
}

TEST_F(SpellCommands, CouldStillLearn) {
  entry(0, 2, 5) = kIce;  // Fire's second place is taken
  // An answer of 1 needs an empty place whose attack and learn value both match. Fire still has
  // list 0 entry 3 here.
  const struct {
    const char* what;
    int slot, attack, learn, want;
  } cases[] = {
      {"an empty place of the definition", 0, kFire, 0, 1},
      {"at another learn value", 0, kFire, 1, 0},
      {"at a level", 0, kIce, 2, 1},
      {"not in the definition", 0, kIce + 1, 0, 0},
      {"no attack", 0, 0, 0, 0},
      {"the least attack", 0, INT_MIN, 0, 0},
      {"the slot kept in the party", INT_MAX, kFire, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(runcommandcall(cmdCanLearnSpell, {c.slot, c.attack, c.learn}), c.want) << c.what;
  // Fire's two places are now full, one with Ice and one with Fire itself; either kind of occupant
  // counts.
  entry(0, 0, 3) = kFire;
  EXPECT_EQ(runcommandcall(cmdCanLearnSpell, {0, kFire, 0}), 0) << "every place is filled";
  EXPECT_FALSE(logged("can learn spell"));
}

TEST_F(SpellCommands, AnEmptySlotIsReported) {
  const struct {
    int slot, reported;
  } cases[] = {{7, 7}, {39, 39}};
  for (const auto& c : cases) {
    EXPECT_EQ(runcommandcall(cmdCanLearnSpell, {c.slot, kFire, 0}), 0);
    EXPECT_TRUE(logged("Scripterr(4): can learn spell: fail on empty party slot " + std::to_string(c.reported)))
        << c.slot;
  }
  // INT_MIN is moved to slot 0, emptied here. Attack 0 alone would give a silent 0, so the report
  // shows that the slot is looked at first.
  party[0].hero = 0;
  runcommandcall(cmdCanLearnSpell, {INT_MIN, 0, 0});
  EXPECT_TRUE(logged("Scripterr(4): can learn spell: fail on empty party slot 0")) << "reported before the attack";
}

}  // namespace
