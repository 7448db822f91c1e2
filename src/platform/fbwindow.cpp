#include "platform/fbwindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/signals.h"

namespace {

struct DrawnText {
  int x, y;
  std::string text;
};

// One colour channel of a TrueColor visual: where its bits sit in a pixel.
struct Channel {
  unsigned long mask = 0;
  int shift = 0, bits = 0;
  void set(unsigned long m) {
    mask = m;
    shift = bits = 0;
    while (m && !(m & 1)) m >>= 1, ++shift;
    while (m & 1) m >>= 1, ++bits;
  }
  unsigned long put(uint32_t v8) const {
    unsigned long top = (1ul << bits) - 1;
    return (static_cast<unsigned long>(v8) * top / 255) << shift;
  }
  uint32_t get(unsigned long pixel) const {
    unsigned long top = (1ul << bits) - 1;
    if (top == 0) return 0;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / top);
  }
};

struct FbWindow {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XFontStruct* font = nullptr;
  Atom deletewindow = 0;
  Visual* visual = nullptr;
  int visualdepth = 0;
  bool truecolor = false;
  Channel red, green, blue;
  Colormap palettemap = 0;  // private colour map of an 8-bit PseudoColor display
  XImage* image = nullptr;
  Cursor blankcursor = 0;
  int width = 0, height = 0, depth = 8;
  std::vector<uint8_t> buffer;
  std::array<uint32_t, 256> palette{};
  bool buffershown = false;
  std::deque<int> keys;
  std::deque<int> events;
  int wheel = 0;
  std::vector<DrawnText> texts;
};

FbWindow fb;
std::recursive_mutex fblock;

// X key codes are the Linux input codes plus 8; those equal PC scan codes.
int scancodeofkeycode(unsigned keycode) { return static_cast<int>(keycode) - 8; }

void drawtextnow(const DrawnText& t) {
  int ascent = fb.font ? fb.font->ascent : 10;
  int lineh = fb.font ? fb.font->ascent + fb.font->descent : 13;
  size_t start = 0;
  for (int row = 0;; ++row) {
    size_t end = t.text.find('\n', start);
    if (end == std::string::npos) end = t.text.size();
    std::string line = t.text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty())
      XDrawString(fb.display, fb.window, fb.gc, t.x, t.y + row * lineh + ascent, line.data(),
                  static_cast<int>(line.size()));
    if (end == t.text.size()) break;
    start = end + 1;
  }
}

void putimage() {
  if (fb.image)
    XPutImage(fb.display, fb.window, fb.gc, fb.image, 0, 0, 0, 0, static_cast<unsigned>(fb.width),
              static_cast<unsigned>(fb.height));
}

void redraw() {
  if (fb.buffershown) putimage();
  for (const auto& t : fb.texts) drawtextnow(t);
}

void handleevent(const XEvent& ev) {
  switch (ev.type) {
    case Expose:
      if (ev.xexpose.count == 0) redraw();
      break;
    case KeyPress:
      fb.keys.push_back(scancodeofkeycode(ev.xkey.keycode));
      break;
    case ButtonPress:
      if (ev.xbutton.button == Button4) ++fb.wheel;
      if (ev.xbutton.button == Button5) --fb.wheel;
      break;
    case FocusIn:
      fb.events.push_back(fbevent_focusgained);
      break;
    case FocusOut:
      fb.events.push_back(fbevent_focuslost);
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

// Protocol errors (a focus request the window manager made too early, a grab
// refused) must not end the program, as Xlib's own handler would.
int ignorexerror(Display*, XErrorEvent*) { return 0; }

void gofullscreen() {
  Atom state = XInternAtom(fb.display, "_NET_WM_STATE", False);
  Atom full = XInternAtom(fb.display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(fb.display, fb.window, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&full), 1);
}

void makeblankcursor() {
  char nothing[8] = {0};
  Pixmap p = XCreateBitmapFromData(fb.display, fb.window, nothing, 8, 8);
  XColor black{};
  fb.blankcursor = XCreatePixmapCursor(fb.display, p, p, &black, &black, 0, 0);
  XFreePixmap(fb.display, p);
}

// The image the buffer is converted into, in the display's own format.
bool makeimage() {
  int bpp = fb.visualdepth > 16 ? 32 : fb.visualdepth > 8 ? 16 : 8;
  size_t rowbytes = static_cast<size_t>(fb.width) * static_cast<size_t>(bpp / 8);
  char* data = static_cast<char*>(std::calloc(rowbytes * static_cast<size_t>(fb.height), 1));
  if (!data) return false;
  fb.image = XCreateImage(fb.display, fb.visual, static_cast<unsigned>(fb.visualdepth), ZPixmap, 0,
                          data, static_cast<unsigned>(fb.width), static_cast<unsigned>(fb.height), bpp,
                          static_cast<int>(rowbytes));
  if (!fb.image) {
    std::free(data);
    return false;
  }
  return true;
}

}  // namespace

namespace {
// Xlib's thread support must come before any other Xlib call.
void initxlib() {
  static std::once_flag threads;
  std::call_once(threads, [] {
    XInitThreads();
    XSetErrorHandler(ignorexerror);
  });
}
}  // namespace

std::string fbwindow_nodisplaytext() {
  initxlib();
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return "No display was found (DISPLAY is not set)";
  Display* d = XOpenDisplay(name);
  if (!d) return std::string("No display was found (cannot open DISPLAY ") + name + ")";
  XCloseDisplay(d);
  return "";
}

bool fbwindow_open(int width, int height, int depth, bool fullscreen) {
  initxlib();
  std::lock_guard<std::recursive_mutex> hold(fblock);
  fbwindow_close();
  if (width < 1 || height < 1) return false;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  fb.display = XOpenDisplay(name);
  if (!fb.display) return false;
  int screen = DefaultScreen(fb.display);
  fb.visual = DefaultVisual(fb.display, screen);
  fb.visualdepth = DefaultDepth(fb.display, screen);
  fb.truecolor = fb.visual->c_class == TrueColor;
  if (fb.truecolor) {
    fb.red.set(fb.visual->red_mask);
    fb.green.set(fb.visual->green_mask);
    fb.blue.set(fb.visual->blue_mask);
  }
  fb.window = XCreateSimpleWindow(fb.display, RootWindow(fb.display, screen), 0, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(fb.display, screen), BlackPixel(fb.display, screen));
  if (!fb.window) {
    XCloseDisplay(fb.display);
    fb = FbWindow{};
    return false;
  }
  fb.width = width;
  fb.height = height;
  fb.depth = depth == 32 ? 32 : 8;
  fb.buffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * (fb.depth / 8), 0);
  makeimage();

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
  XSelectInput(fb.display, fb.window,
               KeyPressMask | ButtonPressMask | ExposureMask | StructureNotifyMask | FocusChangeMask);

  fb.gc = XCreateGC(fb.display, fb.window, 0, nullptr);
  fb.font = XLoadQueryFont(fb.display, "fixed");
  if (fb.font) XSetFont(fb.display, fb.gc, fb.font->fid);
  XSetForeground(fb.display, fb.gc, WhitePixel(fb.display, screen));
  XSetBackground(fb.display, fb.gc, BlackPixel(fb.display, screen));
  makeblankcursor();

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
  XUngrabPointer(fb.display, CurrentTime);
  if (fb.image) XDestroyImage(fb.image);  // frees its pixel data too
  if (fb.blankcursor) XFreeCursor(fb.display, fb.blankcursor);
  if (fb.palettemap) XFreeColormap(fb.display, fb.palettemap);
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

uint8_t* fbwindow_lockbuffer() {
  fblock.lock();
  if (fb.display) return fb.buffer.data();
  fblock.unlock();
  return nullptr;
}

void fbwindow_unlockbuffer() { fblock.unlock(); }

void fbwindow_showbuffer() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display || !fb.image) return;
  const bool direct8 = !fb.truecolor && fb.visualdepth == 8 && fb.depth == 8 && fb.palettemap;
  // The common display (8 bits a channel in 32-bit little-endian pixels) takes
  // 0xRRGGBB words as they are.
  const uint32_t one = 1;
  const bool littleendian = *reinterpret_cast<const uint8_t*>(&one) == 1;
  const bool plain32 = fb.truecolor && fb.image->bits_per_pixel == 32 && fb.image->byte_order == LSBFirst &&
                       littleendian && fb.red.shift == 16 && fb.red.bits == 8 && fb.green.shift == 8 &&
                       fb.green.bits == 8 && fb.blue.shift == 0 && fb.blue.bits == 8;
  if (plain32) {
    for (int y = 0; y < fb.height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(fb.image->data + static_cast<size_t>(y) *
                                                                   static_cast<size_t>(fb.image->bytes_per_line));
      const size_t first = static_cast<size_t>(y) * static_cast<size_t>(fb.width);
      if (fb.depth == 8) {
        for (int x = 0; x < fb.width; ++x) row[x] = fb.palette[fb.buffer[first + static_cast<size_t>(x)]];
      } else {
        std::memcpy(row, &fb.buffer[first * 4], static_cast<size_t>(fb.width) * 4);
        for (int x = 0; x < fb.width; ++x) row[x] &= 0xFFFFFFu;
      }
    }
  }
  for (int y = 0; y < fb.height && !plain32; ++y) {
    for (int x = 0; x < fb.width; ++x) {
      size_t at = static_cast<size_t>(y) * static_cast<size_t>(fb.width) + static_cast<size_t>(x);
      unsigned long pixel = 0;
      if (direct8) {
        pixel = fb.buffer[at];
      } else if (fb.truecolor) {
        uint32_t rgb;
        if (fb.depth == 8) {
          rgb = fb.palette[fb.buffer[at]];
        } else {
          std::memcpy(&rgb, &fb.buffer[at * 4], 4);
        }
        pixel = fb.red.put((rgb >> 16) & 255) | fb.green.put((rgb >> 8) & 255) | fb.blue.put(rgb & 255);
      }
      XPutPixel(fb.image, x, y, pixel);
    }
  }
  fb.buffershown = true;
  putimage();
  for (const auto& t : fb.texts) drawtextnow(t);
  XFlush(fb.display);
}

void fbwindow_setpalette(int index, int red, int green, int blue) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (index < 0 || index > 255) return;
  auto c8 = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  fb.palette[static_cast<size_t>(index)] = c8(red) << 16 | c8(green) << 8 | c8(blue);
  if (!fb.display || fb.truecolor || fb.visualdepth != 8) return;
  // An 8-bit display takes the palette itself, through a colour map of our own.
  if (!fb.palettemap) {
    fb.palettemap = XCreateColormap(fb.display, fb.window, fb.visual, AllocAll);
    XSetWindowColormap(fb.display, fb.window, fb.palettemap);
    XInstallColormap(fb.display, fb.palettemap);
  }
  XColor c{};
  c.pixel = static_cast<unsigned long>(index);
  c.red = static_cast<unsigned short>(c8(red) * 257);
  c.green = static_cast<unsigned short>(c8(green) * 257);
  c.blue = static_cast<unsigned short>(c8(blue) * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  XStoreColor(fb.display, fb.palettemap, &c);
}

void fbwindow_clear() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return;
  fb.texts.clear();
  fb.buffershown = false;
  XClearWindow(fb.display, fb.window);
}

int fbwindow_lineheight() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return 0;
  return fb.font ? fb.font->ascent + fb.font->descent : 13;
}

void fbwindow_drawtext(int x, int y, const std::string& text) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return;
  fb.texts.push_back({x, y, text});
  drawtextnow(fb.texts.back());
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
  for (;;) {
    int fd;
    {
      std::lock_guard<std::recursive_mutex> hold(fblock);
      if (!fb.display) return -1;
      pumpevents();
      if (!fb.keys.empty()) {
        int k = fb.keys.front();
        fb.keys.pop_front();
        return k;
      }
      fd = ConnectionNumber(fb.display);
    }
    // Wait for the display without holding the lock, so other threads go on.
    // A signal asking the program to end ends the wait.
    if (platform::endsignal() != 0) return -1;
    pollfd p[2] = {{fd, POLLIN, 0}, {platform::endsignalfd(), POLLIN, 0}};
    poll(p, 2, 100);
  }
}

bool fbwindow_keydown(int scancode) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display || scancode < 0 || scancode > 247) return false;
  char keys[32];
  XQueryKeymap(fb.display, keys);
  int code = scancode + 8;
  return (keys[code / 8] >> (code % 8)) & 1;
}

int fbwindow_nextevent() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  pumpevents();
  if (fb.events.empty()) return fbevent_none;
  int e = fb.events.front();
  fb.events.pop_front();
  return e;
}

bool fbwindow_getmouse(int& x, int& y, int& wheel, int& buttons) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return false;
  Window root, child;
  int rx, ry, wx, wy;
  unsigned mask;
  bool same = XQueryPointer(fb.display, fb.window, &root, &child, &rx, &ry, &wx, &wy, &mask);
  pumpevents();  // after the round trip, so wheel steps sent before it are counted
  if (!same) return false;
  if (wx < 0 || wy < 0 || wx >= fb.width || wy >= fb.height) return false;
  x = wx;
  y = wy;
  wheel = fb.wheel;
  buttons = ((mask & Button1Mask) ? fbmouse_left : 0) | ((mask & Button3Mask) ? fbmouse_right : 0) |
            ((mask & Button2Mask) ? fbmouse_middle : 0);
  return true;
}

void fbwindow_setmouseposition(int x, int y) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return;
  XWarpPointer(fb.display, None, fb.window, 0, 0, 0, 0, x, y);
  XFlush(fb.display);
}

void fbwindow_setmousevisible(bool visible) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return;
  if (visible)
    XUndefineCursor(fb.display, fb.window);
  else
    XDefineCursor(fb.display, fb.window, fb.blankcursor);
  XFlush(fb.display);
}

void fbwindow_holdmouse(bool hold) {
  std::lock_guard<std::recursive_mutex> lock(fblock);
  if (!fb.display) return;
  if (hold)
    XGrabPointer(fb.display, fb.window, True, ButtonPressMask, GrabModeAsync, GrabModeAsync, fb.window,
                 None, CurrentTime);
  else
    XUngrabPointer(fb.display, CurrentTime);
  XFlush(fb.display);
}

bool fbwindow_capture(std::vector<uint32_t>& pixels) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return false;
  XSync(fb.display, False);
  XImage* img = XGetImage(fb.display, fb.window, 0, 0, static_cast<unsigned>(fb.width),
                          static_cast<unsigned>(fb.height), AllPlanes, ZPixmap);
  if (!img) return false;
  pixels.assign(static_cast<size_t>(fb.width) * static_cast<size_t>(fb.height), 0);
  std::vector<XColor> colours;
  if (!fb.truecolor) {
    colours.resize(static_cast<size_t>(1) << (fb.visualdepth > 8 ? 8 : fb.visualdepth));
    for (size_t i = 0; i < colours.size(); ++i) colours[i].pixel = i;
    Colormap map = fb.palettemap ? fb.palettemap : DefaultColormap(fb.display, DefaultScreen(fb.display));
    XQueryColors(fb.display, map, colours.data(), static_cast<int>(colours.size()));
  }
  for (int y = 0; y < fb.height; ++y) {
    for (int x = 0; x < fb.width; ++x) {
      unsigned long p = XGetPixel(img, x, y);
      uint32_t rgb;
      if (fb.truecolor) {
        rgb = fb.red.get(p) << 16 | fb.green.get(p) << 8 | fb.blue.get(p);
      } else {
        const XColor& c = colours[p < colours.size() ? p : 0];
        rgb = static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 |
              static_cast<uint32_t>(c.blue >> 8);
      }
      pixels[static_cast<size_t>(y) * static_cast<size_t>(fb.width) + static_cast<size_t>(x)] = rgb;
    }
  }
  XDestroyImage(img);
  return true;
}
