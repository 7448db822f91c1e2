/*
 * Lets the player choose one active party slot, or answers at once when there is nothing to
 * choose. The step and draw lambdas share `cursor`, `walk` and `blink` by reference: step moves
 * the cursor between slots and draw places the pointer and animates the hero from it. The answer
 * leaves through `result`, which step sets before it returns true to end the loop.
 */
#include "menus/heropicker.h"

#include <string>
#include <utility>

#include "gamedata/general.h"
#include "graphics/boxes.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "menus/screenparts.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/screenloop.h"

namespace {

constexpr int kCentreX = 160, kCentreY = 100, kBoxW = 140, kBoxH = 52, kBoxStyle = 1;
// Slot s stands at x 100 + 30 * s, so slot 2 is at 160; the pointer uses the same step to stay
// over its hero.
constexpr int kHeroX = 100, kHeroY = 100, kHeroStep = 30;
constexpr int kPointerX = 106, kPointerY = 90, kPromptY = 80;
constexpr char kPointerDown = 25;  // the font's downward arrow
constexpr int kStandFrame = 4, kWalkFrames = 4;

}  // namespace

int heropicker(const std::string& prompt, bool force) {
  int cursor = partyslotofhero(-1, 0, activeslots - 1, 1);
  // With no hero to pick there is nothing to show, and no slot to answer.
  if (cursor < 0) {
    refreshkeys();
    return -1;
  }
  if (!force && partyherocount(activeslots - 1) <= 1) {
    refreshkeys();
    return cursor;
  }
  interfacesound(genAcceptSFX);
  blitpage(drawpage, visiblepage);
  displaypage(visiblepage);

  int result = -1, blink = 0, walk = 0;
  ModalScreen screen = gamescreen(ScreenShow::visibleview, ScreenExit::clearcontrols);
  screen.refreshonexit = true;
  screen.afterkeys = [&] { blink ^= 1; };
  screen.step = [&] {
    walk = (walk + 1) % kWalkFrames;
    if (newlypressed(ccCancel)) {
      result = -1;
      interfacesound(genCancelSFX);
      return true;
    }
    for (const auto& [control, step] : {std::pair{ccLeft, -1}, std::pair{ccRight, 1}}) {
      if (!newlypressed(control)) continue;
      cursor = steppartyslot(cursor, step);
      interfacesound(genCursorSFX);
    }
    if (newlypressed(ccUse)) {
      result = cursor;
      return true;
    }
    return false;
  };
  screen.draw = [&](int page) {
    centerbox(kCentreX, kCentreY, kBoxW, kBoxH, kBoxStyle, page);
    for (int s = 0; s < activeslots; ++s) {
      // walk runs 0, 1, 2, 3, so halving it holds each picture for two steps: frames 4, 4, 5, 5.
      // Heroes not under the cursor keep frame 4.
      const int frame = s == cursor ? kStandFrame + walk / 2 : kStandFrame;
      drawpartywalkabout(s, frame, kHeroX + kHeroStep * s, kHeroY, page);
    }
    printoutlined(std::string(1, kPointerDown), kPointerX + kHeroStep * cursor, kPointerY,
                  blinkcolour(uiSelectedItem, blink), page);
    printoutlined(prompt, centertextx(prompt, kCentreX), kPromptY, uicolor(uiText), page);
  };
  runscreen(screen);
  return result;
}
