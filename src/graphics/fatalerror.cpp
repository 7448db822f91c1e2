#include "graphics/fatalerror.h"

#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/boxes.h"
#include "graphics/fonts.h"
#include "graphics/input.h"
#include "graphics/keywait.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "graphics/text.h"
#include "base/endprogram.h"
#include "platform/console.h"

bool fatalscreenup = false;

namespace {

const char* const PROMPT[3] = {"Press ESC to cleanly close the program", "or any other key to ignore the",
                               "error and try to continue playing."};

// Set when a fatal error is raised while the screen is up.
bool nestedfatal = false;

int answerscreen() {
  switch (waitforanswer(waitkeyorbutton)) {
    case KeyAnswer::esc: return ESC_ANSWER;
    case KeyAnswer::other: return 0;
    case KeyAnswer::nobody: break;
  }
  return NO_ANSWER;
}

// True when the open game has a master palette lump to read.
bool gamepalettepresent() {
  if (gameprefix.empty()) return false;
  return filepresent(workfolder + "/palettes.bin") || filepresent(gameprefix + ".mas");
}

bool allblack(const Palette& pal) {
  for (const PaletteColor& c : pal)
    if (c.r || c.g || c.b) return false;
  return true;
}

// Readable colours for the screen: the built-in palette with the game's
// default master palette over it, and that palette's UI colours. A game
// whose palette is not there yet (or cannot be read, or is all black) gets
// the built-in palette and UI colours, so the text always shows.
void restorecolours() {
  builtinpalette(masterpalette);
  int palnum = gen[genMasterPal];
  bool gamecolours = false;
  if (gamepalettepresent()) {
    Palette pal = masterpalette;
    nestedfatal = false;
    loadpalette(pal, palnum);
    if (!nestedfatal && !allblack(pal)) {
      masterpalette = pal;
      gamecolours = true;
    }
  }
  if (uicolorset.size() < kUiColorCount) uicolorset.resize(kUiColorCount, 0);
  ReadUIColors(uicolorset, gamecolours ? palnum : -1);
  applypalette(masterpalette);
}

// No font installed yet (a fatal error before the first game): the built-in one.
void ensurefont() {
  if (normalfont.layers[0] || normalfont.layers[1]) return;
  std::vector<int> font(kFontArrayWords, 0);
  copydefaultfont(font);
  installfont(font);
}

// Closing the window while the screen waits counts as answering ESC.
struct CloseAnswersEsc {
  int saved = closerequestexitcode;
  CloseAnswersEsc() { closerequestexitcode = exiterror; }
  ~CloseAnswersEsc() { closerequestexitcode = saved; }
};

}  // namespace

int (*fatalerroranswer)() = answerscreen;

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
    nestedfatal = true;
    debug("fatal error while showing a fatal error:" + message);
    return;
  }
  fatalscreenup = true;
  debug("fatal error:" + message);
  // Messages carry names from game data: no control character reaches the terminal.
  const std::string shown = escapecontrols(message);
  const Answerer answerer = screenanswerer();
  if (answerer != Answerer::window) consoleprint("fatal error:" + shown + "\n");
  if (answerer == Answerer::terminal)
    for (const char* line : PROMPT) consoleprint(std::string(line) + "\n");
  displaypage(0);
  // The colours come first, so the text is drawn in the UI colours of the
  // palette it is shown with.
  restorecolours();
  ensurefont();
  drawfatalerror(message);
  displaypage(0);
  int answer = 0;
  {
    CloseAnswersEsc closing;
    answer = fatalerroranswer();
  }
  if (answer == ESC_ANSWER) {
    // The normal exit closes audio and graphics and removes the temporary
    // files; the code tells the caller of the program that the run failed.
    consoleprint(shown + "\n");
    endprogram(0, exiterror);
  }
  // Carrying on unasked would walk a broken game through every later error.
  if (answer == NO_ANSWER) endunanswered("the fatal-error screen");
  fatalscreenup = false;
}

void visibledebug(const std::string& message) {
  appenddebugline(message);
  centerbox(160, 100, 300, 36, 3, visiblepage);
  printoutlined(message, 15, 90, uicolor(uiText), visiblepage);
  printoutlined("Press any key...", 15, 100, uicolor(uiMenuItem), visiblepage);
  displaypage(visiblepage);
  if (screenanswerer() != Answerer::window) consoleprint(escapecontrols(message) + "\n");
  if (waitforanswer(waitkeyorbutton) == KeyAnswer::nobody) endunanswered("the debug message box");
}
