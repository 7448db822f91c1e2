// Doors (".dox", one record per map) and door links (lump "d").
#include "gamedata/doors.h"

#include <vector>

#include "builder_maps.h"
#include "gamedata_fixture.h"

namespace {

// Checks that doors and door links survive loading and saving, and what happens when their lumps
// are short or absent. Doors of all maps share one lump, so those tests watch that one map's
// record is found and written without touching its neighbours. Links have a lump per map, read
// from a file or from bytes in memory, and both ways must agree. Arrays are filled beforehand to
// tell zeroed entries from untouched ones.
class DoorsTest : public GameDataTest {};

// base makes the doors of each map differ, so reading another map's record fails the comparison.
std::vector<Door> somedoors(int base) {
  std::vector<Door> d(kDoorCount);
  d[0] = {3, 5, 1};  // the hero on tile row 4 uses it
  d[42] = {base, -2, 0};
  d[99] = {base + 1, base + 2, 3};
  return d;
}

TEST_F(DoorsTest, EachMapReadsItsOwnRecord) {
  setdoors(game, 0, somedoors(100));
  setdoors(game, 2, somedoors(200));
  open();
  struct Case {
    int map;
    std::vector<Door> want;
  };
  // Map 1 was not set but lies between two stored records, so it reads as zeros from inside the
  // lump.
  const Case cases[] = {
      {0, somedoors(100)}, {2, somedoors(200)}, {1, std::vector<Door>(kDoorCount)},
      {7, std::vector<Door>(kDoorCount)},  // past the end of the lump: zeros
  };
  for (const Case& c : cases) {
    std::vector<Door> doors(kDoorCount, Door{9, 9, 9});
    loaddoors(path(game.lumpname(".dox")), doors, c.map);
    EXPECT_EQ(doors, c.want) << "map " << c.map;
  }
}

// Unlike a map past the end of an existing lump, which gives zeros, these two cases must not touch
// the array.
TEST_F(DoorsTest, MissingLumpOrNegativeMapLeavesTheDoors) {
  open();
  std::vector<Door> doors = somedoors(1);
  loaddoors(path("none.dox"), doors, 0);
  EXPECT_EQ(doors, somedoors(1));
  setdoors(game, 0, somedoors(5));
  open();
  loaddoors(path(game.lumpname(".dox")), doors, -1);
  EXPECT_EQ(doors, somedoors(1));
}

TEST_F(DoorsTest, SavingAMapKeepsTheOtherMaps) {
  setdoors(game, 0, somedoors(100));
  setdoors(game, 1, somedoors(150));
  setdoors(game, 2, somedoors(200));
  open();
  Bytes before = filebytes(game.lumpname(".dox"));
  std::vector<Door> doors(kDoorCount);
  loaddoors(path(game.lumpname(".dox")), doors, 1);
  doors[42].x = 77;
  savedoors(path(game.lumpname(".dox")), doors, 1);

  // The builder gets the same change as the file, so comparing whole lumps proves that maps 0 and
  // 2 kept their bytes.
  std::vector<Door> want = somedoors(150);
  want[42].x = 77;
  setdoors(game, 1, want);
  EXPECT_EQ(filebytes(game.lumpname(".dox")), game.lump(game.lumpname(".dox")));
  EXPECT_EQ(filebytes(game.lumpname(".dox")).size(), before.size());

  cleardoors(doors);
  EXPECT_EQ(doors, std::vector<Door>(kDoorCount));
}

TEST_F(DoorsTest, LinksRoundTripByteForByte) {
  std::vector<DoorLink> links(kDoorLinkCount);
  links[0] = {0, 4, 12, 5, -6};
  links[199] = {99, 0, 150, -1, 1};
  setdoorlinks(game, 9, links);
  open();
  std::vector<DoorLink> got(kDoorLinkCount, DoorLink{1, 1, 1, 1, 1});
  loaddoorlinks(path(maplumpname(game, 9, 'd')), got);
  EXPECT_EQ(got, links);

  savedoorlinks(path("copy.d"), got, true);
  EXPECT_EQ(filebytes("copy.d"), game.lump(maplumpname(game, 9, 'd')));
  EXPECT_EQ(filebytes("copy.d").size(), static_cast<size_t>(kDoorLinkLumpBytes));
  // Without the header the file is 7 bytes shorter and holds the links alone.
  savedoorlinks(path("copy.d"), got, false);
  EXPECT_EQ(filebytes("copy.d").size(), static_cast<size_t>(kDoorLinkLumpBytes - 7));
}

TEST_F(DoorsTest, MissingLinksAreLoggedAndClearedLinksMatchNoDoor) {
  open();
  std::vector<DoorLink> links(kDoorLinkCount, DoorLink{1, 2, 3, 4, 5});
  loaddoorlinks(path("none.d00"), links);
  EXPECT_EQ(links[0], (DoorLink{1, 2, 3, 4, 5}));
  EXPECT_TRUE(has(takelog(), "couldn't load " + path("none.d00")));
  // The source becomes -1 because a link of all zeros would still name door 0.
  cleardoorlinks(links);
  EXPECT_EQ(links[150], (DoorLink{-1, 0, 0, 0, 0}));
}

// The forms on bytes in memory read what the file reader reads from a file
// of those bytes, and give the bytes the writer writes.
TEST_F(DoorsTest, LinksInMemoryMatchTheFileForms) {
  std::vector<DoorLink> links(kDoorLinkCount);
  // Each field follows its own pattern, so swapped fields show: link 8 is {8, -8, 24, 1, -3}.
  for (int i = 0; i < kDoorLinkCount; ++i) links[static_cast<size_t>(i)] = {i, -i, 3 * i, i % 7, -(i % 5)};
  setdoorlinks(game, 2, links);
  open();
  const Bytes whole = filebytes(maplumpname(game, 2, 'd'));
  Bytes longer = whole;
  longer.insert(longer.end(), 40, 0xEE);
  const struct {
    const char* what;
    Bytes lump;
  } cases[] = {
      {"whole", whole},
      {"a tail after the links", longer},
      {"cut inside the links", Bytes(whole.begin(), whole.begin() + 1001)},
      {"header only", Bytes(whole.begin(), whole.begin() + 7)},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    writefilebytes(path("case.d"), c.lump);
    std::vector<DoorLink> fromfile(kDoorLinkCount, DoorLink{9, 9, 9, 9, 9});
    // Both arrays start with the same nines, so links that one form leaves alone and the other
    // overwrites would differ.
    std::vector<DoorLink> frommemory = fromfile;
    loaddoorlinks(path("case.d"), fromfile);
    loaddoorlinksfrom(c.lump, frommemory);
    EXPECT_EQ(frommemory, fromfile) << c.what;
  }
  for (bool header : {true, false}) {
    savedoorlinks(path("copy.d"), links, header);
    EXPECT_EQ(doorlinkbytes(links, header), filebytes("copy.d")) << header;
  }
  EXPECT_EQ(doorlinkbytes(links, true), whole);
}

}  // namespace
