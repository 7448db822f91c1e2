// Default palettes per sprite type: the lumps and the guesses made for a
// game without them.
#include "gamedata/defaultpalettes.h"
#include "graphics/pages.h"

#include <cstring>
#include <vector>

#include "builder_heroes.h"
#include "builder_maps.h"
#include "builder_palettes.h"
#include "builder_records.h"
#include "gamedata_fixture.h"

namespace {

// Checks the palette a sprite falls back on, and the writing of master palettes. Default palettes
// come from one lump per sprite type; when a type has no lump, loading guesses from the heroes,
// enemies, items, attacks or NPCs that use each picture. The later tests store a palette in
// "palettes.bin" and write the ".mas" lump, comparing exact bytes. Output arrays start with odd
// values such as -3, so an entry left unwritten shows up.
class DefaultPalettesTest : public GameDataTest {};

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one character after each match, so overlapping matches count too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(DefaultPalettesTest, ReadingOneDefault) {
  setdefpallump(game, 4, {3, -1, 12, 0, 0});  // 10 bytes
  open();
  // A stored -1 and a type without a lump both give -1, while a record past the end gives 0, so
  // the result alone does not tell the first two apart.
  EXPECT_EQ(readdefpal(4, 2), 12);
  EXPECT_EQ(readdefpal(4, 1), -1);
  EXPECT_EQ(readdefpal(4, 7), 0);   // past the end of the lump
  EXPECT_EQ(readdefpal(5, 0), -1);  // no lump for the type
}

TEST_F(DefaultPalettesTest, LoadingAndSavingTheLump) {
  setdefpallump(game, 1, {7, 8, 9, 10});
  open();
  std::vector<int> pals(6, -5);
  // The last argument is the last record, not a count: 5 fills six entries, and the two the lump
  // does not hold become 0.
  loaddefaultpals(1, pals, 5);
  EXPECT_EQ(pals, (std::vector<int>{7, 8, 9, 10, 0, 0}));

  std::vector<int> two = {70, -80};
  // Records 0 and 1 are written over the first four bytes, so the lump keeps its eight bytes and
  // its values 9 and 10.
  savedefaultpals(1, two, 1);
  loaddefaultpals(1, pals, 5);
  EXPECT_EQ(pals, (std::vector<int>{70, -80, 9, 10, 0, 0}));  // the tail is kept
  EXPECT_EQ(filebytes("defpal1.bin").size(), 8u);

  std::vector<int> small(2, 0);
  loaddefaultpals(1, small, 10);  // never past the array
  EXPECT_EQ(small, two);
}

TEST_F(DefaultPalettesTest, GuessesFromHeroesEnemiesItemsAndAttacks) {
  gen[genMaxHero] = 2;
  gen[genMaxEnemy] = 2;
  gen[genMaxItem] = 2;
  gen[genMaxAttack] = 1;
  HeroDef h;
  h.battle_pic = 3, h.battle_pal = 5, h.walk_pic = 1, h.walk_pal = 11;
  setherorecord(game, 0, h);
  // Heroes 0 and 1 share battle picture 3 with palettes 5 and 9, which shows who wins a conflict.
  h.battle_pal = 9, h.walk_pal = 12;
  setherorecord(game, 1, h);
  h.battle_pic = 40, h.battle_pal = 1;  // beyond the records asked for
  setherorecord(game, 2, h);
  // Size 0 is looked up by type 1 and size 1 by type 2. Picture 2 is used by all three enemies, so
  // mixing up the sizes would give a wrong palette.
  const int enemies[3][3] = {{2, 4, 0}, {2, 6, 0}, {2, 8, 1}};  // picture, palette, size
  for (int e = 0; e < 3; ++e) {
    setenemyword(game, e, 53, enemies[e][0]);
    setenemyword(game, e, 54, enemies[e][1]);
    setenemyword(game, e, 55, enemies[e][2]);
  }
  // Item 0 has picture 1 as well but sits in slot 2. If it counted, type 5 would give 5 instead of
  // 6 for that picture.
  const int items[3][3] = {{2, 1, 5}, {1, 1, 6}, {1, 2, 7}};  // slot, picture, palette
  for (int i = 0; i < 3; ++i) {
    setitemword(game, i, 49, items[i][0]);
    setitemword(game, i, 52, items[i][1]);
    setitemword(game, i, 53, items[i][2]);
  }
  // Word 0 is the picture and word 1 the palette; both attacks use picture 2 and the first one's
  // 30 is kept.
  setattackword(game, 0, 0, 2);
  setattackword(game, 0, 1, 30);
  setattackword(game, 1, 0, 2);
  setattackword(game, 1, 1, 31);
  open();

  struct Case {
    int type;
    std::vector<int> want;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 9, 0}},  // the later hero wins
      {1, {0, 0, 4, 0, 0}},  // the first small enemy wins
      {2, {0, 0, 8, 0, 0}},
      {3, {0, 0, 0, 0, 0}},
      {5, {0, 6, 7, 0, 0}},  // weapons only
      {6, {0, 0, 30, 0, 0}},
      {9, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int> pals(5, -3);
    guessdefaultpals(c.type, pals, 4);
    EXPECT_EQ(pals, c.want) << "type " << c.type;
  }
  EXPECT_TRUE(has(takelog(), "Unknown sprite type: 9"));

  // With no lump, loading guesses.
  std::vector<int> pals(5, -3);
  loaddefaultpals(0, pals, 4);
  EXPECT_EQ(pals, (std::vector<int>{0, 0, 0, 9, 0}));
}

TEST_F(DefaultPalettesTest, WalkaboutsFromHeroesThenNpcDefinitions) {
  // Heroes are asked first, then maps in order, and the first palette found stays: picture 1 keeps
  // the hero's 11 over 99, and picture 2 keeps map 1's 21 over 22.
  gen[genMaxHero] = 0;
  gen[genMaxMap] = 2;
  HeroDef h;
  h.walk_pic = 1, h.walk_pal = 11;
  setherorecord(game, 0, h);
  // Map 0 has no NPC lump; maps 1 and 2 both use walkabout 2.
  setnpcdefword(game, 1, 5, 0, 2);
  setnpcdefword(game, 1, 5, 1, 21);
  setnpcdefword(game, 2, 0, 0, 2);
  setnpcdefword(game, 2, 0, 1, 22);
  setnpcdefword(game, 2, 1, 0, 1);  // a hero already gave walkabout 1
  setnpcdefword(game, 2, 1, 1, 99);
  open();
  std::vector<int> pals(8, -3);
  guessdefaultpals(4, pals, 7);
  // Record 0: every NPC definition slot not used has picture 0, palette 0.
  EXPECT_EQ(pals, (std::vector<int>{0, 11, 21, 0, 0, 0, 0, 0}));
  // The missing map is reported once, not once per record.
  EXPECT_EQ(count(takelog(), "npcstat lump 0 is missing"), 1u);
}

}  // namespace

namespace {

// The three channels run differently so that swapped ones show: colour 10 has red 10, green 245
// and blue 5.
Palette rampalette() {
  Palette p;
  for (size_t c = 0; c < p.size(); ++c)
    p[c] = PaletteColor{static_cast<uint8_t>(c / 2), static_cast<uint8_t>(255 - c),
                        static_cast<uint8_t>(c), 0};  // blue, green, red
  return p;
}

TEST_F(DefaultPalettesTest, MasterPalettesStoredInPalettesBin) {
  struct Case {
    int headerbytes, recordbytes, n;
    bool stored;
  };
  const Case cases[] = {
      {4, 768, 1, true}, {16, 800, 2, true}, {4, 500, 1, true}, {4, 0, 1, false},
      {4, -6, 1, false}, {4, 768, -1, false},
  };
  // A record of 800 bytes ends in 32 zeros, and one of 500 cuts the palette off inside colour 166.
  // Record sizes of 0 or less and a negative palette number must change nothing.
  for (const Case& c : cases) {
    game = GameBuilder();
    setpalettesbin(game, c.headerbytes, c.recordbytes);
    open();
    Bytes before = filebytes("palettes.bin");
    EXPECT_EQ(storepalette(rampalette(), c.n), c.stored) << c.recordbytes;
    Bytes after = filebytes("palettes.bin");
    if (!c.stored) {
      EXPECT_EQ(after, before) << c.recordbytes;
      continue;
    }
    // Worked out only for stored cases, since a negative palette number would wrap around in
    // size_t.
    size_t at = static_cast<size_t>(c.headerbytes + c.n * c.recordbytes);
    ASSERT_EQ(after.size(), at + c.recordbytes) << c.recordbytes;
    for (int i = 0; i < c.recordbytes; ++i) {
      int colour = i / 3, part = i % 3;
      // The file order is red, green, blue. Byte 31 is colour 10, part 1, so it must be 255 - 10 =
      // 245.
      int want = i >= 768 ? 0 : part == 0 ? colour : part == 1 ? 255 - colour : colour / 2;
      ASSERT_EQ(after[at + i], want) << "record size " << c.recordbytes << " byte " << i;
    }
  }
  game = GameBuilder();
  open();
  EXPECT_FALSE(storepalette(rampalette(), 0));  // no palettes.bin: nothing made
  EXPECT_TRUE(filebytes("palettes.bin").empty());
}

}  // namespace

namespace {

TEST_F(DefaultPalettesTest, MasLumpFromAMasterPalette) {
  open();
  Palette p{};
  p[0] = PaletteColor{3, 128, 255, 0};  // red 255, green 128, blue 3
  p[255] = PaletteColor{252, 4, 7, 0};
  ASSERT_TRUE(writemaspalette(p));
  Bytes mas = filebytes(game.prefix() + ".mas");
  ASSERT_EQ(mas.size(), 7u + 1536u);
  // The last two header bytes, low byte first, make 0x0600 = 1536, the length of 256 colours with
  // three 16-bit words each.
  EXPECT_EQ(Bytes(mas.begin(), mas.begin() + 7), (Bytes{0xFD, 0x99, 0x99, 0, 0, 0x00, 0x06}));
  // Channels shrink from 0..255 to 0..63 by dividing by 4 and dropping the rest: 255 gives 63, 128
  // gives 32 and 3 gives 0.
  EXPECT_EQ(Bytes(mas.begin() + 7, mas.begin() + 13), (Bytes{63, 0, 32, 0, 0, 0}));
  EXPECT_EQ(Bytes(mas.end() - 6, mas.end()), (Bytes{1, 0, 1, 0, 63, 0}));
}

}  // namespace

namespace {

TEST_F(DefaultPalettesTest, MasLumpFromTheGamesDefaultPalette) {
  gen[genMasterPal] = 1;
  setpalettesbin(game, 4, 768);
  Bytes& bin = game.lump("palettes.bin");
  bin.resize(4 + 2 * 768, 0);
  const uint8_t colour0[3] = {255, 128, 3};  // palette 1, colour 0: red, green, blue
  // Palette 1 starts after the 4-byte header and one whole 768-byte palette; genMasterPal selects
  // it.
  std::copy(std::begin(colour0), std::end(colour0), bin.begin() + 4 + 768);
  open();
  Palette saved = masterpalette;
  ASSERT_TRUE(savemaspalette());
  // Saving must read the game's default palette without replacing the one in use.
  EXPECT_EQ(std::memcmp(&masterpalette, &saved, sizeof saved), 0);
  Bytes mas = filebytes(game.prefix() + ".mas");
  ASSERT_EQ(mas.size(), 7u + 1536u);
  EXPECT_EQ(Bytes(mas.begin() + 7, mas.begin() + 13), (Bytes{63, 0, 32, 0, 0, 0}));
}

}  // namespace
