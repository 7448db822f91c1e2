/*
 * Paints a reduced picture of the current map once on the visible page, then runs a modal loop
 * that repaints just the leader's marker in alternating colours. The loop never redraws the
 * picture, so it has to be on the page before the loop starts. The scale of the picture also
 * places and sizes the marker.
 */
#include "menus/minimap.h"

#include <cmath>

#include "base/utils.h"
#include "audio/music.h"
#include "base/debuglog.h"
#include "gamedata/general.h"
#include "gamedata/tilemaps.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "graphics/timing.h"
#include "menus/screenparts.h"
#include "world/currentmap.h"
#include "world/playtime.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/layertilesets.h"
#include "world/screenloop.h"

namespace {

constexpr int kFrameMargin = 2;          // the box reaches this far around the map
constexpr int kLastClosingKey = 99;      // any scan code 1..99 closes the screen
constexpr int kClearedControls = 8;      // controls 0..7 are cleared on leaving


// Game controls and raw scan codes can both close the screen; a state above 1 counts as a press, a
// state of 1 does not.
bool closingpress() {
  if (controls[ccUse] > 1 || controls[ccCancel] > 1) return true;
  for (int code = 1; code <= kLastClosingKey; ++code)
    if (keystatus(code) > 1) return true;
  return false;
}

}  // namespace

void minimapscreen(int leaderx, int leadery) {
  int zoom = -1;
  FrameRef image = minimapimage(maplayers, layertilesets, zoom);
  const Frame* visible = pageframe(visiblepage);
  if (!image || !visible) {
    debug("minimapscreen: no map to show");
    return;
  }
  // Half the difference in size centres the picture: a 320-wide page and a 100-wide picture give
  // 160 - 50 = 110.
  const int x0 = roundhalfeven(visible->w / 2.0 - image->w / 2.0);
  const int y0 = roundhalfeven(visible->h / 2.0 - image->h / 2.0);
  edgeboxstyle(x0 - kFrameMargin, y0 - kFrameMargin, image->w + 2 * kFrameMargin, image->h + 2 * kFrameMargin, 0,
               visiblepage, false, false);
  frame_blit(image.get(), nullptr, x0, y0, 1, false, visiblepage);
  image.reset();

  restartsfx(gen[genAcceptSFX]);
  refreshkeys();
  int blink = 0;
  // Map pixels become tiles, then picture pixels: 2.5 tiles at zoom 4 lie 10 pixels from the
  // picture's edge.
  const int markx = x0 + roundhalfeven(leaderx / static_cast<double>(kTileSize) * zoom);
  const int marky = y0 + roundhalfeven(leadery / static_cast<double>(kTileSize) * zoom);
  ModalScreen screen = gamescreen(ScreenShow::visiblepage);
  screen.step = [&] {
    blink ^= 1;
    return closingpress();
  };
  screen.draw = [&](int page) { rectangle(markx, marky, zoom, zoom, blink ? uicolor(uiSelectedItem) : 0, page); };
  runscreen(screen);
  refreshkeys();
  // A control that closed the screen would otherwise still be above 1 for the code that reads it
  // next.
  for (int i = 0; i < kClearedControls && i < static_cast<int>(controls.size()); ++i)
    controls[static_cast<size_t>(i)] = 0;
  restartsfx(gen[genCancelSFX]);
}
