/*
 * Turns raw key, mouse and joystick readings from the active backend into state the program can
 * query, adding key repeat, click detection and built-in shortcuts. A loop calls refreshkeys,
 * which fills keystate and the held counts, then asks keystatus, which works out repeats from
 * them. With polling, a thread gathers presses in polledkeys and clicklatch, and the polled_io
 * functions hand them over and clear them. The backend lock guards that exchange, so code holding
 * it must not call a function that takes it again.
 */
#include "graphics/input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/backends/backend.h"
#include "graphics/pages.h"
#include "graphics/timing.h"
#include "base/endprogram.h"
#include "platform/clock.h"
#include "platform/thread.h"

// One slot more than there are scan codes, because keystate points at the second slot and is also
// indexed with -1.
int32_t keystatestorage[kScanCodeCount + 1] = {};
int32_t keyheldticks[kScanCodeCount] = {};
int32_t polledkeys[kScanCodeCount] = {};
std::atomic<int> closerequestflag{0};
std::atomic<int> pollquit{0};
std::unique_ptr<Mutex> backendmutex;
int closerequestexitcode = exitnormal;
namespace {
void endwithoutfade() { endprogram(0, closerequestexitcode); }
}  // namespace
void (*closeprogramhook)() = endwithoutfade;
void (*screenshotkeyhook)() = nullptr;
int mouseconfined = 0, mousefreed = 0;
int confineleft = 0, confineright = 0, confinetop = 0, confinebottom = 0;

namespace {

int repeatwait = 8;
int repeatrate = 1;
int arrowrepeat = -1;  // -1: not yet decided in this refresh
int32_t clicklatch = 0;
int32_t lastbuttons = 0;
Thread pollthread;

bool isarrow(int code) { return code == scUp || code == scLeft || code == scRight || code == scDown; }

bool ismodifier(int code) {
  return code == scCtrl || code == scAlt || code == scLeftShift || code == scRightShift;
}

// The lowest code wins when several are new. A held key whose repeat is due counts too, since its
// value becomes 1 | 2 = 3.
int firstnewpress(bool includemodifiers) {
  for (int code = 1; code < kScanCodeCount; ++code) {
    if (!includemodifiers && ismodifier(code)) continue;
    if (keystatus(code) > 1) return code;
  }
  return 0;
}

void pollkeyevents() {
  if (gfxfuncs.io_pollkeyevents) gfxfuncs.io_pollkeyevents();
}

}  // namespace

BackendLock::BackendLock() : held_(backendmutex.get()) {
  if (held_) held_->lock();
}

BackendLock::~BackendLock() {
  if (held_) held_->unlock();
}

int keystatus(int code, int wait, int rate) {
  if (code == kCloseRequestKey) return keystate[kCloseRequestKey];
  if (code < kCloseRequestKey || code >= kScanCodeCount) return 0;
  int v = keystate[code];
  if (wait == 0) wait = repeatwait;
  if (rate == 0) rate = repeatrate;
  // The first arrow found past its wait settles the repeat bit for all held arrows until the next
  // refresh, so two arrows held for a diagonal repeat together.
  if (isarrow(code) && arrowrepeat != -1) return (v & ~2) | (v > 0 ? arrowrepeat : 0);
  // Until the wait is over the raw state passes through. With wait 8 and rate 3, repeats then come
  // at ticks 9, 12 and 15.
  if (keyheldticks[code] < wait) return v;
  // 64 bits, so that no wait a caller passes can overflow the count.
  if (code != scNumLock && code != scCapsLock && (int64_t{keyheldticks[code]} - wait - 1) % rate == 0) v |= 2;
  if (isarrow(code)) arrowrepeat = v & 2;
  return v;
}

void refreshkeys() {
  // Every loop reads keys here, so this is where a signal to end is honoured.
  endifsignalled();
  if (gfxfuncs.io_keybits) {
    BackendLock lock;
    gfxfuncs.io_keybits(keystate);
  }
  for (int code = 0; code < kScanCodeCount; ++code) {
    const bool held = keystate[code] & 1;
    // A new press restarts the count even when the key was also held at the last refresh, as after
    // a quick release and press.
    if (!held || (keystate[code] & 4)) keyheldticks[code] = 0;
    if (held) keyheldticks[code]++;
  }
  // Reading and clearing in one step keeps a request stored by another thread from being lost in
  // between.
  if (closerequestflag.exchange(0)) keystate[kCloseRequestKey] = 1;
  if (keystate[scPageUp] > 0 && keystate[scPageDown] > 0 && keystate[scEsc] > 1) keystate[kCloseRequestKey] = 1;
  if (keystatus(kCloseRequestKey)) {
    if (closeprogramhook) closeprogramhook();
    return;
  }
  if (screenshotkeyhook) screenshotkeyhook();
  arrowrepeat = -1;
  if ((keystate[scCtrl] & 1) && (keystate[scBackquote] & 4)) fpsvisible = !fpsvisible;
  if (((keystate[scLeftShift] & 1) || (keystate[scRightShift] & 1)) && (keystate[sc1] & 1)) {
    if (windowresizable) {
      if (keystatus(scRightBracket) > 1) setwindowsize(windowwidth + 10, windowheight + 10);
      if (keystatus(scLeftBracket) > 1) setwindowsize(windowwidth - 10, windowheight - 10);
    }
    if (keystatus(scR) > 1) {
      windowresizable = !windowresizable;
      if (gfxfuncs.gfx_setresizable) gfxfuncs.gfx_setresizable(windowresizable ? -1 : 0);
      if (!pagesfollowwindow) {
        pagesfollowwindow = true;
      } else {
        pagesfollowwindow = false;
        resetwindowsize();
      }
    }
  }
  if (mouseconfined && keystatus(scScrollLock) > 1) {
    resetkey(scScrollLock);
    // On the backends confinemouse names, this clears mouseconfined but keeps the saved rectangle.
    // Both flags are set only afterwards, so that the next click seen by pollmouse confines the
    // mouse again.
    confinemouse(-1, -1, -1, -1);
    mouseconfined = -1;
    mousefreed = -1;
  }
}

void resetkey(int code) {
  if (code < kCloseRequestKey || code >= kScanCodeCount) return;
  keystate[code] = 0;
  // The held counts have no slot for -1, so the close request is cleared in keystate alone.
  if (code >= 0) keyheldticks[code] = 1;
}

int waitkeypress(bool includemodifiers) {
  // Presses pending at the call are read here without being tested, so they do not end the wait at
  // once.
  refreshkeys();
  for (;;) {
    setwait(100);
    pollkeyevents();
    refreshkeys();
    if (const int code = firstnewpress(includemodifiers)) return code;
    dowait();
  }
}

int waitkeyorbutton() {
  refreshkeys();
  int result = 0;
  for (int pass = 1; result == 0; ++pass) {
    setwait(50);
    pollkeyevents();
    refreshkeys();
    result = firstnewpress(true);
    if (result) break;
    // Joystick buttons are ignored for the first three passes, which gives one still held from
    // before time to be let go. Button 1 is answered as 128, just above the last scan code.
    if (pass >= 4 && gfxfuncs.io_readjoysane) {
      int32_t buttons = 0, x = 0, y = 0;
      if (gfxfuncs.io_readjoysane(0, &buttons, &x, &y)) {
        for (int n = 1; n <= kJoyButtons; ++n)
          if (buttons & (1 << (n - 1))) {
            result = kJoyButtonKeyBase + n;
            break;
          }
      }
    }
    dowait();
  }
  sleepms(25);
  return result;
}

void requestclose() { closerequestflag.store(1); }

int mouseavailable() { return -1; }

void hidemouse() {
  if (gfxfuncs.io_setmousevisibility) gfxfuncs.io_setmousevisibility(0);
}

void showmouse() {
  if (gfxfuncs.io_setmousevisibility) gfxfuncs.io_setmousevisibility(-1);
  if (gfxfuncs.io_mouserect) {
    BackendLock lock;
    gfxfuncs.io_mouserect(-1, -1, -1, -1);
  }
}

void placemouse(int x, int y) {
  if (gfxfuncs.io_setmouse) gfxfuncs.io_setmouse(x, y);
}

void pollmouse(std::array<int, 4>& mouse) {
  int32_t x = 0, y = 0, wheel = 0, buttons = 0, clicks = 0;
  if (gfxfuncs.io_mousebits) {
    // This block must end before confinemouse is called below: it takes the same lock and would
    // deadlock.
    BackendLock lock;
    gfxfuncs.io_mousebits(&x, &y, &wheel, &buttons, &clicks);
  }
  mouse = {x, y, buttons, clicks};
  if (clicks && mouseconfined && mousefreed)
    confinemouse(confineleft, confineright, confinetop, confinebottom);
}

void confinemouse(int left, int right, int top, int bottom) {
  if (gfxbackendname == "rtwin" || gfxbackendname == "sdl") {
    if (left == -1 && right == -1 && top == -1 && bottom == -1) {
      mouseconfined = 0;
      setwindowcaption(windowtitle);
    } else {
      confineleft = left;
      confineright = right;
      confinetop = top;
      confinebottom = bottom;
      mouseconfined = -1;
      mousefreed = 0;
      setwindowcaption(windowtitle + " (ScrlLock to free mouse)");
    }
  }
  if (gfxfuncs.io_mouserect) {
    BackendLock lock;
    gfxfuncs.io_mouserect(left, right, top, bottom);
  }
}

int polljoystick(std::array<int, 4>& joy, int n) {
  int buttons = 0, x = 0, y = 0;
  if (!readjoystick(n, buttons, x, y)) return 0;
  joy = {x, y, (buttons & 1) ? 0 : -1, (buttons & 2) ? 0 : -1};
  return -1;
}

int readjoystick(int n, int& buttons, int& x, int& y) {
  if (!gfxfuncs.io_readjoysane) return 0;
  // The backend writes to copies, so a failed read leaves the caller's values unchanged.
  int32_t b = buttons, jx = x, jy = y;
  const int ok = gfxfuncs.io_readjoysane(n, &b, &jx, &jy);
  if (ok) {
    buttons = b;
    x = jx;
    y = jy;
  }
  return ok;
}

void setkeyrepeat(int wait, int rate) {
  repeatwait = wait;
  // keystatus divides by the rate: 0 or less repeats every refresh, the
  // fastest there is, as a rate of 1 does.
  repeatrate = std::max(rate, 1);
}

void resetinputstate() {
  std::memset(keystatestorage, 0, sizeof keystatestorage);
  std::memset(keyheldticks, 0, sizeof keyheldticks);
  std::memset(polledkeys, 0, sizeof polledkeys);
  closerequestflag.store(0);
  pollquit.store(0);
  clicklatch = 0;
  lastbuttons = 0;
  arrowrepeat = -1;
}

void keypollpass() {
  BackendLock lock;
  if (gfxfuncs.io_updatekeys) gfxfuncs.io_updatekeys(polledkeys);
  for (int32_t& k : polledkeys) {
    const bool down = k & 8;
    // Bit 8 marks a key the backend reports as down. A press from 0 goes 8, 14 and is stored as 7;
    // if released before the next read it becomes 6, so a short tap still shows as new.
    if (down && !(k & 1)) k |= 6;
    k = (k & 6) | (down ? 1 : 0);
  }
  int32_t x = 0, y = 0, wheel = 0, buttons = 0;
  if (gfxfuncs.io_getmouse) gfxfuncs.io_getmouse(&x, &y, &wheel, &buttons);
  // A click that begins and ends between two reads stays latched here until polled_io_mousebits
  // takes it.
  clicklatch |= buttons & ~lastbuttons;
  lastbuttons = buttons;
}

void keypollthread() {
  while (!pollquit.load()) {
    // The lock is held only inside the pass, so readers can get in while the thread sleeps.
    keypollpass();
    sleepms(25);
  }
}

void startkeypolling() {
  // Cleared first, or a thread started after a stop would quit at once.
  pollquit.store(0);
  pollthread.start(keypollthread);
}

// Must not be called with the backend lock held: the thread may be waiting for it in keypollpass,
// and the join would then never return.
void stopkeypolling() {
  pollquit.store(1);
  pollthread.join();
}

bool keypollingrunning() { return pollthread.running(); }

// Takes no lock itself, since refreshkeys already holds it around the call. Keeping only bit 1
// delivers each new press once while a held key stays held.
void polled_io_keybits(int32_t* keys) {
  for (int code = 0; code < kScanCodeCount; ++code) {
    keys[code] = polledkeys[code];
    polledkeys[code] &= 1;
  }
}

void polled_io_mousebits(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clicks) {
  if (gfxfuncs.io_getmouse) gfxfuncs.io_getmouse(x, y, wheel, buttons);
  *clicks = (*buttons & ~lastbuttons) | clicklatch;
  // Remembering the buttons keeps the next poll from counting the same press again. The clicks are
  // then merged into the held buttons, so a click already over still reads as held once.
  lastbuttons = *buttons;
  clicklatch = 0;
  *buttons |= *clicks;
}
