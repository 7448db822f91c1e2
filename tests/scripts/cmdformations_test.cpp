// The formation and enemy-data commands through the runner, on the working
// copies "for.tmp" and "dt1.tmp" made from a built game: placing, finding and
// removing enemies, the places, song and backdrop of a formation, enemy
// words, the formation sets, and arguments the copies do not hold.
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "base/files.h"
#include "builder_battle.h"
#include "builder_commandcalls.h"
#include "builder_general.h"
#include "builder_records.h"
#include "gamedata/binsize.h"
#include "gamedata/enemies.h"
#include "gamedata/formations.h"
#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "scripts/commandnames.h"
#include "scripttest.h"
#include "world/playstate.h"

namespace {

using Formation = std::array<int, kFormationWords>;

// Enemies by picture size: 34, 50 and 80 pixels, and a size word naming none.
enum TestEnemy { kSmall = 0, kMedium = 1, kLarge = 2, kOddSize = 3 };
// Doubles as the game's last-enemy word, so enemy 4 is the first one the commands must refuse or
// clamp.
constexpr int kLastEnemy = kOddSize;
constexpr int kMediumLastWord = 1234;  // word 159 of the medium enemy
// Formations in the lump: 0 empty, 1 full of small enemies, 2 a mix, 3 with a
// song and an animated backdrop. 4 and 5 are formation ids the copy does not hold.
enum TestFormation { kEmpty = 0, kFull = 1, kMixed = 2, kTuned = 3, kNotHeld = 4 };
// Two ids past the last record written, so an id can be inside the allowed range and still have no
// data. Formation 6 is the first outside the range.
constexpr int kLastFormation = 5;
// One is a count and the other a highest number: backdrop 3 is the last valid one, while song 10
// itself is valid.
constexpr int kBackdrops = 4, kLastSong = 10;

// Fills the built game that the working copies are made from. Expected values throughout the tests
// come from these records, so a change here has to be carried into the tables below.
void buildgame(GameBuilder& game) {
  // Indexed by enemy number. The value 7 lies past the three picture sizes, so enemy 3 counts as
  // having no picture.
  const int sizes[] = {0, 1, 2, 7};
  for (int e = 0; e <= kLastEnemy; ++e) {
    EnemyDef def;
    def.size = sizes[e];
    setenemyrecord(game, e, def);
  }
  // A recognisable value in the last word of a record lets a clamped read such as word 200 be told
  // from one that merely gave 0.
  setenemyword(game, kMedium, kEnemyWords - 1, kMediumLastWord);
  setformationrecord(game, kEmpty, FormationDef{});
  FormationDef full;
  // A slot stores the enemy number plus one, because 0 marks an empty slot. Small enemies are
  // number 0 and so are stored as 1.
  for (int k = 0; k < kFormationSlots; ++k) full.slots[static_cast<size_t>(k)] = {kSmall + 1, 10 * k, 20};
  setformationrecord(game, kFull, full);
  // Slot 1 is empty with a place kept; slot 7 names an enemy "dt1.tmp" does not hold.
  FormationDef mixed;
  // Slots 0, 2, 3, 5, 6 and 7 are filled, and 1 and 4 are empty. The 10 in the last slot stands
  // for enemy 9.
  mixed.slots = {{{kSmall + 1, 5, 6}, {0, 7, 9}, {kMedium + 1, 40, 60}, {kSmall + 1, 1, 1},
                  {0, 0, 0}, {kLarge + 1, 100, 30}, {kOddSize + 1, 11, 12}, {10, 1, 2}}};
  setformationrecord(game, kMixed, mixed);
  FormationDef tuned;
  // The song is stored plus one as well, so this word means song 3, and the default 0 means song
  // -1.
  tuned.song = 4;
  tuned.backdrop = 2;
  tuned.frames = 5;
  tuned.delay = 7;
  setformationrecord(game, kTuned, tuned);
  // The commands take their upper limits from these general words and not from the length of the
  // files, which is why ids 4 and 5 get past the range check.
  setgeneralword(game, genMaxEnemy, kLastEnemy);
  setgeneralword(game, genMaxFormation, kLastFormation);
  setgeneralword(game, genNumBackdrops, kBackdrops);
  setgeneralword(game, genMaxSong, kLastSong);
  // Script sets 1..4 and 255 (records 0..3 and 254); script set 2 is empty.
  setformationset(game, 0, 7, {3, 0, 3, 5});
  // Set entries are formation numbers plus one, with 0 for an empty entry. The set above, {3, 0,
  // 3, 5}, therefore holds formation 2 twice and formation 4 once.
  setformationset(game, 1, 12, {});
  // Eight filled entries make shares that end in a half: formation 0 has 1 of 8 (12.5%) and
  // formation 1 has 3 of 8 (37.5%).
  setformationset(game, 2, 9, {1, 2, 2, 2, 5, 6, 7, 8});
  // Just the last of twenty entries is filled, so a random pick has to pass over nineteen empty
  // ones to give formation 3.
  setformationset(game, 3, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4});
  setformationset(game, 254, 30, {4});
}

// Gives each formation command a script of its own and each test its own pair of working copies,
// so a test may write to them freely.
class FormationCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    std::vector<ScriptDef> scripts;
    for (const CommandRow& row : formationcommands()) scripts.push_back(commandcallscript(row.id, row.argc));
    // The game has to be built before the copies are made, since makecopies() takes its files from
    // the built game.
    usescripts(scripts, buildgame);
    makecopies();
  }
  // Fresh working copies, as a new playthrough makes them.
  void makecopies() {
    ASSERT_TRUE(copyfile(gameprefix + ".for", tempfolder + "for.tmp"));
    ASSERT_TRUE(copyfile(gameprefix + ".dt1", tempfolder + "dt1.tmp"));
  }
  // Reads the whole formation back through the game's own loader, so a comparison also notices a
  // change in a word the command had no business with.
  static Formation formation(int f) {
    Formation words{};
    loadformation(words, f);
    return words;
  }
  // Returns a reference so that a test can load a formation, change single words of it and use the
  // result as the expected value.
  static int& word(Formation& f, int slot, int w) { return f[static_cast<size_t>(formationslotword(slot, w))]; }
  // The raw bytes of a whole working copy, for showing that a refused command wrote nothing
  // anywhere in it.
  static Bytes copy(const char* name) { return readfilebytes(tempfolder + name); }
  // Builds the full message for an argument out of range; for formation 6 it ends in "invalid
  // formation ID 6". Comparing the whole text ties the message to the command, the argument and
  // the value.
  static std::string badargument(int id, const std::string& what, int value) {
    return "Scripterr(4): " + getcommandname(id) + ": invalid " + what + " " + std::to_string(value);
  }
};

// A slot stores the picture's left and top, while the command takes its centre and bottom. A
// medium enemy (50 pixels) at 100, 150 is stored at 100 - 25 = 75 and 150 - 50 = 100. The rows
// with INT_MIN and INT_MAX matter because plain subtraction or addition on them can overflow an
// int.
TEST_F(FormationCommands, AddingAnEnemyPlacesItsPictureByItsCentreAndBottom) {
  const struct {
    const char* what;
    // The slot asked for is a wish: it is used when it lies in 0..7 and is empty, otherwise the
    // first empty slot is taken.
    int formation, enemy, x, y, asked;
    // The expected left stays within 0 and 230 less half the size, the top within 0 and 199 less
    // the size. A large enemy asked for at 300, 10 would land at 260, -70 and ends at 190, 0.
    int slot, left, top;
  } cases[] = {
      {"a medium enemy into an empty formation", kEmpty, kMedium, 100, 150, -1, 0, 75, 100},
      {"a large enemy into the empty slot asked for", kEmpty, kLarge, 300, 10, 5, 5, 190, 0},
      {"a small enemy", kEmpty, kSmall, 100, 100, 7, 7, 83, 66},
      {"a size naming no picture counts no pixels", kEmpty, kOddSize, 231, 200, 0, 0, 230, 199},
      {"the slot asked for holds one: the first empty", kMixed, kSmall, 50, 50, 0, 1, 33, 16},
      {"a slot asked for outside 0..7: the first empty", kMixed, kSmall, 50, 50, 8, 1, 33, 16},
      {"the last enemy", kMixed, kLastEnemy, 50, 50, 4, 4, 50, 50},
      {"the lowest places", kEmpty, kLarge, INT_MIN, INT_MIN, INT_MIN, 0, 0, 0},
      {"the highest places", kEmpty, kLarge, INT_MAX, INT_MAX, INT_MAX, 0, 190, 119},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An added enemy stays in the copy, so without fresh ones a later row would find slots already
    // taken.
    makecopies();
    // Loaded before the call and then changed in three words, so the comparison also covers the
    // other slots, the song and the backdrop.
    Formation want = formation(c.formation);
    const size_t length = copy("for.tmp").size();
    EXPECT_EQ(runcommandcall(cmdAddEnemyToFormation, {c.formation, c.enemy, c.x, c.y, c.asked}), c.slot);
    word(want, c.slot, fsEnemy) = c.enemy + 1;
    word(want, c.slot, fsX) = c.left;
    word(want, c.slot, fsY) = c.top;
    EXPECT_EQ(formation(c.formation), want);
    // The formation is rewritten in place, so the file neither grows nor shrinks.
    EXPECT_EQ(copy("for.tmp").size(), length);
  }
  // The slot's place gives back the centre and the bottom.
  makecopies();
  // The two place queries undo the conversion: 75 + 25 = 100 and 100 + 50 = 150.
  ASSERT_EQ(runcommandcall(cmdAddEnemyToFormation, {kEmpty, kMedium, 100, 150, -1}), 0);
  EXPECT_EQ(runcommandcall(cmdFormationSlotX, {kEmpty, 0}), 100);
  EXPECT_EQ(runcommandcall(cmdFormationSlotY, {kEmpty, 0}), 150);
  EXPECT_EQ(runcommandcall(cmdFormationSlotEnemy, {kEmpty, 0}), kMedium);
}

// The result is -1 for each refusal, but the log differs: a formation out of range is reported,
// while a bad enemy, a full formation or one the copy lacks gives no script error.
TEST_F(FormationCommands, AddingAnEnemyThatCannotGoInChangesNothing) {
  const struct {
    const char* what;
    int formation, enemy;
    std::string log;  // empty: nothing is logged
  } cases[] = {
      {"every slot holds an enemy", kFull, kSmall, ""},
      {"an enemy past the last", kEmpty, kLastEnemy + 1, ""},
      {"no enemy", kEmpty, -1, ""},
      {"the lowest enemy", kEmpty, INT_MIN, ""},
      {"a formation past the last", kLastFormation + 1, kSmall,
       badargument(cmdAddEnemyToFormation, "formation ID", kLastFormation + 1)},
      {"no formation", -1, kSmall, badargument(cmdAddEnemyToFormation, "formation ID", -1)},
      {"a formation the copy does not hold", kNotHeld, kSmall, ""},
  };
  // Taken once for the whole loop, since no row may change the file.
  const Bytes before = copy("for.tmp");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string logbefore = log();
    EXPECT_EQ(runcommandcall(cmdAddEnemyToFormation, {c.formation, c.enemy, 100, 100, -1}), -1);
    EXPECT_EQ(copy("for.tmp"), before);
    // The log keeps growing through the test, so the part added by this call is cut out; otherwise
    // a message from an earlier row could decide this one.
    const std::string added = log().substr(logbefore.size());
    if (c.log.empty()) {
      // Other log lines are allowed here; what must not appear is a script error.
      EXPECT_EQ(added.find("Scripterr"), std::string::npos) << added;
    } else {
      EXPECT_NE(added.find(c.log), std::string::npos) << added;
    }
  }
}

// With n = -1 the command counts the matching slots; with n from 0 up it gives the slot of that
// match, or -1 when there are too few. Enemy -1 matches any filled slot. Small enemies stand in
// slots 0 and 3 of the mixed formation, so n = 1 gives 3 and n = 2 gives -1.
TEST_F(FormationCommands, FindingEnemies) {
  const struct {
    // A formation out of range gives 0 even when a slot was asked for, whereas one the copy does
    // not hold behaves as empty: count 0, slot -1.
    int formation, enemy, n, want;
  } cases[] = {
      {kMixed, -1, -1, 6},  // every slot holding an enemy, one not in "dt1.tmp" too
      {kMixed, kSmall, -1, 2},     {kMixed, kSmall, 0, 0},      {kMixed, kSmall, 1, 3},
      {kMixed, kSmall, 2, -1},     {kMixed, -1, 2, 3},          {kMixed, -1, 5, 7},
      {kMixed, kMedium, 0, 2},     {kMixed, kLarge, 0, 5},      {kMixed, 9, 0, 7},
      {kMixed, kLarge, -1, 1},     {kMixed, 20, -1, 0},         {kMixed, INT_MAX, -1, 0},
      {kMixed, INT_MIN, 0, -1},    {kMixed, -1, -2, -1},        {kMixed, kSmall, INT_MIN, -1},
      {kMixed, kSmall, INT_MAX, -1}, {kEmpty, -1, -1, 0},       {kEmpty, -1, 0, -1},
      {kFull, kSmall, 7, 7},       {kNotHeld, -1, -1, 0},       {kNotHeld, kSmall, 0, -1},
      {kLastFormation + 1, -1, -1, 0}, {INT_MIN, kSmall, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(runcommandcall(cmdFindEnemyInFormation, {c.formation, c.enemy, c.n}), c.want)
        << c.formation << " " << c.enemy << " " << c.n;
  // Since 0 is also a real slot and a real count, the message is what tells an invalid formation
  // from an answer.
  EXPECT_TRUE(logged(badargument(cmdFindEnemyInFormation, "formation ID", kLastFormation + 1)));
  EXPECT_TRUE(logged(badargument(cmdFindEnemyInFormation, "formation ID", INT_MIN)));
}

// For a bad formation or slot the enemy query gives -1 and the place queries give 0. Places are
// written as the stored value plus half the size across, or plus the full size down: 5 + 17 and 6
// + 34 for a 34-pixel picture.
TEST_F(FormationCommands, SlotQueries) {
  const struct {
    int id, formation, slot, want;
  } cases[] = {
      {cmdFormationSlotEnemy, kMixed, 0, kSmall},
      {cmdFormationSlotEnemy, kMixed, 1, -1},
      {cmdFormationSlotEnemy, kMixed, 5, kLarge},
      {cmdFormationSlotEnemy, kMixed, 7, 9},
      {cmdFormationSlotEnemy, kNotHeld, 0, -1},
      {cmdFormationSlotEnemy, kLastFormation + 1, 0, -1},
      {cmdFormationSlotEnemy, kMixed, 8, -1},
      {cmdFormationSlotEnemy, INT_MIN, INT_MIN, -1},
      // x gives the centre, y the bottom of the picture.
      {cmdFormationSlotX, kMixed, 0, 5 + 17},
      {cmdFormationSlotY, kMixed, 0, 6 + 34},
      {cmdFormationSlotX, kMixed, 2, 40 + 25},
      {cmdFormationSlotY, kMixed, 2, 60 + 50},
      {cmdFormationSlotX, kMixed, 5, 100 + 40},
      {cmdFormationSlotY, kMixed, 5, 30 + 80},
      // An empty slot and a size naming no picture: the stored place.
      {cmdFormationSlotX, kMixed, 1, 7},
      {cmdFormationSlotY, kMixed, 1, 9},
      {cmdFormationSlotX, kMixed, 6, 11},
      {cmdFormationSlotY, kMixed, 6, 12},
      // An enemy past "dt1.tmp" reads size word 0: small.
      {cmdFormationSlotX, kMixed, 7, 1 + 17},
      {cmdFormationSlotY, kMixed, 7, 2 + 34},
      {cmdFormationSlotX, kNotHeld, 0, 0},
      {cmdFormationSlotX, kMixed, -1, 0},
      {cmdFormationSlotY, kMixed, INT_MAX, 0},
      {cmdFormationSlotY, -1, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(runcommandcall(c.id, {c.formation, c.slot}), c.want)
        << getcommandname(c.id) << " " << c.formation << " " << c.slot;
  // Slot 8 is the first past the end, and each of the three queries must name itself in its
  // message.
  EXPECT_TRUE(logged(badargument(cmdFormationSlotEnemy, "formation slot", 8)));
  EXPECT_TRUE(logged(badargument(cmdFormationSlotEnemy, "formation ID", kLastFormation + 1)));
  EXPECT_TRUE(logged(badargument(cmdFormationSlotX, "formation slot", -1)));
  EXPECT_TRUE(logged(badargument(cmdFormationSlotY, "formation ID", -1)));
  // An invalid formation is reported alone, not its slot as well.
  EXPECT_FALSE(logged(badargument(cmdFormationSlotEnemy, "formation slot", INT_MIN)));
}

TEST_F(FormationCommands, DeletingAnEnemyKeepsItsPlace) {
  Formation want = formation(kMixed);
  EXPECT_EQ(runcommandcall(cmdDeleteEnemyFromFormation, {kMixed, 2}), 0);
  // Clearing the enemy word is the whole deletion; the slot's x and y words must survive.
  word(want, 2, fsEnemy) = 0;
  EXPECT_EQ(formation(kMixed), want);
  EXPECT_EQ(runcommandcall(cmdFormationSlotEnemy, {kMixed, 2}), -1);
  // With no enemy there is no picture size to add, so the query now gives the stored 40 where it
  // gave 65 before.
  EXPECT_EQ(runcommandcall(cmdFormationSlotX, {kMixed, 2}), 40);
  EXPECT_EQ(runcommandcall(cmdFindEnemyInFormation, {kMixed, kMedium, -1}), 0);

  // Taken after the successful deletion, so the refused calls are measured against the file as
  // that left it.
  const Bytes before = copy("for.tmp");
  const struct {
    int formation, slot;
    std::string log;
  } refused[] = {
      {kMixed, 8, badargument(cmdDeleteEnemyFromFormation, "formation slot", 8)},
      {kMixed, INT_MIN, badargument(cmdDeleteEnemyFromFormation, "formation slot", INT_MIN)},
      {INT_MAX, 0, badargument(cmdDeleteEnemyFromFormation, "formation ID", INT_MAX)},
      {kNotHeld, 0, ""},
  };
  for (const auto& c : refused) {
    // The command gives 0 whether or not it deleted anything, so the file and the log have to show
    // the difference.
    EXPECT_EQ(runcommandcall(cmdDeleteEnemyFromFormation, {c.formation, c.slot}), 0);
    EXPECT_EQ(copy("for.tmp"), before) << c.formation << " " << c.slot;
    if (!c.log.empty()) {
      EXPECT_TRUE(logged(c.log)) << c.log;
    }
  }
}

// One command gives the stored word and the other the song, which is the word less one: word 4 is
// song 3, and word 0 is song -1.
TEST_F(FormationCommands, TheFormationsSong) {
  EXPECT_EQ(runcommandcall(cmdFormationSongWord, {kTuned}), 4);
  EXPECT_EQ(runcommandcall(cmdGetFormationSong, {kTuned}), 3);
  EXPECT_EQ(runcommandcall(cmdGetFormationSong, {kEmpty}), -1);
  const struct {
    // Songs from -2 to the last are accepted and stored plus one. A refused song gives -1 and
    // leaves the word alone, so those rows expect the 11 stored by the row for song 10; the order
    // of the rows matters.
    int song, result, stored;  // stored: word 33 afterwards
  } songs[] = {
      {-2, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {kLastSong, 0, kLastSong + 1},
      {kLastSong + 1, -1, kLastSong + 1}, {-3, -1, kLastSong + 1},
      {INT_MIN, -1, kLastSong + 1}, {INT_MAX, -1, kLastSong + 1},
  };
  for (const auto& c : songs) {
    EXPECT_EQ(runcommandcall(cmdSetFormationSong, {kEmpty, c.song}), c.result) << c.song;
    EXPECT_EQ(formation(kEmpty)[ftSong], c.stored) << c.song;
    EXPECT_EQ(runcommandcall(cmdFormationSongWord, {kEmpty}), c.stored) << c.song;
    EXPECT_EQ(runcommandcall(cmdGetFormationSong, {kEmpty}), c.stored - 1) << c.song;
  }
  // Stored -1 reads back as song -2.
  runcommandcall(cmdSetFormationSong, {kEmpty, -2});
  EXPECT_EQ(runcommandcall(cmdGetFormationSong, {kEmpty}), -2);

  // Formations outside 0..the last give 0 without a message; one the copy
  // does not hold reads as empty and is not written.
  const Bytes before = copy("for.tmp");
  for (int f : {kLastFormation + 1, -1, INT_MIN, INT_MAX}) {
    // For a formation out of range both queries give a plain 0. From the second one that reads
    // like song 0, unlike the -1 for a formation the copy lacks.
    EXPECT_EQ(runcommandcall(cmdFormationSongWord, {f}), 0) << f;
    EXPECT_EQ(runcommandcall(cmdGetFormationSong, {f}), 0) << f;
  }
  // Has to come before the call on formation 6 further down, which does log an error. It also
  // shows that the refused songs above were turned down silently.
  EXPECT_FALSE(logged("Scripterr"));
  EXPECT_EQ(runcommandcall(cmdFormationSongWord, {kNotHeld}), 0);
  EXPECT_EQ(runcommandcall(cmdGetFormationSong, {kNotHeld}), -1);
  // The id is in range but there is no record to write, so the result is -1 and the file must not
  // be extended to make room.
  EXPECT_EQ(runcommandcall(cmdSetFormationSong, {kNotHeld, 1}), -1);
  EXPECT_EQ(runcommandcall(cmdSetFormationSong, {kLastFormation + 1, 1}), -1);
  EXPECT_TRUE(logged(badargument(cmdSetFormationSong, "formation ID", kLastFormation + 1)));
  EXPECT_EQ(copy("for.tmp"), before);
}

// The number of frames is held to 1..50 and stored less one, and the ticks are held to 0..1000. So
// 6 frames are stored as 5, and both 51 and INT_MAX as 49.
TEST_F(FormationCommands, TheFormationsBackdrop) {
  EXPECT_EQ(runcommandcall(cmdGetFormationBackground, {kTuned}), 2);
  const struct {
    int backdrop, frames, ticks;
    int storedframes, storedticks;
  } cases[] = {
      {3, 6, 7, 5, 7},         {0, 1, 0, 0, 0},       {1, 50, 1000, 49, 1000}, {2, 51, 1001, 49, 1000},
      {3, 0, -1, 0, 0},        {3, INT_MIN, INT_MIN, 0, 0}, {3, INT_MAX, INT_MAX, 49, 1000},
  };
  for (const auto& c : cases) {
    // Loaded anew for each row because the copy keeps the previous row's backdrop; just three
    // words may differ afterwards.
    Formation want = formation(kEmpty);
    EXPECT_EQ(runcommandcall(cmdSetFormationBackground, {kEmpty, c.backdrop, c.frames, c.ticks}), 0);
    want[ftBackdrop] = c.backdrop;
    want[ftBackdropFrames] = c.storedframes;
    want[ftBackdropTicks] = c.storedticks;
    EXPECT_EQ(formation(kEmpty), want) << c.backdrop << " " << c.frames << " " << c.ticks;
    EXPECT_EQ(runcommandcall(cmdGetFormationBackground, {kEmpty}), c.backdrop);
  }
  const Bytes before = copy("for.tmp");
  // Unlike frames and ticks, a backdrop outside 0..3 is not clamped: the whole call is dropped, as
  // the unchanged file shows.
  for (int backdrop : {kBackdrops, -1, INT_MIN, INT_MAX})
    runcommandcall(cmdSetFormationBackground, {kEmpty, backdrop, 2, 2});
  runcommandcall(cmdSetFormationBackground, {kNotHeld, 0, 2, 2});
  runcommandcall(cmdSetFormationBackground, {kLastFormation + 1, 0, 2, 2});
  EXPECT_EQ(copy("for.tmp"), before);
  EXPECT_TRUE(logged(badargument(cmdSetFormationBackground, "formation ID", kLastFormation + 1)));
  EXPECT_EQ(runcommandcall(cmdGetFormationBackground, {kNotHeld}), 0);
  EXPECT_EQ(runcommandcall(cmdGetFormationBackground, {INT_MIN}), 0);
  EXPECT_TRUE(logged(badargument(cmdGetFormationBackground, "formation ID", INT_MIN)));
}

// Scripts number the sets from 1, one above the record. Probability is the share of a set's filled
// entries in whole percent: formation 2 has 2 of 3 in set 1, so 67. A random pick gives -1 from an
// empty set but 0 for a set number out of range.
TEST_F(FormationCommands, FormationSets) {
  const struct {
    int id;
    std::vector<int> args;
    int want;
  } cases[] = {
      {cmdFormationSetFrequency, {1}, 7},
      {cmdFormationSetFrequency, {2}, 12},
      {cmdFormationSetFrequency, {255}, 30},
      {cmdFormationSetFrequency, {6}, 0},  // an empty record
      {cmdFormationSetFrequency, {0}, 0},
      {cmdFormationSetFrequency, {256}, 0},
      {cmdFormationSetFrequency, {INT_MIN}, 0},
      {cmdFormationProbability, {1, 2}, 67},  // two of three filled entries
      {cmdFormationProbability, {1, 4}, 33},
      {cmdFormationProbability, {1, 9}, 0},
      {cmdFormationProbability, {1, -1}, 0},  // the empty entries name no formation
      {cmdFormationProbability, {3, 0}, 12},  // 12.5 and 37.5: halves to even
      {cmdFormationProbability, {3, 1}, 38},
      {cmdFormationProbability, {2, 0}, 0},
      {cmdFormationProbability, {255, 3}, 100},
      {cmdFormationProbability, {0, 2}, 0},
      {cmdFormationProbability, {INT_MAX, INT_MAX}, 0},
      {cmdFormationProbability, {1, INT_MAX}, 0},
      {cmdFormationProbability, {1, INT_MIN}, 0},
      {cmdRandomFormation, {4}, 3},  // one filled entry
      {cmdRandomFormation, {255}, 3},
      {cmdRandomFormation, {2}, -1},  // none
      {cmdRandomFormation, {6}, -1},
      {cmdRandomFormation, {0}, 0},
      {cmdRandomFormation, {256}, 0},
      {cmdRandomFormation, {INT_MIN}, 0},
      {cmdRandomFormation, {INT_MAX}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(runcommandcall(c.id, c.args), c.want) << getcommandname(c.id) << " " << c.args[0];
  // Set 1 can yield just formations 2 and 4. The draws are checked for membership and not for how
  // often each comes up, so no seed is needed; a pick of the empty entry would show as -1.
  for (int i = 0; i < 20; ++i) {
    const int f = runcommandcall(cmdRandomFormation, {1});
    EXPECT_TRUE(f == 2 || f == 4) << f;
  }
  EXPECT_FALSE(logged("Scripterr"));
}

TEST_F(FormationCommands, TheLastFormation) {
  for (int f : {-1, 0, 12}) {
    // The value 12 lies past the last formation and still comes back, since the command gives the
    // variable as it stands.
    lastformation = f;
    EXPECT_EQ(runcommandcall(cmdLastFormation, {}), f);
  }
  // The variable is global and outlives the test, so it goes back to -1.
  lastformation = -1;
}

// Out-of-range enemies and words are moved to the nearest valid one instead of being refused:
// enemy 8 reads as enemy 3, and word 200 as word 159.
TEST_F(FormationCommands, EnemyDataClampsToTheEnemiesAndWords) {
  const struct {
    int enemy, word, want;
  } reads[] = {
      {kMedium, kEnemyPictureSizeWord, 1}, {kLarge, kEnemyPictureSizeWord, 2},
      {kMedium, 200, kMediumLastWord},     {kMedium, INT_MAX, kMediumLastWord},
      {kLastEnemy + 5, kEnemyPictureSizeWord, 7}, {INT_MAX, kEnemyPictureSizeWord, 7},
      {-5, kEnemyPictureSizeWord, 0},      {INT_MIN, INT_MIN, 0},
  };
  for (const auto& c : reads)
    EXPECT_EQ(runcommandcall(cmdReadEnemyData, {c.enemy, c.word}), c.want) << c.enemy << " " << c.word;

  const struct {
    int enemy, word, value;
    // Words are stored in 16 bits and read back signed. 70000 becomes 70000 - 65536 = 4464,
    // INT_MIN has sixteen low zero bits and gives 0, and INT_MAX has sixteen low ones and gives
    // -1.
    int readenemy, readword, want;  // what reads back where
  } writes[] = {
      {kSmall, 62, 70000, kSmall, 62, 4464},  // the low 16 bits
      {kSmall, 62, -1, kSmall, 62, -1},
      {kSmall, 62, INT_MIN, kSmall, 62, 0},
      {kSmall, 62, INT_MAX, kSmall, 62, -1},
      {INT_MAX, INT_MAX, 77, kLastEnemy, kEnemyWords - 1, 77},
      {INT_MIN, INT_MIN, 78, kSmall, 0, 78},
  };
  const size_t length = copy("dt1.tmp").size();
  for (const auto& c : writes) {
    EXPECT_EQ(runcommandcall(cmdWriteEnemyData, {c.enemy, c.word, c.value}), 0);
    EXPECT_EQ(runcommandcall(cmdReadEnemyData, {c.readenemy, c.readword}), c.want) << c.value;
    // The direct read shows that the value reached the working copy and that the two commands do
    // not just agree with each other.
    EXPECT_EQ(readenemyword(c.readenemy, c.readword), c.want) << c.value;
  }
  EXPECT_EQ(copy("dt1.tmp").size(), length);
}

// The last enemy is a general word scripts can raise past what the copy
// holds: those enemies read 0 and a write to one is dropped.
TEST_F(FormationCommands, EnemyDataPastTheCopyIsNeitherReadNorWritten) {
  // Enemy 15 now passes the range check, and INT_MAX is clamped to 20; the copy has a record for
  // neither.
  gen[genMaxEnemy] = 20;
  const Bytes before = copy("dt1.tmp");
  EXPECT_EQ(runcommandcall(cmdReadEnemyData, {15, kEnemyPictureSizeWord}), 0);
  EXPECT_EQ(runcommandcall(cmdReadEnemyData, {INT_MAX, kEnemyPictureSizeWord}), 0);
  runcommandcall(cmdWriteEnemyData, {15, 0, 5});
  runcommandcall(cmdWriteEnemyData, {INT_MAX, kEnemyWords - 1, 5});
  EXPECT_EQ(copy("dt1.tmp"), before);
  EXPECT_TRUE(logged("holds no word 0 of enemy 15"));
  // Nor a formation enemy past the copy: it is placed as a small one would
  // be read, at size word 0.
  EXPECT_EQ(runcommandcall(cmdAddEnemyToFormation, {kEmpty, 15, 100, 100, -1}), 0);
  // A small picture is 34 pixels wide, so the left is 100 - 17 = 83.
  EXPECT_EQ(formation(kEmpty)[formationslotword(0, fsX)], 83);
}

// Every command with the extreme values in each argument: the copies keep
// their lengths (a write never grows them).
TEST_F(FormationCommands, ExtremeArgumentsNeverGrowTheCopies) {
  const size_t forlength = copy("for.tmp").size(), dt1length = copy("dt1.tmp").size();
  for (const CommandRow& row : formationcommands())
    for (int at = 0; at < row.argc; ++at)
      for (int extreme : {INT_MIN, -1, INT_MAX}) {
        // The other arguments are 2, which is valid as a formation, slot, enemy or backdrop, so a
        // command is not turned away before it reaches the extreme one.
        std::vector<int> args(static_cast<size_t>(row.argc), kMixed);
        args[static_cast<size_t>(at)] = extreme;
        runcommandcall(row.id, args);
        // The copies are not remade between calls, so their contents drift and just the lengths
        // can be compared. The fatal check stops at the first call that changes one.
        ASSERT_EQ(copy("for.tmp").size(), forlength) << row.name << " argument " << at << " " << extreme;
        ASSERT_EQ(copy("dt1.tmp").size(), dt1length) << row.name << " argument " << at << " " << extreme;
      }
}

}  // namespace
