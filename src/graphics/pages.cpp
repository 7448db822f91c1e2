/*
 * Keeps the table of numbered pages and brings pages and palettes to the backend. A page number is
 * an index into pagetable, whose slot holds a reference to the Frame; emptied slots are used
 * again. applypalette changes livepalette and marks it dirty, and the next displaypage or fade
 * uploads it, while a fade also uploads its own steps. Backend functions may be null and are
 * tested before the call. graphicsstartup builds the pages and the backend state that the rest
 * relies on, and graphicsshutdown takes them down.
 */
#include "graphics/pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/endprogram.h"
#include "base/utils.h"
#include "gamedata/uicolors.h"
#include "graphics/backends/backend.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/timing.h"
#include "platform/clock.h"
#include "platform/thread.h"

std::vector<FrameRef> pagetable;
int drawpage = 1;
int visiblepage = 0;
Palette masterpalette{};
Palette livepalette{};
bool livepalettedirty = false;
int windowwidth = kPageWidth, windowheight = kPageHeight;
int minwindowwidth = 0, minwindowheight = 0;
bool windowresizable = false;
bool pagesfollowwindow = false;
std::string fpstext;
bool fpsvisible = false;
std::string windowtitle;

void (*fpsoverlayhook)(const std::string& text, int page) = nullptr;
int (*uicolorhook)(int entry) = nullptr;
std::vector<void (*)()> graphicsstartuphooks;
std::vector<void (*)()> graphicsshutdownhooks;

namespace {

int fpsframes = 0;
double fpsstart = 0;

int uicolor(int entry) { return uicolorhook ? uicolorhook(entry) : 0; }

void uploadpalette() {
  if (gfxfuncs.gfx_setpal) gfxfuncs.gfx_setpal(livepalette.data());
}

// 32 steps of at most 8 cover 256, more than the largest channel difference of 255, so every
// channel arrives. At 15000 microseconds a step the fade lasts about 480 ms.
constexpr int kFadeSteps = 32;
constexpr int64_t kFadeStepMicros = 15000;

// Sleeps until the clock reaches the deadline, rounding the rest up to whole
// milliseconds; a deadline already passed returns at once.
void sleepuntil(int64_t deadlinemicros) {
  const int64_t rest = deadlinemicros - timermicros();
  // A rest of 14200 microseconds sleeps 15 ms, so the rounding does not wake it before the
  // deadline.
  if (rest > 0) sleepms(static_cast<int>((rest + 999) / 1000));
}

// Moves every channel of livepalette towards the target by at most 8 a step.
template <typename TargetOf>
void fade(TargetOf target) {
  // A palette still waiting from applypalette is uploaded first, so the fade starts from the
  // colours livepalette holds.
  if (livepalettedirty) {
    BackendLock lock;
    uploadpalette();
    livepalettedirty = false;
  }
  // Nothing to fade: the screen already shows the target.
  bool reached = true;
  for (int i = 0; i < 256 && reached; ++i) {
    const PaletteColor t = target(i);
    reached = livepalette[i].r == t.r && livepalette[i].g == t.g && livepalette[i].b == t.b;
  }
  if (reached) return;
  auto step = [](uint8_t& c, int t) {
    const int d = c - t;
    // The last step is shortened to land on the target: 13 towards 0 goes 5, then 0.
    if (d > 0) c = static_cast<uint8_t>(c - std::min(d, 8));
    else if (d < 0) c = static_cast<uint8_t>(c + std::min(-d, 8));
  };
  // Each step ends on its own deadline from the start, so the time the steps'
  // work takes does not add up over the fade.
  const int64_t start = timermicros();
  for (int n = 0; n < kFadeSteps; ++n) {
    for (int i = 0; i < 256; ++i) {
      const PaletteColor t = target(i);
      step(livepalette[i].r, t.r);
      step(livepalette[i].g, t.g);
      step(livepalette[i].b, t.b);
    }
    {
      // The lock covers the upload but not the sleep, so other users of the backend are not held
      // up for the whole fade.
      BackendLock lock;
      uploadpalette();
    }
    sleepuntil(start + (n + 1) * kFadeStepMicros);
  }
  livepalettedirty = false;
}

// Pages never shrink below one pixel.
int windowfloor(int v, int minimum) { return std::max({v, minimum, 1}); }

}  // namespace

Frame* pageframe(int page) {
  // Null stands for a bad number as well as for an empty slot, so callers need a single test.
  if (page < 0 || page >= static_cast<int>(pagetable.size())) return nullptr;
  return pagetable[page].get();
}

namespace {

// Passed as a callback with the page number, so the Frame is looked up when the callback runs; an
// empty plane stands for a page without pixels.
RecordPlane pageplane(int page) {
  Frame* f = pageframe(page);
  if (!f || !f->img) return {};
  return {f->img, f->w, f->h, f->pitch};
}

}  // namespace

void setrecordbufferpage(int recordbytes, int page) {
  if (!pageframe(page)) {
    // Not a page of the page table: select nothing rather than a stale page.
    debug("setrecordbuffer: invalid page " + std::to_string(page));
    setrecordbuffer({}, 0);
    return;
  }
  setrecordbufferplane(pageplane, page, recordbytes);
  // A clip already set on this page is kept; otherwise the whole page becomes the clip.
  if (page != clippage || !cliptarget) cliprect(0, 0, 9999, 9999, page);
}

int pagefromimage(Frame* f) {
  if (!f) return -1;
  // A Frame that is not counted is taken over as it is.
  FrameRef ref = f->refc != FRAME_NOREFC ? FrameRef::share(f) : FrameRef::adopt(f);
  // The first empty slot is taken before the table grows, so the numbers of existing pages do not
  // change. Pushing may move the references but not the Frames they refer to.
  for (size_t i = 0; i < pagetable.size(); ++i)
    if (!pagetable[i]) {
      pagetable[i] = std::move(ref);
      return static_cast<int>(i);
    }
  pagetable.push_back(std::move(ref));
  return static_cast<int>(pagetable.size()) - 1;
}

int newpage(int w, int h) {
  const FrameRef f = frame_create(w, h, 1, true, false);
  if (!f) return -1;
  // The page shares a counted Frame, so it survives when f lets go of its own reference at the
  // return.
  return pagefromimage(f.get());
}

void releasepage(int page) {
  Frame* f = pageframe(page);
  if (!f) {
    debug("Tried to free unallocated/invalid page " + std::to_string(page));
    return;
  }
  // The clip moves to page 0 before the reference is dropped, as that may destroy the Frame.
  if (f == cliptarget) cliprect(0, 0, 9999, 9999, 0);
  pagetable[page].reset();
}

int visiblepageview() {
  Frame* visible = pageframe(visiblepage);
  if (!visible) {
    // Screens still get a page to draw on, off screen.
    debug("visiblepageview: no visible page " + std::to_string(visiblepage));
    return newpage(kPageWidth, kPageHeight);
  }
  // Centres the view: a page 10 pixels wider than the standard gives x = 5, one 10 narrower gives
  // -5. Halves go to the even number, so 1 pixel wider gives 0 and 3 wider gives 2.
  const int x = roundhalfeven((visible->w - kPageWidth) / 2.0);
  const int y = roundhalfeven((visible->h - kPageHeight) / 2.0);
  FrameRef view = frame_subview(visible, x, y, kPageWidth, kPageHeight);
  // The page takes a reference of its own; this one goes with `view`.
  return pagefromimage(view.get());
}

void blitpage(int src, int dest) { frame_draw(pageframe(src), nullptr, 0, 0, 1, false, pageframe(dest)); }

void fillpage(int page, int colour) {
  if (colour == -1) colour = uicolor(uiBackground);
  frame_fill(pageframe(page), colour);
}

std::string formatfps(int frames, double seconds) {
  // Cuts to one decimal instead of rounding: 55 frames in 1.02 seconds give 539.2, then 539 and
  // "fps:53.9". A whole rate prints without a decimal point.
  const double fps = std::floor(frames * 10 / seconds) / 10;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16g", fps);
  return std::string("fps:") + buf;
}

void displaypage(int page) {
  Frame* f = pageframe(page);
  if (!f) return;
  fpsframes++;
  const double now = timer();
  // The rate is renewed after more than a second and divided by the time that really passed, so a
  // late frame does not raise it.
  if (now - fpsstart > 1.0) {
    fpstext = formatfps(fpsframes, now - fpsstart);
    fpsstart = now;
    fpsframes = 0;
  }
  // Drawn into the page itself before it is presented, so the text stays in the page's pixels.
  if (fpsvisible && fpsoverlayhook) fpsoverlayhook(fpstext, page);
  {
    BackendLock lock;
    // Uploaded under the same lock and ahead of the pixels, so the page appears with its new
    // colours.
    if (livepalettedirty) {
      uploadpalette();
      livepalettedirty = false;
    }
    if (gfxfuncs.gfx_showpage) {
      // gfx_showpage is given no pitch, so a page goes to it directly only when it has the
      // window's size and no gap between rows. Others are copied to a temporary page first.
      if (f->w == windowwidth && f->h == windowheight && f->pitch == f->w) {
        gfxfuncs.gfx_showpage(f->img, f->w, f->h);
      } else {
        const int temp = newpage(windowwidth, windowheight);
        // Without a temporary page there is nothing safe to present.
        if (temp >= 0) {
          frame_draw(f, nullptr, 0, 0, 1, false, pageframe(temp));
          gfxfuncs.gfx_showpage(pageframe(temp)->img, windowwidth, windowheight);
          releasepage(temp);
        }
      }
    }
  }
  // Asked for after the lock's scope has closed, so the program does not end with the lock held.
  const std::string failure = takebackendfailure();
  if (!failure.empty()) {
    debug(failure);
    endprogram(0, exiterror);
  }
  // Comes last because it may replace the Frame that f points to.
  if (pagesfollowwindow) fitpagetowindow(page);
}

void applypalette(const Palette& pal) {
  livepalette = pal;
  livepalettedirty = true;
}

void fadetocolor(int r, int g, int b) {
  PaletteColor t;
  // Limited before the cast, which would otherwise wrap: 300 becomes 255 instead of 44.
  t.r = static_cast<uint8_t>(std::clamp(r, 0, 255));
  t.g = static_cast<uint8_t>(std::clamp(g, 0, 255));
  t.b = static_cast<uint8_t>(std::clamp(b, 0, 255));
  fade([t](int) { return t; });
}

void fadetopalette(const Palette& target) {
  const Palette copy = target;  // the target may be livepalette itself
  fade([&copy](int i) { return copy[i]; });
}

void changewindowtitle(const std::string& title) {
  windowtitle = title;
  setwindowcaption(title);
}

void setwindowcaption(const std::string& title) {
  if (!gfxfuncs.gfx_windowtitle) return;
  BackendLock lock;
  gfxfuncs.gfx_windowtitle(title.c_str());
}

int fitpagetowindow(int page) {
  Frame* f = pageframe(page);
  if (!f) return 0;
  int32_t size[2] = {0, 0};
  if (gfxfuncs.gfx_getresize && gfxfuncs.gfx_getresize(size)) {
    // The window size is updated even if the page already fits, and stays at least 1 x 1.
    windowwidth = std::max(size[0], 1);
    windowheight = std::max(size[1], 1);
  }
  if (f->w == windowwidth && f->h == windowheight) return 0;
  // The new Frame is created before the old one is given up, so a failure keeps the page. The old
  // pixels are not copied: after a result of -1 the caller has to draw again.
  FrameRef fresh = frame_create(windowwidth, windowheight, 1, true, false);
  if (!fresh) return 0;
  // The old Frame goes away: the clip must not keep pointing at it.
  if (f == cliptarget) cliprect(0, 0, 9999, 9999, fresh.get());
  pagetable[page].reset();
  pagetable[page] = std::move(fresh);
  return -1;
}

void setminwindowsize(int w, int h) {
  windowresizable = true;
  // -1 selects the standard page size. The current window size is then raised to the new minimum,
  // but pages keep their size until fitpagetowindow runs.
  minwindowwidth = w == -1 ? kPageWidth : w;
  minwindowheight = h == -1 ? kPageHeight : h;
  windowwidth = windowfloor(windowwidth, minwindowwidth);
  windowheight = windowfloor(windowheight, minwindowheight);
}

void setwindowsize(int w, int h) {
  windowwidth = windowfloor(w, minwindowwidth);
  windowheight = windowfloor(h, minwindowheight);
}

void resetwindowsize() {
  windowresizable = false;
  windowwidth = kPageWidth;
  windowheight = kPageHeight;
  // Every page in use is refitted, which replaces those of another size and loses their contents.
  for (size_t i = 0; i < pagetable.size(); ++i)
    if (pagetable[i]) fitpagetowindow(static_cast<int>(i));
}

void graphicsstartup() {
  for (FrameRef& f : pagetable) f.reset();
  // The standard pages take the numbers from 0 up, and page 0 has to exist before cliprect selects
  // it below.
  pagetable.assign(kStandardPageCount, nullptr);
  for (FrameRef& f : pagetable) f = frame_create(kPageWidth, kPageHeight, 1, true, false);
  initgfxbackend(requestclose, "VELDRANE_ICON");
  cliprect(0, 0, 9999, 9999, 0);
  for (auto hook : graphicsstartuphooks) hook();
  resetinputstate();
  // Created before key polling starts, so the mutex is there from the first poll.
  backendmutex = std::make_unique<Mutex>();
  if (needpolling) startkeypolling();
  if (gfxfuncs.io_init) gfxfuncs.io_init();
  fpsstart = timer();
  fpsframes = 0;
  fpstext.clear();
}

void graphicsshutdown() {
  // Polling stops before its mutex is destroyed and the backend closed; the shutdown hooks run
  // last, when the pages are already gone.
  if (keypollingrunning()) stopkeypolling();
  backendmutex.reset();
  if (gfxfuncs.gfx_close) gfxfuncs.gfx_close();
  for (FrameRef& f : pagetable) f.reset();
  for (auto hook : graphicsshutdownhooks) hook();
}
