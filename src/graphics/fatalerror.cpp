#include "graphics/fatalerror.h"

#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/backends/backend.h"
#include "graphics/boxes.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "graphics/text.h"
#include "base/endprogram.h"
#include "platform/console.h"
#include "platform/env.h"

bool fatalscreenup = false;

namespace {

constexpr int CONSOLEESC = 27;
const char* const PROMPT[3] = {"Press ESC to cleanly close the program", "or any other key to ignore the",
                               "error and try to continue playing."};

int waitforanswer() {
  if (graphicswindowopen()) return waitkeyorbutton() == scEsc ? ESC_ANSWER : 0;
  if (!stdinisterminal()) return 0;
  return waitconsolekey() == CONSOLEESC ? ESC_ANSWER : 0;
}

// Readable colours for the screen: the built-in palette with the game's
// default master palette over it, and that palette's UI colours.
void restorecolours() {
  builtinpalette(masterpalette);
  int palnum = gen[genMasterPal];
  // Before a game is open there is no palette of its own to read.
  if (!gameprefix.empty()) loadpalette(masterpalette, palnum);
  if (uicolorset.size() < kUiColorCount) uicolorset.resize(kUiColorCount, 0);
  ReadUIColors(uicolorset, palnum);
  applypalette(masterpalette);
}

}  // namespace

int (*fatalerroranswer)() = waitforanswer;

bool graphicswindowopen() {
  // The dummy video driver runs a backend without anything on screen.
  return gfxfuncs.gfx_showpage != nullptr && platform::getenvvar("SDL_VIDEODRIVER") != "dummy";
}

std::vector<std::string> fatalerrorlines(const std::string& message) {
  std::vector<std::string> lines = textpieces(message, 38);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

void drawfatalerror(const std::string& message) {
  centerbox(160, 100, 310, 180, 3, 0);
  const std::vector<std::string> lines = fatalerrorlines(message);
  for (size_t i = 0; i < lines.size(); ++i)
    printoutlined(lines[i], 8, 20 + 10 * static_cast<int>(i), uicolor(uiText), 0);
  const int y = 20 + 10 * static_cast<int>(lines.size() - 1) + 15;
  for (int i = 0; i < 3; ++i) printoutlined(PROMPT[i], 8, y + 10 * i, uicolor(uiMenuItem), 0);
}

void showfatalerror(const std::string& message) {
  if (fatalscreenup) {
    // Raised while the screen is up (e.g. while its colours reload): kept in the log.
    debug("fatal error while showing a fatal error:" + message);
    return;
  }
  fatalscreenup = true;
  debug("fatal error:" + message);
  if (!graphicswindowopen())
    consoleprint("fatal error:" + message + "\n" + PROMPT[0] + "\n" + PROMPT[1] + "\n" + PROMPT[2] + "\n");
  displaypage(0);
  drawfatalerror(message);
  restorecolours();
  displaypage(0);
  if (fatalerroranswer() == ESC_ANSWER) {
    // The normal exit closes audio and graphics and removes the temporary
    // files; the code tells the caller of the program that the run failed.
    consoleprint(message + "\n");
    endprogram(0, exiterror);
  }
  fatalscreenup = false;
}

void visibledebug(const std::string& message) {
  appenddebugline(message);
  centerbox(160, 100, 300, 36, 3, visiblepage);
  printoutlined(message, 15, 90, uicolor(uiText), visiblepage);
  printoutlined("Press any key...", 15, 100, uicolor(uiMenuItem), visiblepage);
  displaypage(visiblepage);
  if (graphicswindowopen()) waitkeyorbutton();
  else if (stdinisterminal()) waitconsolekey();
}
