// The "rtwin" backend without a display: its options, the window its options
// give, what it does with no window, and the joystick axes it reports. The
// window itself is tested on a private X server in window_test.cpp.
#include "graphics/backends/gfx_rtwin.h"

#include <gtest/gtest.h>
#include <linux/joystick.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/backends/backend.h"
#include "graphics/input.h"
#include "platform/env.h"
#include "platform/joystick.h"

namespace {

// Each test starts with DISPLAY unset and the backend reset and loaded into gfxfuncs, so gfx_init
// finds no display even on a desktop machine. TearDown empties gfxfuncs again, because that table
// is global and would otherwise carry this backend's functions into later tests.
class Rtwin : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = platform::getenvvar("DISPLAY");
    platform::unsetenvvar("DISPLAY");
    gfx_rtwin_reset();
    gfx_rtwin_load();
  }
  void TearDown() override {
    gfx_rtwin_reset();
    gfxfuncs = GfxBackendFuncs{};
    // Only a non-empty value is put back, so a DISPLAY that was set but empty stays unset
    // afterwards.
    if (!display_.empty()) platform::setenvvar("DISPLAY", display_);
  }
  // Offers the options one after another, as the command line does.
  void options(const std::vector<std::pair<const char*, const char*>>& opts) {
    for (const auto& [name, value] : opts) gfxfuncs.gfx_setoption(name, value);
  }

 private:
  std::string display_;
};

// The used column is how many arguments the option takes up: 2 with its value, 1 when the value is
// empty or not a usable number, 0 for an unknown name. A number out of range is still used up: "z
// 5" gives 2 but leaves the zoom at 2. 4294967297 is 2^32 + 1, which would pass for zoom 1 if it
// were cut to 32 bits.
TEST_F(Rtwin, OptionsAndTheArgumentsTheyUse) {
  struct Case {
    const char* name;
    const char* value;
    int used;
    int zoom, depth, border, smooth;
  } cases[] = {
      {"z", "1", 2, 1, 8, 0, 0},       {"zoom", "4", 2, 4, 8, 0, 0},    {"z", "5", 2, 2, 8, 0, 0},
      {"z", "x", 1, 2, 8, 0, 0},       {"z", "4294967297", 1, 2, 8, 0, 0},
      {"d", "32", 2, 2, 32, 0, 0},     {"depth", "24", 2, 2, 24, 0, 0}, {"d", "16", 2, 2, 8, 0, 0},
      {"d", "", 1, 2, 8, 0, 0},        {"b", "", 1, 2, 8, 1, 0},        {"border", "1", 2, 2, 8, 1, 0},
      {"b", "-1", 2, 2, 8, 1, 0},      {"b", "2", 2, 2, 8, 0, 0},       {"s", "", 1, 2, 8, 0, 1},
      {"smooth", "0", 2, 2, 8, 0, 0},  {"s", "2", 2, 2, 8, 0, 0},       {"s", "1", 2, 2, 8, 0, 1},
      {"q", "1", 0, 2, 8, 0, 0},       {"Z", "1", 0, 2, 8, 0, 0},
  };
  for (const Case& c : cases) {
    // Every row is judged from the defaults (zoom 2, depth 8, no border, no smoothing), so the
    // rows do not depend on their order.
    gfx_rtwin_reset();
    EXPECT_EQ(gfxfuncs.gfx_setoption(c.name, c.value), c.used) << c.name << " " << c.value;
    const RtwinLayout l = gfx_rtwin_layout();
    EXPECT_EQ(l.zoom, c.zoom) << c.name << " " << c.value;
    EXPECT_EQ(l.depth, c.depth) << c.name << " " << c.value;
    EXPECT_EQ(l.border, c.border) << c.name << " " << c.value;
    EXPECT_EQ(l.smooth, c.smooth) << c.name << " " << c.value;
  }
  EXPECT_EQ(gfxfuncs.gfx_setoption("z", nullptr), 1) << "an absent value is an empty one";
}

// The size is 320 x 200 times the zoom, plus the border rows. At 8 bits the border adds 20 rows
// times the zoom, half of them on top: zoom 2 gives 400 + 40 = 440 with top 20. Depth 24 or 32 at
// zoom 1 gives 240 rows and a border even when "b 0" asks for none, and zooms 3 and 4 drop the
// border.
TEST_F(Rtwin, WindowSizeFromZoomDepthAndBorder) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> opts;
    int width, height, top, border;
  } cases[] = {
      {{}, 640, 400, 0, 0},
      {{{"z", "1"}}, 320, 200, 0, 0},
      {{{"z", "1"}, {"b", "1"}}, 320, 220, 10, 1},
      {{{"z", "2"}, {"b", "1"}}, 640, 440, 20, 1},
      {{{"d", "32"}, {"z", "1"}}, 320, 240, 10, 1},
      {{{"d", "24"}, {"z", "1"}, {"b", "0"}}, 320, 240, 10, 1},
      {{{"z", "3"}, {"b", "1"}}, 960, 600, 0, 0},
      {{{"z", "4"}, {"d", "32"}, {"b", "1"}}, 1280, 800, 0, 0},
  };
  for (const Case& c : cases) {
    gfx_rtwin_reset();
    options(c.opts);
    char info[256] = {};
    // No display: the size is worked out, but no window opens.
    EXPECT_EQ(gfxfuncs.gfx_init(requestclose, "icon", info, sizeof info), 0);
    const RtwinLayout l = gfx_rtwin_layout();
    EXPECT_EQ(l.width, c.width) << c.width << "x" << c.height;
    EXPECT_EQ(l.height, c.height) << c.width << "x" << c.height;
    EXPECT_EQ(l.top, c.top) << c.width << "x" << c.height;
    EXPECT_EQ(l.border, c.border) << c.width << "x" << c.height;
  }
}

TEST_F(Rtwin, NoWindowNoStartAndNothingDrawn) {
  char info[256] = {};
  EXPECT_EQ(gfxfuncs.gfx_init(requestclose, "icon", info, sizeof info), 0);
  EXPECT_STREQ(info, "gfx_rtwin: no X display (DISPLAY is not set)");
  EXPECT_EQ(gfx_rtwin_layout().initialised, 0);
  // Options still count until a window opened.
  EXPECT_EQ(gfxfuncs.gfx_setoption("z", "3"), 2);
  // Without a window every call is harmless.
  std::vector<uint8_t> page(320 * 200, 7);
  gfxfuncs.gfx_showpage(page.data(), 320, 200);
  // One row of 4000 pixels still lies within the 64000 bytes of the buffer, so only the unusual
  // shape is being tried.
  gfxfuncs.gfx_showpage(page.data(), 4000, 1);
  std::vector<uint8_t> pal(1024, 100);
  gfxfuncs.gfx_setpal(pal.data());
  gfxfuncs.gfx_setwindowed(0);
  gfxfuncs.gfx_windowtitle("title");
  int32_t keys[kScanCodeCount] = {};
  gfxfuncs.io_updatekeys(keys);
  for (int32_t k : keys) EXPECT_EQ(k, 0);
  // Non-zero starting values, so that a 0 read back shows the call wrote it.
  int32_t x = 1, y = 2, wheel = 3, buttons = 4;
  gfxfuncs.io_getmouse(&x, &y, &wheel, &buttons);
  EXPECT_EQ(x, 0) << "the last mouse read, none yet";
  EXPECT_EQ(buttons, 0);
  gfxfuncs.io_mouserect(0, 159, 0, 99);
  gfxfuncs.io_setmouse(10, 10);
  EXPECT_EQ(gfxfuncs.gfx_getwindowstate(), nullptr);
  EXPECT_EQ(gfxfuncs.gfx_screenshot("shot"), 0);
  EXPECT_STREQ(gfxfuncs.gfx_describe_options(),
               "-z -zoom [1|2|3|4]  Scale screen to 1,2,3 or 4x normal size (2x default)\r\n"
               "-b -border [0|1]    Add a letterbox border (default off)\r\n"
               "-d -depth [8|32]    Set color bit-depth (default 8-bit)\r\n"
               "-s -smooth          Enable smoothing filter for zoom modes (default off)");
}

// fakejoystick receives only a joystick number, so the path reaches it through this global.
std::string joyfile;
std::string fakejoystick(int n) { return n == 0 ? joyfile : "/nonexistent/js" + std::to_string(n); }

TEST_F(Rtwin, JoystickAxesOneAndTwoAreXAndY) {
  joyfile = std::string(VELD_TEST_TMP) + "/rtwin_js0";
  // The fields are time, value, type and number. Axis values scale to percent: 16384 * 100 / 32767
  // is 50 and -32767 is -100. Axis 2 must change neither x nor y, and buttons 1 and 3 set bits 1
  // and 3, giving 0b1010.
  std::vector<js_event> events = {{0, 16384, JS_EVENT_AXIS, 0},  {0, -32767, JS_EVENT_AXIS, 1},
                                  {0, 32767, JS_EVENT_AXIS, 2},  {0, 1, JS_EVENT_BUTTON, 1},
                                  {0, 1, JS_EVENT_BUTTON, 3}};
  {
    // The enclosing block closes the stream, so the events are on disk before the joystick is
    // read.
    std::ofstream out(joyfile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(events.data()), static_cast<std::streamsize>(events.size() * sizeof(js_event)));
  }
  auto saved = joystickdevice;
  joystickdevice = fakejoystick;
  int32_t buttons = -1, x = -1, y = -1;
  EXPECT_EQ(gfxfuncs.io_readjoysane(0, &buttons, &x, &y), 1);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, -100);
  EXPECT_EQ(buttons, 0b1010);
  EXPECT_EQ(gfxfuncs.io_readjoysane(1, &buttons, &x, &y), 0) << "no such joystick";
  // Joysticks are closed before the device function is put back and the file removed, so that none
  // opened through the fake outlives this test.
  joystick_closeall();
  joystickdevice = saved;
  std::filesystem::remove(joyfile);
}

}  // namespace
