// Game controls from keys and the joystick, and the joystick settings file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/files.h"
#include "gamebuilder.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "graphics/pages.h"
#include "platform/clock.h"
#include "testsupport.h"

namespace {

struct JoyReading {
  int x = 400, y = 400, b1 = -1, b2 = -1;  // centred, buttons up
};
std::vector<JoyReading> joyscript;
size_t joynext = 0;

int fakejoystick(int n, int& x, int& y, int& b1, int& b2) {
  if (n != 0 || joyscript.empty()) return 0;
  const JoyReading& r = joyscript[std::min(joynext++, joyscript.size() - 1)];
  x = r.x;
  y = r.y;
  b1 = r.b1;
  b2 = r.b2;
  return -1;
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    pagesbefore = livepages();
    sizegamestate();
    resetinputstate();
    gen.fill(0);
    defaultcontrolkeys();
    defaultjoyconfig();
    joystickpoll = fakejoystick;
    joyscript.clear();
    joynext = 0;
  }
  void TearDown() override {
    resetinputstate();
    EXPECT_EQ(livepages(), pagesbefore) << "the test left pages behind";
  }
  int pagesbefore = 0;
  // Runs one frame per reading and gives each frame's value of control c.
  std::vector<int> frames(const std::vector<JoyReading>& readings, int c) {
    joyscript = readings;
    joynext = 0;
    gen[genJoy] = 1;
    joystate[0] = -1;
    std::vector<int> got;
    for (size_t i = 0; i < readings.size(); ++i) {
      readcontrols();
      got.push_back(controls[static_cast<size_t>(c)]);
    }
    return got;
  }
};

TEST_F(Controls, KeysToControls) {
  struct Case {
    const char* what;
    std::map<int, int> keys;       // scan code -> key value
    std::map<int, int> want;       // control -> value (others 0)
  };
  const Case cases[] = {
      {"nothing held", {}, {}},
      {"up held", {{scUp, 1}}, {{ccUp, 1}}},
      {"right newly pressed", {{scRight, 3}}, {{ccRight, 3}}},
      {"space, enter and ctrl OR into use", {{scSpace, 1}, {scEnter, 2}}, {{ccUse, 3}}},
      {"ctrl alone is use", {{scCtrl, 1}}, {{ccUse, 1}}},
      {"esc is cancel and run", {{scEsc, 3}}, {{ccCancel, 3}, {ccRun, 3}}},
      {"alt is cancel", {{scAlt, 1}}, {{ccCancel, 1}}},
      {"tab is run", {{scTab, 1}}, {{ccRun, 1}}},
      {"comma is the extra control", {{scComma, 3}}, {{ccExtra, 3}}},
      {"J alone does nothing", {{scJ, 3}}, {}},
  };
  for (const Case& c : cases) {
    resetinputstate();
    for (auto [code, v] : c.keys) keystate[code] = v;
    controls[7] = 5;  // cleared every frame
    readcontrols();
    for (int i = 0; i <= 8; ++i) {
      const auto it = c.want.find(i);
      EXPECT_EQ(controls[static_cast<size_t>(i)], it == c.want.end() ? 0 : it->second) << c.what << " control " << i;
    }
  }
}

TEST_F(Controls, JoystickAxesRepeatEverySecondTick) {
  const JoyReading up{400, 100}, down{400, 700}, left{100, 400}, right{700, 400}, centre{};
  EXPECT_EQ(frames({up, up, up, up, up}, ccUp), (std::vector<int>{3, 2, 1, 2, 1}));
  EXPECT_EQ(frames({down, down, down, down, down}, ccDown), (std::vector<int>{3, 1, 2, 1, 2}));
  EXPECT_EQ(frames({left, left, left}, ccLeft), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(frames({right, centre, right}, ccRight), (std::vector<int>{3, 0, 3}));
  // At a threshold the axis is not pushed.
  EXPECT_EQ(frames({{150, 150}, {650, 650}}, ccUp), (std::vector<int>{0, 0}));
}

TEST_F(Controls, JoystickButtons) {
  JoyReading use{}, up{};
  use.b1 = 0;  // button 1 is the default use button
  EXPECT_EQ(frames({use, use, use, use, use, use}, ccUse), (std::vector<int>{0, 2, 1, 0, 2, 1}));
  // The menu button (button 2) runs while held and cancels once released.
  JoyReading menu{};
  menu.b2 = 0;
  const std::vector<JoyReading> press = {menu, menu, up, up, up};
  EXPECT_EQ(frames(press, ccRun), (std::vector<int>{0, 2, 2, 0, 0}));
  EXPECT_EQ(frames(press, ccCancel), (std::vector<int>{0, 0, 0, 2, 1}));
  // Without the set-up flag the joystick is ignored.
  joyscript = {use, use};
  gen[genJoy] = 0;
  joystate[0] = -1;
  readcontrols();
  readcontrols();
  EXPECT_EQ(controls[ccUse], 0);
}

TEST(JoySet, MatchIniKey) {
  struct Case {
    const char* line;
    const char* key;
    int match;
    const char* value;
  };
  const Case cases[] = {
      {"UPTHRESH=150", "UPTHRESH", -1, "150"},
      {"upthresh = 150", "UPTHRESH", 0, ""},
      {"upThresh=  150  ", "UPTHRESH", -1, "150"},
      {"UPTHRESH=150\r", "UPTHRESH", -1, "150"},
      {"UPTHRESH=abc", "UPTHRESH", -1, "ABC"},
      {"UPTHRESHOLD=1", "UPTHRESH", 0, ""},
      {"UP", "UPTHRESH", 0, ""},
      {"#UPTHRESH=1", "UPTHRESH", 0, ""},
      {"USEBUTTON=", "USEBUTTON", -1, ""},
  };
  for (const Case& c : cases) {
    std::string value = "unchanged";
    EXPECT_EQ(matchinikey(c.line, c.key, value), c.match) << c.line;
    if (c.match) {
      EXPECT_EQ(value, c.value) << c.line;
    }
  }
}

TEST_F(Controls, JoySetRoundTripAndLimits) {
  const std::string folder = testfolder("controls_joyset");
  joyconfig[joyUpThresh] = 101;
  joyconfig[joyDownThresh] = 702;
  joyconfig[joyLeftThresh] = 99;
  joyconfig[joyRightThresh] = 688;
  joyconfig[joyUseButton] = joyButton2;
  joyconfig[joyMenuButton] = joyButton1;
  ASSERT_TRUE(savejoysetfile(folder + "joyset.ini"));
  std::string text;
  ASSERT_TRUE(readwholefile(folder + "joyset.ini", text));
  EXPECT_EQ(text,
            "#Joystick/gamepad configuration\nUPTHRESH=101\nDOWNTHRESH=702\nLEFTTHRESH=99\n"
            "RIGHTTHRESH=688\nUSEBUTTON=1\nMENUBUTTON=0\n");
  const std::vector<int> saved(joyconfig.begin() + 9, joyconfig.end());
  defaultjoyconfig();
  ASSERT_TRUE(loadjoysetfile(folder + "joyset.ini"));
  EXPECT_EQ(std::vector<int>(joyconfig.begin() + 9, joyconfig.end()), saved);

  // Button values are limited to the two buttons; CR LF lines and unreadable
  // numbers; lines past the hundredth are ignored.
  std::string lines = "usebutton=7\r\nMENUBUTTON=-5\r\nupthresh=x\r\nDOWNTHRESH=640\r\n";
  for (int i = 4; i < 100; ++i) lines += "; filler\r\n";
  lines += "LEFTTHRESH=1\r\n";
  writewholefile(folder + "joyset.ini", lines);
  defaultjoyconfig();
  ASSERT_TRUE(loadjoysetfile(folder + "joyset.ini"));
  EXPECT_EQ(joyconfig[joyUseButton], joyButton2);
  EXPECT_EQ(joyconfig[joyMenuButton], joyButton1);
  EXPECT_EQ(joyconfig[joyUpThresh], 0);
  EXPECT_EQ(joyconfig[joyDownThresh], 640);
  EXPECT_EQ(joyconfig[joyLeftThresh], 150);
  EXPECT_FALSE(loadjoysetfile(folder + "missing.ini"));
}

// The calibration writes joyset.ini beside the program: whatever happens in
// the test, what was there before is put back (or the file removed).
class KeepJoySetBesideProgram {
 public:
  KeepJoySetBesideProgram() : had_(readwholefile(joysetpath(), saved_)) {}
  ~KeepJoySetBesideProgram() {
    if (had_)
      writewholefile(joysetpath(), saved_);
    else
      deleteifexists(joysetpath());
  }
  KeepJoySetBesideProgram(const KeepJoySetBesideProgram&) = delete;
  KeepJoySetBesideProgram& operator=(const KeepJoySetBesideProgram&) = delete;

 private:
  std::string saved_;
  bool had_;
};

// Pages 0..3 as the program has them, given back at the end of the scope.
class StandardPages {
 public:
  StandardPages() {
    for (int page = 0; page < kStandardPageCount; ++page)
      if (!pageframe(page)) made_.push_back(newpage(kPageWidth, kPageHeight));
  }
  ~StandardPages() {
    for (int page : made_) releasepage(page);
  }
  StandardPages(const StandardPages&) = delete;
  StandardPages& operator=(const StandardPages&) = delete;

 private:
  std::vector<int> made_;
};

// The real clock again at the end of the scope.
struct RestoreClock {
  ~RestoreClock() { setclocksource(nullptr, nullptr); }
};

int64_t calibrationnow = 0;
int64_t calibrationclock() { return calibrationnow += 1000000; }  // every deadline already past
void calibrationsleep(int) {}

// Centre, up, down, left and right are each clicked with button 1 (press, then
// release, then one idle frame), then button 2 is pressed as the use button.
TEST_F(Controls, CalibrationSetsThresholdsFromTheClickedPositions) {
  KeepJoySetBesideProgram keepjoyset;
  StandardPages pages;
  drawpage = 1;
  visiblepage = 0;
  RestoreClock restoreclock;
  setclocksource(calibrationclock, calibrationsleep);
  std::vector<JoyReading> script(12, JoyReading{500, 500, -1, -1});  // waits out the start delay
  auto click = [&](int x, int y, bool second) {
    script.push_back({x, y, second ? -1 : 0, second ? 0 : -1});
    script.push_back({x, y, -1, -1});
    script.push_back({x, y, -1, -1});
  };
  click(500, 500, false);
  click(500, 100, false);
  click(500, 900, false);
  click(100, 500, false);
  click(900, 500, false);
  click(500, 500, true);
  joyscript = script;
  joynext = 0;
  calibratejoystick();
  EXPECT_EQ(joyconfig[joyUpThresh], 232);    // 100 + 400 x 0.33
  EXPECT_EQ(joyconfig[joyDownThresh], 768);  // 900 - 400 x 0.33
  EXPECT_EQ(joyconfig[joyLeftThresh], 232);
  EXPECT_EQ(joyconfig[joyRightThresh], 768);
  EXPECT_EQ(joyconfig[joyUseButton], joyButton2);
  EXPECT_EQ(joyconfig[joyMenuButton], joyButton1);
  EXPECT_EQ(gen[genJoy], 1);
  EXPECT_LT(joynext, script.size() + 8);  // ended soon after the last click
  std::string saved;
  EXPECT_TRUE(readwholefile(joysetpath(), saved));  // written beside the program
  EXPECT_NE(saved.find("UPTHRESH=232"), std::string::npos) << saved;
}

}  // namespace
