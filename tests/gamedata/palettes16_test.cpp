// 16-colour palettes (".pal") in the current and the old form.
#include "gamedata/palettes16.h"

#include <vector>

#include "base/binfile.h"
#include "builder_palettes.h"
#include "builder_records.h"
#include "gamedata_fixture.h"
#include "graphics/fatalerror.h"

namespace {

class Palettes16Test : public GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    // The answer function is global, so it is saved here and put back in TearDown for the other
    // tests.
    savedanswer = fatalerroranswer;
    fatalerroranswer = [] { return 0; };  // the user carries on
  }
  void TearDown() override {
    fatalerroranswer = savedanswer;
    GameDataTest::TearDown();
  }
  int (*savedanswer)() = nullptr;
};

Pal16 colours(int base) {
  Pal16 p;
  for (int i = 0; i < 16; ++i) p[i] = static_cast<uint8_t>(base + i);
  return p;
}

// The 8 words a palette is held as: colour 2i low, 2i + 1 high.
std::vector<int> aswords(const Pal16& p) {
  std::vector<int> w(8);
  // Words are signed, so a high colour of 128 or more makes the word negative: colours 200 and 201
  // give 201 * 256 + 200 = 51656, held as -13880.
  for (int i = 0; i < 8; ++i) w[i] = signextend16(p[2 * i] | (p[2 * i + 1] << 8));
  return w;
}

std::vector<int> slot(const std::vector<int>& table, int s) {
  return std::vector<int>(table.begin() + 8 * s, table.begin() + 8 * s + 8);
}

TEST_F(Palettes16Test, CurrentFormByNumberAndDefault) {
  setpal16lump(game, {colours(0), colours(16), colours(200), colours(48)});  // last = 3
  // For type 4, records 0 to 3 have the default palettes 0, 0, 1 and 9. Record 2 thus leads to
  // palette 1, while record 3 names one past the last, 3.
  setdefpallump(game, 4, {0, 0, 1, 9});
  open();
  // A 16-byte header and 16 bytes a palette put palette 3 at 16 + 3 * 16 = 64.
  EXPECT_EQ(filebytes(game.lumpname(".pal"))[64], 48);  // palette 3 at byte 64

  struct Case {
    int p, type, record;
    std::vector<int> want;
  };
  const std::vector<int> zero(8, 0);
  // Palette -1 asks for the default of the given type and record; -2 does not, and gives zeros
  // even where a default exists.
  const Case cases[] = {
      {3, -1, 0, aswords(colours(48))},
      {2, -1, 0, aswords(colours(200))},  // bytes above 127 stay bytes
      {4, -1, 0, zero},                   // past the last palette
      {-1, 4, 2, aswords(colours(16))},   // the sprite's default: palette 1
      {-1, 4, 3, zero},                   // its default 9 does not exist
      {-1, 5, 2, zero},                   // no defaults for the type
      {-2, 4, 2, zero},
  };
  for (const Case& c : cases) {
    // The middle one of three slots is loaded, so a write too far on either side would change the
    // sevens around it.
    std::vector<int> table(24, 7);
    loadpal16(table, 1, c.p, c.type, c.record);
    EXPECT_EQ(slot(table, 1), c.want) << "palette " << c.p << " type " << c.type;
    EXPECT_EQ(slot(table, 0), std::vector<int>(8, 7));
    EXPECT_EQ(slot(table, 2), std::vector<int>(8, 7));
  }
}

TEST_F(Palettes16Test, OldFormHoldsAHundredPalettes) {
  std::vector<Pal16> pals(100);
  for (int i = 0; i < 100; ++i) pals[i] = colours(i);
  setoldpal16lump(game, pals);
  open();
  struct Case {
    int p;
    std::vector<int> want;
  };
  // Palette 99 is the last of the old form. Both 100 and a default that cannot be found blank the
  // slot and do not leave the old sevens there.
  for (const Case& c : {Case{5, aswords(colours(5))}, Case{99, aswords(colours(99))},
                        Case{100, std::vector<int>(8, 0)}, Case{-1, std::vector<int>(8, 0)}}) {
    std::vector<int> table(8, 7);
    loadpal16(table, 0, c.p, -1, 0);
    EXPECT_EQ(table, c.want) << c.p;
  }
}

TEST_F(Palettes16Test, SlotsOutsideTheTableAreRefused) {
  setpal16lump(game, {colours(0)});
  open();
  // Twelve words are one slot and half of the next. Slot 1 begins inside the table but would run
  // to word 15, so it must be refused whole, with no part written.
  std::vector<int> table(12, 7);
  loadpal16(table, 1, 0, -1, 0);
  loadpal16(table, -1, 0, -1, 0);
  EXPECT_EQ(table, std::vector<int>(12, 7));
  EXPECT_TRUE(has(takelog(), "loadpal16: bad palette slot 1"));
  EXPECT_FALSE(savepal16(table, 1, 0));
}

TEST_F(Palettes16Test, SavingGrowsTheCurrentForm) {
  setpal16lump(game, {colours(0), colours(16)});
  open();
  std::vector<int> table = aswords(colours(100));
  table.insert(table.end(), 8, 0);
  // The lump ends at palette 1, so storing palette 4 has to add palettes 2 and 3 as zeros.
  // Comparing whole lumps checks the header as well.
  ASSERT_TRUE(savepal16(table, 0, 4));

  GameBuilder want;
  setpal16lump(want, {colours(0), colours(16), Pal16{}, Pal16{}, colours(100)});
  EXPECT_EQ(filebytes(game.lumpname(".pal")), want.lump(want.lumpname(".pal")));

  ASSERT_TRUE(savepal16(table, 0, 1));  // within the lump: only that palette
  setpal16lump(want, {colours(0), colours(100), Pal16{}, Pal16{}, colours(100)});
  EXPECT_EQ(filebytes(game.lumpname(".pal")), want.lump(want.lumpname(".pal")));
}

TEST_F(Palettes16Test, SavingRefusesTheOldForm) {
  setoldpal16lump(game, {colours(0), colours(16)});
  open();
  Bytes before = filebytes(game.lumpname(".pal"));
  std::vector<int> table(8, 1);
  // Besides returning false, the save must leave the lump byte for byte as it was, which the
  // comparison with before shows.
  EXPECT_FALSE(savepal16(table, 0, 1));
  EXPECT_EQ(filebytes(game.lumpname(".pal")), before);
  EXPECT_TRUE(has(takelog(), "16-color palette file may be corrupt"));
}

}  // namespace
