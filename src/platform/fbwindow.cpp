#include "platform/fbwindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/env.h"
#include "platform/signals.h"

namespace {

// Xlib must be made thread-safe before any other Xlib call of the process
// (another backend's included), so this runs before main.
struct XThreads {
  XThreads() { XInitThreads(); }
} xthreads;

constexpr int kFirstKeyCode = 8;  // X key codes are the Linux input codes plus 8
constexpr int kKeyCodes = 256;
// PC scan codes of the extended keys that have no Linux twin in the main block.
constexpr int kPcLeftWindows = 0x5B, kPcRightWindows = 0x5C, kPcMenu = 0x5D;
// How long opening waits for the window to appear on screen.
constexpr auto kMapWait = std::chrono::seconds(2);
constexpr int kWaitPollMs = 100;
// The class of the window when the program's own file name is unknown.
constexpr char kDefaultProgramName[] = "veldrane";
constexpr size_t kHostNameBytes = 256;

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

// How colours reach the display.
enum class ColourPath {
  truecolour,  // pixels are built from the visual's channel masks
  privatemap,  // an 8-bit colour-mapped display: a colour map of our own
  matched,     // a fixed colour map: the nearest of its colours
};

struct FbWindow {
  Display* display = nullptr;
  Window window = 0;  // 0 once the window was destroyed from outside
  GC gc = nullptr;
  XFontStruct* font = nullptr;
  Atom deletewindow = 0;
  Visual* visual = nullptr;
  int visualdepth = 0;
  ColourPath path = ColourPath::truecolour;
  Channel red, green, blue;
  bool plainrgb = false;  // 8 bits a channel at 16, 8, 0: pixels are 0xRRGGBB
  Colormap privatemap = 0;
  std::vector<XColor> mapcolours;  // the fixed colour map, for matching
  XImage* image = nullptr;
  bool shm = false;
  XShmSegmentInfo shminfo{};
  Cursor blankcursor = 0;
  bool keyboardgrabbed = false;
  int width = 0, height = 0, depth = 8;  // the picture
  int originx = 0, originy = 0;          // its top-left corner in the window
  bool fullscreen = false;
  std::vector<uint32_t> buffer;  // 32-bit words, so 32-bit pixels are aligned
  std::array<uint32_t, 256> palette{};
  std::array<unsigned long, 256> pixelof{};    // display pixel of each palette entry
  bool pixelsdirty = true;
  std::array<unsigned long, 256> cubepixel{};  // display pixel of each 3-3-2 colour
  bool buffershown = false;
  std::deque<int> keys;
  std::deque<int> events;
  int wheel = 0;
  std::vector<DrawnText> texts;
};

FbWindow fb;
std::recursive_mutex fblock;
std::string lastfailure;
std::atomic<int> xerrors{0};  // protocol errors seen

// Protocol errors (a focus request made too early, a grab or a shared memory
// segment refused) must not end the program, as Xlib's own handler would.
int countxerror(Display*, XErrorEvent*) {
  ++xerrors;
  return 0;
}

void (*lostdisplayhandler)() = nullptr;

// A lost display connection (ours or the SDL backend's) is the end of the
// program; Xlib would end the process itself if this returned.
int lostdisplay(Display*) {
  if (lostdisplayhandler) lostdisplayhandler();
  return 0;
}

// Runs the requests and reports whether the server refused any of them.
template <typename Requests>
bool refused(Requests requests) {
  XSync(fb.display, False);
  const int before = xerrors;
  requests();
  XSync(fb.display, False);
  return xerrors != before;
}

uint8_t* bufferbytes() { return reinterpret_cast<uint8_t*>(fb.buffer.data()); }

// Linux input codes of the extended keys and the PC scan codes they share.
constexpr std::array<std::array<int, 2>, 17> kExtendedKeys{{
    {KEY_KPENTER, KEY_ENTER},     {KEY_RIGHTCTRL, KEY_LEFTCTRL}, {KEY_KPSLASH, KEY_SLASH},
    {KEY_RIGHTALT, KEY_LEFTALT},  {KEY_HOME, KEY_KP7},           {KEY_UP, KEY_KP8},
    {KEY_PAGEUP, KEY_KP9},        {KEY_LEFT, KEY_KP4},           {KEY_RIGHT, KEY_KP6},
    {KEY_END, KEY_KP1},           {KEY_DOWN, KEY_KP2},           {KEY_PAGEDOWN, KEY_KP3},
    {KEY_INSERT, KEY_KP0},        {KEY_DELETE, KEY_KPDOT},       {KEY_LEFTMETA, kPcLeftWindows},
    {KEY_RIGHTMETA, kPcRightWindows}, {KEY_COMPOSE, kPcMenu},
}};

const std::array<uint8_t, kKeyCodes> scancodetable = [] {
  std::array<uint8_t, kKeyCodes> t{};
  // The main block's Linux codes are the PC scan codes themselves.
  for (int code = KEY_ESC; code <= KEY_F12; ++code) t[static_cast<size_t>(code + kFirstKeyCode)] =
      static_cast<uint8_t>(code);
  for (const auto& [code, pc] : kExtendedKeys) t[static_cast<size_t>(code + kFirstKeyCode)] =
      static_cast<uint8_t>(pc);
  return t;
}();

void drawtextnow(const DrawnText& t) {
  if (!fb.window) return;
  int ascent = fb.font ? fb.font->ascent : 10;
  int lineh = fb.font ? fb.font->ascent + fb.font->descent : 13;
  size_t start = 0;
  for (int row = 0;; ++row) {
    size_t end = t.text.find('\n', start);
    if (end == std::string::npos) end = t.text.size();
    std::string line = t.text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty())
      XDrawString(fb.display, fb.window, fb.gc, fb.originx + t.x, fb.originy + t.y + row * lineh + ascent,
                  line.data(), static_cast<int>(line.size()));
    if (end == t.text.size()) break;
    start = end + 1;
  }
}

void putimage() {
  if (!fb.image || !fb.window) return;
  const auto w = static_cast<unsigned>(fb.width), h = static_cast<unsigned>(fb.height);
  if (fb.shm) {
    XShmPutImage(fb.display, fb.window, fb.gc, fb.image, 0, 0, fb.originx, fb.originy, w, h, False);
  } else {
    XPutImage(fb.display, fb.window, fb.gc, fb.image, 0, 0, fb.originx, fb.originy, w, h);
  }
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
      if (const int code = fbwindow_scancode(ev.xkey.keycode)) fb.keys.push_back(code);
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
    case DestroyNotify:
      // Destroyed from outside: nothing more can be shown, so ask to close.
      if (ev.xdestroywindow.window == fb.window) {
        fb.window = 0;
        fb.keys.push_back(fbkey_close);
      }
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

// Waits, a bounded time, until the window is on screen so that drawing and
// focus take effect; a window manager that never shows it does not hang us.
void waitformap() {
  const auto deadline = std::chrono::steady_clock::now() + kMapWait;
  for (;;) {
    while (XPending(fb.display) > 0) {
      XEvent ev;
      XNextEvent(fb.display, &ev);
      if (ev.type == MapNotify && ev.xmap.window == fb.window) return;
      handleevent(ev);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !fb.window) return;
    pollfd p{ConnectionNumber(fb.display), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), kWaitPollMs)));
  }
}

void makeblankcursor() {
  char nothing[8] = {0};
  Pixmap p = XCreateBitmapFromData(fb.display, fb.window, nothing, 8, 8);
  XColor black{};
  fb.blankcursor = XCreatePixmapCursor(fb.display, p, p, &black, &black, 0, 0);
  XFreePixmap(fb.display, p);
}

// ---- colours ----------------------------------------------------------------

// The nearest colour of the 3-3-2 cube (levels 0..7, 0..7, 0..3).
int cubeindex(uint32_t rgb) {
  auto level = [](uint32_t v, uint32_t top) { return (v * top + 127) / 255; };
  return static_cast<int>(level((rgb >> 16) & 255, 7) << 5 | level((rgb >> 8) & 255, 7) << 2 | level(rgb & 255, 3));
}

uint32_t cubecolour(int c) {
  const uint32_t r = static_cast<uint32_t>((c >> 5) & 7) * 255 / 7, g = static_cast<uint32_t>((c >> 2) & 7) * 255 / 7,
                 b = static_cast<uint32_t>(c & 3) * 255 / 3;
  return r << 16 | g << 8 | b;
}

XColor xcolour(unsigned long pixel, uint32_t rgb) {
  constexpr unsigned short kEightToSixteen = 257;
  XColor c{};
  c.pixel = pixel;
  c.red = static_cast<unsigned short>(((rgb >> 16) & 255) * kEightToSixteen);
  c.green = static_cast<unsigned short>(((rgb >> 8) & 255) * kEightToSixteen);
  c.blue = static_cast<unsigned short>((rgb & 255) * kEightToSixteen);
  c.flags = DoRed | DoGreen | DoBlue;
  return c;
}

unsigned long nearestpixel(uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 255), g = static_cast<int>((rgb >> 8) & 255),
            b = static_cast<int>(rgb & 255);
  unsigned long best = 0;
  long bestdistance = -1;
  for (const XColor& c : fb.mapcolours) {
    const long dr = (c.red >> 8) - r, dg = (c.green >> 8) - g, db = (c.blue >> 8) - b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestdistance < 0 || d < bestdistance) {
      bestdistance = d;
      best = c.pixel;
    }
  }
  return best;
}

unsigned long pixelofrgb(uint32_t rgb) {
  if (fb.plainrgb) return rgb & 0xFFFFFFu;
  return fb.red.put((rgb >> 16) & 255) | fb.green.put((rgb >> 8) & 255) | fb.blue.put(rgb & 255);
}

// Chooses how colours reach the display, falling back to matching the fixed
// colour map when a colour map of our own is refused.
void setupcolours(int screen) {
  const int cls = fb.visual->c_class;
  if (cls == TrueColor || cls == DirectColor) {
    fb.path = ColourPath::truecolour;
    fb.red.set(fb.visual->red_mask);
    fb.green.set(fb.visual->green_mask);
    fb.blue.set(fb.visual->blue_mask);
    fb.plainrgb = fb.red.shift == 16 && fb.red.bits == 8 && fb.green.shift == 8 && fb.green.bits == 8 &&
                  fb.blue.shift == 0 && fb.blue.bits == 8;
    return;
  }
  constexpr int kPaletteEntries = 256;
  const bool writable = cls == PseudoColor || cls == GrayScale;
  if (writable && fb.visualdepth == 8 && fb.visual->map_entries >= kPaletteEntries) {
    Colormap map = 0;
    const bool bad = refused([&] { map = XCreateColormap(fb.display, fb.window, fb.visual, AllocAll); });
    if (!bad && map) {
      fb.path = ColourPath::privatemap;
      fb.privatemap = map;
      XSetWindowColormap(fb.display, fb.window, map);
      XInstallColormap(fb.display, map);
      for (int i = 0; i < 256; ++i) fb.pixelof[static_cast<size_t>(i)] = static_cast<unsigned long>(i);
      // A 32-bit picture is shown through a 3-3-2 colour cube in the map.
      if (fb.depth == 32) {
        for (int c = 0; c < 256; ++c) {
          XColor x = xcolour(static_cast<unsigned long>(c), cubecolour(c));
          XStoreColor(fb.display, map, &x);
          fb.cubepixel[static_cast<size_t>(c)] = static_cast<unsigned long>(c);
        }
      }
      return;
    }
  }
  fb.path = ColourPath::matched;
  constexpr int kMostEntries = 4096;
  const int entries = std::clamp(fb.visual->map_entries, 1, kMostEntries);
  fb.mapcolours.resize(static_cast<size_t>(entries));
  for (int i = 0; i < entries; ++i) fb.mapcolours[static_cast<size_t>(i)].pixel = static_cast<unsigned long>(i);
  XQueryColors(fb.display, DefaultColormap(fb.display, screen), fb.mapcolours.data(), entries);
  for (int c = 0; c < 256; ++c) fb.cubepixel[static_cast<size_t>(c)] = nearestpixel(cubecolour(c));
}

void refreshpixels() {
  if (!fb.pixelsdirty) return;
  fb.pixelsdirty = false;
  if (fb.path == ColourPath::privatemap) return;
  for (size_t i = 0; i < 256; ++i)
    fb.pixelof[i] = fb.path == ColourPath::truecolour ? pixelofrgb(fb.palette[i]) : nearestpixel(fb.palette[i]);
}

// ---- the image ----------------------------------------------------------------

bool makeshmimage() {
  if (!XShmQueryExtension(fb.display)) return false;
  XImage* img = XShmCreateImage(fb.display, fb.visual, static_cast<unsigned>(fb.visualdepth), ZPixmap, nullptr,
                                &fb.shminfo, static_cast<unsigned>(fb.width), static_cast<unsigned>(fb.height));
  if (!img) return false;
  const size_t bytes = static_cast<size_t>(img->bytes_per_line) * static_cast<size_t>(img->height);
  fb.shminfo.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (fb.shminfo.shmid < 0) {
    XDestroyImage(img);
    return false;
  }
  void* at = shmat(fb.shminfo.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    shmctl(fb.shminfo.shmid, IPC_RMID, nullptr);
    XDestroyImage(img);
    return false;
  }
  fb.shminfo.shmaddr = img->data = static_cast<char*>(at);
  fb.shminfo.readOnly = False;
  // A server on another machine cannot attach: the picture then goes through
  // the connection.
  const bool bad = refused([] { XShmAttach(fb.display, &fb.shminfo); });
  // The segment goes away once both sides have let go of it.
  shmctl(fb.shminfo.shmid, IPC_RMID, nullptr);
  if (bad) {
    shmdt(fb.shminfo.shmaddr);
    img->data = nullptr;
    XDestroyImage(img);
    fb.shminfo = XShmSegmentInfo{};
    return false;
  }
  fb.image = img;
  fb.shm = true;
  return true;
}

bool makeplainimage() {
  XImage* img = XCreateImage(fb.display, fb.visual, static_cast<unsigned>(fb.visualdepth), ZPixmap, 0, nullptr,
                             static_cast<unsigned>(fb.width), static_cast<unsigned>(fb.height), 32, 0);
  if (!img) return false;
  // XDestroyImage frees the pixels with free().
  img->data = static_cast<char*>(
      std::calloc(static_cast<size_t>(img->bytes_per_line) * static_cast<size_t>(img->height), 1));
  if (!img->data) {
    XDestroyImage(img);
    return false;
  }
  fb.image = img;
  return true;
}

void freeimage() {
  if (!fb.image) return;
  if (fb.shm) {
    XShmDetach(fb.display, &fb.shminfo);
    XSync(fb.display, False);
    fb.image->data = nullptr;
    XDestroyImage(fb.image);
    shmdt(fb.shminfo.shmaddr);
  } else {
    XDestroyImage(fb.image);
  }
  fb.image = nullptr;
  fb.shm = false;
}

bool hostorder(const XImage* img) {
  return (img->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
}

// Writes one row of display pixels into the image.
template <typename PixelAt>
void storerow(char* row, int y, int w, PixelAt pixelat) {
  const int bpp = fb.image->bits_per_pixel;
  if (bpp == 32 && hostorder(fb.image)) {
    for (int x = 0; x < w; ++x) {
      const auto v = static_cast<uint32_t>(pixelat(x));
      std::memcpy(row + 4 * x, &v, 4);
    }
  } else if (bpp == 16 && hostorder(fb.image)) {
    for (int x = 0; x < w; ++x) {
      const auto v = static_cast<uint16_t>(pixelat(x));
      std::memcpy(row + 2 * x, &v, 2);
    }
  } else if (bpp == 8) {
    for (int x = 0; x < w; ++x) row[x] = static_cast<char>(pixelat(x));
  } else {
    for (int x = 0; x < w; ++x) XPutPixel(fb.image, x, y, pixelat(x));
  }
}

void convertbuffer() {
  refreshpixels();
  const int w = fb.width;
  for (int y = 0; y < fb.height; ++y) {
    char* row = fb.image->data + static_cast<size_t>(y) * static_cast<size_t>(fb.image->bytes_per_line);
    const size_t first = static_cast<size_t>(y) * static_cast<size_t>(w);
    if (fb.depth == 8) {
      const uint8_t* src = bufferbytes() + first;
      storerow(row, y, w, [src](int x) { return fb.pixelof[src[x]]; });
    } else if (fb.path == ColourPath::truecolour) {
      const uint32_t* src = fb.buffer.data() + first;
      storerow(row, y, w, [src](int x) { return pixelofrgb(src[x]); });
    } else {
      const uint32_t* src = fb.buffer.data() + first;
      storerow(row, y, w, [src](int x) { return fb.cubepixel[static_cast<size_t>(cubeindex(src[x]))]; });
    }
  }
}

// ---- opening ------------------------------------------------------------------

bool fail(const std::string& why) {
  lastfailure = why;
  fbwindow_close();
  return false;
}

// What window managers, task bars and tools go by: the class hint names the
// program (its instance name may be set by RESOURCE_NAME), and the process id
// goes with the name of the machine it runs on.
void setidentity() {
  std::string program = platform::programpath();
  program = program.substr(program.find_last_of('/') + 1);
  if (program.empty()) program = kDefaultProgramName;
  std::string instance = platform::getenvvar("RESOURCE_NAME");
  if (instance.empty()) instance = program;
  if (XClassHint* hint = XAllocClassHint()) {
    hint->res_name = instance.data();
    hint->res_class = program.data();
    XSetClassHint(fb.display, fb.window, hint);
    XFree(hint);
  }
  std::array<char, kHostNameBytes> host{};
  if (gethostname(host.data(), host.size() - 1) == 0) {
    char* names[] = {host.data()};
    XTextProperty machine{};
    if (XStringListToTextProperty(names, 1, &machine)) {
      XSetWMClientMachine(fb.display, fb.window, &machine);
      XFree(machine.value);
    }
  }
  // A property of format 32 is handed to Xlib as longs.
  const long pid = static_cast<long>(getpid());
  XChangeProperty(fb.display, fb.window, XInternAtom(fb.display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

void fixsize() {
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  hints->flags = PMinSize | PMaxSize;
  hints->min_width = hints->max_width = fb.width;
  hints->min_height = hints->max_height = fb.height;
  XSetWMNormalHints(fb.display, fb.window, hints);
  XFree(hints);
}

}  // namespace

namespace {
// Xlib's thread support is started before main (see XThreads above); X
// protocol errors are counted, never fatal.
void initxlib() {
  static std::once_flag handler;
  std::call_once(handler, [] {
    XSetErrorHandler(countxerror);
    XSetIOErrorHandler(lostdisplay);
  });
}
}  // namespace

void fbwindow_onlostdisplay(void (*handler)()) {
  lostdisplayhandler = handler;
  initxlib();
}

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
  lastfailure.clear();
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return fail("no X display (DISPLAY is not set)");
  fb.display = XOpenDisplay(name);
  if (!fb.display) return fail(std::string("cannot open X display ") + name);
  const int screen = DefaultScreen(fb.display);
  fb.visual = DefaultVisual(fb.display, screen);
  fb.visualdepth = DefaultDepth(fb.display, screen);
  fb.width = std::clamp(width, 1, fbmaxside);
  fb.height = std::clamp(height, 1, fbmaxside);
  fb.depth = depth == 32 ? 32 : 8;
  fb.fullscreen = fullscreen;
  // Full screen: a window over the whole screen that no window manager
  // decorates or moves, the picture in its middle.
  int winw = fb.width, winh = fb.height;
  if (fullscreen) {
    winw = std::max(winw, DisplayWidth(fb.display, screen));
    winh = std::max(winh, DisplayHeight(fb.display, screen));
    fb.originx = (winw - fb.width) / 2;
    fb.originy = (winh - fb.height) / 2;
  }
  XSetWindowAttributes attrs{};
  attrs.background_pixel = BlackPixel(fb.display, screen);
  attrs.override_redirect = fullscreen ? True : False;
  attrs.event_mask = KeyPressMask | ButtonPressMask | ExposureMask | StructureNotifyMask | FocusChangeMask;
  bool bad = refused([&] {
    fb.window = XCreateWindow(fb.display, RootWindow(fb.display, screen), 0, 0, static_cast<unsigned>(winw),
                              static_cast<unsigned>(winh), 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWOverrideRedirect | CWEventMask, &attrs);
  });
  if (bad || !fb.window) {
    fb.window = 0;
    return fail("the X server refused a window of " + std::to_string(winw) + "x" + std::to_string(winh));
  }
  const size_t bytes = static_cast<size_t>(fb.width) * static_cast<size_t>(fb.height) * static_cast<size_t>(fb.depth / 8);
  fb.buffer.assign((bytes + 3) / 4, 0);
  if (!makeshmimage() && !makeplainimage()) return fail("no memory for the window's picture");
  setupcolours(screen);

  if (!fullscreen) fixsize();
  setidentity();
  fb.deletewindow = XInternAtom(fb.display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(fb.display, fb.window, &fb.deletewindow, 1);
  fb.gc = XCreateGC(fb.display, fb.window, 0, nullptr);
  fb.font = XLoadQueryFont(fb.display, "fixed");
  if (fb.font) XSetFont(fb.display, fb.gc, fb.font->fid);
  XSetForeground(fb.display, fb.gc, WhitePixel(fb.display, screen));
  XSetBackground(fb.display, fb.gc, BlackPixel(fb.display, screen));
  makeblankcursor();

  XMapRaised(fb.display, fb.window);
  waitformap();
  if (!fb.window) return fail("the window was destroyed while opening");
  XSetInputFocus(fb.display, fb.window, RevertToParent, CurrentTime);
  // No window manager hands the keyboard to an override-redirect window.
  if (fullscreen)
    fb.keyboardgrabbed =
        XGrabKeyboard(fb.display, fb.window, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  XSync(fb.display, False);
  return true;
}

std::string fbwindow_failure() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  return lastfailure;
}

void fbwindow_close() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return;
  XUngrabPointer(fb.display, CurrentTime);
  if (fb.keyboardgrabbed) XUngrabKeyboard(fb.display, CurrentTime);
  freeimage();
  if (fb.blankcursor) XFreeCursor(fb.display, fb.blankcursor);
  if (fb.privatemap) XFreeColormap(fb.display, fb.privatemap);
  if (fb.font) XFreeFont(fb.display, fb.font);
  if (fb.gc) XFreeGC(fb.display, fb.gc);
  if (fb.window) XDestroyWindow(fb.display, fb.window);
  XCloseDisplay(fb.display);
  fb = FbWindow{};
}

bool fbwindow_isopen() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  return fb.display != nullptr;
}
int fbwindow_width() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  return fb.width;
}
int fbwindow_height() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  return fb.height;
}
int fbwindow_depth() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  return fb.depth;
}
bool fbwindow_fullscreen() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  return fb.fullscreen;
}
bool fbwindow_sharedmemory() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  return fb.shm;
}
std::string fbwindow_drivername() { return "x11"; }

void fbwindow_settitle(const std::string& title) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display || !fb.window) return;
  XStoreName(fb.display, fb.window, title.c_str());
  XFlush(fb.display);
}

uint8_t* fbwindow_lockbuffer() {
  fblock.lock();
  if (fb.display) return bufferbytes();
  fblock.unlock();
  return nullptr;
}

void fbwindow_unlockbuffer() { fblock.unlock(); }

void fbwindow_showbuffer() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display || !fb.image || !fb.window) return;
  convertbuffer();
  fb.buffershown = true;
  putimage();
  for (const auto& t : fb.texts) drawtextnow(t);
  // The server reads shared pixels after the call returns: they must not be
  // written again before it is done.
  if (fb.shm)
    XSync(fb.display, False);
  else
    XFlush(fb.display);
}

void fbwindow_setpalette(int index, int red, int green, int blue) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (index < 0 || index > 255) return;
  auto c8 = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  const uint32_t rgb = c8(red) << 16 | c8(green) << 8 | c8(blue);
  fb.palette[static_cast<size_t>(index)] = rgb;
  fb.pixelsdirty = true;
  // An 8-bit picture on a colour map of our own: the map is the palette.
  if (fb.display && fb.path == ColourPath::privatemap && fb.depth == 8) {
    XColor c = xcolour(static_cast<unsigned long>(index), rgb);
    XStoreColor(fb.display, fb.privatemap, &c);
  }
}

void fbwindow_clear() {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display || !fb.window) return;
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
    poll(p, 2, kWaitPollMs);
  }
}

int fbwindow_scancode(unsigned keycode) { return keycode < kKeyCodes ? scancodetable[keycode] : 0; }

void fbwindow_keysdown(std::array<bool, fbkeycount>& down) {
  down.fill(false);
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display) return;
  char keys[kKeyCodes / 8];
  XQueryKeymap(fb.display, keys);
  for (unsigned code = 0; code < kKeyCodes; ++code) {
    const int sc = scancodetable[code];
    if (sc > 0 && sc < fbkeycount && ((keys[code / 8] >> (code % 8)) & 1)) down[static_cast<size_t>(sc)] = true;
  }
}

bool fbwindow_keydown(int scancode) {
  if (scancode < 0 || scancode >= fbkeycount) return false;
  std::array<bool, fbkeycount> down;
  fbwindow_keysdown(down);
  return down[static_cast<size_t>(scancode)];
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
  if (!fb.display || !fb.window) return false;
  Window root, child;
  int rx, ry, wx, wy;
  unsigned mask;
  bool same = XQueryPointer(fb.display, fb.window, &root, &child, &rx, &ry, &wx, &wy, &mask);
  pumpevents();  // after the round trip, so wheel steps sent before it are counted
  if (!same || !fb.window) return false;
  wx -= fb.originx;
  wy -= fb.originy;
  // Full screen the picture is all there is: the black around it counts as
  // its nearest edge.
  if (fb.fullscreen) {
    wx = std::clamp(wx, 0, fb.width - 1);
    wy = std::clamp(wy, 0, fb.height - 1);
  }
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
  if (!fb.display || !fb.window) return;
  XWarpPointer(fb.display, None, fb.window, 0, 0, 0, 0, fb.originx + x, fb.originy + y);
  XFlush(fb.display);
}

void fbwindow_setmousevisible(bool visible) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display || !fb.window) return;
  if (visible)
    XUndefineCursor(fb.display, fb.window);
  else
    XDefineCursor(fb.display, fb.window, fb.blankcursor);
  XFlush(fb.display);
}

void fbwindow_holdmouse(bool hold) {
  std::lock_guard<std::recursive_mutex> lock(fblock);
  if (!fb.display || !fb.window) return;
  if (hold)
    XGrabPointer(fb.display, fb.window, True, ButtonPressMask, GrabModeAsync, GrabModeAsync, fb.window,
                 None, CurrentTime);
  else
    XUngrabPointer(fb.display, CurrentTime);
  XFlush(fb.display);
}

bool fbwindow_capture(std::vector<uint32_t>& pixels) {
  std::lock_guard<std::recursive_mutex> hold(fblock);
  if (!fb.display || !fb.window) return false;
  XSync(fb.display, False);
  XImage* img = nullptr;
  const bool bad = refused([&] {
    img = XGetImage(fb.display, fb.window, fb.originx, fb.originy, static_cast<unsigned>(fb.width),
                    static_cast<unsigned>(fb.height), AllPlanes, ZPixmap);
  });
  if (bad || !img) {
    if (img) XDestroyImage(img);
    return false;
  }
  pixels.assign(static_cast<size_t>(fb.width) * static_cast<size_t>(fb.height), 0);
  std::vector<XColor> colours;
  if (fb.path != ColourPath::truecolour) {
    const int entries = std::clamp(fb.visual->map_entries, 1, 4096);
    colours.resize(static_cast<size_t>(entries));
    for (size_t i = 0; i < colours.size(); ++i) colours[i].pixel = i;
    Colormap map = fb.privatemap ? fb.privatemap : DefaultColormap(fb.display, DefaultScreen(fb.display));
    XQueryColors(fb.display, map, colours.data(), entries);
  }
  for (int y = 0; y < fb.height; ++y) {
    for (int x = 0; x < fb.width; ++x) {
      unsigned long p = XGetPixel(img, x, y);
      uint32_t rgb;
      if (fb.path == ColourPath::truecolour) {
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
