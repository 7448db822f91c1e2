/*
 * Decides who can answer a screen that waits for one key and runs the wait that fits: the caller's
 * own wait when there is a window, one console key when there is a terminal. With neither, or when
 * the terminal gives a negative key, the caller gets KeyAnswer::nobody and can go on to
 * endunanswered, which does not return.
 */
#include "graphics/keywait.h"

#include "base/debuglog.h"
#include "base/endprogram.h"
#include "base/utils.h"
#include "graphics/backends/backend.h"
#include "graphics/input.h"
#include "platform/console.h"
#include "platform/env.h"

namespace {

// The terminal wait is compared with the ASCII code of Esc, the window wait with the scan code
// scEsc.
constexpr int kConsoleEsc = 27;

}  // namespace

bool graphicswindowopen() {
  return gfxfuncs.gfx_showpage != nullptr && platform::getenvvar("SDL_VIDEODRIVER") != "dummy";
}

Answerer screenanswerer() {
  if (graphicswindowopen()) return Answerer::window;
  return stdinisterminal() ? Answerer::terminal : Answerer::nobody;
}

KeyAnswer waitforanswer(int (*windowwait)()) {
  switch (screenanswerer()) {
    case Answerer::window:
      return windowwait() == scEsc ? KeyAnswer::esc : KeyAnswer::other;
    case Answerer::terminal: {
      const int key = waitconsolekey();
      // The terminal wait also ends on a signal to end the program.
      endifsignalled();
      if (key < 0) return KeyAnswer::nobody;
      return key == kConsoleEsc ? KeyAnswer::esc : KeyAnswer::other;
    }
    case Answerer::nobody: break;
  }
  return KeyAnswer::nobody;
}

void endunanswered(const std::string& screen) {
  const std::string line = "Nobody can answer " + screen +
                           " (no window, and standard input is no terminal or has ended): the program ends";
  debug(line);
  // The screen's name may carry game text: no control character reaches the terminal.
  consoleprint(escapecontrols(line) + "\n");
  endprogram(0, exiterror);
}
