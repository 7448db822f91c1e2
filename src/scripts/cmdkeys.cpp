// Key and joystick commands: a key's state, whether a key or joystick input
// is pressed, and the joystick's buttons and axes. A joystick that cannot be
// read (no backend, no joystick) answers 0.
#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <string>

#include "base/utils.h"
#include "graphics/input.h"
#include "scripts/commandframe.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"

namespace {

constexpr int kKeyHeldOrPressed = 3;  // key bits 1 (held) and 2 (newly pressed or repeated)
constexpr int kLastKeyvalCode = 126;
constexpr int kLastKeyCode = 127;
constexpr int kFirstJoyButtonCode = 128, kLastJoyButtonCode = 143;
constexpr int kJoyLeftCode = 144, kJoyRightCode = 145, kJoyUpCode = 146, kJoyDownCode = 147;
constexpr int kJoyPushed = 50;  // how far an axis must go to count as a press
constexpr int kLastJoystick = 3;
constexpr int kJoyButtons = 16;
constexpr double kJoyAxisRange = 100.0;

struct JoyReading {
  bool read = false;
  int buttons = 0, x = 0, y = 0;
};

JoyReading readjoy(int joystick) {
  JoyReading r;
  r.read = readjoystick(clampint(joystick, 0, kLastJoystick), r.buttons, r.x, r.y) != 0;
  return r;
}

void keyval(const CommandCall& cmd) {
  const int code = cmd.arg(0);
  if (code < 0 || code > kLastKeyvalCode) {
    Scripterr("invalid scancode keyval(" + std::to_string(code) + ")", errBadArgument);
    return;
  }
  cmd.result = keystatus(code, 0, 0) & kKeyHeldOrPressed;
}

int joypressed(int code, const JoyReading& joy) {
  if (!joy.read) return 0;
  if (code <= kLastJoyButtonCode) return (joy.buttons >> (code - kFirstJoyButtonCode)) & 1;
  switch (code) {
    case kJoyLeftCode: return joy.x <= -kJoyPushed ? 1 : 0;
    case kJoyRightCode: return joy.x >= kJoyPushed ? 1 : 0;
    case kJoyUpCode: return joy.y <= -kJoyPushed ? 1 : 0;
    default: return joy.y >= kJoyPushed ? 1 : 0;
  }
}

void keyispressed(const CommandCall& cmd) {
  const int code = cmd.arg(0);
  if (code >= 1 && code <= kLastKeyCode)
    cmd.result = keystatus(code, 0, 0) != 0 ? 1 : 0;
  else if (code >= kFirstJoyButtonCode && code <= kJoyDownCode)
    cmd.result = joypressed(code, readjoy(cmd.arg(1)));
}

void joystickbutton(const CommandCall& cmd) {
  const int button = clampint(cmd.arg(0), 1, kJoyButtons);
  const JoyReading joy = readjoy(cmd.arg(1));
  if (joy.read) cmd.result = (joy.buttons >> (button - 1)) & 1;
}

void joystickaxis(const CommandCall& cmd) {
  const int axis = clampint(cmd.arg(0), 0, 1);
  const JoyReading joy = readjoy(cmd.arg(2));
  if (!joy.read) return;
  const double scaled = std::floor((axis == 0 ? joy.x : joy.y) / kJoyAxisRange * cmd.arg(1));
  // A large multiplier is kept inside the 32-bit range.
  cmd.result = static_cast<int>(std::clamp(scaled, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

constexpr CommandRow commands[] = {
    {cmdKeyVal, "keyval", 1, keyval},
    {cmdKeyIsPressed, "keyispressed", 2, keyispressed},
    {cmdJoystickButton, "joystickbutton", 2, joystickbutton},
    {cmdJoystickAxis, "joystickaxis", 3, joystickaxis},
};

}  // namespace

std::span<const CommandRow> keycommands() { return commands; }
