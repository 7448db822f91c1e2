#include "graphics/fatalerror.h"

#include "base/debuglog.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/boxes.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/palettes.h"
#include "graphics/text.h"
#include "main/startup.h"
#include "platform/console.h"

bool fatalscreenup = false;

namespace {

constexpr int ESCAPE = 1;
constexpr int CONSOLEESCAPE = 27;
const char* const PROMPT[3] = {"Press ESC to cleanly close the program", "or any other key to ignore the",
                               "error and try to continue playing."};

// The user chose to quit: the normal exit, which closes audio and graphics and
// removes the temporary files, with a code that tells the run failed.
[[noreturn]] void quitonerror(const std::string& message) {
  consoleprint(message + "\n");
  endprogram(0, exiterror);
}

// The key answering the screen: the window's when there is one, else a
// terminal's; without either the run carries on at once.
int answer() {
  if (graphicswindowopen()) return waitkeyorbutton() == ESCAPE ? ESCAPE : 0;
  if (!stdinisterminal()) return 0;
  return waitconsolekey() == CONSOLEESCAPE ? ESCAPE : 0;
}

}  // namespace

std::vector<std::string> fatalerrorlines(const std::string& message) {
  std::vector<std::string> lines = textpieces(message, 38);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

void showfatalerror(const std::string& message) {
  if (fatalscreenup) {
    // Raised while the screen is up (e.g. while its palette reloads): kept in the log.
    debug("fatal error while showing a fatal error:" + message);
    return;
  }
  fatalscreenup = true;
  debug("fatal error:" + message);
  const std::vector<std::string> lines = fatalerrorlines(message);
  if (!graphicswindowopen()) {
    consoleprint("fatal error:" + message + "\n" + PROMPT[0] + "\n" + PROMPT[1] + "\n" + PROMPT[2] + "\n");
  }
  displaypage(0);
  centerbox(160, 100, 310, 180, 3, 0);
  int y = 20;
  for (size_t i = 0; i < lines.size(); ++i) {
    y = 20 + 10 * static_cast<int>(i);
    printoutlined(lines[i], 8, y, uicolorset[13], 0);
  }
  y += 15;
  for (int i = 0; i < 3; ++i) printoutlined(PROMPT[i], 8, y + 10 * i, uicolorset[1], 0);
  builtinpalette(masterpalette);
  int palnum = gen[78];
  loadpalette(masterpalette, palnum);
  ReadUIColors(uicolorset, palnum);
  applypalette(masterpalette);
  displaypage(0);
  if (answer() == ESCAPE) quitonerror(message);
  fatalscreenup = false;
}

void visibledebug(const std::string& message) {
  appenddebugline(message);
  centerbox(160, 100, 300, 36, 3, visiblepage);
  printoutlined(message, 15, 90, uicolorset[13], visiblepage);
  printoutlined("Press any key...", 15, 100, uicolorset[1], visiblepage);
  displaypage(visiblepage);
  if (graphicswindowopen()) waitkeyorbutton();
  else if (stdinisterminal()) waitconsolekey();
}
