// The mouse: setting it up, reading where it is and which buttons are held,
// moving it and keeping it inside a region of the screen.
#include <algorithm>
#include <array>
#include <span>

#include "graphics/input.h"
#include "graphics/pages.h"
#include "scripts/commandframe.h"
#include "world/gamestate.h"
#include "world/playstate.h"

namespace {

constexpr int kLastX = kPageWidth - 1, kLastY = kPageHeight - 1;
constexpr int kFreeMouse = -1;  // all four confinement bounds: the mouse is free
constexpr int kMouseX = 0, kMouseY = 1, kMouseButtons = 2;
constexpr int kLastButton = 1;  // 0 the left button, 1 the right one

// Reads the mouse into mousestate.
void refreshmouse() {
  std::array<int, mousestatecount> mouse{};
  pollmouse(mouse);
  mousestate.assign(mouse.begin(), mouse.end());
}

void initmouse(const CommandCall& cmd) {
  cmd.result = mouseavailable() ? 1 : 0;
  hidemouse();
  confinemouse(0, kLastX, 0, kLastY);
  refreshmouse();
  gamerecord.mouseused = -1;
}

void mousepixelx(const CommandCall& cmd) { cmd.result = mousestate[kMouseX]; }
void mousepixely(const CommandCall& cmd) { cmd.result = mousestate[kMouseY]; }

// Buttons 0 and 1 test their bit of the held buttons; a negative number
// gives a mask of 0 and so 0, as does a number above the last button.
void mousebutton(const CommandCall& cmd) {
  const int button = cmd.arg(0);
  if (button < 0 || button > kLastButton) return;
  cmd.result = (mousestate[kMouseButtons] & (1 << button)) != 0 ? 1 : 0;
}

void putmouse(const CommandCall& cmd) {
  placemouse(std::clamp(cmd.arg(0), 0, kLastX), std::clamp(cmd.arg(1), 0, kLastY));
  refreshmouse();
}

// A left bound of -1 frees the mouse whatever the other three are.
void mouseregion(const CommandCall& cmd) {
  if (cmd.arg(0) == kFreeMouse) {
    confinemouse(kFreeMouse, kFreeMouse, kFreeMouse, kFreeMouse);
  } else {
    confinemouse(std::clamp(cmd.arg(0), 0, kLastX), std::clamp(cmd.arg(1), 0, kLastX),
                 std::clamp(cmd.arg(2), 0, kLastY), std::clamp(cmd.arg(3), 0, kLastY));
  }
  refreshmouse();
}

constexpr CommandRow commands[] = {
    {cmdInitMouse, "initmouse", 0, initmouse},
    {cmdMousePixelX, "mousepixelx", 0, mousepixelx},
    {cmdMousePixelY, "mousepixely", 0, mousepixely},
    {cmdMouseButton, "mousebutton", 1, mousebutton},
    {cmdPutMouse, "putmouse", 2, putmouse},
    {cmdMouseRegion, "mouseregion", 4, mouseregion},
};

}  // namespace

std::span<const CommandRow> mousecommands() { return commands; }
