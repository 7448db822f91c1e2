/*
 * Shows the progress text of a game upgrade on the visible page, and a full-page warning for a
 * game of another format version. Progress goes through upgradeconsole: console_setregion stores
 * the band and puts the pen at its top left, then console_print and console_printline draw at the
 * pen, move it and scroll the band. The upgrade gets these functions as hooks, so
 * installupgradescreenhooks has to run before a game is opened. The warning keeps no state between
 * calls: its title and lines are worked out from the version each time.
 */
#include "graphics/upgradescreen.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "gamedata/upgrade.h"
#include "gamedata/uicolors.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/fonts.h"
#include "graphics/input.h"
#include "graphics/keywait.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "graphics/text.h"
#include "platform/console.h"

ConsoleRegion upgradeconsole;

namespace {

constexpr int kCharWidth = 8;
constexpr int kLineHeight = 8;
constexpr int kScrollRows = 2 * kLineHeight;
constexpr int kProgressTop = 20;

// Fills rows from..from + rows - 1 of the frame, full width, kept inside it.
void fillrows(Frame* f, int from, int rows, int colour) {
  const int first = std::max(from, 0);
  const int last = std::min(from + rows, static_cast<int>(f->h));
  // Filled row by row because rows start pitch bytes apart, while the visible part of each is w
  // bytes.
  for (int row = first; row < last; ++row) std::memset(f->img + static_cast<size_t>(row) * f->pitch, colour, static_cast<size_t>(f->w));
}

// Moves the rows of the region below its first two lines up by two lines and
// fills the freed rows at the bottom.
void scrollregion(Frame* f) {
  const ConsoleRegion& c = upgradeconsole;
  const int bottom = std::min(c.top + c.height, static_cast<int>(f->h));
  // Going downwards, a row is read before it is overwritten. With top 20 and height 180 on a
  // 200-row page, rows 20 to 183 take the content of rows 36 to 199, and rows 184 to 199 are then
  // filled.
  for (int row = std::max(c.top, 0); row + kScrollRows < bottom; ++row)
    std::memmove(f->img + static_cast<size_t>(row) * f->pitch, f->img + static_cast<size_t>(row + kScrollRows) * f->pitch,
                 static_cast<size_t>(f->w));
  fillrows(f, bottom - kScrollRows, kScrollRows, c.colour);
}

// The band starts at row 20, which leaves the loading text that playonegame printed at row 6 in
// place.
void showprogressregion() {
  const Frame* f = pageframe(visiblepage);
  const int height = f ? f->h : kPageHeight;
  console_setregion(kProgressTop, height - kProgressTop, uicolor(uiBackground));
}

void installbuiltinfont(std::span<int> font) {
  copydefaultfont(font);
  installfont(font);
}

void setmasterpalette(const Palette& pal) { masterpalette = pal; }

}  // namespace

void console_setregion(int top, int height, int colour) {
  upgradeconsole.top = top;
  upgradeconsole.height = height;
  upgradeconsole.colour = colour;
  upgradeconsole.x = 0;
  upgradeconsole.y = top;
  // With no frame the region is still stored. The fill itself displays nothing; console_print
  // shows the page after its next text.
  if (Frame* f = pageframe(visiblepage)) fillrows(f, top, height, colour);
}

void console_printline(const std::string& text) {
  // A text of no characters leaves x at 0, so the next call reuses its row.
  if (upgradeconsole.x > 0) {
    upgradeconsole.x = 0;
    upgradeconsole.y += kLineHeight;
  }
  console_print(text);
}

void console_print(const std::string& text) {
  Frame* f = pageframe(visiblepage);
  if (!f) return;
  ConsoleRegion& c = upgradeconsole;
  const int width = kCharWidth * static_cast<int>(text.size());
  // A text moves down whole and is never split. At column 0 it stays, since a new line would give
  // it no more room. On a 320-pixel page six characters at column 280 would end at 328, so they
  // wrap.
  if (c.x > 0 && c.x + width > f->w) {
    c.x = 0;
    c.y += kLineHeight;
  }
  // With top 20 and height 180 the limit is row 192: rows 20, 28 and so on to 188 are used, then
  // 196 scrolls and becomes 180. A print moves y down by one line at most, so one scroll is
  // enough.
  if (c.y >= c.top + c.height - kLineHeight) {
    scrollregion(f);
    c.y -= kScrollRows;
  }
  printtext(text, c.x, c.y, visiblepage);
  c.x += width;
  displaypage(visiblepage);
}

void installupgradescreenhooks() {
  upgradehooks.showprogress = showprogressregion;
  upgradehooks.progressline = console_printline;
  upgradehooks.defaultfont = installbuiltinfont;
  upgradehooks.masterpalette = setmasterpalette;
}

namespace {

// One text line of the version warning, at its place on page 0.
struct WarningLine {
  const char* text;
  int x, y;
};
constexpr int kWarningX = 52;
constexpr int kWarningTitleY = 70;
constexpr WarningLine kObsoleteLines[] = {{"this game was created with", kWarningX, 82},
                                          {"an obsolete version of the", kWarningX, 90},
                                          {"VELDRANE. It may not run", kWarningX, 98},
                                          {"as intended.", kWarningX, 106}};
constexpr WarningLine kUnsupportedLines[] = {{"this game has features", kWarningX, 82},
                                             {"that are not supported in", kWarningX, 90},
                                             {"this version of the", kWarningX, 98},
                                             {"VELDRANE. Download the", kWarningX, 106},
                                             {"latest version at", kWarningX, 114},
                                             {"veldrane.example.org", kWarningX, 122},
                                             {"Press any key to continue,", 10, 160},
                                             {"but be aware that some", 10, 170},
                                             {"things might not work right...", 10, 180}};

// The warning's title and lines for a version; versions 5 to 9 show an empty box.
struct VersionWarning {
  // Dereferenced without a null check, so it must point at a string; a terminator as its first
  // character means there is nothing to warn about.
  const char* title = "";
  int titlecolour = uiText;
  // Views the constant tables above, so a warning can be returned and copied freely.
  std::span<const WarningLine> lines;
};

VersionWarning versionwarning(int version) {
  if (version < 5) return {"Obsolete RPG File", uiSelectedItem, kObsoleteLines};
  if (version > kCurrentFormatVersion) return {"Unsupported RPG File", uiText, kUnsupportedLines};
  return {};
}

// The warning as text, for a console with no window to show it.
void printversionwarning(const VersionWarning& w) {
  if (*w.title == '\0') return;
  std::string text = std::string(w.title) + "\n";
  for (const WarningLine& line : w.lines) text += std::string(line.text) + "\n";
  consoleprint(text);
}

int waitanykey() { return waitkeypress(true); }

}  // namespace

void drawrpgversionwarning(int version) {
  fillpage(0, uicolor(uiBackground));
  fillpage(1, uicolor(uiBackground));
  displaypage(0);
  centerbox(160, 100, 240, 100, 3, 0);
  const VersionWarning w = versionwarning(version);
  if (*w.title == '\0') return;
  printoutlined(w.title, kWarningX, kWarningTitleY, uicolor(w.titlecolour), 0);
  setprintcolors(uicolor(uiMenuItem), 0);
  for (const WarningLine& line : w.lines) printtext(line.text, line.x, line.y, 0);
}

// Called with the screen faded out, and leaves it faded out again; playonegame has set
// fadeinpending by then, so the first map frame fades in.
void warnrpgversion(int version) {
  if (version == kCurrentFormatVersion) return;
  drawrpgversionwarning(version);
  screenfadein();
  displaypage(0);
  const VersionWarning w = versionwarning(version);
  if (screenanswerer() != Answerer::window) printversionwarning(w);
  if (waitforanswer(waitanykey) == KeyAnswer::nobody) {
    // Version 4 gives: the "Obsolete RPG File" warning (format version 4).
    const std::string title = *w.title ? std::string("the \"") + w.title + "\" warning" : "the version warning";
    endunanswered(title + " (format version " + std::to_string(version) + ")");
  }
  screenfadeout(0, 0, 0);
}
