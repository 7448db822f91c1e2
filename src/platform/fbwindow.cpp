#include "platform/fbwindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

namespace {

struct FbWindow {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XFontStruct* font = nullptr;
  Atom deletewindow = 0;
  int width = 0, height = 0, depth = 8;
  std::deque<int> keys;
  struct Text {
    int x, y;
    std::string text;
  };
  std::vector<Text> texts;  // drawn again whenever the window is exposed
};

FbWindow fb;
std::recursive_mutex fblock;  // the window is used from the main and the polling thread

// X key codes are the Linux input codes plus 8; those equal PC scan codes.
int scancodeofkeycode(unsigned keycode) { return static_cast<int>(keycode) - 8; }

void drawtextnow(int x, int y, const std::string& text);

void handleevent(const XEvent& ev) {
  switch (ev.type) {
    case Expose:
      if (ev.xexpose.count == 0)
        for (const auto& t : fb.texts) drawtextnow(t.x, t.y, t.text);
      break;
    case KeyPress:
      fb.keys.push_back(scancodeofkeycode(ev.xkey.keycode));
      break;
    case ClientMessage:
      if (static_cast<Atom>(ev.xclient.data.l[0]) == fb.deletewindow) fb.keys.push_back(fbkey_close);
      break;
    default:
      break;
  }
}

void pumpevents() {
  while (fb.display && XPending(fb.display) > 0) {
    XEvent ev;
    XNextEvent(fb.display, &ev);
    handleevent(ev);
  }
}

void drawtextnow(int x, int y, const std::string& text) {
  int ascent = fb.font ? fb.font->ascent : 10;
  int lineh = fb.font ? fb.font->ascent + fb.font->descent : 13;
  size_t start = 0;
  for (int row = 0;; ++row) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty())
      XDrawString(fb.display, fb.window, fb.gc, x, y + row * lineh + ascent, line.data(),
                  static_cast<int>(line.size()));
    if (end == text.size()) break;
    start = end + 1;
  }
}

void gofullscreen() {
  Atom state = XInternAtom(fb.display, "_NET_WM_STATE", False);
  Atom full = XInternAtom(fb.display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(fb.display, fb.window, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&full), 1);
}

}  // namespace

bool fbwindow_open(int width, int height, int depth, bool fullscreen) {
  static std::once_flag threads;
  std::call_once(threads, [] { XInitThreads(); });
  std::lock_guard<std::recursive_mutex> hold(fblock);
  fbwindow_close();
  if (width < 1 || height < 1) return false;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  fb.display = XOpenDisplay(name);
  if (!fb.display) return false;
  int screen = DefaultScreen(fb.display);
  fb.window = XCreateSimpleWindow(fb.display, RootWindow(fb.display, screen), 0, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(fb.display, screen), BlackPixel(fb.display, screen));
  if (!fb.window) {
    XCloseDisplay(fb.display);
    fb.display = nullptr;
    return false;
  }
  fb.width = width;
  fb.height = height;
  fb.depth = depth == 32 ? 32 : 8;

  // A fixed-size window: the picture is drawn for exactly this size.
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(fb.display, fb.window, hints);
    XFree(hints);
  }
  fb.deletewindow = XInternAtom(fb.display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(fb.display, fb.window, &fb.deletewindow, 1);
  if (fullscreen) gofullscreen();
  XSelectInput(fb.display, fb.window, KeyPressMask | ExposureMask | StructureNotifyMask);

  fb.gc = XCreateGC(fb.display, fb.window, 0, nullptr);
  fb.font = XLoadQueryFont(fb.display, "fixed");
  if (fb.font) XSetFont(fb.display, fb.gc, fb.font->fid);
  XSetForeground(fb.display, fb.gc, WhitePixel(fb.display, screen));
  XSetBackground(fb.display, fb.gc, BlackPixel(fb.display, screen));

  XMapRaised(fb.display, fb.window);
  // Wait until the window is on screen so that drawing and focus take effect.
  for (;;) {
    XEvent ev;
    XNextEvent(fb.display, &ev);
    if (ev.type == MapNotify && ev.xmap.window == fb.window) break;
    handleevent(ev);
  }
  XSetInputFocus(fb.display, fb.window, RevertToParent, CurrentTime);
  XSync(fb.display, False);
  return true;
}

void fbwindow_close() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return;
  if (fb.font) XFreeFont(fb.display, fb.font);
  if (fb.gc) XFreeGC(fb.display, fb.gc);
  if (fb.window) XDestroyWindow(fb.display, fb.window);
  XCloseDisplay(fb.display);
  fb = FbWindow{};
}

bool fbwindow_isopen() { return fb.display != nullptr; }
int fbwindow_width() { return fb.width; }
int fbwindow_height() { return fb.height; }
int fbwindow_depth() { return fb.depth; }
std::string fbwindow_drivername() { return "x11"; }

void fbwindow_settitle(const std::string& title) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return;
  XStoreName(fb.display, fb.window, title.c_str());
  XFlush(fb.display);
}

void fbwindow_clear() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return;
  fb.texts.clear();
  XClearWindow(fb.display, fb.window);
}

int fbwindow_lineheight() {
  if (!fb.display) return 0;
  return fb.font ? fb.font->ascent + fb.font->descent : 13;
}

void fbwindow_drawtext(int x, int y, const std::string& text) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return;
  fb.texts.push_back({x, y, text});
  drawtextnow(x, y, text);
}

void fbwindow_flush() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (fb.display) XFlush(fb.display);
}

bool fbwindow_keywaiting() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  pumpevents();
  return !fb.keys.empty();
}

int fbwindow_takekey() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  pumpevents();
  if (fb.keys.empty()) return 0;
  int k = fb.keys.front();
  fb.keys.pop_front();
  return k;
}

int fbwindow_waitkey() {
  std::unique_lock<std::recursive_mutex> hold(fblock);
  if (!fb.display) return -1;
  while (fb.keys.empty()) {
    XEvent ev;
    XNextEvent(fb.display, &ev);
    handleevent(ev);
  }
  int k = fb.keys.front();
  fb.keys.pop_front();
  return k;
}

bool fbwindow_keydown(int scancode) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display || scancode < 0 || scancode > 247) return false;
  char keys[32];
  XQueryKeymap(fb.display, keys);
  int code = scancode + 8;
  return (keys[code / 8] >> (code % 8)) & 1;
}
