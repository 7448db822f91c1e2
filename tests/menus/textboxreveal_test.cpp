// The text box reveal, frame by frame: lines shown, the line sound, the
// fully shown mark and the blinking choice.
#include <algorithm>
#include <gtest/gtest.h>

#include "audio/music.h"
#include "audiotestfiles.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/text.h"
#include "menus/textboxreveal.h"
#include "menutest.h"
#include "slices/contentslices.h"
#include "slices/slice.h"
#include "world/gamestate.h"
#include "world/playstate.h"

namespace {

constexpr int kLineSound = 3;

// Builds the box from bare slices instead of opening one: updatetextbox() works on textboxstate
// and finds the text and the two choices by their lookup codes.
class TextBoxReveal : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    open();
    // Ten seconds, long enough that a started sound is still playing when frame() asks.
    writesinewav(folder + "sfx" + std::to_string(kLineSound) + ".wav", 22050, 440, 10.0, 8000);
    audiostartup();
    gen[genTextboxLine] = kLineSound + 1;
    for (int i = 0; i < kUiColorCount; ++i) uicolorset[static_cast<size_t>(i)] = 100 + i;
    CreateGameSliceLayers();
    textboxstate = TextBoxStatus{};
    textboxstate.showing = -1;
    textboxstate.sl = NewSliceByType(slContainer, slicelayers.textbox_layer, 0);
    text = NewTextSlice(textboxstate.sl);
    text->Lookup = SL_TEXTBOX_TEXT;
    for (int i = 0; i < 2; ++i) {
      choice[i] = NewTextSlice(textboxstate.sl);
      choice[i]->Lookup = i ? SL_TEXTBOX_CHOICE1 : SL_TEXTBOX_CHOICE0;
    }
  }
  void TearDown() override {
    // Cleared before the layers go, so the state does not point at a deleted slice.
    textboxstate = TextBoxStatus{};
    DeleteGameSliceLayers(0);
    audioshutdown();
    MenuTest::TearDown();
  }
  // One drawn frame: whether the line sound started.
  bool frame() {
    updatetextbox();
    const bool played = sfxisplaying(kLineSound) == 1;
    // Stopped at once, or the ten-second sound would count as started on the next frame too.
    haltsfx(kLineSound);
    return played;
  }
  int limit() { return GetTextSliceData(text)->line_limit; }
  Slice* text = nullptr;
  Slice* choice[2] = {};
};

TEST_F(TextBoxReveal, OneLineAFrameWithTheLineSound) {
  const struct {
    const char* what;
    std::array<std::string, 8> lines;
    std::vector<bool> sounds;  // per frame, 1 to 8
  } cases[] = {
      {"a blank line 2, text in line 3 and the last",
       {"Hello", "second", "   ", "third", "", "", "", "last"},
       {false, false, true, false, false, false, true, false}},
      {"text in line 0 only", {"Only", "", "", "", "", "", "", ""},
       {false, false, false, false, false, false, false, false}},
      {"every line", {"a", "b", "c", "d", "e", "f", "g", "h"}, {false, true, true, true, true, true, true, false}},
  };
  for (const auto& c : cases) {
    std::copy(c.lines.begin(), c.lines.end(), textboxstate.box.lines.begin());
    textboxstate.showlines = 0;
    textboxstate.fully_shown = 0;
    for (int f = 1; f <= 8; ++f) {
      EXPECT_EQ(frame(), c.sounds[static_cast<size_t>(f - 1)]) << c.what << ", frame " << f;
      EXPECT_EQ(textboxstate.showlines, std::min(f, 7)) << c.what << ", frame " << f;
      EXPECT_EQ(textboxstate.fully_shown, f >= 7 ? -1 : 0) << c.what << ", frame " << f;
      // Frames 1 to 6 limit the text to f lines; frame 7 reaches the last line, sets the mark and
      // lifts the limit with 0.
      EXPECT_EQ(limit(), f >= 7 ? 0 : f) << c.what << ", frame " << f;
    }
  }
}

TEST_F(TextBoxReveal, TheSelectedChoiceBlinks) {
  textboxstate.box.choice_enabled = -1;
  textboxstate.choicecursor = 1;
  textboxstate.showlines = 7;
  textboxstate.fully_shown = -1;
  for (int f = 0; f < 4; ++f) {
    frame();
    EXPECT_EQ(GetTextSliceData(choice[0])->col, 101);
    // The unselected choice takes colour entry 1, 100 + 1; the selected one alternates between
    // entries 3 and 4 with the blink.
    EXPECT_EQ(GetTextSliceData(choice[1])->col, 103 + textboxblink);
  }
  const int blink = textboxblink;
  // The fifth frame must change the blink phase, while the finished line count stays at 7.
  frame();
  EXPECT_NE(textboxblink, blink);
  EXPECT_EQ(textboxstate.showlines, 7);

  // Without one of the choice slices nothing is recoloured.
  GetTextSliceData(choice[0])->col = 55;
  DeleteSlice(choice[1], 0);
  frame();
  EXPECT_EQ(GetTextSliceData(choice[0])->col, 55);
  // Without the text slice the count still runs.
  DeleteSlice(text, 0);
  textboxstate.showlines = 0;
  textboxstate.fully_shown = 0;
  textboxstate.box.choice_enabled = 0;
  // Seven calls take the count from 0 to 7, which sets the mark even with no text slice to limit.
  for (int f = 0; f < 7; ++f) updatetextbox();
  EXPECT_EQ(textboxstate.fully_shown, -1);
}

}  // namespace
