/*
 * Runs a modal screen frame by frame until its step callback returns true. The constructor takes
 * the pages the showing needs, each frame draws on the page that page() picks and then shows it,
 * and the destructor releases what was taken. A ScreenRun keeps only a reference to its
 * ModalScreen, so the screen must outlive it. The draw and visible page numbers are globals shared
 * with nested screens, so the view is checked against them before each draw.
 */
#include "world/screenloop.h"

#include <utility>

#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/palette.h"
#include "graphics/pages.h"
#include "graphics/timing.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/playtime.h"

namespace {

constexpr int kUseControl = 4, kCancelControl = 5;
constexpr int kMoveControls = 8;  // controls 0..7

bool hasview(ScreenShow show) { return show == ScreenShow::visibleview || show == ScreenShow::overlay; }

// Both ends are included; the range is cut at the size of controls, so a shorter array is not
// overrun.
void clearcontrols(int first, int last) {
  for (int c = first; c <= last && c < static_cast<int>(controls.size()); ++c) controls[static_cast<size_t>(c)] = 0;
}

// A counter of 3 goes to 2, then 1, and the third call fades in and leaves 0, where it rests.
void countfade(int* counter) {
  if (!counter) return;
  if (*counter == 1) {
    *counter = 0;
    screenfadein();
    refreshkeys();
  } else if (*counter > 1) {
    --*counter;
  }
}

}  // namespace

ScreenRun::ScreenRun(const ModalScreen& screen) : screen_(screen) {
  if (!hasview(screen_.show)) return;
  takeview();
  if (screen_.show != ScreenShow::overlay) return;
  background_ = newpage(kPageWidth, kPageHeight);
  // Copied before the first draw, so the background holds none of this screen's own drawing.
  if (!screen_.blankbackground) blitpage(view_, background_);
}

ScreenRun::~ScreenRun() {
  if (view_ >= 0) releasepage(view_);
  if (background_ >= 0) releasepage(background_);
}

void ScreenRun::takeview() {
  if (view_ >= 0) releasepage(view_);
  view_ = visiblepageview();
}

// A screen run inside this one may have swapped the draw and visible pages:
// the view then draws off screen, so it is taken again on the page now shown,
// with this screen's background under it.
void ScreenRun::followvisiblepage() {
  if (!hasview(screen_.show)) return;
  const Frame* view = pageframe(view_);
  const Frame* visible = pageframe(visiblepage);
  // While the view's base is still the visible page the view is kept, so a nested screen that
  // swapped an even number of times changes nothing here.
  if (!visible || (view && view->base == visible)) return;
  takeview();
  putbackground();
}

void ScreenRun::putbackground() {
  switch (screen_.show) {
    case ScreenShow::overlay: blitpage(background_, view_); break;
    case ScreenShow::flip:
      // A background page wins over a fill colour; with neither, the new draw page keeps the
      // picture shown before the swap.
      if (screen_.background >= 0)
        blitpage(screen_.background, drawpage);
      else if (screen_.fillcolour)
        fillpage(drawpage, *screen_.fillcolour);
      break;
    default: break;
  }
}

int ScreenRun::page() const {
  switch (screen_.show) {
    case ScreenShow::visiblepage: return visiblepage;
    case ScreenShow::visibleview:
    case ScreenShow::overlay: return view_;
    case ScreenShow::drawpage:
    case ScreenShow::flip: return drawpage;
  }
  return visiblepage;
}

void ScreenRun::leave() {
  if (screen_.refreshonexit) refreshkeys();
  switch (screen_.exit) {
    case ScreenExit::keepcontrols: break;
    case ScreenExit::clearusecancel:
      clearcontrols(kUseControl, kUseControl);
      clearcontrols(kCancelControl, kCancelControl);
      break;
    case ScreenExit::clearcontrols: clearcontrols(0, kMoveControls - 1); break;
  }
}

bool ScreenRun::frame() {
  setwait(screen_.framems > 0 ? screen_.framems : tickms);
  refreshkeys();
  if (screen_.afterkeys) screen_.afterkeys();
  if (screen_.playclock) tickplayclock();
  if (screen_.controls) screen_.controls();
  if (screen_.step && screen_.step()) {
    leave();
    return true;
  }
  followvisiblepage();
  if (screen_.draw) screen_.draw(page());
  switch (screen_.show) {
    case ScreenShow::drawpage: displaypage(drawpage); break;
    case ScreenShow::flip:
      // Only the page numbers trade places, so drawpage now names the page shown until this frame.
      std::swap(drawpage, visiblepage);
      displaypage(visiblepage);
      break;
    default: displaypage(visiblepage); break;
  }
  // Must follow the show, since for an overlay it wipes the screen's drawing from the view.
  putbackground();
  if (screen_.aftershow) screen_.aftershow();
  countfade(screen_.fadecounter);
  if (!screen_.waitframe || screen_.waitframe()) dowait();
  return false;
}

void runscreen(const ModalScreen& screen) {
  ScreenRun run(screen);
  while (!run.frame()) {
  }
}

bool runscreenframe(const ModalScreen& screen) {
  ScreenRun run(screen);
  return run.frame();
}
