#include "world/screenloop.h"

#include <utility>

#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/timing.h"
#include "world/playstate.h"
#include "world/playtime.h"

namespace {

void showframe(ScreenShow show) {
  switch (show) {
    case ScreenShow::visiblepage: displaypage(visiblepage); break;
    case ScreenShow::drawpage: displaypage(drawpage); break;
    case ScreenShow::flip:
      std::swap(drawpage, visiblepage);
      displaypage(visiblepage);
      break;
  }
}

}  // namespace

bool runscreenframe(const ModalScreen& screen) {
  setwait(screen.framems > 0 ? screen.framems : tickms);
  refreshkeys();
  if (screen.afterkeys) screen.afterkeys();
  if (screen.playclock) tickplayclock();
  if (screen.controls) screen.controls();
  if (screen.step && screen.step()) return true;
  if (screen.draw) screen.draw();
  showframe(screen.show);
  if (screen.aftershow) screen.aftershow();
  if (!screen.waitframe || screen.waitframe()) dowait();
  return false;
}

void runscreen(const ModalScreen& screen) {
  while (!runscreenframe(screen)) {
  }
}
