/*
 * Shows one word of an integer array as a number and as sixteen bits, and changes it from the
 * keyboard. debugarrayedit holds the index, the row and the blink state, which its step and draw
 * functions share by reference: on each step editkeys changes them, and drawlines then shows the
 * result. Edits go straight into the caller's array, so leaving with Esc undoes nothing.
 */
#include "menus/arrayeditor.h"

#include <algorithm>
#include <array>

#include "base/binfile.h"
#include "graphics/boxes.h"
#include "graphics/input.h"
#include "graphics/listnav.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "menus/screenparts.h"
#include "world/screenloop.h"

namespace {

// The values are also the positions of the lines in drawlines, so the two orders must agree.
enum EditRow { rowIndex = 0, rowValue = 1, rowBits = 2 };

constexpr int kWordBits = 16;
// Edited values stay within a signed 16-bit word, although the array holds ints.
constexpr int kWordMin = -32768, kWordMax = 32767;
constexpr int kFirstLineY = 80;
constexpr int kLineGap = 10;
constexpr int kCentreX = 160, kCentreY = 100;
constexpr int kBoxWidth = 140, kBoxHeight = 60, kBoxStyle = 1;
constexpr int kTitleX = 120, kTitleY = 50;
constexpr int kBitLegendX = 96, kBitLegendY = 110;
// The keys that toggle bits 0 to 15: the digits 0 to 9, then A to F.
constexpr std::array<int, kWordBits> kBitKeys = {sc0, sc1, sc2, sc3, sc4, sc5, sc6, sc7,
                                                 sc8, sc9, scA, scB, scC, scD, scE, scF};

std::string bitline(std::span<const int> array, int index) {
  std::string bits;
  // Bit 0 is printed first, to match the key legend: with only bit 3 set the line reads
  // 0001000000000000.
  for (int b = 0; b < kWordBits; ++b) bits += readbit(array, index, b) ? '1' : '0';
  return bits;
}

void drawlines(std::span<const int> array, const std::string& label, int index, int row, int blink, int page) {
  const std::array<std::string, 3> lines = {label + "(" + std::to_string(index) + ")",
                                            "value = " + std::to_string(array[static_cast<size_t>(index)]),
                                            bitline(array, index)};
  printoutlined("DEBUG MODE", kTitleX, kTitleY, uicolor(uiText), page);
  centerbox(kCentreX, kCentreY, kBoxWidth, kBoxHeight, kBoxStyle, page);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const std::string& text = lines[static_cast<size_t>(i)];
    const int colour = i == row ? blinkcolour(uiSelectedItem, blink) : uicolor(uiMenuItem);
    printcentred(text, kCentreX, kFirstLineY + kLineGap * i, colour, page);
  }
  // Each hexadecimal digit stands under the bit its key toggles.
  printoutlined("0123456789ABCDEF", kBitLegendX, kBitLegendY, uicolor(uiSelectedDisabled), page);
}

// One frame's keys: true when Esc ends the editor.
bool editkeys(std::span<int> array, int& index, int& row) {
  if (keystatus(scEsc) > 1) return true;
  if (keystatus(scUp) > 1) row = std::max<int>(rowIndex, row - 1);
  if (keystatus(scDown) > 1) row = std::min<int>(rowBits, row + 1);
  const int last = static_cast<int>(array.size()) - 1;
  // Bound before the index can change below; the next step binds the newly chosen word.
  int& word = array[static_cast<size_t>(index)];
  switch (row) {
    case rowIndex: editnumber(index, 0, last, scLeft, scRight); break;
    case rowValue: editnumber(word, kWordMin, kWordMax, scLeft, scRight); break;
    default:
      // Every key is tested, so several bits can flip in one step.
      for (int b = 0; b < kWordBits; ++b)
        if (keystatus(kBitKeys[static_cast<size_t>(b)]) > 1) setbit(array, index, b, readbit(array, index, b) ? 0 : 1);
      break;
  }
  return false;
}

}  // namespace

void debugarrayedit(std::span<int> array, const std::string& label) {
  // An empty array has no word 0 to show, and its last index would be -1.
  if (array.empty()) return;
  fillpage(drawpage, -1);
  fillpage(visiblepage, -1);
  refreshkeys();
  int index = 0, row = rowIndex, blink = 0;
  ModalScreen screen;
  screen.show = ScreenShow::flip;
  screen.fillcolour = -1;
  screen.exit = ScreenExit::clearusecancel;
  // The functions capture locals by reference, so they must not be used after this function
  // returns.
  screen.step = [&] {
    blink ^= 1;
    return editkeys(array, index, row);
  };
  screen.draw = [&](int page) { drawlines(array, label, index, row, blink, page); };
  runscreen(screen);
}
