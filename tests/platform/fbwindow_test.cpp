// The framebuffer window on a private X server: the outer test starts this test
// program again on an Xvfb screen of each kind, and the inner tests do the
// window work there.
#include "platform/fbwindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/input.h"
#include "platform/env.h"
#include "platform/process.h"
#include "xserver.h"

namespace {

const char kInside[] = "VELD_FBWINDOW_INSIDE";
// What the screen of the run offers, as the outer test tells the inner ones:
// the slack of each colour channel for 8-bit and 32-bit pictures, and whether
// shared memory is offered.
const char kSlack8[] = "VELD_SLACK8", kSlack32[] = "VELD_SLACK32", kShm[] = "VELD_SHM";

int envint(const char* name) { return std::atoi(platform::getenvvar(name).c_str()); }

// Left half one colour, right half another, through the buffer of the depth.
void fillhalves(int depth) {
  const int w = fbwindow_width(), h = fbwindow_height();
  uint8_t* buf = fbwindow_lockbuffer();
  ASSERT_NE(buf, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t at = static_cast<size_t>(y * w + x);
      if (depth == 8) {
        buf[at] = x < w / 2 ? 5 : 9;
      } else {
        uint32_t rgb = x < w / 2 ? 0xFF102030u : 0xFFC08040u;
        std::memcpy(buf + at * 4, &rgb, 4);
      }
    }
  fbwindow_unlockbuffer();
}

bool nearcolour(uint32_t got, uint32_t want, int slack) {
  for (int shift : {0, 8, 16}) {
    int a = static_cast<int>((got >> shift) & 255), b = static_cast<int>((want >> shift) & 255);
    if (a - b > slack || b - a > slack) return false;
  }
  return true;
}

// The id of the window titled `title`, from the X server itself.
std::string windowid(const std::string& title) {
  ProcessResult r = runprocess({"xdotool", "search", "--name", title});
  return r.output.substr(0, r.output.find('\n'));
}

// The window's size as the X server has it, "WxH".
std::string servergeometry(const std::string& title) {
  ProcessResult r = runprocess({"xdotool", "getwindowgeometry", windowid(title)});
  const size_t at = r.output.find("Geometry: ");
  return at == std::string::npos ? r.output : r.output.substr(at + 10, r.output.find('\n', at) - at - 10);
}

TEST(FbWindowInside, BufferPaletteKeysAndMouse) {
  if (platform::getenvvar(kInside).empty()) GTEST_SKIP() << "runs only on the test X server";
  for (int depth : {8, 32}) {
    SCOPED_TRACE(depth);
    ASSERT_TRUE(fbwindow_open(64, 40, depth, false)) << fbwindow_failure();
    EXPECT_EQ(fbwindow_failure(), "");
    EXPECT_EQ(fbwindow_depth(), depth);
    EXPECT_EQ(fbwindow_sharedmemory(), envint(kShm) == 1);
    fbwindow_settitle("fbwindow test");
    EXPECT_EQ(servergeometry("fbwindow test"), "64x40");
    fbwindow_setpalette(5, 255, 0, 0);
    fbwindow_setpalette(9, 0, 0, 255);
    fillhalves(depth);
    fbwindow_showbuffer();
    std::vector<uint32_t> shown;
    ASSERT_TRUE(fbwindow_capture(shown));
    ASSERT_EQ(shown.size(), 64u * 40u);
    const int slack = envint(depth == 8 ? kSlack8 : kSlack32);
    EXPECT_PRED3(nearcolour, shown[10 * 64 + 3], depth == 8 ? 0xFF0000u : 0x102030u, slack);
    EXPECT_PRED3(nearcolour, shown[30 * 64 + 60], depth == 8 ? 0x0000FFu : 0xC08040u, slack);
    if (depth == 8) {
      // A new palette shows at the next showing, without new pixels.
      fbwindow_setpalette(5, 0, 255, 0);
      fbwindow_showbuffer();
      ASSERT_TRUE(fbwindow_capture(shown));
      EXPECT_PRED3(nearcolour, shown[10 * 64 + 3], 0x00FF00u, slack);
    }

    // Keys arrive as scan codes, in order.
    EXPECT_FALSE(fbwindow_keywaiting());
    ASSERT_EQ(runprocess({"xdotool", "key", "space", "Escape", "Return"}).exitcode, 0);
    EXPECT_EQ(fbwindow_waitkey(), scSpace);
    EXPECT_EQ(fbwindow_waitkey(), scEsc);
    EXPECT_TRUE(fbwindow_keywaiting());
    EXPECT_EQ(fbwindow_takekey(), scEnter);
    EXPECT_EQ(fbwindow_takekey(), 0);
    ASSERT_EQ(runprocess({"xdotool", "keydown", "a"}).exitcode, 0);
    EXPECT_TRUE(fbwindow_keydown(scA));
    ASSERT_EQ(runprocess({"xdotool", "keyup", "a"}).exitcode, 0);
    EXPECT_FALSE(fbwindow_keydown(scA));

    // The pointer inside the window, the wheel, and outside it.
    fbwindow_setmouseposition(10, 12);
    int x = -1, y = -1, wheel = -1, buttons = -1;
    ASSERT_TRUE(fbwindow_getmouse(x, y, wheel, buttons));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 12);
    EXPECT_EQ(wheel, 0);
    EXPECT_EQ(buttons, 0);
    ASSERT_EQ(runprocess({"xdotool", "click", "4", "click", "4", "click", "5", "mousedown", "1"}).exitcode, 0);
    ASSERT_TRUE(fbwindow_getmouse(x, y, wheel, buttons));
    EXPECT_EQ(wheel, 1);
    EXPECT_EQ(buttons, fbmouse_left);
    ASSERT_EQ(runprocess({"xdotool", "mouseup", "1", "mousemove", "200", "200"}).exitcode, 0);
    EXPECT_FALSE(fbwindow_getmouse(x, y, wheel, buttons));

    fbwindow_close();
    EXPECT_FALSE(fbwindow_isopen());
    EXPECT_EQ(fbwindow_waitkey(), -1);
    EXPECT_EQ(fbwindow_lockbuffer(), nullptr);
  }
}

TEST(FbWindowInside, ExtendedKeysShareTheirTwinsCodes) {
  if (platform::getenvvar(kInside).empty()) GTEST_SKIP() << "runs only on the test X server";
  ASSERT_TRUE(fbwindow_open(64, 40, 8, false)) << fbwindow_failure();
  const struct {
    const char* key;
    int code;
  } keys[] = {{"Up", scUp},       {"Down", scDown},       {"Left", scLeft},         {"Right", scRight},
              {"Home", scHome},   {"End", scEnd},         {"Prior", scPageUp},      {"Next", scPageDown},
              {"Insert", scInsert}, {"Delete", scDelete}, {"KP_Enter", scEnter},    {"Control_R", scCtrl},
              {"KP_Divide", scSlash}, {"F12", scF12},     {"KP_Subtract", scNumpadMinus}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    ASSERT_EQ(runprocess({"xdotool", "keydown", k.key}).exitcode, 0);
    // The key state's round trip also brings in every key event sent before it.
    std::array<bool, fbkeycount> down;
    fbwindow_keysdown(down);
    EXPECT_TRUE(down[static_cast<size_t>(k.code)]);
    EXPECT_TRUE(fbwindow_keydown(k.code));
    // xdotool presses the left-hand twin of a right-hand modifier as well.
    EXPECT_EQ(fbwindow_waitkey(), k.code);
    while (fbwindow_keywaiting()) EXPECT_EQ(fbwindow_takekey(), k.code);
    ASSERT_EQ(runprocess({"xdotool", "keyup", k.key}).exitcode, 0);
    EXPECT_FALSE(fbwindow_keydown(k.code));
  }
  fbwindow_close();
}

TEST(FbWindowInside, FullScreenCentresThePicture) {
  if (platform::getenvvar(kInside).empty()) GTEST_SKIP() << "runs only on the test X server";
  ASSERT_TRUE(fbwindow_open(64, 40, 8, true)) << fbwindow_failure();
  EXPECT_TRUE(fbwindow_fullscreen());
  fbwindow_settitle("fbwindow full");
  EXPECT_EQ(servergeometry("fbwindow full"), "320x240") << "the whole screen";
  fbwindow_setpalette(5, 255, 0, 0);
  fbwindow_setpalette(9, 0, 0, 255);
  fillhalves(8);
  fbwindow_showbuffer();
  std::vector<uint32_t> shown;
  ASSERT_TRUE(fbwindow_capture(shown));
  EXPECT_PRED3(nearcolour, shown[0], 0xFF0000u, envint(kSlack8));
  EXPECT_PRED3(nearcolour, shown[64 * 40 - 1], 0x0000FFu, envint(kSlack8));
  // Mouse positions are the picture's, which sits at (128, 100) on the screen.
  ASSERT_EQ(runprocess({"xdotool", "mousemove", "130", "105"}).exitcode, 0);
  int x = -1, y = -1, wheel = 0, buttons = 0;
  ASSERT_TRUE(fbwindow_getmouse(x, y, wheel, buttons));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 5);
  // On the black around the picture it reads as the picture's nearest edge.
  ASSERT_EQ(runprocess({"xdotool", "mousemove", "5", "105"}).exitcode, 0);
  ASSERT_TRUE(fbwindow_getmouse(x, y, wheel, buttons));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 5);
  ASSERT_EQ(runprocess({"xdotool", "mousemove", "319", "239"}).exitcode, 0);
  ASSERT_TRUE(fbwindow_getmouse(x, y, wheel, buttons));
  EXPECT_EQ(x, 63);
  EXPECT_EQ(y, 39);
  fbwindow_setmouseposition(63, 39);
  ASSERT_TRUE(fbwindow_getmouse(x, y, wheel, buttons));
  EXPECT_EQ(x, 63);
  EXPECT_EQ(y, 39);
  // Keys reach the full-screen window.
  ASSERT_EQ(runprocess({"xdotool", "key", "Escape"}).exitcode, 0);
  EXPECT_EQ(fbwindow_waitkey(), scEsc);
  fbwindow_close();
}

TEST(FbWindowInside, CloseButtonAndDestroyedWindowAskToClose) {
  if (platform::getenvvar(kInside).empty()) GTEST_SKIP() << "runs only on the test X server";
  ASSERT_TRUE(fbwindow_open(64, 40, 8, false)) << fbwindow_failure();
  fbwindow_settitle("fbwindow closing");
  ASSERT_EQ(runprocess({"xdotool", "windowclose", windowid("fbwindow closing")}).exitcode, 0);
  EXPECT_EQ(fbwindow_waitkey(), fbkey_close);
  // Nothing is left to show, and nothing fails for it.
  fbwindow_showbuffer();
  std::vector<uint32_t> shown;
  EXPECT_FALSE(fbwindow_capture(shown));
  int x, y, wheel, buttons;
  EXPECT_FALSE(fbwindow_getmouse(x, y, wheel, buttons));
  fbwindow_close();
  EXPECT_FALSE(fbwindow_isopen());
}

TEST(FbWindowInside, SizesAreClamped) {
  if (platform::getenvvar(kInside).empty()) GTEST_SKIP() << "runs only on the test X server";
  const struct {
    int w, h, depth, wantw, wanth, wantdepth;
  } cases[] = {{100000, 0, 8, fbmaxside, 1, 8}, {-5, 7, 16, 1, 7, 8}, {3, 2, 32, 3, 2, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ASSERT_TRUE(fbwindow_open(c.w, c.h, c.depth, false)) << fbwindow_failure();
    EXPECT_EQ(fbwindow_width(), c.wantw);
    EXPECT_EQ(fbwindow_height(), c.wanth);
    EXPECT_EQ(fbwindow_depth(), c.wantdepth);
    fbwindow_showbuffer();
    // Only what lies on the screen can be read back.
    std::vector<uint32_t> shown;
    if (c.wantw <= 320) {
      EXPECT_TRUE(fbwindow_capture(shown));
      EXPECT_EQ(shown.size(), static_cast<size_t>(c.wantw) * static_cast<size_t>(c.wanth));
    }
  }
  fbwindow_close();
}

TEST(FbWindow, NoDisplayNoWindow) {
  std::string saved = platform::getenvvar("DISPLAY");
  platform::unsetenvvar("DISPLAY");
  EXPECT_FALSE(fbwindow_open(64, 40, 8, false));
  EXPECT_FALSE(fbwindow_isopen());
  EXPECT_EQ(fbwindow_failure(), "no X display (DISPLAY is not set)");
  EXPECT_EQ(fbwindow_lockbuffer(), nullptr);
  std::array<bool, fbkeycount> down;
  down.fill(true);
  fbwindow_keysdown(down);
  EXPECT_EQ(std::count(down.begin(), down.end(), true), 0);
  platform::setenvvar("DISPLAY", ":65000");
  EXPECT_FALSE(fbwindow_open(64, 40, 8, false));
  EXPECT_EQ(fbwindow_failure(), "cannot open X display :65000");
  if (saved.empty())
    platform::unsetenvvar("DISPLAY");
  else
    platform::setenvvar("DISPLAY", saved);
}

TEST(FbWindow, KeyCodesBecomeScanCodes) {
  // X key codes are the Linux input codes plus 8.
  const struct {
    unsigned keycode;
    int code;
  } cases[] = {{9, scEsc},        {36, scEnter},     {65, scSpace},   {96, scF12},    {111, scUp},
               {113, scLeft},     {114, scRight},    {116, scDown},   {104, scEnter}, {105, scCtrl},
               {108, scAlt},      {119, scDelete},   {133, 0x5B},     {8, 0},         {97, 0},
               {300, 0}};
  for (const auto& c : cases) EXPECT_EQ(fbwindow_scancode(c.keycode), c.code) << c.keycode;
}

struct Screen {
  const char* name;
  const char* screen;
  const char* serverargs;
  int slack8, slack32, shm;
};

class FbWindowOnScreen : public ::testing::TestWithParam<Screen> {};

TEST_P(FbWindowOnScreen, InsideTestsPass) {
  if (!platform::getenvvar(kInside).empty()) GTEST_SKIP();
  const Screen& s = GetParam();
  ProcessResult r = runprocess(withxserver({platform::programpath(), "--gtest_filter=FbWindowInside.*"}, s.screen,
                                           s.serverargs),
                               "",
                               {std::string(kInside) + "=1", std::string(kSlack8) + "=" + std::to_string(s.slack8),
                                std::string(kSlack32) + "=" + std::to_string(s.slack32),
                                std::string(kShm) + "=" + std::to_string(s.shm)});
  EXPECT_EQ(r.exitcode, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 5 tests"), std::string::npos) << r.output;
}

// A 16-bit screen keeps 5 or 6 bits of each channel; a 32-bit picture on an
// 8-bit screen goes through a 3-3-2 colour cube; a fixed colour map gives the
// nearest of its colours.
INSTANTIATE_TEST_SUITE_P(Screens, FbWindowOnScreen,
                         ::testing::Values(Screen{"Depth24", "320x240x24", "", 0, 0, 1},
                                           Screen{"Depth16", "320x240x16", "", 8, 8, 1},
                                           Screen{"Depth8", "320x240x8", "", 0, 43, 1},
                                           Screen{"StaticColour8", "320x240x8", "-cc 2", 43, 43, 1},
                                           Screen{"NoSharedMemory", "320x240x24", "-extension MIT-SHM", 0, 0, 0}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return info.param.name; });

}  // namespace
