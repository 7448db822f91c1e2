// The upgrade of old games: each format version and each missing lump
// brought to the current form, the progress lines, and what the upgrade
// leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "builder_demo.h"
#include "builder_general.h"
#include "builder_maps.h"
#include "builder_palettes.h"
#include "builder_records.h"
#include "gamedata/passcodes.h"
#include "upgrade_fixture.h"

namespace {

using Upgrade = UpgradeTest;

// What a lump or the general data holds after the upgrade.
struct Want {
  // The kind picks which of the other fields count: word uses lump, at and value; size uses lump
  // and value; general uses at and value; text uses lump and contents; fatal uses contents alone.
  enum Kind { word, size, general, text, fatal } kind;
  std::string lump;  // "@" stands for the game's prefix
  int64_t at = 0;    // byte offset of the word, or the general word
  int value = 0;     // the word, or the size in bytes (-1: no such lump)
  // For text this is the whole lump, line endings included; for fatal it is just the beginning of
  // the message.
  std::string contents;
};
// The offset counts bytes, not words, because some fields start at odd bytes: behind a 7-byte
// header word w lies at 7 + 2 * w. A word past the lump's end reads as 0, so expecting 0 doesn't
// prove that the lump reaches that far; pair it with S where the length matters.
Want W(const std::string& lump, int64_t byte, int value) { return {Want::word, lump, byte, value, ""}; }
// Passing -1 expects the lump to be absent, while 0 would expect an empty file.
Want S(const std::string& lump, int64_t bytes) { return {Want::size, lump, 0, static_cast<int>(bytes), ""}; }
// Unlike W, this takes a word number; savedgen turns it into a byte offset, so word 3 is read at
// byte 7 + 2 * 3 = 13 of the saved .gen lump.
Want G(int word, int value) { return {Want::general, "", word, value, ""}; }
Want T(const std::string& lump, const std::string& text) { return {Want::text, lump, 0, 0, text}; }
// Matches when some recorded fatal message starts with this text, which leaves the rest of the
// message, such as a name or path, unchecked.
Want F(const std::string& start) { return {Want::fatal, "", 0, 0, start}; }

// The word of two bytes, as a signed 16-bit value.
int chars(char a, char b) { return static_cast<int16_t>(static_cast<uint8_t>(a) | (static_cast<uint8_t>(b) << 8)); }

// One row of the table: a builder game of the given version is altered, written, upgraded and then
// compared with wants.
struct OldGameCase {
  const char* what;
  int version;
  // Runs on the builder before anything is written to disk, so a lump removed here is one the
  // upgrade finds missing.
  std::function<void(GameBuilder&)> change;  // on top of oldgame(version)
  std::vector<Want> wants;
};

// In bytes. Box n starts at n * kSay, so word 198 of box 1 is at 412 + 396 = 808. Records of the
// old size are 400 bytes, which is why offsets into a grown lump can't be used on one that hasn't
// been upgraded.
constexpr int kSay = 412;  // text box records once grown

// Gives the font table to compare a converted .fnt with. Words above 32767 have to be cast to
// int16_t by the caller, since wordatbyte reads signed values.
std::vector<int> builtinfont() {
  std::vector<int> f(1024, 0);
  copydefaultfont(f);
  return f;
}

// The wants of a row are read back from the files in the work folder, not from the upgrade's
// memory, so a step that converts data but fails to save it is caught.
TEST_F(Upgrade, OldGamesReachTheCurrentForm) {
  const std::vector<int> builtin = builtinfont();
  // For rows that test the builder's game of that version just as it comes.
  auto none = [](GameBuilder&) {};
  // Offsets are written as header + record * size + field, to keep the layout visible. Tile lumps
  // have an 11-byte header, so byte 46 is tile 35. A word there also covers tile 36: chars(206, 5)
  // says that the tile moved and its neighbour did not. A .pal lump has 16 header bytes and then
  // 16 per palette, so two palettes make 48 bytes and the last number, in byte 2, is 1.
  const OldGameCase cases[] = {
      // The oldest form counts no boxes: only box 0 is within the count, and
      // the boxes past it are refused and stay as they were.
      {"version 0: text boxes lose the fields the oldest form lacked", 0, none,
       {G(genVersion, 10), W("@.say", 0, chars('B', 'o')), W("@.say", 331, 0), W("@.say", 333, 0),
        W("@.say", 2 * 195, 0), W("@.say", 2 * 198, 0), W("@.say", kSay, chars('B', 'o')),
        W("@.say", kSay + 331, 5), W("@.say", kSay + 333, 101), W("@.say", kSay + 329, 1),
        W("@.say", kSay + 2 * 195, 7), W("@.say", kSay + 2 * 198, 3), W("@.say", 2 * kSay + 333, 102),
        S("@.say", 1000 * kSay), W("binsize.bin", 16, kSay), G(genMaxTextbox, 999)}},
      {"version 1: doors, the font, tile animations and the moved tile", 1, none,
       {S("@.dox", 20 * 600), W("@.dox", 600, 5), W("@.dox", 600 + 200, 6), W("@.dox", 600 + 400, 1),
        W("@.dox", 0, 4), S("@.fnt", 7 + 2048), W("@.fnt", 7 + 2 * 260, static_cast<int16_t>(builtin[260])),
        W("@.fnt", 7 + 2 * 1023, static_cast<int16_t>(builtin[1023])), S("@.tap", 15 * 80), W("@.tap", 3 * 80, 112),
        W("@.tap", 3 * 80 + 2 * 3, 3), W("@.tap", 3 * 80 + 2 * 5, 4), W("@.tap", 3 * 80 + 2 * 12, 1),
        W("@.tap", 3 * 80 + 40, 112), W("@.t00", 46, chars(static_cast<char>(206), 5)),
        W("@.t01", 46, chars(static_cast<char>(206), 5)), W("@.t01", 11, chars(5, 5))}},
      {"version 1 without old doors: maps without doors", 1,
       [](GameBuilder& g) { g.removelump(g.lumpname(".dor")); },
       {S("@.dox", 20 * 600), W("@.dox", 0, 0), W("@.dox", 600 + 400, 0)}},
      {"version 1 with a tile lump of two layers: the first layer's tile moves, the second stays", 1,
       [](GameBuilder& g) {
         // Both layers carry the old tile 158 at position 35. The first layer's copy is at byte 11
         // + 35 = 46 and must become 206; the second's is at 11 + 160 + 35 = 206 and must still be
         // 158.
         Bytes layer(160, 5);
         layer[35] = 158;
         settilemap(g, 0, 't', 16, 10, {layer, layer});
       },
       {S("@.t00", 11 + 320), W("@.t00", 46, chars(static_cast<char>(206), 5)),
        W("@.t00", 11 + 160 + 35, chars(static_cast<char>(158), 5))}},
      {"version 1 with a tile lump short of one layer: converted and filled out", 1,
       [](GameBuilder& g) {
         // The header promises 160 tiles and 40 follow. Tile 35 lies inside the part that exists,
         // so it is converted, and byte 51, the first one missing, must read as 0 in a lump grown
         // to 171 bytes.
         Bytes part(40, 5);
         part[35] = 158;
         settilemap(g, 0, 't', 16, 10, {part});
       },
       {S("@.t00", 11 + 160), W("@.t00", 46, chars(static_cast<char>(206), 5)), W("@.t00", 11 + 40, 0)}},
      {"version 1 with a tile header below the smallest map: the map is left alone", 1,
       [](GameBuilder& g) { settilemap(g, 0, 't', 5, 5, {Bytes(25, 158)}); },
       {S("@.t00", 11 + 25), W("@.t00", 11, chars(static_cast<char>(158), static_cast<char>(158)))}},
      {"version 1 with a tile header asking for a gigabyte: the map is left alone", 1,
       [](GameBuilder& g) { settilemap(g, 0, 't', 32000, 32000, {Bytes(160, 158)}); },
       {S("@.t00", 11 + 160), W("@.t00", 46, chars(static_cast<char>(158), static_cast<char>(158))),
        W("@.t01", 46, chars(static_cast<char>(206), 5))}},
      {"version 2: record counts from their defaults, then from the lumps", 2, none,
       {G(genMaxHeroPic, 40), G(genMaxAttackPic, 99), G(genMaxAttack, 200), G(genMaxHero, 59),
        G(genMaxEnemy, 500), G(genMaxFormation, 1000), G(genMaxTextbox, 999), G(genMaxTile, 0),
        G(genMaxPal, 1), G(genMaxItem, 0), S("@.dt6", 201 * 80), S("attack.bin", 201 * 162),
        S("@.dt1", 501 * 320), S("@.for", 1001 * 80), S("@.dt0", 60 * 636), S("@.say", 1000 * kSay)}},
      {"version 3: attack bit sets", 3, [](GameBuilder& g) { setgeneralword(g, genBits, 0xC0 | 0x800); },
       {W("@.dt6", 2 * 18, 1), W("@.dt6", 2 * 20, 0), W("@.dt6", 2 * 21, 0), W("@.dt6", 2 * 23, 0),
        W("@.dt6", 0, 1), W("@.dt6", 80 + 2 * 18, 0), S("@.dt6", 160), G(genBits, 0x800)}},
      {"version 4: 16-colour palettes", 4, none,
       {W("@.pal", 0, 4444), W("@.pal", 2, 1), W("@.pal", 4, 0), W("@.pal", 16, chars(1, 2)),
        W("@.pal", 32, chars(17, 18)), W("@.pal", 46, chars(31, 32)), S("@.pal", 48), G(genMaxPal, 1)}},
      {"version 4 without palettes: empty ones, after the error", 4,
       [](GameBuilder& g) { g.removelump(g.lumpname(".pal")); },
       {F("16-color palletes missing from "), S("@.pal", 16 + 100 * 16), W("@.pal", 2, 99), W("@.pal", 16, 0),
        G(genMaxPal, 99)}},
      {"version 4 with palettes already current: kept", 4,
       [](GameBuilder& g) { setpal16lump(g, {Pal16{9, 8}}); },
       {S("@.pal", 32), W("@.pal", 0, 4444), W("@.pal", 16, chars(9, 8))}},
      {"version 5: formations", 5, none,
       {W("@.for", 2 * 34, 0), W("@.for", 2 * 35, 0), W("@.for", 0, 1), W("@.for", 80 + 2 * 34, 0),
        S("@.for", 160), G(genVersion, 10)}},
      {"version 6: only the version", 6, none, {W("@.for", 2 * 34, 35), G(genVersion, 10)}},
      {"version 7: no step of its own", 7, none, {W("@.for", 2 * 34, 35), G(genVersion, 10)}},
      {"version 12, from a newer kit: kept", 12, none, {G(genVersion, 12), W("@.for", 2 * 34, 35)}},
      {"version 10 at the old record sizes: grown", 10, none,
       {W("binsize.bin", 0, 162), W("binsize.bin", 2, 84), W("binsize.bin", 4, 32), W("binsize.bin", 6, 34),
        W("binsize.bin", 8, 64), W("binsize.bin", 10, 48), W("binsize.bin", 12, 64), W("binsize.bin", 14, 126),
        W("binsize.bin", 16, kSay), S("@.stf", 84), W("@.stf", 62, 31), W("@.stf", 64, 0), S("@.map", 128),
        W("@.map", 64 + 36, 8), W("@.map", 64 + 38, 99), W("@.map", 64 + 40, 0), S("@.say", 3 * kSay),
        W("@.say", 2 * kSay, chars('B', 'o')), W("@.say", 2 * 202, -1), W("@.say", 2 * 200, 0)}},
      {"version 10: lumps of later kits created", 10, none,
       {S("attack.bin", 2 * 162), W("@.dt1", 2 * 17, 0), W("@.dt1", 2 * 52, 0), W("@.dt1", 2 * 53, 53),
        W("@.dt1", 320 + 2 * 22, 0), W("@.dt1", 320, 1), S("songdata.bin", 4 * 32), W("songdata.bin", 0, 5),
        W("songdata.bin", 2, chars('I', 'n')), W("songdata.bin", 32, 12), W("songdata.bin", 34, chars('B', 'a')),
        W("songdata.bin", 32 + 8, chars(',', ' ')), W("songdata.bin", 96, 3), G(genMaxSong, 3),
        S("palettes.bin", 4 + 768), W("palettes.bin", 0, 4), W("palettes.bin", 2, 768),
        W("palettes.bin", 4 + 15, chars(23, 7)), S("@.mas", 7 + 1536), W("@.mas", 7 + 2 * 15, 5),
        S("menus.bin", 46), S("menuitem.bin", 9 * 64), G(genMaxMenuItem, 8), S("uicolors.bin", 126),
        W("uicolors.bin", 2, 7), W("fixbits.bin", 0, kAllFixBits), S("fixbits.bin", 2), G(genErrorLevel, 5),
        S("@.gen", 1007), S("@.veh", -1), G(genMaxVehicle, 0)}},
      {"without archinym.lmp", 10, [](GameBuilder& g) { g.removelump("archinym.lmp"); },
       {T("archinym.lmp", "old\r\nVELDRANE wip 20100302(previous)\r\n")}},
      {"without a song list but with an old song file", 10,
       [](GameBuilder& g) {
         // Without .sng the song count has to come from song files: old.5 makes the last song 5,
         // so songdata.bin gets six records of 32 bytes, and record 5 starts with a zero word
         // because no name is known.
         g.removelump(g.lumpname(".sng"));
         g.setlump("old.5", std::string("song"));
       },
       {G(genMaxSong, 5), S("songdata.bin", 6 * 32), W("songdata.bin", 5 * 32, 0)}},
      {"UI colour sets missing after the first", 10,
       [](GameBuilder& g) {
         // A last master palette of 2 calls for three colour sets of 63 words, 126 bytes each. Set
         // 0 is filled with ones, which must survive, while sets 1 and 2 are to be filled with the
         // defaults.
         setgeneralword(g, genMaxMasterPal, 2);
         setuicolorset(g, 0, std::vector<int>(63, 1));
       },
       {S("uicolors.bin", 3 * 126), W("uicolors.bin", 0, 1), W("uicolors.bin", 126 + 2, 7),
        W("uicolors.bin", 2 * 126 + 2 * 3, 14)}},
      {"sprites counted from their lump; a negative master palette", 10,
       [](GameBuilder& g) {
         // The lump length decides the count: two records of 5120 bytes give a last hero picture
         // of 1. One portrait record of 1250 bytes gives 0 and overrides the 7 stored below.
         g.setlump(g.lumpname(".pt0"), Bytes(2 * 5120, 0));
         g.setlump(g.lumpname(".pt8"), Bytes(1250, 0));
         setgeneralword(g, genMaxPortrait, 7);
         setgeneralword(g, genMasterPal, -3);
       },
       {G(genMaxHeroPic, 1), G(genMaxPortrait, 0), G(genMaxEnemy1Pic, 0), G(genMasterPal, 0)}},
  };
  // Each row builds its game afresh, so no row depends on what the one before it did to the lumps.
  for (const OldGameCase& c : cases) {
    SCOPED_TRACE(c.what);
    game = oldgame(c.version);
    c.change(game);
    upgrade();
    for (const Want& w : c.wants) {
      switch (w.kind) {
        case Want::word: EXPECT_EQ(wordatbyte(w.lump, w.at), w.value) << w.lump << " byte " << w.at; break;
        case Want::size: EXPECT_EQ(lumpsize(w.lump), w.value) << w.lump; break;
        // Reads the saved .gen lump and not gen, so the count must have reached the disk.
        case Want::general: EXPECT_EQ(savedgen(static_cast<int>(w.at)), w.value) << "general word " << w.at; break;
        case Want::text: {
          const Bytes b = readfilebytes(lumpfile(w.lump));
          EXPECT_EQ(std::string(b.begin(), b.end()), w.contents) << w.lump;
          break;
        }
        case Want::fatal:
          EXPECT_TRUE(std::any_of(fatals.begin(), fatals.end(), [&](const std::string& m) { return m.starts_with(w.contents); }))
              << w.contents;
          break;
      }
    }
    // No side file of a replaced lump is left behind.
    for (const auto& [name, bytes] : snapshot()) EXPECT_FALSE(name.ends_with(".tmp")) << name;
  }
}

// Version 0 passes through the conversions of versions 1 to 6, which makes it the game that shows
// their order.
TEST_F(Upgrade, Version0LogsEveryStepInOrder) {
  game = oldgame(0);
  upgrade();
  // The first lines of the run, in order. Lines may follow these, as later lumps are created,
  // without failing the test.
  const std::vector<std::string> steps = {
      "Auto-Updating obsolete RPG file", "Ancient Pre-1999 format (1)", "Flushing New Text Data...",
      "June 18 1999 format (2)", "Updating Door Format...", "Enforcing default font",
      "rpgfix:Making AniMaptiles Backward Compatible", " map 0", " map 1", "July 8 1999 format (3)",
      "Put record count defaults in GEN...", "Sept 15 2000 format (4)", "Clearing New Attack Bitsets...",
      "March 31 2001 format (5)", "Upgrading 16-color Palette Format...", "Last used palette is 1",
      "Serendipity format (6)", "Bumping RPG format version number from 6 to 10", "add vehicle data"};
  // Stops the test when there are fewer lines, since the range built next would otherwise run past
  // the end of shown.
  ASSERT_GE(shown.size(), steps.size());
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<long>(steps.size())), steps);
  // The progress display is opened once for the whole upgrade, not once per step.
  EXPECT_EQ(regionsshown, 1);
  // The log holds the same lines with the prefix, and nothing marked it.
  const std::string log = takelog();
  // Each search begins where the last line was found, so a line logged earlier than its
  // predecessor isn't matched. One step's text already begins with "rpgfix:", and for it the log
  // must hold the prefix twice.
  size_t at = 0;
  for (const std::string& line : shown) {
    at = log.find("rpgfix:" + line + "\r\n", at);
    // Fatal on purpose: after a failed search the position is npos, and the lines that follow
    // would fail too and hide the one that is missing.
    ASSERT_NE(at, std::string::npos) << line;
  }
}

TEST_F(Upgrade, Version7OnlyGetsTheBump) {
  game = oldgame(7);
  upgrade();
  // Guards the two indexed reads below.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Auto-Updating obsolete RPG file");
  // The message names the version the game had on arrival; in a run from version 0 the same line
  // says 6, the version reached by the steps.
  EXPECT_EQ(shown[1], "Bumping RPG format version number from 7 to 10");
}

TEST_F(Upgrade, CurrentGameIsLeftAsItIs) {
  game = demogame();
  open();
  // Taken after open() has written the game and before the upgrade runs, which is why this test
  // does not call upgrade(), where the two are joined.
  const auto before = snapshot();
  upgradeopened();
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(regionsshown, 0);
  EXPECT_FALSE(has(takelog(), "rpgfix:"));
}

TEST_F(Upgrade, ASecondRunChangesNothing) {
  // With default vehicles at hand, so that no lump is left to look for.
  ASSERT_TRUE(writefilebytes(currentfolder + "veldrane.new", defaultvehiclesfile()));
  game = oldgame(0);
  upgrade();
  const auto once = snapshot();
  // The general data is loaded again from disk first, so this run sees what the first one saved.
  // It also clears shown, so the check below covers the second run alone.
  upgradeopened();
  EXPECT_EQ(snapshot(), once);
  EXPECT_TRUE(shown.empty());
}

// A map lump the upgrade leaves byte for byte as it was is not replaced: a
// hard link taken before the upgrade still names the lump's file after it.
TEST_F(Upgrade, MapLumpsItLeavesAsTheyWereAreNotReplaced) {
  game = oldgame(1, 2);
  // Map 0 has one old tile to move and so must be rewritten; map 1 has none and must keep its
  // file.
  Bytes moved(160, 5);
  moved[35] = 158;
  settilemap(game, 0, 't', 16, 10, {moved});
  settilemap(game, 1, 't', 16, 10, {Bytes(160, 5)});  // no old tile to move
  open();
  // The links go into a folder of their own, outside the work folder that the upgrade handles.
  const std::string links = testfolder(testname() + "_links");
  // Adding 1 to the pointer skips the "@", so the link for "@.t00" is named ".t00".
  for (const char* lump : {"@.t00", "@.t01", "@.d00", "@.d01"})
    std::filesystem::create_hard_link(lumpfile(lump), links + (lump + 1));
  // Not upgrade(), which would write the game again after the links were made.
  upgradeopened();
  EXPECT_EQ(readfilebytes(lumpfile("@.t00"))[11 + 35], 206);
  // Putting a new file in the lump's place leaves the old one to the link, so the lump's own count
  // falls from 2 to 1.
  EXPECT_EQ(std::filesystem::hard_link_count(lumpfile("@.t00")), 1u);  // replaced
  for (const char* lump : {"@.t01", "@.d00", "@.d01"}) {
    EXPECT_EQ(std::filesystem::hard_link_count(lumpfile(lump)), 2u) << lump;
    EXPECT_EQ(readfilebytes(lumpfile(lump)), readfilebytes(links + (lump + 1))) << lump;
  }
}

TEST_F(Upgrade, EveryRecordUpToTheGrownCountsIsWritten) {
  // A version-2 game gets the default counts before any record is written:
  // the writers, which refuse records past the counts, take the last ones.
  game = oldgame(2);
  upgrade();
  // The two differ in kind: lasthero is a byte offset, 59 * 636 = 37524, while lastattack is a
  // record number.
  const int64_t lasthero = 59 * 636, lastattack = 200;
  // Hero 59 did not exist in the old lump, so finding the defaults in it shows that the record was
  // written after the count had grown.
  EXPECT_EQ(wordatbyte("@.dt0", lasthero + 2 * 297), 24);   // fix 1
  EXPECT_EQ(wordatbyte("@.dt0", lasthero + 2 * 299), -20);
  EXPECT_EQ(wordatbyte("@.dt0", lasthero + 2 * 239), -1);   // fix 10
  EXPECT_EQ(wordatbyte("@.dt0", lasthero + 2 * 287), -1);
  EXPECT_EQ(wordatbyte("@.dt0", 2 * 239), -1);
  // Word 23 of hero 0 comes from the old game; it shows that the fixes change their own words and
  // leave the others.
  EXPECT_EQ(wordatbyte("@.dt0", 2 * 23), 10);                // the rest of a hero kept
  EXPECT_EQ(wordatbyte("@.say", 999 * kSay + 2 * 202), -1);  // fix 11
  EXPECT_EQ(lumpsize("@.dt6"), (lastattack + 1) * 80);
  EXPECT_EQ(lumpsize("attack.bin"), (lastattack + 1) * 162);
  // A version-0 game keeps no count of its boxes (its last box is 0): box 0
  // is flushed, the boxes past it are refused, logged and stay as they were.
  game = oldgame(0);
  upgrade();
  // Box 0 reads 0 for both fields. Box 1 keeps its money of 101 at byte 412 + 333 = 745 and its
  // music of 3 at byte 808.
  for (int box = 0; box < oldgamecontent::textboxes; ++box) {
    EXPECT_EQ(wordatbyte("@.say", box * kSay + 333), box == 0 ? 0 : 100 + box) << box;  // money
    EXPECT_EQ(wordatbyte("@.say", box * kSay + 2 * 198), box == 0 ? 0 : 3) << box;      // music
  }
  const std::string log = takelog();
  EXPECT_FALSE(has(log, "LoadTextBox: invalid record: 0\r\n"));
  // The line ending belongs to the search text; without it "record: 1" would also match records 10
  // or 100.
  EXPECT_TRUE(has(log, "LoadTextBox: invalid record: 1\r\n"));
  EXPECT_TRUE(has(log, "SaveTextBox: invalid record: 999\r\n"));
}

TEST_F(Upgrade, PasscodeReachesTheCurrentFormAndStaysOutOfTheLog) {
  // One version from before the step that clears attack bit sets and one that starts at it; both
  // must end with the same passcode.
  for (int version : {0, 3}) {
    SCOPED_TRACE(version);
    game = oldgame(version);
    upgrade();
    // Clearing gen before loading makes sure the passcode is read from the saved lump and isn't
    // left over from the upgrade.
    gen.fill(0);
    loadgeneraldata();
    EXPECT_GE(gen[genPassVersion], kCurrentPasscodeForm);
    EXPECT_EQ(readpasscode(), oldgamecontent::passcode);
    // Checked after readpasscode, so the log covers the reading as well as the upgrade.
    EXPECT_FALSE(has(takelog(), oldgamecontent::passcode));
  }
}

// Works on gen in memory, with no game opened: each writer is paired with the reader of the same
// form.
TEST_F(Upgrade, PasscodeForms) {
  gen.fill(0);
  // 21 letters go in and the first 17, a to q, come back: a longer passcode is cut, not refused.
  writepasscode("abcdefghijklmnopqrstu");
  EXPECT_EQ(readpasscode(), "abcdefghijklmnopq");  // 17 characters
  writepasscode("");
  EXPECT_EQ(readpasscode(), "");
  writeoldpasscode("");
  // The old form marks an empty passcode with a length of -1, not 0.
  EXPECT_EQ(gen[genPassOldLength], -1);
  EXPECT_EQ(readoldpasscode(), "");
  writeoldpasscode("open");
  EXPECT_EQ(readoldpasscode(), "open");
  writeoldestpasscode("dusty");
  EXPECT_EQ(readoldestpasscode(), "dusty");
  // Lying counts stay inside their forms.
  gen[genPassOldestLength] = 30000;
  // A stored length of 30000 must be cut to the room the form has, or the reader would run on into
  // other general data.
  EXPECT_EQ(readoldestpasscode().size(), static_cast<size_t>(kOldestPasscodeChars));
  gen[genPassOldLength] = 30000;
  EXPECT_EQ(readoldpasscode().size(), static_cast<size_t>(kOldPasscodeWords));
}

TEST_F(Upgrade, ReadOnlyWorkFolderIsNotUpgraded) {
  game = oldgame(3);
  open();
  ::chmod(folder.c_str(), 0555);
  // A user such as root can write whatever the folder's mode says, and then there is nothing to
  // test. The mode is put back before the skip, because GTEST_SKIP leaves the function at once.
  if (canwritefolder(workfolder)) {
    ::chmod(folder.c_str(), 0755);
    GTEST_SKIP() << "this user may write anywhere";
  }
  // Mode 0555 still allows listing and reading, so the snapshot works while the folder is locked.
  const auto before = snapshot();
  upgradeopened();
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(shown, (std::vector<std::string>{"Auto-Updating obsolete RPG file", workfolder + " not writable",
                                             "Making no attempt to upgrade"}));
  EXPECT_EQ(snapshot(), before);
  // The version in memory must stay 3 as well, so that the game isn't taken for an upgraded one.
  EXPECT_EQ(gen[genVersion], 3);
}

TEST_F(Upgrade, PrefixOutsideTheWorkFolderIsRefused) {
  game = oldgame(3);
  open();
  const auto before = snapshot();
  gen.fill(0);
  loadgeneraldata();
  // The path begins with the work folder's own text but climbs out through "..", so comparing the
  // beginnings of the two names would not be enough to refuse it. It is set after the general data
  // is loaded, and upgraderpg is called directly to keep that order.
  gameprefix = workfolder + "/../old";
  upgraderpg(font);
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(has(takelog(), "does not lie in the work folder"));
}

TEST_F(Upgrade, DefaultVehiclesFromBesideTheGame) {
  game = oldgame(10);
  open();
  // Placed in the test's own current folder, outside the work folder, where the upgrade looks for
  // default vehicles.
  ASSERT_TRUE(writefilebytes(currentfolder + "veldrane.new", defaultvehiclesfile()));
  upgradeopened();
  EXPECT_EQ(lumpsize("@.veh"), 3 * 80);
  // The count is the number of the last record: three records of 80 bytes give 2.
  EXPECT_EQ(savedgen(genMaxVehicle), 2);
  // The low byte is 4 and the high byte 'B', 66, so the word is 66 * 256 + 4 = 16900.
  EXPECT_EQ(wordatbyte("@.veh", 0), chars(4, 'B'));
  // The copy in the temporary folder must be gone once the vehicles are in the game.
  EXPECT_FALSE(filepresent(tempfolder + "veldrane.veh"));
}

// Records that a step reads past the end of a lump, or from a lump that is
// missing, are zeros: never the words of the record read before.
TEST_F(Upgrade, ShortAndMissingLumpsGiveZeros) {
  struct Case {
    const char* what;
    int version;
    std::function<void(GameBuilder&)> change;
    std::vector<Want> wants;
  };
  // Most rows raise a count past the records in the lump. With a last attack of 3, .dt6 grows to
  // four records: 2 and 3 must be zero where record 1 holds 1. A new hero is zero too, apart from
  // defaults that a fix sets, such as 24 in word 297. The short .say has 2 * 400 + 300 bytes, so
  // box 2 keeps its first 300 bytes and reads 0 from word 150 on.
  const Case cases[] = {
      {"attacks past the end of .dt6", 3, [](GameBuilder& g) { setgeneralword(g, genMaxAttack, 3); },
       {S("@.dt6", 4 * 80), W("@.dt6", 2 * 80 + 2 * 5, 0), W("@.dt6", 3 * 80 + 2 * 5, 0), W("@.dt6", 80 + 2 * 5, 1)}},
      {"formations past the end of .for", 5, [](GameBuilder& g) { setgeneralword(g, genMaxFormation, 3); },
       {S("@.for", 4 * 80), W("@.for", 2 * 80, 0), W("@.for", 3 * 80, 0), W("@.for", 80, 2)}},
      {"enemies past the end of .dt1", 10, [](GameBuilder& g) { setgeneralword(g, genMaxEnemy, 3); },
       {S("@.dt1", 4 * 320), W("@.dt1", 2 * 320 + 2 * 53, 0), W("@.dt1", 320 + 2 * 53, 54)}},
      {"heroes past the end of .dt0", 10, [](GameBuilder& g) { setgeneralword(g, genMaxHero, 2); },
       {S("@.dt0", 3 * 636), W("@.dt0", 2 * 636 + 2 * 23, 0), W("@.dt0", 2 * 636 + 2 * 297, 24),
        W("@.dt0", 636 + 2 * 23, 11)}},
      {"a map without door links or NPCs gets no lumps", 10,
       [](GameBuilder& g) {
         // Missing map lumps must stay missing, while map 1, which has its door links, is still
         // converted.
         g.removelump(maplumpname(g, 0, 'd'));
         g.removelump(maplumpname(g, 0, 'n'));
       },
       {S("@.d00", -1), S("@.n00", -1), W("@.d01", 7 + 2 * 2, -1), W("@.d01", 7, 1)}},
      {"a short .say grows with zeros", 10,
       [](GameBuilder& g) { g.lump(g.lumpname(".say")).resize(2 * 400 + 300); },
       {S("@.say", 3 * kSay), W("@.say", 2 * kSay + 2 * 150, 0), W("@.say", 2 * kSay, chars('B', 'o'))}},
      {"missing .dt6 and .dt1 are not made", 10,
       [](GameBuilder& g) {
         g.removelump(g.lumpname(".dt6"));
         g.removelump(g.lumpname(".dt1"));
       },
       {S("@.dt6", -1), S("@.dt1", -1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game = oldgame(c.version);
    c.change(game);
    upgrade();
    for (const Want& w : c.wants) {
      // This table uses W and S alone: any kind other than size is compared as a lump word, so a
      // row with G, T or F would need its own branch here.
      if (w.kind == Want::size) {
        EXPECT_EQ(lumpsize(w.lump), w.value) << w.lump;
      } else {
        EXPECT_EQ(wordatbyte(w.lump, w.at), w.value) << w.lump << " byte " << w.at;
      }
    }
  }
}

}  // namespace
