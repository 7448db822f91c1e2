// The save-slot picker on games saved by the game's own writer: moving
// between the slots and the caption boxes, what each choice returns and
// plays, the replace prompt, and what each slot shows of its game.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "builder_battle.h"
#include "builder_general.h"
#include "builder_heroes.h"
#include "gamebuilder.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/input.h"
#include "graphics/spritecache.h"
#include "keyscript.h"
#include "menus/saveslotpicker.h"
#include "screentest.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/playtime.h"
#include "world/savegame.h"
#include "world/savesummary.h"

namespace {

constexpr int kAccept = genAcceptSFX, kCancel = genCancelSFX, kCursor = genCursorSFX;
constexpr int kSavedPicture = 0, kDefinitionPicture = 1;
constexpr size_t kRecordBytes = kSaveRecordWords * 2;
constexpr size_t kPictureMarkByte = kRecordBytes + 6060 * 2;  // in the slot's second record
constexpr size_t kMapByte = 1 * 2, kFirstHeroByte = 2763 * 2;

class SlotPicker : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    setgeneralword(game, genMaxHero, 1);
    setgeneralword(game, genMaxMap, 1);
    HeroDef ana;
    ana.name = "Ana";
    ana.battle_pic = kDefinitionPicture;
    setherorecord(game, 0, ana);
    setbattlesprites(game, 0, 2, [](int record, int, int, int) { return record + 1; });
    setmapnamerecord(game, 0, "Meadow");
    setmapnamerecord(game, 1, "Wood");
    open();
    savefilepath = folder + "/mt.sav";
    std::remove(savefilepath.c_str());
    recentsaveslot = 0;
  }
  void TearDown() override {
    recentsaveslot = 0;
    party = Party{};
    ScreenTest::TearDown();
  }
  // Saves a game of leader `name` at `level` on `map` into the slot with the
  // game's writer.
  static void savegame(int slot, const std::string& name, int level = 1, int map = 0) {
    party = Party{};
    puthero(0, 0, name, level);
    party[0].stats[0][statPicture] = kSavedPicture;
    gamerecord.mapnum = map;
    gen[genDays] = 0, gen[genHours] = 2, gen[genMinutes] = 5;
    ASSERT_TRUE(writesaveslot(slot, party));
  }
  void patchslot(int slot, size_t byte, int value) {
    Bytes file = readfilebytes(savefilepath);
    setword(file, (static_cast<size_t>(slot) * kSaveSlotBytes + byte) / 2, value);
    ASSERT_TRUE(writefilebytes(savefilepath, file));
  }
};

// Each row: the slots in use, where the save cursor starts (recentsaveslot),
// the keys after the opening refresh, and what the picker returns and plays.
TEST_F(SlotPicker, ControlsAnswersAndSounds) {
  const struct {
    const char* what;
    int mode;
    std::vector<int> used;
    int recent;
    std::vector<std::vector<int>> keys;
    int want;
    std::vector<int> sounds;
    int wantrecent;
  } cases[] = {
      {"save starts on CANCEL: use", 0, {0}, 0, {{scSpace}}, -1, {kAccept, kAccept}, 0},
      {"save starts on CANCEL: cancel", 0, {0}, 0, {{scEsc}}, -1, {kAccept, kCancel}, 0},
      {"save into an empty slot", 0, {0}, 2, {{scSpace}}, 1, {kAccept, kAccept}, 2},
      {"a far recent slot starts on slot 3", 0, {0}, 9, {{scSpace}}, 3, {kAccept, kAccept}, 4},
      {"replace prompt answered at once is no", 0, {0}, 1, {{scSpace}, {}, {scSpace}, {scEsc}}, -1,
       {kAccept, kAccept, kCancel, kCancel}, 1},
      {"replace prompt answered yes", 0, {0}, 1, {{scSpace}, {}, {scDown}, {scSpace}}, 0,
       {kAccept, kAccept, kCursor, kAccept}, 1},
      {"replace prompt cancelled", 0, {0}, 1, {{scSpace}, {}, {scEsc}, {scEsc}}, -1,
       {kAccept, kAccept, kCancel, kCancel, kCancel}, 1},
      {"load: up from slot 0 is New Game", 1, {0, 2}, 0, {{scUp}, {scSpace}}, -1, {kAccept, kCursor, kAccept}, 0},
      {"load: up twice is slot 3, empty, stays", 1, {0, 2}, 0, {{scUp}, {scUp}, {scSpace}, {scEsc}}, -2,
       {kAccept, kCursor, kCursor, kCancel, kCancel}, 0},
      {"load: right from New Game is Exit", 1, {0, 2}, 0, {{scUp}, {scRight}, {scSpace}}, -2,
       {kAccept, kCursor, kCursor, kCancel}, 0},
      {"load: down from Exit is slot 0", 1, {0, 2}, 0, {{scUp}, {scRight}, {scDown}, {scSpace}}, 0,
       {kAccept, kCursor, kCursor, kCursor, kAccept}, 1},
      {"load: left and right only on the top boxes", 1, {0, 2}, 0, {{scRight}, {scDown}, {scDown}, {scSpace}}, 2,
       {kAccept, kCursor, kCursor, kAccept}, 3},
      {"load: an empty slot plays cancel and stays", 1, {0, 2}, 0, {{scDown}, {scSpace}, {scDown}, {scSpace}}, 2,
       {kAccept, kCursor, kCancel, kCursor, kAccept}, 3},
      {"load at start-up: no opening sound", 2, {1}, 0, {{scDown}, {scSpace}}, 1, {kCursor, kAccept}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(savefilepath.c_str());
    for (int slot : c.used) savegame(slot, "Ana");
    recentsaveslot = c.recent;
    std::vector<std::vector<int>> frames;
    if (c.mode != 2) frames.push_back({});  // the opening refresh
    frames.insert(frames.end(), c.keys.begin(), c.keys.end());
    KeyScript keys(frames);
    sounds.clear();
    std::fill(controls.begin(), controls.end(), 3);
    EXPECT_EQ(saveslotpicker(c.mode), c.want);
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(sounds.effects(), c.sounds);
    EXPECT_EQ(recentsaveslot, c.wantrecent);
    EXPECT_EQ(controls[ccUse], 0);
    EXPECT_EQ(controls[ccCancel], 0);
  }
}

// With no slot in use the load modes give a new game at once.
TEST_F(SlotPicker, LoadWithNothingSavedShowsNothing) {
  for (int mode : {1, 2}) {
    KeyScript keys({});
    EXPECT_EQ(saveslotpicker(mode), -1);
    EXPECT_EQ(keys.refreshes(), 0);
  }
  EXPECT_EQ(shown.count(), 0);
  EXPECT_TRUE(sounds.effects().empty());
}

// The lines of each used slot, in UI colour 1, the selected one blinking;
// the party's pictures beside them.
TEST_F(SlotPicker, ShowsEachSlotsGame) {
  savegame(0, "Ana", 5, 0);
  savegame(2, "Bea", 7, 1);
  KeyScript keys({{}, {}, {scEsc}});
  EXPECT_EQ(saveslotpicker(1), -2);
  ASSERT_EQ(shown.count(), 1);
  const ShownFrame& f = shown.at(0);
  const std::string time = playtimetext(0, 2, 5);
  const int selected = uicolourof(uiSelectedItem2);  // the blink phase is 1 on the first frame
  EXPECT_TRUE(textshown(f, "Ana", 14, 25, selected));
  EXPECT_TRUE(textshown(f, "Level 5", 14, 34, selected));
  EXPECT_TRUE(textshown(f, time, 14, 43, selected));
  EXPECT_TRUE(textshown(f, "Meadow", 14, 52, selected));
  const int plain = uicolourof(uiMenuItem);
  EXPECT_TRUE(textshown(f, "Bea", 14, 25 + 88, plain));
  EXPECT_TRUE(textshown(f, "Level 7", 14, 34 + 88, plain));
  EXPECT_TRUE(textshown(f, "Wood", 14, 52 + 88, plain));
  EXPECT_TRUE(textshown(f, "New Game", 50 - 32, 6, plain));
  EXPECT_TRUE(textshown(f, "Exit", 270 - 16, 6, plain));
  // The leader's battle picture at 140, 24 + 44 n: the empty slot 1 has
  // only its box there.
  const int empty = pixel(f, 140 + 16, 24 + 44 + 20);
  EXPECT_NE(pixel(f, 140 + 16, 24 + 20), empty);
  EXPECT_NE(pixel(f, 140 + 16, 24 + 88 + 20), empty);
}

// What a slot says of its game, from the file whatever it holds: blanks,
// never another slot's data or a picture that is not there.
TEST_F(SlotPicker, SummariesOfGoodAndBadSlots) {
  enum class Damage { none, nopicturemark, heroid, map, picture, cutfirst, cutsecond, missing };
  const struct {
    const char* what;
    Damage damage;
    bool used;
    std::string name, mapname;
    int level, picture;  // -1: no picture
  } cases[] = {
      {"a saved game", Damage::none, true, "Ana", "Wood", 4, kSavedPicture},
      {"no picture mark: the definition's picture", Damage::nopicturemark, true, "Ana", "Wood", 4,
       kDefinitionPicture},
      {"hero id out of range", Damage::heroid, true, "", "Wood", -1, -1},
      {"map out of range", Damage::map, true, "Ana", "", 4, kSavedPicture},
      {"picture out of range", Damage::picture, true, "Ana", "Wood", 4, -1},
      {"first record cut short", Damage::cutfirst, false, "", "", -1, -1},
      {"second record cut short", Damage::cutsecond, true, "Ana", "Wood", 4, kDefinitionPicture},
      {"slot not in the file after a used one", Damage::missing, false, "", "", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(savefilepath.c_str());
    savegame(0, "Old", 9, 0);  // a slot read before, whose data must not leak
    savegame(1, "Ana", 4, 1);
    const int slot = c.damage == Damage::missing ? 2 : 1;
    switch (c.damage) {
      case Damage::nopicturemark: patchslot(1, kPictureMarkByte, 0); break;
      case Damage::heroid: patchslot(1, kFirstHeroByte, 999); break;
      case Damage::map: patchslot(1, kMapByte, 999); break;
      case Damage::picture: {
        party[0].stats[0][statPicture] = 9999;
        ASSERT_TRUE(writesaveslot(1, party));
        break;
      }
      case Damage::cutfirst:
      case Damage::cutsecond: {
        Bytes file = readfilebytes(savefilepath);
        file.resize(kSaveSlotBytes + (c.damage == Damage::cutfirst ? kRecordBytes - 2 : kRecordBytes + 100));
        ASSERT_TRUE(writefilebytes(savefilepath, file));
        break;
      }
      default: break;
    }
    takelog();
    readsaveslotsummary(0);
    const SaveSlotSummary s = readsaveslotsummary(slot);
    EXPECT_EQ(s.used, c.used);
    EXPECT_EQ(s.leadername, c.name);
    EXPECT_EQ(s.leaderlevel, c.level);
    EXPECT_EQ(s.mapname, c.mapname);
    const SaveSlotHero& hero = s.heroes[0];
    if (c.picture < 0) {
      EXPECT_FALSE(hero.picture);
    } else {
      FrameRef want = frame_fetch(0, c.picture);
      EXPECT_EQ(hero.picture.get(), want.get());
    }
    for (size_t h = 1; h < s.heroes.size(); ++h) EXPECT_EQ(s.heroes[h].id, 0);
    EXPECT_FALSE(has(takelog(), "null frame"));
  }
}

}  // namespace
