// The framebuffer window on a private X server: the outer test starts this test
// program again under xvfb-run, and the inner test does the window work there.
#include "platform/fbwindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/input.h"
#include "platform/env.h"
#include "platform/process.h"
#include "xserver.h"

namespace {

// An outer test, run at three screen depths, starts this program again with the variable below
// set, and the inner test skips itself when that variable is empty. The inner test opens the
// window with an 8-bit and then a 32-bit buffer, draws, reads the picture back, and sends keys and
// clicks through xdotool. It closes the window at the end of each pass, so the next depth starts
// from a fresh one. A separate test checks opening without a display.
const char kInside[] = "VELD_FBWINDOW_INSIDE";

// Left half one colour, right half another, through the buffer of the depth.
void fillhalves(int depth) {
  const int w = fbwindow_width(), h = fbwindow_height();
  uint8_t* buf = fbwindow_lockbuffer();
  ASSERT_NE(buf, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows follow each other without padding, so at width 64 the pixel (3, 10) is number 643,
      // which is byte 643 in an 8-bit buffer and byte 2572 in a 32-bit one.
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

// Compares the three low bytes one by one and ignores the top byte, which the 32-bit fill sets to
// 0xFF. With slack 8, 0xC8 matches 0xC0 but 0xC9 does not.
bool nearcolour(uint32_t got, uint32_t want, int slack) {
  for (int shift : {0, 8, 16}) {
    int a = static_cast<int>((got >> shift) & 255), b = static_cast<int>((want >> shift) & 255);
    if (a - b > slack || b - a > slack) return false;
  }
  return true;
}

TEST(FbWindowInside, BufferPaletteKeysAndMouse) {
  if (platform::getenvvar(kInside).empty()) GTEST_SKIP() << "runs only on the test X server";
  for (int depth : {8, 32}) {
    SCOPED_TRACE(depth);
    ASSERT_TRUE(fbwindow_open(64, 40, depth, false));
    EXPECT_EQ(fbwindow_depth(), depth);
    fbwindow_settitle("fbwindow test");
    fbwindow_setpalette(5, 255, 0, 0);
    fbwindow_setpalette(9, 0, 0, 255);
    fillhalves(depth);
    fbwindow_showbuffer();
    std::vector<uint32_t> shown;
    ASSERT_TRUE(fbwindow_capture(shown));
    ASSERT_EQ(shown.size(), 64u * 40u);
    const bool eightbitscreen = platform::getenvvar("VELD_SCREEN_DEPTH") == "8";
    // A 32-bit buffer on an 8-bit screen has only the size of its capture checked, not its
    // colours.
    if (depth == 8 || !eightbitscreen) {
      // A 16-bit screen keeps 5 or 6 bits of each channel.
      const int slack = platform::getenvvar("VELD_SCREEN_DEPTH") == "16" ? 8 : 0;
      EXPECT_PRED3(nearcolour, shown[10 * 64 + 3], depth == 8 ? 0xFF0000u : 0x102030u, slack);
      EXPECT_PRED3(nearcolour, shown[30 * 64 + 60], depth == 8 ? 0x0000FFu : 0xC08040u, slack);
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
    // X reports the wheel as buttons 4 and 5, so two clicks one way and one back leave 1, while
    // button 1 stays held.
    ASSERT_EQ(runprocess({"xdotool", "click", "4", "click", "4", "click", "5", "mousedown", "1"}).exitcode, 0);
    ASSERT_TRUE(fbwindow_getmouse(x, y, wheel, buttons));
    EXPECT_EQ(wheel, 1);
    EXPECT_EQ(buttons, fbmouse_left);
    // The button is released here because the next depth expects none held at its start.
    ASSERT_EQ(runprocess({"xdotool", "mouseup", "1", "mousemove", "200", "200"}).exitcode, 0);
    EXPECT_FALSE(fbwindow_getmouse(x, y, wheel, buttons));

    fbwindow_close();
    EXPECT_FALSE(fbwindow_isopen());
    EXPECT_EQ(fbwindow_waitkey(), -1);
    EXPECT_EQ(fbwindow_lockbuffer(), nullptr);
  }
}

TEST(FbWindow, NoDisplayNoWindow) {
  std::string saved = platform::getenvvar("DISPLAY");
  platform::unsetenvvar("DISPLAY");
  EXPECT_FALSE(fbwindow_open(64, 40, 8, false));
  EXPECT_FALSE(fbwindow_isopen());
  if (!saved.empty()) platform::setenvvar("DISPLAY", saved);
}

class FbWindowOnScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(FbWindowOnScreen, InsideTestPasses) {
  if (!platform::getenvvar(kInside).empty()) GTEST_SKIP();
  const std::string screendepth = GetParam();
  ProcessResult r = runprocess(
      withxserver({platform::programpath(), "--gtest_filter=FbWindowInside.*"}, "320x240x" + screendepth),
      "", {std::string(kInside) + "=1", "VELD_SCREEN_DEPTH=" + screendepth});
  EXPECT_EQ(r.exitcode, 0) << r.output;
  // A skipped test also exits with 0, so the exit code alone would not show that the inner test
  // really ran.
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(ScreenDepths, FbWindowOnScreen, ::testing::Values("8", "16", "24"));

}  // namespace
