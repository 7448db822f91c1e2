// Hero definitions: the ".dt0" records.
#include "gamedata/heroes.h"

#include "builder_heroes.h"
#include "gamedata_fixture.h"

namespace {

class HeroesTest : public GameDataTest {};

// Every field a value of its own, so a field read from the wrong word shows.
HeroDef samplehero(int seed) {
  HeroDef h;
  h.name = "Hero" + std::to_string(seed);
  h.battle_pic = seed + 1;
  h.battle_pal = seed + 2;
  h.walk_pic = seed + 3;
  h.walk_pal = -1;
  h.portrait = seed + 5;
  h.portrait_pal = seed + 6;
  h.start_level = -1;
  h.weapon = seed + 8;
  for (int i = 0; i < kHeroStatCount; ++i) {
    h.lev0[i] = seed + 10 + i;
    h.lev99[i] = seed * 100 + 500 + i;
  }
  for (int l = 0; l < kHeroSpellLists; ++l)
    for (int e = 0; e < kHeroSpellsPerList; ++e) h.spells[l][e] = {l * 24 + e + 1, e % 3};
  h.bits = {0x0101, 0x0100, -32768};
  h.list_names = {"Magic", "", "Techniques", "L4"};
  h.list_types = {0, 1, 2, 0};
  h.tags = {1001, 1002, -3, 4};
  h.max_name_len = 7;
  h.extra = {-1, 2, -3, 4};
  return h;
}

TEST_F(HeroesTest, RecordsRoundTripAtTheirWords) {
  gen[genMaxHero] = 2;
  setherorecord(game, 0, samplehero(0));
  setherorecord(game, 2, samplehero(2));
  open();
  for (int id : {0, 2}) {
    HeroDef h;
    loadherodef(h, id);
    EXPECT_EQ(h, samplehero(id)) << "hero " << id;
  }
  HeroDef spells;
  loadherodef(spells, 2);
  EXPECT_EQ(spells.spells[3][23], (HeroSpell{96, 2}));  // words 236 and 237

  // The writer lays the same words down; words 301..317 are left alone.
  gameprefix = folder + "copy";
  for (int id : {0, 2}) saveherodef(samplehero(id), id);
  Bytes written = filebytes("copy.dt0");
  Bytes built = game.lump(game.lumpname(".dt0"));
  ASSERT_EQ(written.size(), 2 * 636u + 602u);
  for (int id : {0, 2})
    EXPECT_TRUE(std::equal(built.begin() + id * 636, built.begin() + id * 636 + 602,
                           written.begin() + id * 636))
        << "hero " << id;
}

TEST_F(HeroesTest, IdsOutsideTheHeroesChangeNothing) {
  gen[genMaxHero] = 1;
  setherorecord(game, 1, samplehero(1));
  setherorecord(game, 2, samplehero(2));
  open();
  struct Case {
    int id;
    bool loads;
  };
  for (Case c : {Case{1, true}, Case{2, false}, Case{-1, false}}) {
    HeroDef h = samplehero(9);
    loadherodef(h, c.id);
    EXPECT_EQ(h, c.loads ? samplehero(c.id) : samplehero(9)) << c.id;
    EXPECT_EQ(has(takelog(), "DeSerHeroDef: fail on record:" + std::to_string(c.id)), !c.loads);
  }
  // Neither may the writer grow the lump or write through a negative id.
  Bytes before = filebytes(game.lumpname(".dt0"));
  EXPECT_FALSE(writeherodef(path(game.lumpname(".dt0")), samplehero(5), 2));
  EXPECT_FALSE(writeherodef(path(game.lumpname(".dt0")), samplehero(5), -1));
  EXPECT_EQ(filebytes(game.lumpname(".dt0")), before);
}

TEST_F(HeroesTest, ShortAndMissingLumpsAndLongNames) {
  gen[genMaxHero] = 5;
  HeroDef lying = samplehero(0);
  lying.name = "ABCDEFGHIJKLMNOP";
  setherorecord(game, 0, lying, 20);  // count says 20, at most 16 are stored
  open();
  HeroDef h;
  loadherodef(h, 0);
  EXPECT_EQ(h.name, "ABCDEFGHIJKLMNOP");

  HeroDef past = samplehero(3);
  loadherodef(past, 4);  // beyond the end of the lump: zeros, empty texts
  EXPECT_EQ(past, HeroDef{});

  gameprefix = folder + "absent";
  HeroDef kept = samplehero(3);
  loadherodef(kept, 0);
  EXPECT_EQ(kept, samplehero(3));
  EXPECT_EQ(takelog(), "");
}

TEST_F(HeroesTest, NameLimitZeroMeansSixteen) {
  HeroDef h;
  EXPECT_EQ(heronamelimit(h), 16);
  h.max_name_len = 5;
  EXPECT_EQ(heronamelimit(h), 5);
}

}  // namespace
