#include "graphics/backends/gfx_rtwin.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/backends/backend.h"
#include "graphics/backends/blit.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "platform/fbwindow.h"
#include "platform/joystick.h"

namespace {

constexpr int kDefaultZoom = 2, kMaxZoom = 4;
constexpr int kDepth8 = 8, kDepth24 = 24, kDepth32 = 32;
constexpr int kBorderRows = 10;          // letterbox rows above (and below) the picture, per zoom step
constexpr int kDeepZoom1Height = 240;    // zoom 1 at 24 or 32 bits: a 320 by 240 window
constexpr int kNoValue = -1;             // an option value that is empty or not a number
constexpr int kAxisScale = 100;          // joystick axes are reported as -100..100
constexpr int kTapWords = kScanCodeCount / 64;
constexpr uint32_t kOpaque = 0xFF000000u;

// Options and window, read by the polling thread too where atomic.
std::atomic<int> windowed{1};
int initialised = 0;
int zoom = kDefaultZoom;
int width = kPageWidth * kDefaultZoom, height = kPageHeight * kDefaultZoom;
int border = 0;
int top = 0;
int depth = kDepth8;
int smooth = 0;
std::atomic<int> mouseclip{0};
std::atomic<int> mousevisible{1};
std::array<int, 4> cliprectangle{-1, -1, -1, -1};  // x min, x max, y min, y max in window pixels
std::array<int32_t, 4> lastmouse{};               // x, y, wheel, buttons in page pixels
std::array<uint32_t, 256> palette32{};
std::string title;
void (*closecallback)() = requestclose;
// The last page shown, cut to the window, so that a palette change or a new
// mode can show it again.
std::vector<uint8_t> lastpage;
int lastw = 0, lasth = 0;
int shownw = 0, shownh = 0;  // the page size the frame buffer last received
// Keys pressed and let go between two polls of the key state still count once.
std::array<std::atomic<uint64_t>, kTapWords> tapped{};

// 24 bits a pixel is shown as 32: the frame buffer holds 8 or 32.
int bufferdepth() { return depth == kDepth8 ? kDepth8 : kDepth32; }

void copyinfo(char* info, int size, const std::string& text) {
  if (!info || size <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(info, text.data(), n);
  info[n] = 0;
}

// The value as an integer, or kNoValue when empty, not a number or beyond an int.
bool readint(const char* text, int& out) {
  out = kNoValue;
  if (!text || !*text) return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end != 0 || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

void computelayout() {
  width = kPageWidth * zoom;
  if (zoom >= 3) border = 0;
  if (zoom == 1 && depth != kDepth8) {
    border = 1;
    top = kBorderRows;
    height = kDeepZoom1Height;
    return;
  }
  top = border ? kBorderRows * zoom : 0;
  height = kPageHeight * zoom + 2 * top;
}

void sendpalette() {
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = palette32[static_cast<size_t>(i)];
    fbwindow_setpalette(i, static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255),
                        static_cast<int>(c & 255));
  }
}

// Draws the last page into the frame buffer and shows it; nothing without a window.
void present() {
  if (lastpage.empty()) return;
  uint8_t* buffer = fbwindow_lockbuffer();
  if (!buffer) return;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // A page of another size than before, or not filling the picture, would
  // leave old pixels around it.
  if (lastw != shownw || lasth != shownh || lastw != kPageWidth || lasth != kPageHeight)
    std::memset(buffer, 0, pixels * static_cast<size_t>(bufferdepth() / 8));
  shownw = lastw;
  shownh = lasth;
  const size_t first = static_cast<size_t>(top) * static_cast<size_t>(width);
  if (bufferdepth() == kDepth8) {
    enlargepage8(lastpage.data(), buffer + first, lastw, lasth, width, zoom, smooth);
  } else {
    // The window's buffer holds 32-bit words.
    enlargepage32(lastpage.data(), reinterpret_cast<uint32_t*>(buffer) + first, lastw, lasth, width, zoom, smooth,
                  palette32.data());
  }
  fbwindow_unlockbuffer();
  fbwindow_showbuffer();
}

bool setmode() {
  if (!fbwindow_open(width, height, bufferdepth(), windowed == 0)) return false;
  fbwindow_setmousevisible(windowed != 0 && mousevisible != 0);
  if (!title.empty()) fbwindow_settitle(title);
  if (bufferdepth() == kDepth8) sendpalette();
  if (mouseclip) fbwindow_holdmouse(true);
  shownw = shownh = 0;
  present();
  return true;
}

void tap(int code) {
  tapped[static_cast<size_t>(code / 64)].fetch_or(uint64_t{1} << (code % 64));
}

// Window events, the key buffer and Alt+F4; runs on the main thread and on the
// polling thread (the window's calls are safe from both).
void pump(std::array<bool, fbkeycount>& down) {
  for (int e = fbwindow_nextevent(); e != fbevent_none; e = fbwindow_nextevent()) {
    if (e == fbevent_focuslost) fbwindow_setmousevisible(true);
    if (e == fbevent_focusgained) fbwindow_setmousevisible(windowed != 0 && mousevisible != 0);
  }
  for (int k = fbwindow_takekey(); k != 0; k = fbwindow_takekey()) {
    if (k == fbkey_close)
      closecallback();
    else if (k > 0 && k < kScanCodeCount)
      tap(k);
  }
  fbwindow_keysdown(down);
  if (down[scAlt] && down[scF4]) closecallback();
}

int rtwin_init(void (*closerequest)(), const char*, char* info, int size) {
  if (closerequest) closecallback = closerequest;
  if (!initialised) {
    computelayout();
    // No window means nothing can be shown: start-up goes on to report that.
    if (!setmode()) {
      copyinfo(info, size, "gfx_rtwin: " + fbwindow_failure());
      return 0;
    }
    initialised = 1;
  }
  copyinfo(info, size, ", " + std::to_string(bufferdepth()) + "bpp, " + fbwindow_drivername() + " driver");
  return 1;
}

void rtwin_nothing() {}
int rtwin_getversion() { return 1; }

void rtwin_showpage(const uint8_t* pixels, int w, int h) {
  if (!pixels || w <= 0 || h <= 0) return;
  // The blitters do not clip: a page larger than the window is cut to it.
  const int fitw = std::min(w, width / zoom), fith = std::min(h, (height - top) / zoom);
  if (fitw <= 0 || fith <= 0) return;
  lastw = fitw;
  lasth = fith;
  lastpage.resize(static_cast<size_t>(fitw) * static_cast<size_t>(fith));
  for (int y = 0; y < fith; ++y)
    std::memcpy(lastpage.data() + static_cast<size_t>(y) * static_cast<size_t>(fitw),
                pixels + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(fitw));
  present();
}

void rtwin_setpal(const void* pal) {
  const uint8_t* p = static_cast<const uint8_t*>(pal);
  if (!p) return;
  for (int i = 0; i < 256; ++i) {
    const uint32_t r = p[4 * i + 2], g = p[4 * i + 1], b = p[4 * i];
    palette32[static_cast<size_t>(i)] = kOpaque | r << 16 | g << 8 | b;
    if (bufferdepth() == kDepth8)
      fbwindow_setpalette(i, static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
  }
  // The window shows the new colours at once, as a fade expects.
  present();
}

int rtwin_screenshot(const char*) { return 0; }

void rtwin_setwindowed(int iswindow) {
  const int w = iswindow ? 1 : 0;
  if (w == windowed) return;
  windowed = w;
  if (initialised) setmode();
}

void rtwin_windowtitle(const char* text) {
  title = text ? text : "";
  fbwindow_settitle(title);
}

int32_t* rtwin_getwindowstate() { return nullptr; }

int rtwin_setoption(const char* name, const char* value) {
  if (initialised) return 0;
  int v;
  const bool isint = readint(value, v);
  const std::string opt = name ? name : "";
  int used = 0;
  if (opt == "zoom" || opt == "z") {
    if (v >= 1 && v <= kMaxZoom) zoom = v;
    used = 1;
  } else if (opt == "depth" || opt == "d") {
    depth = v == kDepth24 || v == kDepth32 ? v : kDepth8;
    used = 1;
  } else if (opt == "border" || opt == "b") {
    border = v == 1 || v == kNoValue ? 1 : 0;
    used = 1;
  } else if (opt == "smooth" || opt == "s") {
    smooth = v == 1 || v == kNoValue ? 1 : 0;
    used = 1;
  }
  if (used == 1 && isint) used = 2;
  return used;
}

const char* rtwin_describe_options() {
  return "-z -zoom [1|2|3|4]  Scale screen to 1,2,3 or 4x normal size (2x default)\r\n"
         "-b -border [0|1]    Add a letterbox border (default off)\r\n"
         "-d -depth [8|32]    Set color bit-depth (default 8-bit)\r\n"
         "-s -smooth          Enable smoothing filter for zoom modes (default off)";
}

void rtwin_pollkeyevents() {
  std::array<bool, fbkeycount> down;
  pump(down);
}

void rtwin_updatekeys(int32_t* keys) {
  std::array<bool, fbkeycount> down;
  pump(down);
  std::array<uint64_t, kTapWords> taps{};
  for (int i = 0; i < kTapWords; ++i) taps[static_cast<size_t>(i)] = tapped[static_cast<size_t>(i)].exchange(0);
  for (int code = 0; code < kScanCodeCount; ++code) {
    const bool tappedcode = (taps[static_cast<size_t>(code / 64)] >> (code % 64)) & 1;
    if (down[static_cast<size_t>(code)] || tappedcode) keys[code] |= 8;
  }
}

// Limits v to lo..hi, with lo winning when the two cross.
int limit(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

void rtwin_getmouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons) {
  int mx = 0, my = 0, mw = 0, mb = 0;
  if (fbwindow_getmouse(mx, my, mw, mb)) {
    if (mouseclip) {
      const int cx = limit(mx, cliprectangle[0], cliprectangle[1]);
      const int cy = limit(my, cliprectangle[2], cliprectangle[3]);
      if (cx != mx || cy != my) fbwindow_setmouseposition(cx, cy);
      mx = cx;
      my = cy;
    }
    lastmouse = {mx / zoom, (my - top) / zoom, mw, mb};
  }
  *x = lastmouse[0];
  *y = lastmouse[1];
  *wheel = lastmouse[2];
  *buttons = lastmouse[3];
}

void rtwin_setmouse(int x, int y) { fbwindow_setmouseposition(x * zoom, y * zoom + top); }

void rtwin_setmousevisibility(int visible) {
  mousevisible = visible ? 1 : 0;
  fbwindow_setmousevisible(windowed != 0 && mousevisible != 0);
}

void rtwin_mouserect(int left, int right, int topedge, int bottomedge) {
  cliprectangle = {left * zoom, right * zoom + zoom - 1, top + topedge * zoom, top + bottomedge * zoom + zoom - 1};
  mouseclip = left >= 0 ? 1 : 0;
  fbwindow_holdmouse(left >= 0);
}

int rtwin_readjoysane(int n, int32_t* buttons, int32_t* x, int32_t* y) {
  uint32_t mask = 0;
  std::array<double, joystickaxes> axes{};
  if (!joystick_read(n, mask, axes)) return 0;
  // Axes 1 and 2 are the first two.
  *x = static_cast<int32_t>(std::floor(kAxisScale * axes[0]));
  *y = static_cast<int32_t>(std::floor(kAxisScale * axes[1]));
  *buttons = static_cast<int32_t>(mask);
  return 1;
}

}  // namespace

RtwinLayout gfx_rtwin_layout() {
  return {width, height, top, depth, zoom, border, smooth, windowed.load(), initialised};
}

void gfx_rtwin_reset() {
  fbwindow_close();
  windowed = 1;
  initialised = 0;
  zoom = kDefaultZoom;
  width = kPageWidth * kDefaultZoom;
  height = kPageHeight * kDefaultZoom;
  border = top = smooth = 0;
  depth = kDepth8;
  mouseclip = 0;
  mousevisible = 1;
  cliprectangle = {-1, -1, -1, -1};
  lastmouse = {};
  palette32 = {};
  title.clear();
  closecallback = requestclose;
  lastpage.clear();
  lastw = lasth = shownw = shownh = 0;
  for (auto& t : tapped) t = 0;
}

int gfx_rtwin_load() {
  GfxBackendFuncs& f = gfxfuncs;
  f.gfx_init = rtwin_init;
  f.gfx_close = rtwin_nothing;
  f.gfx_getversion = rtwin_getversion;
  f.gfx_showpage = rtwin_showpage;
  f.gfx_setpal = rtwin_setpal;
  f.gfx_screenshot = rtwin_screenshot;
  f.gfx_setwindowed = rtwin_setwindowed;
  f.gfx_windowtitle = rtwin_windowtitle;
  f.gfx_getwindowstate = rtwin_getwindowstate;
  f.gfx_setoption = rtwin_setoption;
  f.gfx_describe_options = rtwin_describe_options;
  f.io_init = rtwin_nothing;
  f.io_pollkeyevents = rtwin_pollkeyevents;
  f.io_waitprocessing = rtwin_nothing;
  f.io_keybits = polled_io_keybits;
  f.io_updatekeys = rtwin_updatekeys;
  f.io_mousebits = polled_io_mousebits;
  f.io_getmouse = rtwin_getmouse;
  f.io_setmouse = rtwin_setmouse;
  f.io_setmousevisibility = rtwin_setmousevisibility;
  f.io_mouserect = rtwin_mouserect;
  f.io_readjoysane = rtwin_readjoysane;
  return 1;
}
