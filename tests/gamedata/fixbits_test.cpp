// The one-time fixes: each runs once, sets its bit first, and changes only
// what it is for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "builder_heroes.h"
#include "builder_maps.h"
#include "gamedata/doors.h"
#include "gamedata/fixbits.h"
#include "gamedata/npcs.h"
#include "upgrade_fixture.h"

namespace {

// Runs the one-time upgrades on an old game and checks both their effects and their bookkeeping in
// "fixbits.bin". A fix whose bit is clear runs, shows its progress line and sets the bit; one
// whose bit is set is skipped. Most tests build an old game, adjust its lumps, run a single fix
// through runonly and read the lumps back. The table of lines here is matched by position with
// kFixNumbers, so the two must keep the same order.
const std::vector<std::string> kFixLines = {
    "Zero new ammunition data...",
    "Reset hero hand points...",
    "Target disabling old stun attacks...",
    "Initializing default enemy fade...",
    "Initializing default enemy fade (per enemy)...",
    "Enabling Simulate pushable NPC bug bitset...",
    "Store max item number in GEN...",
    "Disable redundant blank door links...",
    "Set default soundeffects...",
    "Initialize extended NPC data...",
    "Initialize hero portrait data...",
    "Initialize text box portrait data...",
    "Initialize damage display time/distance data...",
};
// Number 12 has no fix, so position and number part at the end: the thirteenth line belongs to fix
// 13.
constexpr int kFixNumbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};

class Fixes : public UpgradeTest {
 protected:
  // Opens the game with every fix but `n` marked as done and runs the fixes.
  void runonly(int n) {
    // For n = 1 the mask clears the bit worth 2 and leaves the others set, so changes in the lumps
    // can come from that fix alone.
    setfixbits(game, kAllFixBits & ~(1 << n));
    open();
    // The general data is emptied and loaded again so that nothing from an earlier run in the same
    // test stays in it.
    gen.fill(0);
    loadgeneraldata();
    upgradebannershown = false;
    runonetimefixes();
  }
};

TEST_F(Fixes, EachRunsOnceAndSetsItsBit) {
  struct Case {
    const char* what;
    int before;  // -1: no "fixbits.bin"
    std::vector<int> run;
    int after;
  };
  const Case cases[] = {
      {"a game without the file gets every fix", -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}, kAllFixBits},
      {"a game that had them all gets none", kAllFixBits, {}, kAllFixBits},
      {"only the missing one runs", kAllFixBits & ~(1 << 8), {8}, kAllFixBits},
      {"bits 12, 14 and 15 are kept as found", 0xD000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game = oldgame(10);
    // A value of -1 leaves the file out, which must count as no fix done.
    if (c.before >= 0) setfixbits(game, c.before);
    open();
    gen.fill(0);
    loadgeneraldata();
    shown.clear();
    upgradebannershown = false;
    runonetimefixes();
    std::vector<std::string> want;
    // Fix 13 is found at position 12 of kFixNumbers and so picks the last line.
    for (int n : c.run) want.push_back(kFixLines[static_cast<size_t>(std::find(std::begin(kFixNumbers), std::end(kFixNumbers), n) - std::begin(kFixNumbers))]);
    // The banner comes once before the first progress line, and not at all when no fix runs.
    if (!want.empty()) want.insert(want.begin(), "Auto-Updating obsolete RPG file");
    EXPECT_EQ(shown, want);
    // The mask makes a word with bit 15 set compare as 0xFFFF even if it was read as a negative
    // number. From 0xD000 the fixes add 0x2FFF, which gives exactly that.
    EXPECT_EQ(readshortfromfile(path("fixbits.bin"), 1) & 0xFFFF, c.after);
    for (int n = 0; n < kFixBitCount; ++n) EXPECT_EQ(getfixbit(n), (c.after >> n) & 1) << n;
    // A second pass finds every bit set.
    shown.clear();
    runonetimefixes();
    EXPECT_TRUE(shown.empty());
  }
}

TEST_F(Fixes, BitsOfAMissingFileAndBadNumbers) {
  open();
  // Reading a bit must not create the file; the first setfixbit does.
  EXPECT_EQ(getfixbit(3), 0);
  EXPECT_FALSE(filepresent(path("fixbits.bin")));
  setfixbit(3, 1);
  setfixbit(13, 1);
  setfixbit(3, 0);
  // Bit 3 was set and cleared again, which leaves bit 13: 0x2000, stored low byte first.
  EXPECT_EQ(readfilebytes(path("fixbits.bin")), (Bytes{0x00, 0x20}));
  setfixbit(16, 1);
  EXPECT_EQ(getfixbit(-1), 0);
  EXPECT_TRUE(has(takelog(), "setfixbit: invalid fix bit 16"));
  EXPECT_EQ(readfilebytes(path("fixbits.bin")), (Bytes{0x00, 0x20}));
}

TEST_F(Fixes, HandPointsOnlyWhenNoHeroHasAny) {
  // One hero with a hand point: no hero changes, but the fix is done.
  game = oldgame(10);
  HeroDef hero;
  hero.name = "Cid";
  hero.extra[2] = 5;  // word 299
  setherorecord(game, 1, hero);
  runonly(fixherohandpoints);
  EXPECT_EQ(lumpword("@.dt0", 297), 0);
  // A hero record has 318 words, so this is word 299 of hero 1. Its single value is enough to keep
  // hero 0 at zero as well.
  EXPECT_EQ(lumpword("@.dt0", 318 + 299), 5);
  EXPECT_EQ(getfixbit(fixherohandpoints), 1);
  // None has any: every hero gets 24 and -20, the rest of the record kept.
  game = oldgame(10);
  runonly(fixherohandpoints);
  for (int h = 0; h < oldgamecontent::heroes; ++h) {
    EXPECT_EQ(lumpword("@.dt0", 318 * h + 297), 24);
    EXPECT_EQ(lumpword("@.dt0", 318 * h + 298), 0);
    EXPECT_EQ(lumpword("@.dt0", 318 * h + 299), -20);
    EXPECT_EQ(lumpword("@.dt0", 318 * h + 23), 10 + h);
    EXPECT_EQ(lumpword("@.dt0", 318 * h + 239), 5);
  }
}

TEST_F(Fixes, BlankDoorLinks) {
  struct Case {
    const char* what;
    std::vector<DoorLink> links;  // the rest of the 200 are made non-blank
    std::vector<int> sources;     // sources of links 0.. afterwards
  };
  // The source is at least 1, so none of these links counts as blank; link 10 gets 1 + 10 = 11.
  auto busy = [](int n) { return DoorLink{1 + n % 50, 1, 1, 0, 0}; };
  std::vector<DoorLink> threeandnine, withmaps;
  for (int i = 0; i < kDoorLinkCount; ++i) {
    threeandnine.push_back(i == 3 || i == 9 ? DoorLink{} : busy(i));
    // Only the destination map differs from a blank link, and that is enough for link 9 to keep
    // its source 0.
    withmaps.push_back(i == 3 || i == 9 ? DoorLink{0, 0, 4, 0, 0} : busy(i));
  }
  const Case cases[] = {
      {"the first blank link stays, a later one is disabled", threeandnine,
       {1, 2, 3, 0, 5, 6, 7, 8, 9, -1, 11}},
      {"blank links with a destination map stay", withmaps, {1, 2, 3, 0, 5, 6, 7, 8, 9, 0, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game = oldgame(10);
    setdoorlinks(game, 1, c.links);
    runonly(fixblankdoorlinks);
    std::array<DoorLink, kDoorLinkCount> after{};
    loaddoorlinks(maplumppath(1, 'd'), after);
    for (size_t i = 0; i < c.sources.size(); ++i) EXPECT_EQ(after[i].source, c.sources[i]) << i;
    // Disabling a link changes its source to -1 and leaves its destination map.
    EXPECT_EQ(after[9].destmap, c.links[9].destmap);
    EXPECT_EQ(lumpsize("@.d01"), kDoorLinkLumpBytes);
    EXPECT_EQ(wordatbyte("@.d01", 5), 2000);  // the block header
  }
}

TEST_F(Fixes, ExtendedNpcDefinitionsOnly) {
  game = oldgame(10);
  runonly(fixextendednpcs);
  std::array<NpcDefinition, kNpcDefCount> defs{};
  loadnpcdefs(maplumppath(0, 'n'), defs);
  EXPECT_EQ(defs[0].pic, 3);
  EXPECT_EQ(defs[0].pal, 2);
  EXPECT_EQ(defs[0].movetype, 1);
  EXPECT_EQ(defs[0].textbox, 1);
  NpcDefinition reset;
  // A reset definition differs from an empty one just in its palette, -1 instead of 0. Definition
  // 35 must stay empty, while 40 and 99 are reset.
  reset.pal = -1;
  EXPECT_EQ(defs[40], reset);
  EXPECT_EQ(defs[99], reset);
  EXPECT_EQ(defs[35], NpcDefinition{});
  EXPECT_EQ(lumpsize("@.n00"), 7 + 3000);
  EXPECT_EQ(readfilebytes(path("old.n00"))[0], 0xFD);
  // Run again on the fixed lump, the fix leaves it as it is and does not
  // replace it: a hard link taken before still names the lump's file.
  const std::string link = testfolder(testname() + "_links") + "n00";
  std::filesystem::create_hard_link(path("old.n00"), link);
  const Bytes fixed = readfilebytes(path("old.n00"));
  // Clearing the bit makes the fix run a second time on a lump it has already changed.
  setfixbit(fixextendednpcs, 0);
  runonetimefixes();
  EXPECT_EQ(readfilebytes(path("old.n00")), fixed);
  // A lump replaced by a new file would leave this count at 1.
  EXPECT_EQ(std::filesystem::hard_link_count(path("old.n00")), 2u);
}

TEST_F(Fixes, OldStunAttacksAreTargetDisabled) {
  game = oldgame(10);
  // Attack 0 would qualify but for its target settings (word 5 = 5, word 11 = 0).
  setattackword(game, 0, 18, 14);
  setattackword(game, 0, 5, 5);
  setattackword(game, 0, 20, 0);
  // Two zeroed records of 162 bytes, so a bit found in them afterwards was set by the fix.
  game.setlump("attack.bin", Bytes(2 * 162, 0));
  runonly(fixstunattacks);
  // "attack.bin" starts at word 40, so word 65 is its word 25, and attack 1 begins at byte 162.
  // The bit is at byte 212.
  EXPECT_EQ(wordatbyte("attack.bin", 162 + 2 * 25), 1 << 12);  // attack 1, word 65
  EXPECT_EQ(wordatbyte("attack.bin", 2 * 25), 0);
  EXPECT_EQ(wordatbyte("@.dt6", 80 + 2 * 18), 14);
}

TEST_F(Fixes, SettingsInTheGeneralData) {
  game = oldgame(10);
  setfixbits(game, 0);
  open();
  gen.fill(0);
  loadgeneraldata();
  // Set after loading, so that the expected 0 must come from the fix and not from the lump.
  gen[genEnemyDissolve] = 9;
  runonetimefixes();
  EXPECT_EQ(gen[genEnemyDissolve], 0);
  EXPECT_EQ(gen[genBits2] & 1, 1);
  EXPECT_EQ(gen[genMaxItem], 254);
  for (int w : {179, 181, 182, 183}) EXPECT_EQ(gen[w], oldgamecontent::acceptsound) << w;
  for (int w : {180, 184, 185}) EXPECT_EQ(gen[w], oldgamecontent::cancelsound) << w;
  EXPECT_EQ(gen[genDamageDisplayTicks], 7);
  EXPECT_EQ(gen[genDamageDisplayRise], 14);
}

}  // namespace
