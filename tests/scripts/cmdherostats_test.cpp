// Heroes joining, leaving and changing places, and their stats, pictures
// and palettes, through scripts on the party game.
#include <climits>
#include <string>
#include <vector>

#include "builder_general.h"
#include "builder_party.h"
#include "gamedata/general.h"
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripttest.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/tags.h"

namespace {

using namespace sc;
using namespace partygame;

constexpr int kActiveTagBase = 100;  // tag 100 + h: hero h is in the active party

// Heroes are told apart by id and copies of one hero by a mark, so a test can see which copy moved
// and where. Slots 0 to 3 are the active party, 4 to 40 the reserve.
class HeroStatCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // Word 3 of a hero's bindings is the tag that follows membership of the active party. Giving
    // each hero his own tag lets active() check that commands keep the tags up to date.
    for (int h = 0; h < kHeroes; ++h) herotagbindings[static_cast<size_t>(h)][3] = kActiveTagBase + h;
  }
  // Hero id h in the slot, with a mark in its stats to follow it by.
  static void put(int slot, int h, int mark = 0) {
    // Unlike a fresh slot, the rest of the data is left as it was; only the id, health and mark
    // are written.
    PartySlot& p = party[static_cast<size_t>(slot)];
    p.hero = h + 1;
    p.stats[0][statHP] = 10;
    p.stats[0][5] = mark;
  }
  static int hero(int slot) { return party[static_cast<size_t>(slot)].hero - 1; }
  static int mark(int slot) { return party[static_cast<size_t>(slot)].stats[0][5]; }
  static int stat(int slot, int side, int word) {
    return party[static_cast<size_t>(slot)].stats[static_cast<size_t>(side)][static_cast<size_t>(word)];
  }
  static bool active(int h) { return tagcheck(kActiveTagBase + h, 0) != 0; }
  void run(std::vector<ScriptNode> statements) {
    usescripts({mainscript(std::move(statements))}, addpartygame);
    runscript(1);
  }
  void run(ScriptNode statement) { run(std::vector<ScriptNode>{std::move(statement)}); }
  // Builds the text that a command logs for a bad argument, for comparison with the log.
  std::string err4(int id, const std::string& what, int value) const {
    return "Scripterr(4): " + getcommandname(id) + ": invalid " + what + " " + std::to_string(value);
  }
};

// Slots are held to 0 to 40, words to 0 to 13 and sides to 0 or 1, for writing as well as reading.
// Word 20 on side 5 thus reaches word 13 on side 1.
TEST_F(HeroStatCommands, StatWordsSlotsAndSidesAreClamped) {
  const struct {
    int slot, word, side;      // arguments
    int wslot, wword, wside;   // the word they reach
  } cases[] = {
      {2, 20, 5, 2, 13, 1},  {2, 0, 0, 2, 0, 0},    {7, 12, 1, 7, 12, 1},  {41, 3, 0, 40, 3, 0},
      {-1, 3, 0, 0, 3, 0},   {INT_MAX, INT_MAX, INT_MAX, 40, 13, 1},      {INT_MIN, INT_MIN, INT_MIN, 0, 0, 0},
      {5, -1, -1, 5, 0, 0},  {5, 14, 0, 5, 13, 0},  // the picture word is out of reach
  };
  // Every case writes a different number, so a value left by the case before cannot pass for the
  // new one.
  int value = 1000;
  for (const auto& c : cases) {
    ++value;
    sizegamestate();
    run({cmd(cmdSetHeroStat, {num(c.slot), num(c.word), num(value), num(c.side)}),
         setvar(gvar(0), cmd(cmdGetHeroStat, {num(c.slot), num(c.word), num(c.side)}))});
    // The word is checked in the party itself, then through the read command. Two commands that
    // clamped wrongly in the same way would still fail the first check.
    EXPECT_EQ(stat(c.wslot, c.wside, c.wword), value) << c.slot << " " << c.word << " " << c.side;
    EXPECT_EQ(g(0), value) << c.slot << " " << c.word << " " << c.side;
  }
  // Only the position is clamped; the value is stored as given, even at the ends of the int range.
  run({cmd(cmdSetHeroStat, {num(1), num(0), num(INT_MAX), num(0)}),
       cmd(cmdSetHeroStat, {num(1), num(12), num(INT_MIN), num(1)})});
  EXPECT_EQ(stat(1, 0, 0), INT_MAX);
  EXPECT_EQ(stat(1, 1, 12), INT_MIN);
}

TEST_F(HeroStatCommands, AddingHeroes) {
  put(0, 1);
  party[0].stats[0][statLevel] = 6;
  put(1, 2);
  party[1].stats[0][statLevel] = 4;
  // Hero 3 joins at the party's average level, hero 2 at its own.
  run({cmd(cmdAddHero, {num(3)}), cmd(cmdAddHero, {num(2)})});
  EXPECT_EQ(hero(2), 3);
  EXPECT_EQ(stat(2, 0, statLevel), 5);
  EXPECT_EQ(stat(2, 1, statPicture), walkpicture(3));
  EXPECT_EQ(party[2].name, "Hero3");
  EXPECT_EQ(hero(3), 2);
  EXPECT_EQ(stat(3, 0, statLevel), startlevel(2));
  EXPECT_TRUE(active(3));
  EXPECT_TRUE(active(2));
  run({cmd(cmdAddHero, {num(0)})});
  EXPECT_EQ(hero(4), 0);  // the lowest empty slot, now in the reserve
  EXPECT_FALSE(active(0));
  // Bad ids are ignored, not clamped to the nearest hero, so the count stays at the five in slots
  // 0 to 4.
  for (int bad : {-1, kHeroes, INT_MAX, INT_MIN}) {
    run(cmd(cmdAddHero, {num(bad)}));
    EXPECT_EQ(partyherocount(partyslots - 1), 5) << bad;
  }
}

TEST_F(HeroStatCommands, NoHeroJoinsBeyondSlot37) {
  // Slots 38 to 40 stay empty, yet a hero who is added does not take them.
  for (int slot = 0; slot <= 37; ++slot) put(slot, 1);
  run(cmd(cmdAddHero, {num(0)}));
  for (int slot = 38; slot < partyslots; ++slot) EXPECT_EQ(party[static_cast<size_t>(slot)].hero, 0) << slot;
  EXPECT_EQ(partyslotofheroid(0, 0, partyslots - 1, 1), -1);
}

TEST_F(HeroStatCommands, DeletingHeroes) {
  // The only hero stays.
  put(5, 1, 7);
  // Deleting him would leave the party without a hero, so the command does nothing.
  run(cmd(cmdDeleteHero, {num(1)}));
  EXPECT_EQ(hero(5), 1);

  // The last active hero leaves: the first reserve hero found comes in; the
  // emptied slot keeps its other data.
  put(1, 2, 8);
  put(9, 0, 9);
  // Slot 1 held the only active hero. Hero 1 moves from slot 5 to slot 0 with his mark 7, ahead of
  // the hero in slot 9, and the tags of both heroes change accordingly.
  run(cmd(cmdDeleteHero, {num(2)}));
  EXPECT_EQ(party[1].hero, 0);
  EXPECT_EQ(hero(0), 1);
  EXPECT_EQ(mark(0), 7);
  EXPECT_EQ(party[5].hero, 0);
  // Only the hero number is cleared on deletion, so the old mark is still readable in a slot that
  // counts as empty.
  EXPECT_EQ(mark(1), 8);
  EXPECT_TRUE(active(1));
  EXPECT_FALSE(active(2));

  // The first copy goes; ids are clamped to the hero definitions.
  put(4, 0, 10);
  run(cmd(cmdDeleteHero, {num(0)}));
  EXPECT_EQ(party[4].hero, 0);
  EXPECT_EQ(hero(9), 0);
  const Party before = party;
  run({cmd(cmdDeleteHero, {num(INT_MAX)}), cmd(cmdDeleteHero, {num(60)})});  // hero 59: absent
  EXPECT_EQ(party, before);
  // INT_MIN clamps to hero 0, whose remaining copy goes. Hero 1 in slot 0 keeps the party from
  // being empty.
  run(cmd(cmdDeleteHero, {num(INT_MIN)}));  // hero 0
  EXPECT_EQ(party[9].hero, 0);
}

TEST_F(HeroStatCommands, SwappingHeroesOutAndIn) {
  put(0, 1, 1);
  put(2, 1, 2);  // a second copy of hero 1
  put(30, 2, 3);
  put(35, 2, 4);
  // Out: the copy nearest slot 0 goes to the empty slot nearest 40.
  run(cmd(cmdSwapOutHero, {num(1)}));
  EXPECT_EQ(hero(40), 1);
  EXPECT_EQ(mark(40), 1);
  EXPECT_EQ(hero(2), 1);
  // In: the copy nearest slot 40 comes to the first empty active slot.
  run(cmd(cmdSwapInHero, {num(2)}));
  EXPECT_EQ(hero(0), 2);
  EXPECT_EQ(mark(0), 4);
  EXPECT_EQ(hero(30), 2);
  EXPECT_TRUE(active(2));
  // Swapping out the last active hero brings the first hero found back in.
  run({cmd(cmdSwapOutHero, {num(2)}), cmd(cmdSwapOutHero, {num(1)})});
  EXPECT_EQ(partyherocount(activeslots - 1), 1);
  EXPECT_GE(partyslotofhero(-1, 0, activeslots - 1, 1), 0);
  const Party before = party;
  // Hero 3 is in no slot and the other ids do not exist, so neither direction changes anything.
  for (int bad : {3, -1, INT_MAX, INT_MIN}) run({cmd(cmdSwapInHero, {num(bad)}), cmd(cmdSwapOutHero, {num(bad)})});
  EXPECT_EQ(party, before);
}

TEST_F(HeroStatCommands, SwapsNeedAnEmptySlot) {
  for (int slot = 0; slot < activeslots; ++slot) put(slot, 0, slot);
  put(20, 1, 20);
  // All active slots are taken, so hero 1 has nowhere to go and stays in slot 20.
  run(cmd(cmdSwapInHero, {num(1)}));
  EXPECT_EQ(hero(20), 1);
  // Fills the whole reserve, slot 20 included, so that swapping out finds no empty slot either.
  for (int slot = activeslots; slot < partyslots; ++slot) put(slot, 2, slot);
  run(cmd(cmdSwapOutHero, {num(0)}));
  EXPECT_EQ(hero(0), 0);
  EXPECT_EQ(mark(0), 0);
}

TEST_F(HeroStatCommands, SwappingByPosition) {
  put(0, 0, 1);
  put(40, 3, 2);
  setslotlocked(40, true);
  run(cmd(cmdSwapByPosition, {num(INT_MIN), num(INT_MAX)}));  // slots 0 and 40
  EXPECT_EQ(hero(0), 3);
  EXPECT_EQ(hero(40), 0);
  // The lock belongs to the hero, not the place: set on slot 40, it arrives in slot 0 with him.
  EXPECT_TRUE(slotlocked(0));
  EXPECT_TRUE(active(3));
  const Party before = party;
  // 41 clamps to 40 and -5 to 0, so both swaps are of a slot with itself and must leave hero and
  // lock alone.
  run({cmd(cmdSwapByPosition, {num(40), num(41)}), cmd(cmdSwapByPosition, {num(0), num(-5)})});
  EXPECT_EQ(party, before);
  EXPECT_TRUE(slotlocked(0));
}

TEST_F(HeroStatCommands, PicturesAndPalettesAreClamped) {
  put(1, 0);
  put(6, 1);
  // Each row gives the arguments, then the side and word they reach and the value expected there.
  // Pictures run from 0 to a last one that differs between battle (side 0) and walking (side 1);
  // palettes run from -1 to 32767.
  const struct {
    int id, slot, value, side;
    int wside, wword, want;
  } cases[] = {
      {cmdSetHeroPicture, 1, 7, 0, 0, statPicture, 7},
      {cmdSetHeroPicture, 1, 999, 0, 0, statPicture, kLastBattlePicture},
      {cmdSetHeroPicture, 1, 999, 1, 1, statPicture, kLastWalkPicture},
      {cmdSetHeroPicture, 1, INT_MAX, INT_MAX, 1, statPicture, kLastWalkPicture},
      {cmdSetHeroPicture, 6, INT_MIN, INT_MIN, 0, statPicture, 0},
      {cmdSetHeroPalette, 1, 32768, 0, 0, statPalette, 32767},
      {cmdSetHeroPalette, 6, -5, 1, 1, statPalette, -1},
      {cmdSetHeroPalette, 6, INT_MIN, 9, 1, statPalette, -1},
      {cmdSetHeroPalette, 6, 12, -3, 0, statPalette, 12},
  };
  for (const auto& c : cases) {
    run({cmd(c.id, {num(c.slot), num(c.value), num(c.side)}),
         setvar(gvar(0), cmd(c.id == cmdSetHeroPicture ? cmdGetHeroPicture : cmdGetHeroPalette,
                             {num(c.slot), num(c.side)}))});
    EXPECT_EQ(stat(c.slot, c.wside, c.wword), c.want) << getcommandname(c.id) << " " << c.value << " " << c.side;
    EXPECT_EQ(g(0), c.want) << getcommandname(c.id) << " " << c.value << " " << c.side;
  }
  // Slots outside the party change nothing; reads clamp them.
  const Party before = party;
  // Here a write to a slot outside the party is dropped, whereas cmdSetHeroStat clamps it. Reads
  // still clamp, so INT_MIN reaches slot 0, side 0 and INT_MAX slot 40, side 1.
  run({cmd(cmdSetHeroPicture, {num(41), num(3), num(0)}), cmd(cmdSetHeroPalette, {num(-1), num(3), num(0)}),
       setvar(gvar(0), cmd(cmdGetHeroPicture, {num(INT_MIN), num(INT_MIN)})),
       setvar(gvar(1), cmd(cmdGetHeroPalette, {num(INT_MAX), num(INT_MAX)}))});
  EXPECT_EQ(party, before);
  EXPECT_EQ(g(0), stat(0, 0, statPicture));
  EXPECT_EQ(g(1), stat(40, 1, statPalette));
}

TEST_F(HeroStatCommands, APictureLimitBelowZeroGivesPictureZero) {
  put(0, 0);
  usescripts({mainscript({cmd(cmdSetHeroPicture, {num(0), num(5), num(1)})})}, [](GameBuilder& game) {
    addpartygame(game);
    // The limit for walking pictures is now below the lowest picture. The lower bound of 0 has to
    // win, or picture -3 would be stored.
    setgeneralword(game, genMaxNPCPic, -3);
  });
  runscript(1);
  EXPECT_EQ(stat(0, 1, statPicture), 0);
}

TEST_F(HeroStatCommands, PicturesAndPalettesBackToTheDefinition) {
  put(2, 1);
  put(12, 3);
  for (int slot : {2, 12})
    for (int side : {0, 1}) {
      // Marks the picture and palette on both sides, so a reset that touches the wrong side or
      // word shows up as a missing -7.
      party[static_cast<size_t>(slot)].stats[static_cast<size_t>(side)][statPicture] = -7;
      party[static_cast<size_t>(slot)].stats[static_cast<size_t>(side)][statPalette] = -7;
    }
  run({cmd(cmdResetHeroPicture, {num(2), num(1)}), cmd(cmdResetHeroPalette, {num(2), num(0)}),
       cmd(cmdResetHeroPicture, {num(12), num(0)}), cmd(cmdResetHeroPalette, {num(12), num(1)})});
  EXPECT_EQ(stat(2, 1, statPicture), walkpicture(1));
  EXPECT_EQ(stat(2, 0, statPicture), -7);
  EXPECT_EQ(stat(2, 0, statPalette), battlepalette(1));
  EXPECT_EQ(stat(2, 1, statPalette), -7);
  EXPECT_EQ(stat(12, 0, statPicture), battlepicture(3));
  EXPECT_EQ(stat(12, 1, statPalette), walkpalette(3));
  EXPECT_FALSE(logged("Scripterr"));
}

TEST_F(HeroStatCommands, ResettingReportsBadArguments) {
  put(2, 1);
  const Party before = party;
  for (int id : {cmdResetHeroPicture, cmdResetHeroPalette}) {
    // Sides are reported here, not clamped to 0 or 1 as they are when a picture is set.
    for (int side : {2, -1, INT_MAX, INT_MIN}) {
      run(cmd(id, {num(2), num(side)}));
      EXPECT_TRUE(logged(err4(id, "in or out of battle", side))) << id << " " << side;
    }
    for (int slot : {41, -1, INT_MIN}) {
      run(cmd(id, {num(slot), num(0)}));
      EXPECT_TRUE(logged(err4(id, "hero party slot", slot))) << id << " " << slot;
    }
    // An empty slot does nothing, and its side is not looked at.
    run(cmd(id, {num(3), num(7)}));
    EXPECT_FALSE(logged(err4(id, "in or out of battle", 7)));
  }
  // The message is written out once in full, since err4() takes the command name from
  // getcommandname() and would follow any change in it.
  EXPECT_TRUE(logged("Scripterr(4): cmd449: invalid in or out of battle 2"));
  EXPECT_EQ(party, before);
}

}  // namespace
