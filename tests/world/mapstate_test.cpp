// Map-state files: their names, what a reset deletes, and files that do not
// fit (a short file or another map's size) read as missing.
#include <gtest/gtest.h>

#include <string>

#include "base/files.h"
#include "gamedata/general.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/mapstate.h"
#include "world/playstate.h"
#include "world/savegame.h"
#include "world/tags.h"
#include "worldgame.h"

namespace {

// Writes, reads and deletes the state files of a started game in tempfolder, and checks both the
// files and the live arrays gmap, npcl and maplayers. A bit mask picks the parts: 1 is the header,
// 2 the NPC instances, 8 the tiles. Reading overwrites the live state, so the tests first put
// marker values there to see whether a file was taken.
class MapState : public WorldGame {
 protected:
  void SetUp() override { start(worldgame({WorldMapSpec{}, WorldMapSpec{}}, 2, 2)); }
};

TEST_F(MapState, PartsAreWrittenUnderTheirNames) {
  writemapstatefiles(4, 31, "map");
  for (const char* s : {"_map.tmp", "_l.tmp", "_n.tmp", "_t.tmp", "_p.tmp"}) EXPECT_TRUE(filepresent(tempfolder + "map4" + s)) << s;
  EXPECT_EQ(filesize(tempfolder + "map4_l.tmp"), 12040);
  EXPECT_EQ(filesize(tempfolder + "map4_n.tmp"), 6000);
  EXPECT_EQ(filesize(tempfolder + "map4_map.tmp"), static_cast<int64_t>(4 * gmap.size()));
  // 64 lies outside the five part bits that make up 31; it must not keep bit 2 from writing its
  // file or cause the NPC definitions to be written.
  writemapstatefiles(3, 2 | 64, "state");
  EXPECT_TRUE(filepresent(tempfolder + "state3_l.tmp"));
  EXPECT_FALSE(filepresent(tempfolder + "state3_n.tmp"));
  deletemapstatefiles(4, 2 | 16);
  EXPECT_FALSE(filepresent(tempfolder + "map4_l.tmp"));
  EXPECT_TRUE(filepresent(tempfolder + "map4_n.tmp"));
}

TEST_F(MapState, WideValuesSurviveAndShortFilesReadAsMissing) {
  // Neither 100000 nor 70000 fits in 16 bits, so both come back whole only if the files hold wider
  // words.
  gmap[7] = 100000;
  npcl[5].x = 70000;
  writemapstatefiles(0, 1 | 2, "state");
  gmap[7] = 0;
  npcl[5].x = 0;
  readmapstatefiles(0, 1 | 2, "state", -1);
  EXPECT_EQ(gmap[7], 100000);
  EXPECT_EQ(npcl[5].x, 70000);
  // Cut short: keep leaves the state alone, keep 0 loads the game's map.
  std::string bytes;
  ASSERT_TRUE(readwholefile(tempfolder + "state0_l.tmp", bytes));
  bytes.resize(bytes.size() - 4);
  ASSERT_TRUE(writewholefile(tempfolder + "state0_l.tmp", bytes));
  // The marker 1 is neither the 70000 in the cut file nor the 0 the map gives, so the two values
  // of keep can be told apart.
  npcl[5].x = 1;
  readnpclocationstate(0, "state", -1);
  EXPECT_EQ(npcl[5].x, 1);
  readnpclocationstate(0, "state", 0);
  EXPECT_EQ(npcl[5].x, 0);
}

TEST_F(MapState, TilesOfAnotherSizeAreNotRead) {
  const int wide = maplayers[0].wide;
  TileMap other;
  // The file is well formed and differs only in being 10 tiles wider, so the size check alone must
  // turn it down and leave the live layer with its 7.
  inittilemap(other, wide + 10, maplayers[0].high, 0);
  ASSERT_TRUE(writetilemaplayers({other}, tempfolder + "state1_t.tmp"));
  maplayers[0].data[0] = 7;
  readtilelayerstate(1, "state", -1);
  EXPECT_EQ(maplayers[0].wide, wide);
  EXPECT_EQ(maplayers[0].data[0], 7);
}

TEST_F(MapState, AResetDeletesOnlyMapStateFiles) {
  // The first name shows that matching ignores case. The next two .tmp files must stay, so the
  // extension alone does not condemn a file, and mapnotes.txt shows that neither does the prefix.
  for (const char* name : {"Map12_T.TMP", "state0_n.tmp", "dt1.tmp", "for.tmp", "mapnotes.txt"})
    ASSERT_TRUE(writewholefile(tempfolder + name, "x"));
  settag(2040, 1);
  party[3].hbits[4] = 5;
  party[2].learnmask[1] = 6;
  gamerecord.prevmapnum = 1;
  resetworldstate(party);
  EXPECT_FALSE(filepresent(tempfolder + "Map12_T.TMP"));
  EXPECT_FALSE(filepresent(tempfolder + "state0_n.tmp"));
  for (const char* name : {"dt1.tmp", "for.tmp", "mapnotes.txt"}) EXPECT_TRUE(filepresent(tempfolder + name)) << name;
  EXPECT_EQ(tagcheck(2040, -1), 0) << "tags above the saved words are cleared too";
  EXPECT_EQ(party[3].hbits[4], 0);
  EXPECT_EQ(party[2].learnmask[1], 0);
  EXPECT_EQ(gamerecord.prevmapnum, -1);
}

}  // namespace
