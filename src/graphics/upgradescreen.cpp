#include "graphics/upgradescreen.h"

#include <algorithm>
#include <cstring>

#include "gamedata/upgrade.h"
#include "gamedata/uicolors.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/fonts.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "graphics/text.h"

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
  for (int row = first; row < last; ++row) std::memset(f->img + static_cast<size_t>(row) * f->pitch, colour, static_cast<size_t>(f->w));
}

// Moves the rows of the region below its first two lines up by two lines and
// fills the freed rows at the bottom.
void scrollregion(Frame* f) {
  const ConsoleRegion& c = upgradeconsole;
  const int bottom = std::min(c.top + c.height, static_cast<int>(f->h));
  for (int row = std::max(c.top, 0); row + kScrollRows < bottom; ++row)
    std::memmove(f->img + static_cast<size_t>(row) * f->pitch, f->img + static_cast<size_t>(row + kScrollRows) * f->pitch,
                 static_cast<size_t>(f->w));
  fillrows(f, bottom - kScrollRows, kScrollRows, c.colour);
}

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
  if (Frame* f = pageframe(visiblepage)) fillrows(f, top, height, colour);
}

void console_printline(const std::string& text) {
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
  if (c.x > 0 && c.x + width > f->w) {
    c.x = 0;
    c.y += kLineHeight;
  }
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

void drawrpgversionwarning(int version) {
  fillpage(0, uicolor(uiBackground));
  fillpage(1, uicolor(uiBackground));
  displaypage(0);
  centerbox(160, 100, 240, 100, 3, 0);
  constexpr int x = 52;
  if (version < 5) {
    printoutlined("Obsolete RPG File", x, 70, uicolor(uiSelectedItem), 0);
    setprintcolors(uicolor(uiMenuItem), 0);
    printtext("this game was created with", x, 82, 0);
    printtext("an obsolete version of the", x, 90, 0);
    printtext("VELDRANE. It may not run", x, 98, 0);
    printtext("as intended.", x, 106, 0);
  } else if (version > kCurrentFormatVersion) {
    printoutlined("Unsupported RPG File", x, 70, uicolor(uiText), 0);
    setprintcolors(uicolor(uiMenuItem), 0);
    printtext("this game has features", x, 82, 0);
    printtext("that are not supported in", x, 90, 0);
    printtext("this version of the", x, 98, 0);
    printtext("VELDRANE. Download the", x, 106, 0);
    printtext("latest version at", x, 114, 0);
    printtext("veldrane.example.org", x, 122, 0);
    printtext("Press any key to continue,", 10, 160, 0);
    printtext("but be aware that some", 10, 170, 0);
    printtext("things might not work right...", 10, 180, 0);
  }
}

void warnrpgversion(int version) {
  if (version == kCurrentFormatVersion) return;
  drawrpgversionwarning(version);
  screenfadein();
  displaypage(0);
  waitkeypress(true);
  screenfadeout(0, 0, 0);
}
