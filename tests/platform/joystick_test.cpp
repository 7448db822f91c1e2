// Joysticks read from files of joystick events in the Linux interface's layout.
#include "platform/joystick.h"

#include <gtest/gtest.h>
#include <linux/joystick.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// File scope, because joystickdevice is a plain function pointer and testdevice can capture no
// state.
std::string devicefolder;

std::string testdevice(int n) { return devicefolder + "/js" + std::to_string(n); }

// Appends, so a second call adds events behind those already read. The stream closes on return,
// which puts the bytes in the file before joystick_read runs.
void writeevents(int n, const std::vector<js_event>& events) {
  std::ofstream out(testdevice(n), std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(events.data()), static_cast<std::streamsize>(events.size() * sizeof(js_event)));
}

js_event axis(int number, int value) {
  return js_event{0, static_cast<int16_t>(value), JS_EVENT_AXIS, static_cast<uint8_t>(number)};
}
js_event button(int number, int value, int flags = 0) {
  return js_event{0, static_cast<int16_t>(value), static_cast<uint8_t>(JS_EVENT_BUTTON | flags),
                  static_cast<uint8_t>(number)};
}

class Joystick : public ::testing::Test {
 protected:
  // The old folder goes first: since writeevents appends, events left by an earlier run would be
  // read again.
  void SetUp() override {
    devicefolder = std::string(VELD_TEST_TMP) + "/joystick_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(devicefolder);
    std::filesystem::create_directories(devicefolder);
    saved_ = joystickdevice;
    joystickdevice = testdevice;
  }
  // Joysticks are closed before the path function and folder go, so no kept state reaches the next
  // test.
  void TearDown() override {
    joystick_closeall();
    joystickdevice = saved_;
    std::filesystem::remove_all(devicefolder);
  }

 private:
  std::string (*saved_)(int) = nullptr;
};

// Buttons 0 and 2 stay pressed, giving bits 1 + 4 = 0b101. Axis values scale by 32767: 16384 gives
// about 0.50002, and -32768 would give just below -1 without the clamp. Button 40 has no bit in a
// 32-bit mask and must not disturb the others.
TEST_F(Joystick, EventsBuildTheState) {
  writeevents(0, {button(0, 1, JS_EVENT_INIT), button(2, 1), button(5, 1), button(5, 0), axis(0, 16384),
                  axis(1, -32767), axis(1, -32768), axis(7, 32767), axis(8, 1000), button(40, 1)});
  uint32_t buttons = 0;
  std::array<double, joystickaxes> axes{};
  ASSERT_TRUE(joystick_read(0, buttons, axes));
  EXPECT_EQ(buttons, 0b101u) << "initial states count; released buttons clear";
  EXPECT_NEAR(axes[0], 0.5, 1e-4);
  EXPECT_EQ(axes[1], -1.0) << "clamped to -1";
  EXPECT_EQ(axes[7], 1.0);
  EXPECT_EQ(axes[2], 0.0) << "never reported";
  // Later events change the kept state.
  writeevents(0, {button(0, 0), axis(0, 0)});
  ASSERT_TRUE(joystick_read(0, buttons, axes));
  EXPECT_EQ(buttons, 0b100u);
  EXPECT_EQ(axes[0], 0.0);
  EXPECT_EQ(axes[1], -1.0);
}

// A failed read must leave both outputs alone, hence the odd starting values 7 and 0.25. Number 3
// has no file in the fresh folder; -1 and joystickcount lie just outside the range.
TEST_F(Joystick, MissingJoysticksReadNothing) {
  uint32_t buttons = 7;
  std::array<double, joystickaxes> axes{};
  axes[0] = 0.25;
  for (int n : {-1, 3, joystickcount}) {
    EXPECT_FALSE(joystick_read(n, buttons, axes)) << n;
    EXPECT_EQ(buttons, 7u);
    EXPECT_EQ(axes[0], 0.25);
  }
}

}  // namespace
