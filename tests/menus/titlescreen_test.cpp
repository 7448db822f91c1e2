// The title screen and the quit prompt, driven with keys frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "builder_battle.h"
#include "builder_general.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "keyscript.h"
#include "menus/titlescreen.h"
#include "screentest.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/mapparts.h"
#include "world/playstate.h"

namespace {

constexpr int kTitleColour = 9;  // every pixel of the test's title picture
constexpr int kTitleSong = 2;

class TitleScreen : public ScreenTest {
 protected:
  void opentitle(int screen, int songword) {
    setbackdrop(game, 0, [](int, int) { return kTitleColour; });
    setgeneralword(game, genTitleScreen, screen);
    setgeneralword(game, genTitleMusic, songword);
    open();
    fillpage(backdroppage, 0);
    fillpage(drawpage, 0);
  }
  void TearDown() override {
    stopsong();
    ScreenTest::TearDown();
  }
};

// The frame that ends the title: the cancel control first, then use, any
// key of 2-88 but the two locks; the frames before it are shown. The keys
// are read once more as the screen fades in after its second frame.
TEST_F(TitleScreen, EndsOnTheFirstKeyWithItsAnswer) {
  opentitle(0, 0);
  const struct {
    const char* what;
    std::vector<std::vector<int>> frames;  // after the opening refresh
    int want, wantshown;
  } cases[] = {
      {"Esc", {{scEsc}}, 0, 0},
      {"Alt, a cancel key among 2-88, is cancel", {{}, {scAlt}}, 0, 1},
      {"a letter after the fade-in", {{}, {}, {}, {scA}}, -1, 2},
      {"F12, the last key looked at", {{scF12}}, -1, 0},
      {"Space is use", {{scSpace}}, -1, 0},
      {"the locks are ignored", {{scCapsLock}, {scNumLock}, {}, {scA}}, -1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<int>> frames = {{}};
    frames.insert(frames.end(), c.frames.begin(), c.frames.end());
    KeyScript keys(frames);
    const int before = shown.count();
    EXPECT_EQ(showtitle(), c.want);
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(shown.count() - before, c.wantshown);
  }
}

// The first frame shows the old draw page; the picture shows from the
// second, and the screen fades in after it.
TEST_F(TitleScreen, PictureShowsOnTheSecondFrameThenFadesIn) {
  opentitle(0, 0);
  screenfadeout(0, 0, 0);
  KeyScript keys({{}, {}, {}, {}, {}, {scA}});
  EXPECT_EQ(showtitle(), -1);
  EXPECT_FALSE(keys.overran());
  ASSERT_EQ(shown.count(), 3);
  EXPECT_EQ(pixel(shown.at(0), 160, 100), 0);
  EXPECT_EQ(pixel(shown.at(1), 160, 100), kTitleColour);
  EXPECT_EQ(pixel(shown.at(2), 5, 5), kTitleColour);
  EXPECT_TRUE(fadedin);
  EXPECT_EQ(pixel(shown.at(-1), 0, 0), kTitleColour);
}

// General word 2 names the song + 1; 0 leaves what plays.
TEST_F(TitleScreen, PlaysItsSongOrKeepsTheCurrentOne) {
  const struct {
    const char* what;
    int songword, playing, want;
  } cases[] = {
      {"a title song", kTitleSong + 1, -1, kTitleSong},
      {"no title song keeps the current one", 0, 5, 5},
  };
  opentitle(0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gen[genTitleMusic] = c.songword;
    stopsong();
    if (c.playing >= 0) switchsong(c.playing);
    KeyScript keys({{}, {scA}});
    showtitle();
    EXPECT_EQ(playingsong, c.want);
  }
}

// A title screen number outside the game's backdrops clears the picture
// page and says so, rather than showing whatever it held.
TEST_F(TitleScreen, MissingPictureClearsThePage) {
  opentitle(0, 0);
  takelog();
  for (int screen : {1, -1}) {
    SCOPED_TRACE(screen);
    gen[genTitleScreen] = screen;
    fillpage(backdroppage, 7);
    KeyScript keys({{}, {}, {}, {}, {scA}});
    showtitle();
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(pixel(shown.at(-1), 160, 100), 0);
    EXPECT_TRUE(has(takelog(), "not one of the game's 1 backdrops"));
  }
}

// A joystick button ends the title as a key does, and reads the joystick's
// settings file.
int joyx = 0, joyy = 0, joybutton1 = -1, joybutton2 = -1;
int fakejoystick(int n, int& x, int& y, int& b1, int& b2) {
  if (n != 1) return 0;
  x = joyx, y = joyy, b1 = joybutton1, b2 = joybutton2;
  return 1;
}

TEST_F(TitleScreen, JoystickButtonEndsIt) {
  opentitle(0, 0);
  auto saved = joystickpoll;
  joystickpoll = fakejoystick;
  joybutton1 = -1;
  joybutton2 = 0;  // button 2 held
  KeyScript keys({{}, {}});
  EXPECT_EQ(showtitle(), -1);
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(joyconfig[joyButton1], -1);
  EXPECT_EQ(joyconfig[joyButton2], -1);
  EXPECT_EQ(joystate[0], 0);
  EXPECT_NE(joystate[1], 0);
  joystickpoll = saved;
}

class QuitPrompt : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    open();
    puthero(0, 0, "Ana");
    quitrequest = 0;
    fillpage(visiblepage, 0);
  }
  void TearDown() override {
    quitrequest = 0;
    screenfadein();
    ScreenTest::TearDown();
  }
};

// Walking the leader left far enough answers yes, right answers no; use
// answers once past 20, anything past 50 answers at once; cancel takes back
// a quit asked for before.
TEST_F(QuitPrompt, AnswersByWalkingTheLeader) {
  const auto held = [](int frames, int key) { return std::vector<std::vector<int>>(static_cast<size_t>(frames), {key}); };
  const struct {
    const char* what;
    std::vector<std::vector<int>> frames;  // after the opening refresh
    int quitbefore, wantquit, wantshown;
    bool fadedout;
  } cases[] = {
      {"left held quits on the twelfth frame", held(12, scLeft), 0, 1, 11, true},
      {"use at -25 quits", [&] { auto f = held(5, scLeft); f.push_back({scSpace}); return f; }(), 0, 1, 5, true},
      {"use at -20 does nothing",
       [&] { auto f = held(4, scLeft); f.push_back({scSpace}); f.push_back({scEsc}); return f; }(), 0, 0, 5, false},
      {"walking right past 50 is no", held(12, scRight), 0, 0, 11, false},
      {"no leaves a pending quit", held(12, scRight), 2, 2, 11, false},
      {"cancel clears a pending quit", {{}, {scEsc}}, 2, 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    screenfadein();
    quitrequest = c.quitbefore;
    std::vector<std::vector<int>> frames = {{}};
    frames.insert(frames.end(), c.frames.begin(), c.frames.end());
    frames.push_back({});  // read once more as the prompt ends
    KeyScript keys(frames);
    std::fill(controls.begin(), controls.end(), 3);
    const int before = shown.count();
    quitprompt();
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(quitrequest, c.wantquit);
    EXPECT_EQ(shown.count() - before, c.wantshown);
    EXPECT_EQ(fadedin, !c.fadedout);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(controls[static_cast<size_t>(i)], 0) << i;
  }
}

// The question, the answers and the highlight of the side the leader is on.
TEST_F(QuitPrompt, DrawsTheQuestionAndHighlightsTheSide) {
  KeyScript keys({{}, {scLeft}, {scLeft}, {scLeft}, {scLeft}, {scLeft}, {}, {scEsc}, {}});
  quitprompt();
  EXPECT_FALSE(keys.overran());
  ASSERT_EQ(shown.count(), 6);
  const ShownFrame& first = shown.at(0);
  EXPECT_TRUE(textshown(first, "Quit Playing?", 160 - 4 * 13, 80, uicolourof(uiText)));
  EXPECT_TRUE(textshown(first, "Yes", 70, 96, uicolourof(uiMenuItem)));
  EXPECT_TRUE(textshown(first, "No", 256 - 16, 96, uicolourof(uiMenuItem)));
  // After five steps left (-25) "Yes" blinks in UI colours 3 and 4.
  const ShownFrame& last = shown.at(-1);
  EXPECT_TRUE(textshown(last, "Yes", 70, 96, uicolourof(uiSelectedItem)) ||
              textshown(last, "Yes", 70, 96, uicolourof(uiSelectedItem2)));
  EXPECT_TRUE(textshown(last, "No", 256 - 16, 96, uicolourof(uiMenuItem)));
}

}  // namespace
