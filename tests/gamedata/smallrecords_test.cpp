// Vehicles, UI colour sets, tile animation patterns, items and enemies.
#include <filesystem>
#include <vector>

#include "base/files.h"
#include "builder_records.h"
#include "gamedata/enemies.h"
#include "gamedata/items.h"
#include "gamedata/tileanims.h"
#include "gamedata/uicolors.h"
#include "gamedata/vehicles.h"
#include "gamedata_fixture.h"

namespace {

// Checks loading and saving of vehicles, UI colour sets, tile patterns, items and enemies against
// lumps laid out by the builder helpers. A test first puts its records into game, then calls
// open(), and from there works on files in the work folder, comparing them or the loaded values
// with what was built. Several targets are filled with stray values before a load, so that
// leftovers show. Log messages tell apart failures that return the same data.
class SmallRecordsTest : public GameDataTest {};

// The values are mostly different and some are negative, so that swapped fields or a lost sign
// break the comparison.
VehicleDefinition samplevehicle() {
  VehicleDefinition v;
  v.name = "Airship";
  v.speed = 3;
  v.random_battles = -1;
  v.use_button = 5;
  v.menu_button = -1;
  v.riding_tag = 1200;
  v.on_mount = -7;
  v.on_dismount = 8;
  v.override_walls = 1;
  v.blocked_by = 2;
  v.mount_from = 3;
  v.dismount_to = 4;
  v.elevation = 20;
  v.flags = {-1, 0, -1, 0, 0, -1, 0, 0, -1};
  return v;
}

TEST_F(SmallRecordsTest, VehiclesRoundTripByteForByte) {
  setvehiclerecord(game, 2, samplevehicle());
  open();
  VehicleDefinition v;
  loadvehicledef(path(game.lumpname(".veh")), v, 2);
  EXPECT_EQ(v, samplevehicle());

  // With the lump gone, the save has to create it, and the whole-file comparison also covers the
  // space for records 0 and 1 ahead of record 2.
  std::filesystem::remove(path(game.lumpname(".veh")));
  savevehicledef(path(game.lumpname(".veh")), v, 2);
  EXPECT_EQ(filebytes(game.lumpname(".veh")), game.lump(game.lumpname(".veh")));

  // Clearing a vehicle keeps its name: the result equals a default definition with only the name
  // filled in.
  zerovehicledef(v);
  VehicleDefinition named;
  named.name = "Airship";
  EXPECT_EQ(v, named);
}

TEST_F(SmallRecordsTest, VehicleNamesAndIds) {
  VehicleDefinition longname = samplevehicle();
  longname.name = "ABCDEFGHIJKLMNOPQRST";
  setvehiclerecord(game, 0, longname, 20);  // length byte 20: 15 characters are read
  open();
  VehicleDefinition v;
  loadvehicledef(path(game.lumpname(".veh")), v, 0);
  EXPECT_EQ(v.name, "ABCDEFGHIJKLMNO");

  // Record 3 lies past the end of a lump that holds record 0 alone, and the struct comes back with
  // default values. The negative id below is refused instead, and leaves the struct as it was.
  VehicleDefinition past = samplevehicle();
  loadvehicledef(path(game.lumpname(".veh")), past, 3);
  EXPECT_EQ(past, VehicleDefinition{});
  VehicleDefinition kept = samplevehicle();
  loadvehicledef(path(game.lumpname(".veh")), kept, -1);  // would read record 0
  EXPECT_EQ(kept, samplevehicle());
  EXPECT_TRUE(has(takelog(), "invalid vehicle id -1"));
}

TEST_F(SmallRecordsTest, UiColourSets) {
  std::vector<int> set1(kUiColorCount), set2(kUiColorCount);
  for (int i = 0; i < kUiColorCount; ++i) {
    set1[i] = i + 1;
    set2[i] = 200 - i;
  }
  gen[genMaxMasterPal] = 3;
  setbinsizes(game, {0, 0, 0, 0, 0, 0, 0, 126});
  setuicolorset(game, 1, set1);
  setuicolorset(game, 2, std::vector<int>(40, 9));  // a set cut short by the file's end
  open();
  std::vector<int> def(kUiColorCount), got(kUiColorCount);
  defaultuicolors(def);
  EXPECT_EQ(def[1], 144);
  EXPECT_EQ(def[47], 160);
  EXPECT_EQ(def[48], 0);

  struct Case {
    int n;
    std::vector<int> want;
  };
  const std::vector<int> zeros(kUiColorCount, 0);
  // Set 0 was never filled in but lies ahead of set 1 in the lump, so it reads as zeros. A set cut
  // short, one past the end and one out of range all give the complete default set.
  for (const Case& c : {Case{1, set1}, Case{0, zeros}, Case{2, def}, Case{3, def}, Case{4, def},
                        Case{-1, def}}) {
    std::fill(got.begin(), got.end(), -5);
    ReadUIColors(got, c.n);
    EXPECT_EQ(got, c.want) << "set " << c.n;
  }

  // Set 3 is the highest number allowed by genMaxMasterPal and is not yet in the lump, so this
  // save has to extend the file.
  SaveUIColors(set2, 3);
  ReadUIColors(got, 3);
  EXPECT_EQ(got, set2);
  Bytes before = filebytes("uicolors.bin");
  SaveUIColors(set2, 4);
  EXPECT_TRUE(has(takelog(), "SaveUIColors: attempt to save colors out of range 4"));
  EXPECT_EQ(filebytes("uicolors.bin"), before);

  std::filesystem::remove(path("uicolors.bin"));
  ReadUIColors(got, 1);
  EXPECT_EQ(got, def);
}

TEST_F(SmallRecordsTest, BuiltInColourSets) {
  std::vector<int> old(kUiColorCount);
  olddefaultuicolors(old);
  EXPECT_EQ(old[0], 0);
  EXPECT_EQ(old[17], 240);
  EXPECT_EQ(old[18], 18);
  EXPECT_EQ(old[19], 28);
  EXPECT_EQ(old[46], 242);
  EXPECT_EQ(old[47], 252);
  EXPECT_EQ(old[48], 0);

  // The matched set takes the nearest colour of the master palette.
  Palette pal{};
  // The bytes run blue, green, red: B0, 9C, A1 is the colour A19CB0. Entry 9 is therefore 208040,
  // which differs from 228B22 by 2, 11 and 30.
  pal[7] = PaletteColor{0xB0, 0x9C, 0xA1, 0};    // exactly A19CB0
  pal[8] = PaletteColor{255, 255, 255, 0};       // white
  pal[9] = PaletteColor{0x40, 0x80, 0x20, 0};    // near 228B22
  std::vector<int> matched(kUiColorCount, -1);
  matcheduicolors(matched, pal);
  EXPECT_EQ(matched[0], 0);  // black: the first of the many black entries
  EXPECT_EQ(matched[1], 7);
  EXPECT_EQ(matched[4], 8);
  EXPECT_EQ(matched[8], 9);
  EXPECT_EQ(matched[48], 0);
  EXPECT_EQ(matched[62], 0);
}

TEST_F(SmallRecordsTest, TilePatternsRoundTrip) {
  std::array<int, 40> words{};
  // The words run 160, -167, 174 and so on to -433. None fits a signed byte, so a lost sign or a
  // cut to eight bits would show.
  for (int i = 0; i < 40; ++i) words[i] = (i % 2 ? -1 : 1) * (i * 7 + 160);
  settilepatternrecord(game, 3, words);
  open();
  TileAnimRecord got{};
  loadtilepatterns(3, got);
  EXPECT_EQ(got, words);
  std::filesystem::remove(path(game.lumpname(".tap")));
  savetilepatterns(3, got);
  EXPECT_EQ(filebytes(game.lumpname(".tap")), game.lump(game.lumpname(".tap")));

  TileAnimRecord kept{};
  kept.fill(4);
  std::filesystem::remove(path(game.lumpname(".tap")));
  loadtilepatterns(0, kept);  // a missing lump leaves the array
  EXPECT_EQ(kept[0], 4);
}

TEST_F(SmallRecordsTest, ItemsByIdAndShortLumps) {
  gen[genMaxItem] = 2;
  // The words run from -50 to 247 in steps of 3 and never hit 0 or 9, so they cannot be mistaken
  // for the zeros of a failed load or the filler in item.
  for (int w = 0; w < 100; ++w) setitemword(game, 1, w, w * 3 - 50);
  open();
  std::vector<int> item(100, 9);
  loaditemdata(item, 1);
  for (int w = 0; w < 100; ++w) EXPECT_EQ(item[w], w * 3 - 50) << w;

  struct Case {
    int id;
    const char* message;
  };
  // Ids 3 and -1 fail the range check against genMaxItem = 2. Id 2 passes it but has no record in
  // the lump. All three give zeros, so only the message tells them apart.
  for (Case c : {Case{3, "loaditemdata:3 out of range"}, Case{-1, "loaditemdata:-1 out of range"},
                 Case{2, "loaditemdata:2 loadrecord failed"}}) {
    std::fill(item.begin(), item.end(), 9);
    loaditemdata(item, c.id);
    EXPECT_EQ(item, std::vector<int>(100, 0)) << c.id;
    EXPECT_TRUE(has(takelog(), c.message)) << c.id;
  }
  // A lump shorter than one record.
  game.setlump(game.lumpname(".itm"), Bytes(150, 1));
  open();
  // An item takes 100 words, 200 bytes, and the lump has 150. The bytes that are there must not
  // show up as a partly filled item.
  loaditemdata(item, 0);
  EXPECT_EQ(item, std::vector<int>(100, 0));
  EXPECT_TRUE(has(takelog(), "loaditemdata:0 loadrecord failed"));
}

TEST_F(SmallRecordsTest, EnemiesFromTheLumpOrTheWorkingCopy) {
  setenemyword(game, 4, 0, 6);
  setenemyword(game, 4, 159, -159);
  open();
  tempfolder = testfolder(testname() + "_tmp");
  std::vector<int> e(160, 3);
  // The last argument picks the source: 0 reads the game's lump, 1 the working copy in tempfolder.
  loadenemyrecord(e, 4, 0);
  EXPECT_EQ(e[0], 6);
  EXPECT_EQ(e[159], -159);
  e[53] = 77;
  saveenemyrecord(e, 4, 1);  // the working copy "dt1.tmp"
  std::vector<int> copy(160, 0);
  loadenemyrecord(copy, 4, 1);
  EXPECT_EQ(copy, e);
  std::vector<int> original(160, 0);
  // Word 53 was changed only in the working copy, so the lump must still give 0 here.
  loadenemyrecord(original, 4, 0);
  EXPECT_EQ(original[53], 0);
  EXPECT_EQ(filebytes(game.lumpname(".dt1")), game.lump(game.lumpname(".dt1")));

  loadenemyrecord(copy, 9, 0);  // past the end: zeros, not the last enemy read
  EXPECT_EQ(copy, std::vector<int>(160, 0));
  // tempfolder is a global that outlives the test, so it is emptied for the tests that follow.
  tempfolder.clear();
}

}  // namespace
