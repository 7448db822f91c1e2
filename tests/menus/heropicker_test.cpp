// The hero picker, driven with keys: the slot it answers, when it answers
// without showing anything, its sounds and what it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/general.h"
#include "graphics/input.h"
#include "graphics/text.h"
#include "menus/heropicker.h"
#include "screentest.h"
#include "world/controls.h"
#include "world/gamestate.h"

namespace {

using Frames = std::vector<std::vector<int>>;

// Fixture for the picker tests. SetUp calls open() only after the base class is set up, and the
// party is left for each test to fill.
class HeroPicker : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    open();
  }
};

// Runs the picker over nine parties. With one hero and no force it answers at once; with none it
// answers -1 even when forced. The cursor skips empty slots: in {0, 1, 3}, Left from 0 lands on 3.
TEST_F(HeroPicker, AnswersASlot) {
  const int accept = soundof(genAcceptSFX), cancel = soundof(genCancelSFX), cursor = soundof(genCursorSFX);
  const struct {
    const char* what;
    std::vector<int> heroes;
    bool force;
    Frames keys;
    int want;
    bool shows;
    std::vector<int> sounds;
  } cases[] = {
      {"one hero, at once", {2}, false, {}, 2, false, {}},
      {"no hero", {}, false, {}, -1, false, {}},
      {"no hero, forced", {}, true, {}, -1, false, {}},
      {"one hero, forced", {2}, true, {{scEnter}}, 2, true, {accept}},
      {"the first hero", {1, 3}, false, {{scEnter}}, 1, true, {accept}},
      {"right to the next hero", {1, 3}, false, {{scRight}, {scEnter}}, 3, true, {accept, cursor}},
      {"left wraps round", {0, 1, 3}, false, {{scLeft}, {scEnter}}, 3, true, {accept, cursor}},
      {"right wraps round", {0, 3}, false, {{scRight}, {scRight}, {scEnter}}, 0, true, {accept, cursor, cursor}},
      {"cancelled", {0, 3}, false, {{scRight}, {scEsc}}, -1, true, {accept, cursor, cancel}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The party is shared by all cases, so heroes left from the last one would change which slots
    // the cursor can reach.
    for (PartySlot& p : party) p = PartySlot{};
    for (int slot : c.heroes) puthero(slot, 0);
    sounds.clear();
    // The count of shown frames keeps growing across cases, so only its rise tells whether this
    // call drew anything.
    const int before = shown.count();
    Frames frames = c.keys;
    frames.push_back({});  // the keys are read again as the picker ends
    KeyScript keys(frames);
    EXPECT_EQ(heropicker("Which Hero?", c.force), c.want);
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(shown.count() > before, c.shows);
    // Accept comes first because it plays as the picker opens; choosing with Enter adds no sound
    // of its own.
    EXPECT_EQ(sounds.effects(), c.sounds);
    // The controls must be back at zero, or the key that closed the picker would still count for
    // the caller.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(controls[static_cast<size_t>(i)], 0) << i;
  }
}

// The box, the prompt and the blinking pointer over the cursor's hero.
TEST_F(HeroPicker, DrawsPromptAndPointer) {
  for (PartySlot& p : party) p = PartySlot{};
  puthero(1, 0);
  puthero(2, 0);
  const int before = shown.count();
  // The empty first frame lets the pointer be seen on slot 1 before Right moves it to slot 2.
  // Enter ends the picker without another picture.
  KeyScript keys({{}, {scRight}, {scEnter}, {}});
  EXPECT_EQ(heropicker("Whose Status?", false), 2);
  ASSERT_EQ(shown.count(), before + 3);  // the opening picture and two frames
  const std::string pointer(1, 25);
  const ShownFrame& first = shown.at(before + 1);
  const ShownFrame& second = shown.at(before + 2);
  EXPECT_TRUE(textshown(first, "Whose Status?", centertextx("Whose Status?", 160), 80, uicolourof(uiText)));
  // The pointer stands 30 pixels further right for each slot, so slot 1 gives 136 and slot 2 gives
  // 166. Its colour differs between the two frames, which is the blink.
  EXPECT_TRUE(textshown(first, pointer, 106 + 30, 90, uicolourof(uiSelectedItem2)));
  EXPECT_TRUE(textshown(second, pointer, 106 + 60, 90, uicolourof(uiSelectedItem)));
  EXPECT_FALSE(textshown(second, pointer, 106 + 30, 90, uicolourof(uiSelectedItem)));
}

}  // namespace
