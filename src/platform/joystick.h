// Joysticks through the Linux joystick interface ("/dev/input/js" + number):
// a mask of the buttons held and up to eight axes as fractions from -1 to 1.
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr int joystickaxes = 8;
constexpr int joystickcount = 16;  // joysticks 0..15

// Joystick n as it is now: every event waiting on its device is taken first.
// Axes the device never reported keep 0. False when there is no such joystick.
bool joystick_read(int n, uint32_t& buttons, std::array<double, joystickaxes>& axes);
// Closes every joystick device that was opened.
void joystick_closeall();
// The device file of joystick n; tests point it at a file of their own.
extern std::string (*joystickdevice)(int n);
