// The party: stat curves, level-MP, heroes joining, slot searches and
// swaps, healing, the wiped-out test, and taking and counting items.
#include <gtest/gtest.h>

#include <climits>

#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/savepacking.h"
#include "main/startup.h"
#include "world/experience.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/worldhooks.h"

namespace {

// Checks the party code on the global party, inventoryslots and gen. Tests that need hero or item
// records fill itemwords if they want item data, then call open, which builds a work folder and
// loads the general data from it; the others fill slots directly with fillslot. Hero and item
// numbers passed to these functions are mostly one above the record index, with 0 for none.
// namedslots outlives a test, so SetUp empties it, and the hooks are wired afresh on both sides of
// a test because one test replaces the naming screen.
std::vector<int> namedslots;
void recordname(int slot) { namedslots.push_back(slot); }

class Party : public ::testing::Test {
 protected:
  void SetUp() override {
    sizegamestate();
    wireworldhooks();
    namedslots.clear();
  }
  void TearDown() override { wireworldhooks(); }
  // A game of these heroes and items, opened as the work folder.
  void open(const std::vector<HeroDef>& heroes, int items = 1) {
    GameBuilder game("party");
    std::vector<int> g(500, 0);
    // Both general words hold the last valid index, not the count, hence the - 1.
    g[genMaxHero] = static_cast<int>(heroes.size()) - 1;
    g[genMaxItem] = items - 1;
    setgeneralwords(game, g);
    for (size_t h = 0; h < heroes.size(); ++h) setherorecord(game, static_cast<int>(h), heroes[h]);
    // The item lump gets its full size, 200 bytes a record, before the single words are put into
    // it. itemwords must therefore be filled before open is called.
    game.lump(game.lumpname(".itm")).resize(static_cast<size_t>(items) * 200, 0);
    for (const auto& [item, word, value] : itemwords) setitemword(game, item, word, value);
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder carries the test's name, so tests that open a game do not share one.
    useasworkfolder(game, std::string("party_") + t->name());
    gen.fill(0);
    loadgeneraldata();
  }
  std::vector<std::tuple<int, int, int>> itemwords;  // item, word, value
  // hero is the record index plus one, as 0 marks an empty slot. Row 0 of stats holds the current
  // values and row 1 the maximums; maximum HP is 10 whatever hp is, so hp 0 makes a dead hero
  // rather than one without HP.
  void fillslot(int slot, int hero, int level, int hp = 10) {
    party[static_cast<size_t>(slot)].hero = hero;
    party[static_cast<size_t>(slot)].stats[0][statLevel] = level;
    party[static_cast<size_t>(slot)].stats[0][statHP] = hp;
    party[static_cast<size_t>(slot)].stats[1][statHP] = 10;
  }
};

// A straight line would give about 509 at level 50; the 334 pins a curve that climbs slowly at
// first. A negative level gives 0, not the level 0 value, and a stat may also fall with the level,
// from 999 to 10.
TEST_F(Party, StatCurve) {
  const struct {
    int level, s0, s99, want;
  } cases[] = {{0, 10, 999, 10}, {99, 10, 999, 999}, {50, 10, 999, 334}, {-1, 10, 999, 0},
               {1, 10, 10, 10},  {25, 0, 0, 0},      {99, 999, 10, 10}};
  for (const auto& c : cases) EXPECT_EQ(statatlevel(c.level, c.s0, c.s99), c.want) << c.level;
}

// A level gives level + 1 charges. Level 37 has 38: a full cycle of 1 + 2 + ... + 8 = 36, then one
// for the round of one and one for the start of the round of two, both to the first spell level,
// which goes from 8 to 10.
TEST_F(Party, LevelMpCharges) {
  const struct {
    int level;
    std::array<int, 8> want;
  } cases[] = {{0, {1, 0, 0, 0, 0, 0, 0, 0}},
               {2, {2, 1, 0, 0, 0, 0, 0, 0}},
               {5, {3, 2, 1, 0, 0, 0, 0, 0}},
               {35, {8, 7, 6, 5, 4, 3, 2, 1}},
               {37, {10, 7, 6, 5, 4, 3, 2, 1}},
               {-1, {0, 0, 0, 0, 0, 0, 0, 0}}};
  for (const auto& c : cases) {
    // The stale 99s show that the charges are replaced, not added to, and that spell levels
    // without charges are set to 0.
    party[3].lmp.fill(99);
    levelmpfromlevel(3, c.level);
    EXPECT_EQ(party[3].lmp, c.want) << c.level;
  }
  levelmpfromlevel(41, 5);  // no such slot
  levelmpfromlevel(-1, 5);
}

// The charges dealt one at a time, as the rounds go: one spell level, then
// two, ... eight, then one again.
std::array<int, 8> chargesdealt(int level) {
  std::array<int, 8> c{};
  // This sum overflows for INT_MAX, so that level is checked against figures worked out by hand
  // instead of this count.
  int left = level + 1;
  for (int round = 0; left > 0; round = (round + 1) % 8)
    for (int l = 0; l <= round && left > 0; ++l, --left) ++c[static_cast<size_t>(l)];
  return c;
}

TEST_F(Party, LevelMpChargesOfAnyLevel) {
  for (int level = 0; level <= 400; ++level) EXPECT_EQ(levelmpcharges(level), chargesdealt(level)) << level;
  for (int level : {9999, 123457}) EXPECT_EQ(levelmpcharges(level), chargesdealt(level)) << level;
  // A level a script stored: 2^31 charges, 59652323 whole cycles of 36 and 20 over.
  constexpr int cycles = 59652323;
  // Of the 20 left over, rounds one to five use 15 and give the first five spell levels 5, 4, 3, 2
  // and 1. The last 5 begin the round of six and add one to each of those, which makes 6, 5, 4, 3
  // and 2.
  EXPECT_EQ(levelmpcharges(INT_MAX),
            (std::array<int, 8>{8 * cycles + 6, 7 * cycles + 5, 6 * cycles + 4, 5 * cycles + 3, 4 * cycles + 2,
                                3 * cycles, 2 * cycles, cycles}));
  EXPECT_EQ(levelmpcharges(INT_MIN), (std::array<int, 8>{}));
}

TEST_F(Party, AHeroJoinsAtHerLevelWithHerWeaponAndSpells) {
  HeroDef h;
  h.name = "Ana";
  h.start_level = 3;
  h.weapon = 1;
  h.battle_pic = 4;
  h.battle_pal = 5;
  h.walk_pic = 6;
  h.walk_pal = 7;
  // Equal values at both ends keep the stat curves flat, so the expected stats are 10 times the
  // stat's number whatever the level, plus the weapon's bonus.
  for (int i = 0; i < kHeroStatCount; ++i) {
    h.lev0[static_cast<size_t>(i)] = 10 * (i + 1);
    h.lev99[static_cast<size_t>(i)] = 10 * (i + 1);
  }
  // The second number is the level at which the spell is learnt plus one, and 0 means that no
  // level teaches it. At level 3 the entries 1 and 4 are due, and the 5 is not.
  h.spells[0][0] = {7, 1};   // learnt at level 0
  h.spells[0][1] = {8, 5};   // at level 4
  h.spells[2][3] = {9, 4};   // at level 3
  h.spells[1][0] = {11, 0};  // only taught
  h.list_names = {"Magic", "", "Songs", ""};
  h.bits[1] = 1 << 8;  // ask for a name
  // Words 54 to 65 are the weapon's bonuses for the twelve stats: the 3 in the first raises HP
  // from 10 to 13, and the -1 in the last lowers stat 11 from 120 to 119.
  itemwords = {{1, 48, 5}, {1, 52, 21}, {1, 53, 22}, {1, 54, 3}, {1, 65, -1}};
  open({h}, 2);
  worldhooks.heronamescreen = recordname;
  party[2].lmp.fill(5);
  // Hero 1 is record 0, and the level -1 leaves the choice to the record, whose start_level is 3.
  newpartyhero(1, 2, party, -1);
  EXPECT_EQ(party[2].hero, 1);
  EXPECT_EQ(party[2].name, "Ana");
  EXPECT_EQ(party[2].stats[0][statLevel], 3);
  EXPECT_EQ(party[2].stats[1][statLevel], 0);
  EXPECT_EQ(party[2].stats[0][0], 13);  // HP 10 + the weapon's 3
  EXPECT_EQ(party[2].stats[1][0], 13);
  EXPECT_EQ(party[2].stats[0][11], 119);
  EXPECT_EQ(party[2].stats[0][statWeaponPic], 21);
  EXPECT_EQ(party[2].stats[1][statWeaponPic], 22);
  EXPECT_EQ(party[2].stats[0][statPicture], 4);
  EXPECT_EQ(party[2].stats[1][statPicture], 6);
  EXPECT_EQ(party[2].stats[0][statPalette], 5);
  EXPECT_EQ(party[2].stats[1][statPalette], 7);
  EXPECT_EQ(party[2].stats[0][statDefaultWeapon], 2);
  EXPECT_EQ(party[2].eqstuff, (std::array<int, 5>{2, 0, 0, 0, 0}));
  // The weapon's own attack comes first, then each named spell list as minus its number counted
  // from 1: list 0 gives -1 and list 2 gives -3. The unnamed lists 1 and 3 leave no gap.
  EXPECT_EQ(party[2].bmenu, (std::array<int, 6>{5, -1, -3, -10, 0, 0}));
  EXPECT_EQ(party[2].spelllists[0][0], 7);
  EXPECT_EQ(party[2].spelllists[0][1], 0);
  EXPECT_EQ(party[2].spelllists[2][3], 9);
  EXPECT_EQ(party[2].spelllists[1][0], 0);
  EXPECT_EQ(party[2].lmp, (std::array<int, 8>{3, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(party[2].exlev, (std::array<int, 2>{0, expneeded(3)}));
  EXPECT_EQ(party[2].hbits[1], 1 << 8);
  EXPECT_EQ(namedslots, std::vector<int>{2});
}

TEST_F(Party, TheStartingLevelFallsBackToThePartysAverage) {
  HeroDef h;
  h.start_level = -1;
  h.weapon = 0;
  open({h, h});
  newpartyhero(1, 0, party, -1);
  EXPECT_EQ(party[0].stats[0][statLevel], 0);  // an empty party averages 0
  // Halves go to the even neighbour: 3 and 6 average 4.5 and give 4, while 5 and 6 average 5.5 and
  // give 6. Empty slots take no part in the mean.
  const struct {
    int a, b, want;
  } cases[] = {{3, 6, 4}, {3, 4, 4}, {5, 6, 6}, {2, 2, 2}};
  for (const auto& c : cases) {
    sizegamestate();
    fillslot(1, 1, c.a);
    fillslot(3, 1, c.b);
    newpartyhero(2, 0, party, -1);
    EXPECT_EQ(party[0].stats[0][statLevel], c.want) << c.a << " " << c.b;
  }
  // An explicit level wins.
  newpartyhero(2, 0, party, 9);
  EXPECT_EQ(party[0].stats[0][statLevel], 9);
}

TEST_F(Party, BadHeroesAndSlotsAreRefused) {
  HeroDef h;
  open({h});
  // With a single record only hero 1 exists, and slots run from 0 to 40, so each pair breaks just
  // one of the two limits.
  for (const auto& [hero, slot] : std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {-4, 0}, {1, 41}, {1, -1}}) {
    newpartyhero(hero, slot, party, 1);
    // The whole party is searched after each call, so a hero put into a wrong slot would show as
    // well.
    for (int s = 0; s < partyslots; ++s) EXPECT_EQ(party[static_cast<size_t>(s)].hero, 0) << hero << " " << slot;
  }
}

TEST_F(Party, SlotSearch) {
  fillslot(0, 3, 1);
  fillslot(2, 5, 1);
  fillslot(7, 3, 1);
  // Hero 0 looks for an empty slot and -1 for any hero. A step of 0 finds nothing instead of
  // looping forever, and a last slot beyond 40 does not carry the search past the party's end.
  // With step 2 from 0 only slots 0 and 2 are seen, both taken, hence -1.
  const struct {
    int hero, first, last, step, want;
  } cases[] = {{0, 0, 40, 1, 1},   {-1, 0, 40, 1, 0},   {-1, 1, 40, 1, 2},  {3, 1, 40, 1, 7},
               {3, 40, 0, -1, 7},  {5, 3, 40, 1, -1},   {0, 0, 3, 2, -1},   {0, 1, 3, 2, 1},
               {3, 0, 40, 0, -1},  {0, 38, 45, 1, 38},  {9, 0, 100, 1, -1}, {-1, 3, 0, -1, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(partyslotofhero(c.hero, c.first, c.last, c.step), c.want)
        << c.hero << " " << c.first << ".." << c.last << " by " << c.step;
  // The argument is the last slot counted: slots 0 to 3 hold two heroes, and slot 7 adds the
  // third.
  EXPECT_EQ(partyherocount(3), 2);
  EXPECT_EQ(partyherocount(40), 3);
}

// Only slots 0 to 3 take part. The search goes round the circle and ends on the starting slot
// itself, so a lone hero is found again, and -1 comes back only if all four are empty.
TEST_F(Party, SteppingThroughTheActiveParty) {
  const struct {
    const char* what;
    std::vector<int> filled;
    int slot, step, want;
  } cases[] = {
      {"next", {0, 1, 2, 3}, 1, 1, 2},
      {"previous", {0, 1, 2, 3}, 1, -1, 0},
      {"next wraps", {0, 1, 2, 3}, 3, 1, 0},
      {"previous wraps", {0, 1, 2, 3}, 0, -1, 3},
      {"empty slots are skipped", {0, 3}, 0, 1, 3},
      {"empty slots are skipped backwards", {0, 3}, 3, -1, 0},
      {"the only hero stays", {2}, 2, 1, 2},
      {"the only hero stays backwards", {2}, 2, -1, 2},
      {"from an empty slot", {1}, 3, 1, 1},
      {"reserve heroes do not count", {4, 40}, 0, 1, -1},
      {"nobody", {}, 0, -1, -1},
  };
  for (const auto& c : cases) {
    for (PartySlot& p : party) p = PartySlot{};
    for (int slot : c.filled) fillslot(slot, 1, 1);
    EXPECT_EQ(steppartyslot(c.slot, c.step), c.want) << c.what;
  }
}

TEST_F(Party, CountingTheSpellsOfAList) {
  party[3].spelllists[2] = {};
  party[3].spelllists[2][0] = 5;
  party[3].spelllists[2][23] = 1;
  // The negative entry lies between the two real spells, so the count of 2 also shows that
  // counting does not stop at a gap.
  party[3].spelllists[2][7] = -4;  // not a spell
  const struct {
    int slot, list, want;
  } cases[] = {{3, 2, 2}, {3, 1, 0}, {3, -1, 0}, {3, spelllistcount, 0}, {-1, 2, 0}, {partyslots, 2, 0}};
  for (const auto& c : cases) EXPECT_EQ(spellsinlist(c.slot, c.list), c.want) << c.slot << " " << c.list;
}

TEST_F(Party, SwappingMovesEverythingWithTheHeroAndTheLock) {
  fillslot(1, 4, 7, 9);
  party[1].name = "Bo";
  party[1].spelllists[3][23] = 12;
  party[1].eqstuff[4] = 33;
  party[1].learnmask[5] = 0x40;
  setslotlocked(1, true);
  fillslot(6, 2, 2, 5);
  party[6].name = "Cy";
  swappartyslots(1, 6, party);
  EXPECT_EQ(party[1].hero, 2);
  EXPECT_EQ(party[6].hero, 4);
  EXPECT_EQ(party[6].name, "Bo");
  EXPECT_EQ(party[1].name, "Cy");
  EXPECT_EQ(party[6].stats[0][statLevel], 7);
  EXPECT_EQ(party[6].stats[0][statHP], 9);
  EXPECT_EQ(party[6].spelllists[3][23], 12);
  EXPECT_EQ(party[6].eqstuff[4], 33);
  EXPECT_EQ(party[6].learnmask[5], 0x40);
  EXPECT_TRUE(slotlocked(6));
  EXPECT_FALSE(slotlocked(1));
  // Slot 41 is one past the end. The hero in slot 1 must stay, so the check has to come before
  // anything is moved.
  swappartyslots(1, 41, party);  // refused
  EXPECT_EQ(party[1].hero, 2);
}

TEST_F(Party, ASlotSwappedWithItselfKeepsAll) {
  fillslot(2, 4, 7, 9);
  party[2].name = "Bo";
  party[2].spelllists[1][3] = 12;
  setslotlocked(2, true);
  // Comparing with a full copy covers every compared field of the slot, and the lock is asked for
  // separately through slotlocked.
  const PartySlot before = party[2];
  swappartyslots(2, 2, party);
  EXPECT_EQ(party[2], before);
  EXPECT_TRUE(slotlocked(2));
}

// An id is the hero field minus one, so id 2 matches a stored 3. Adding one to -1 or -2 would give
// the special searches of partyslotofhero, and adding one to INT_MAX would overflow, so these ids
// must find nothing, while INT_MAX - 1 still matches slot 9.
TEST_F(Party, SlotOfAHeroById) {
  fillslot(1, 3, 1);  // hero id 2
  fillslot(6, 3, 1);
  fillslot(9, INT_MAX, 1);  // as a bad save may hold
  const struct {
    int id, first, last, step, want;
  } cases[] = {{2, 0, 40, 1, 1},  {2, 40, 0, -1, 6}, {0, 0, 40, 1, -1},
               {-1, 0, 40, 1, -1},  // not "an empty slot"
               {-2, 0, 40, 1, -1},  // not "any hero"
               {INT_MAX, 0, 40, 1, -1}, {INT_MAX - 1, 0, 40, 1, 9}, {INT_MIN, 0, 40, 1, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(partyslotofheroid(c.id, c.first, c.last, c.step), c.want) << c.id << " from " << c.first;
}

// Four such levels do not fit in a 32-bit sum. In the second case the sum is 4 * INT_MIN + 4, and
// a quarter of it is INT_MIN + 1.
TEST_F(Party, TheAverageOfLevelsAScriptStored) {
  for (int slot = 0; slot < 4; ++slot) fillslot(slot, 1, INT_MAX);
  EXPECT_EQ(averagepartylevel(party), INT_MAX);
  fillslot(0, 1, INT_MIN);
  fillslot(1, 1, INT_MIN);
  fillslot(2, 1, INT_MIN);
  fillslot(3, 1, INT_MIN + 4);
  EXPECT_EQ(averagepartylevel(party), INT_MIN + 1);
}

TEST_F(Party, HealingAndTheWipedOutTest) {
  EXPECT_EQ(partywipedout(party), 1);  // nobody in the party
  fillslot(0, 1, 5, 0);
  fillslot(1, 2, 5, 4);
  party[0].stats[1][statMP] = 8;
  EXPECT_EQ(partywipedout(party), 0);
  party[1].stats[0][statHP] = -3;
  EXPECT_EQ(partywipedout(party), 1);
  // Slot 0 is still dead here, so the answer turns to 0 solely because slot 1 has no maximum HP.
  // The maximum is put back below for the healing checks.
  party[1].stats[1][statHP] = 0;  // no maximum HP: not counted as dead
  EXPECT_EQ(partywipedout(party), 0);
  party[1].stats[1][statHP] = 10;

  // With this bit set, heroes at 0 HP or less are passed over; once it is cleared, the same call
  // brings them back to full HP.
  gen[genBits] = 1 << genbitkeepdeadonheal;
  healparty(party);
  EXPECT_EQ(party[0].stats[0][statHP], 0);  // the dead stay dead
  EXPECT_EQ(party[1].stats[0][statHP], -3);
  gen[genBits] = 0;
  healparty(party);
  EXPECT_EQ(party[0].stats[0][statHP], 10);
  EXPECT_EQ(party[0].stats[0][statMP], 8);
  // Healing also refills the level-MP: level 5 gives six charges, dealt as 1 + 2 + 3.
  EXPECT_EQ(party[0].lmp, (std::array<int, 8>{3, 2, 1, 0, 0, 0, 0, 0}));
  gen.fill(0);
}

TEST_F(Party, TakingAndCountingItems) {
  // Slots store the item id from 0, while itemtotal and removeitems take it plus one, so item 7 is
  // id 6.
  auto put = [](int slot, int id, int num) { inventoryslots[static_cast<size_t>(slot)] = {-1, id, num, ""}; };
  put(2, 6, 99);
  put(5, 4, 10);
  put(9, 6, 99);
  EXPECT_EQ(itemtotal(7), 198);
  // Items are taken from the lowest slot up: slot 2 gives its 99 and is emptied, and slot 9 gives
  // the other 51 and keeps 48. count is changed to what could not be taken, so asking for 60 later
  // leaves 60 - 48 = 12.
  int count = 150;
  removeitems(7, count);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(inventoryslots[2].used);
  EXPECT_EQ(inventoryslots[9].num, 48);
  EXPECT_EQ(itemtotal(7), 48);
  EXPECT_EQ(itemtotal(5), 10);
  count = 60;
  removeitems(7, count);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(itemtotal(7), 0);
  put(5, 4, 2);
  // The result is -1 only when the last item of the slot is used up; a slot number out of range
  // gives 0 and changes nothing.
  EXPECT_EQ(useupitem(5), 0);
  EXPECT_EQ(inventoryslots[5].num, 1);
  EXPECT_EQ(useupitem(5), -1);
  EXPECT_FALSE(inventoryslots[5].used);
  EXPECT_EQ(useupitem(600), 0);
  EXPECT_EQ(useupitem(-1), 0);
  // Only the usable slots count (general word 85 sets how many).
  put(20, 6, 5);
  // Slot 20 lies beyond this limit, so its 5 items are not counted. A value of 0 does not mean
  // that only slot 0 is usable: the same 5 items count again.
  gen[genMaxInventory] = 5;
  EXPECT_EQ(itemtotal(7), 0);
  gen[genMaxInventory] = 0;
  EXPECT_EQ(itemtotal(7), 5);
}

}  // namespace
