// NPC definitions and placements: lumps "n" and "l" of a map.
#include "gamedata/npcs.h"

#include <vector>

#include "builder_maps.h"
#include "gamedata_fixture.h"

namespace {

class NpcsTest : public GameDataTest {};

// Field f holds base + f, so a shifted or swapped field shows. With 15 fields, numbered(1) gives
// the first, pic, 1 and the last, vehicle, 15.
NpcDefinition numbered(int base) {
  NpcDefinition d;
  for (int f = 0; f < kNpcDefFields; ++f) setnpcdatafield(d, f, base + f);
  return d;
}

TEST_F(NpcsTest, DefinitionsRoundTripFieldByField) {
  std::vector<NpcDefinition> stored(kNpcDefCount);
  stored[0] = numbered(1);
  stored[7] = numbered(-40);
  stored[7].speed = 3;  // held as 10 in memory
  stored[99] = numbered(1000);
  // 10 is also the value a stored 3 gets on loading, so records 7 and 99 are alike in speed once
  // loaded, and saving cannot tell which number was in the lump.
  stored[99].speed = 10;
  setnpcdefs(game, 4, stored);
  open();

  std::vector<NpcDefinition> defs(kNpcDefCount);
  loadnpcdefs(path(maplumpname(game, 4, 'n')), defs);
  for (int f = 0; f < kNpcDefFields; ++f) {
    EXPECT_EQ(getnpcdatafield(defs[0], f), 1 + f) << "field " << f;
    // Field 3 is the speed, which loading changes from 3 to 10 in record 7. Record 0 has speed 4
    // and comes through unchanged.
    if (f != 3) {
      EXPECT_EQ(getnpcdatafield(defs[7], f), -40 + f) << "field " << f;
    }
  }
  EXPECT_EQ(defs[0].pic, 1);
  EXPECT_EQ(defs[0].vehicle, 15);
  EXPECT_EQ(defs[7].speed, 10);
  EXPECT_EQ(defs[99].speed, 10);
  EXPECT_EQ(defs[50], NpcDefinition{});

  // Written back, both speeds become 3; everything else is as the builder wrote.
  savenpcdefs(path("copy.n"), defs);
  stored[99].speed = 3;
  setnpcdefs(game, 4, stored);
  Bytes expected = game.lump(maplumpname(game, 4, 'n'));
  Bytes written = filebytes("copy.n");
  ASSERT_EQ(written.size(), expected.size());
  // The seven header bytes are left out, so the comparison is of the field words.
  EXPECT_TRUE(std::equal(written.begin() + 7, written.end(), expected.begin() + 7));
}

TEST_F(NpcsTest, MissingDefinitionLumpReadsZeros) {
  open();
  // The definitions start out non-zero, so zeros afterwards prove that they were overwritten and
  // not just left alone.
  std::vector<NpcDefinition> defs(kNpcDefCount, numbered(5));
  loadnpcdefs(path("nothere.n00"), defs);
  EXPECT_EQ(defs[0], NpcDefinition{});
  EXPECT_EQ(defs[99], NpcDefinition{});
}

TEST_F(NpcsTest, FieldNumbersOutOfRangeAreLoggedAndIgnored) {
  struct Case {
    int field;
    const char* readmsg;
    const char* writemsg;
  };
  // Fields run from 0 to 14, so 15 and -1 are the nearest numbers outside on either side.
  const Case cases[] = {
      {15, "Attempt to read NPC data out-of-range. offset=15",
       "Attempt to write NPC data out-of-range. offset=15 value=9"},
      {-1, "Attempt to read NPC data out-of-range. offset=-1",
       "Attempt to write NPC data out-of-range. offset=-1 value=9"},
  };
  for (const Case& c : cases) {
    NpcDefinition d = numbered(1);
    EXPECT_EQ(getnpcdatafield(d, c.field), 0);
    // takelog() empties the log, so each check sees just the message of the call before it.
    EXPECT_TRUE(has(takelog(), c.readmsg)) << c.field;
    setnpcdatafield(d, c.field, 9);
    EXPECT_TRUE(has(takelog(), c.writemsg)) << c.field;
    EXPECT_EQ(read_npc_int(d, c.field), 0);
    EXPECT_TRUE(has(takelog(), "read_npc_int: " + std::to_string(c.field) +
                                   " is an invalid integer offset"));
    write_npc_int(d, c.field, 9);
    EXPECT_TRUE(has(takelog(), "write_npc_int: " + std::to_string(c.field) +
                                   " is an invalid integer offset"));
    EXPECT_EQ(d, numbered(1));
  }
}

TEST_F(NpcsTest, ClearGivesZeroFieldsAndDefaultPalette) {
  std::vector<NpcDefinition> defs(kNpcDefCount, numbered(3));
  clearnpcdefs(defs);
  NpcDefinition cleared;
  // Clearing differs here from loading a missing lump, which gives NpcDefinition{}: the palette
  // becomes -1, not 0.
  cleared.pal = -1;
  EXPECT_EQ(defs[0], cleared);
  EXPECT_EQ(defs[99], cleared);
}

TEST_F(NpcsTest, PlacementsLoadAsPixelsAndKeepScriptValues) {
  // Slot 0 is stored as tile (4, 7): row 6, as the stored y is the row + 1.
  setnpcplacements(game, 12, {{0, 4, 6, 3, 2, 1}, {299, 0, 0, -5, 3, 9}});
  open();
  std::vector<NpcInstance> npcs(kNpcSlotCount + 1);
  npcs[0].extra = {11, 12, 13};
  // Loading has to stop a walk in progress: xgo and ygo go back to 0, while extra survives.
  npcs[0].xgo = 20;
  npcs[299].ygo = -20;
  loadnpcinstances(path(maplumpname(game, 12, 'l')), npcs);

  EXPECT_EQ(npcs[0].x, 80);
  EXPECT_EQ(npcs[0].y, 120);
  EXPECT_EQ(npcs[0].id, 3);
  EXPECT_EQ(npcs[0].dir, 2);
  EXPECT_EQ(npcs[0].wtog, 1);
  EXPECT_EQ(npcs[0].xgo, 0);
  EXPECT_EQ(npcs[0].extra, (std::array<int, 3>{11, 12, 13}));
  EXPECT_EQ(npcs[299].id, -5);  // placed, hidden
  EXPECT_EQ(npcs[299].ygo, 0);
  EXPECT_EQ(npcs[299].wtog, 9);
  EXPECT_EQ(npcs[1].id, 0);
  EXPECT_EQ(takelog(), "");

  // Written back: the same columns (entry 300 is never written).
  savenpcinstances(path("copy.l"), npcs);
  Bytes written = filebytes("copy.l");
  Bytes expected = game.lump(maplumpname(game, 12, 'l'));
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(std::equal(written.begin() + 7, written.end(), expected.begin() + 7));
}

TEST_F(NpcsTest, PlacementsWithImpossibleIdsOrFacingsAreMadeSafe) {
  struct Case {
    int id, dir;
    int wantid, wantdir;
    bool logged;
  };
  // Ids from -100 to 100 are kept and others become 0. A facing outside 0 to 3 keeps its low two
  // bits: 4 gives 0, 7 gives 3 and -1 gives 3. Either repair is logged, and the other value stays
  // as it was.
  const Case cases[] = {
      {100, 3, 100, 3, false},  {-100, 0, -100, 0, false}, {101, 0, 0, 0, true},
      {-101, 1, 0, 1, true},    {32767, 2, 0, 2, true},    {1, 4, 1, 0, true},
      {1, 7, 1, 3, true},       {1, -1, 1, 3, true},
  };
  std::vector<NpcPlacement> placed;
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    placed.push_back({i, 1, 1, cases[i].id, cases[i].dir, 0});
  setnpcplacements(game, 0, placed);
  open();
  std::vector<NpcInstance> npcs(kNpcSlotCount);
  loadnpcinstances(path(maplumpname(game, 0, 'l')), npcs);
  std::string log = takelog();
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    EXPECT_EQ(npcs[i].id, cases[i].wantid) << "case " << i;
    EXPECT_EQ(npcs[i].dir, cases[i].wantdir) << "case " << i;
    EXPECT_EQ(has(log, "npc " + std::to_string(i) + " has bad"), cases[i].logged) << "case " << i;
  }
}

}  // namespace

namespace {

TEST_F(NpcsTest, SavedPlacementsRoundHalvesToEven) {
  open();
  struct Case {
    int x, y;
    int storedx, storedy;
  };
  // The 1 is added to the row before rounding. For y = 10 that is 0.5 + 1 = 1.5, stored as 2;
  // rounding first would give 0 + 1 = 1. Likewise y = 30 gives 2.5 and 2, and y = -30 gives -0.5
  // and 0. For x, 30 / 20 = 1.5 and 50 / 20 = 2.5 both give 2.
  const Case cases[] = {
      {80, 120, 4, 7}, {30, 10, 2, 2}, {50, 30, 2, 2}, {70, -30, 4, 0}, {-10, 0, 0, 1},
  };
  std::vector<NpcInstance> npcs(kNpcSlotCount);
  for (size_t i = 0; i < std::size(cases); ++i) {
    npcs[i].x = cases[i].x;
    npcs[i].y = cases[i].y;
  }
  savenpcinstances(path("round.l"), npcs);
  Bytes b = filebytes("round.l");
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(getword(Bytes(b.begin() + 7, b.end()), i), cases[i].storedx) << "x " << cases[i].x;
    // The lump is stored by column: 300 words of x come first, so the y of slot i is word 300 + i.
    EXPECT_EQ(getword(Bytes(b.begin() + 7, b.end()), 300 + i), cases[i].storedy)
        << "y " << cases[i].y;
  }
}

}  // namespace
