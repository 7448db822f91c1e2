#include "menus/heroname.h"

#include <algorithm>
#include <string>

#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "graphics/boxes.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "graphics/text.h"
#include "menus/screenparts.h"
#include "menus/screentexts.h"
#include "menus/textentry.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/screenloop.h"

namespace {

// A save keeps 16 characters of a name: a longer limit from the hero
// definition would lose the rest at the next save.
constexpr int kLongestName = 16;
constexpr int kCentreX = 160, kCentreY = 100, kBoxW = 168, kBoxH = 32, kBoxStyle = 1;
constexpr int kPromptY = 90, kBarX = 161, kBarY = 101, kNameY = 100;
constexpr int kCharWidth = 8;

}  // namespace

void heronamescreen(int slot) {
  if (slot < 0 || slot >= partyslots || party[static_cast<size_t>(slot)].hero <= 0) return;
  std::string& name = party[static_cast<size_t>(slot)].name;
  HeroDef def;
  loadherodef(def, party[static_cast<size_t>(slot)].hero - 1);
  const int limit = std::min(heronamelimit(def), kLongestName);
  const std::string prompt = screentext(kTextNameTheHero);
  const std::string oldname = name;
  const std::string bar(static_cast<size_t>(std::max(limit, static_cast<int>(oldname.size()))), ' ');

  // While the player types, readcontrols must not take a key combination
  // for the start of joystick calibration.
  int& joyready = gen[static_cast<size_t>(genJoy)];
  const int savedjoy = joyready;
  joyready = 1;

  blitpage(drawpage, visiblepage);
  displaypage(visiblepage);
  const bool fadesin = !fadedin;
  if (fadesin) screenfadein();
  refreshkeys();

  ModalScreen screen = gamescreen(ScreenShow::flip);
  screen.step = [&] {
    // Use while Space is down types a space instead of ending the screen.
    if (newlypressed(ccUse) && keystatus(scSpace) == 0) return true;
    if (newlypressed(ccCancel)) name = oldname;
    edittext(name, limit);
    return false;
  };
  screen.draw = [&](int page) {
    centerbox(kCentreX, kCentreY, kBoxW, kBoxH, kBoxStyle, page);
    printcentred(prompt, kCentreX, kPromptY, uicolor(uiText), page);
    setprintcolors(uicolor(uiHighlight), uicolor(uiHighlight));
    printtext(bar, kBarX - kCharWidth / 2 * static_cast<int>(bar.size()), kBarY, page);
    printcentred(name, kCentreX, kNameY, uicolor(uiMenuItem), page);
  };
  runscreen(screen);

  interfacesound(genAcceptSFX);
  joyready = savedjoy;
  if (fadesin) screenfadeout(0, 0, 0);
}
