/*
 * Shows 8-bit pages in an SDL 1.2 window and turns SDL's events into key, mouse and resize state
 * for the caller. Each page passed in is kept, enlarged by the zoom factor and drawn to the screen
 * surface, and each redraw ends by taking the waiting events. Event handling stores key presses
 * and clicks in shared arrays and bits, which the key and mouse readers hand over once and clear.
 * Mode, palette, page and pointer live in file-level variables, so a change of zoom, depth or page
 * size has to rebuild the surfaces and colour tables derived from them. The loader puts the entry
 * points in the shared table; a page can appear after the init entry has started SDL and set a
 * mode.
 */
#include "graphics/backends/gfx_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "base/debuglog.h"
#include "base/utils.h"
#include "graphics/backends/backend.h"
#include "graphics/backends/blit.h"
#include "graphics/input.h"
#include "platform/env.h"

namespace {

// Window pixels per page pixel along each axis, 1 to 4. Page size, clip rectangle and pointer
// positions are all scaled by it.
int zoom = 2;
int smooth = 0;
int depth = 0;  // bits per pixel asked of the video mode; 0 = the display's
SDL_Surface* screen = nullptr;
SDL_Surface* pagesurface = nullptr;
// -1 in a window, 0 for full screen.
int windowed = -1;
int resizable = 0;
// -1 while newpagesize holds a size that sdl_getresize has not handed over yet.
int resizepending = 0;
int newpagesize[2] = {0, 0};
int mousevisible = 1;
SDL_Joystick* joystick = nullptr;
int mouseclipped = 0;
int cliprectangle[4] = {-1, -1, -1, -1};  // left, right, top, bottom in window pixels
// In page pixels. It stays 0 until sdl_init, so a test for pagesize[0] > 0 tells whether a video
// mode can be set at all.
int pagesize[2] = {0, 0};
SDL_Rect destrect{0, 0, 0, 0};
SDL_Color palette[256] = {};
// The palette has changed since the page surface was given it.
bool pagesurfacecoloursstale = true;
// The screen's pixel value of each palette entry, for the direct route; stale
// after a palette or video mode change.
std::array<uint32_t, 256> screencolours{};
bool screencoloursstale = true;
// The last page shown, kept to show it again in a new palette.
std::vector<uint8_t> lastpage;
// The pointer position the program sees, in window pixels. It equals the real pointer while
// unclipped; while clipped it is built up from movements.
int virtualmouse[2] = {0, 0};
// Where the real pointer was at the last reading; movement while clipped is measured from here.
int lastreal[2] = {0, 0};
// SDL button bits pressed since the last sdl_mousebits, so that a click shorter than one polling
// interval still counts.
int clickaccumulator = 0;
int keyevents[kScanCodeCount] = {};
int32_t windowstate[2] = {0, 0};
void (*closecallback)() = requestclose;

// SDL key symbol -> PC scan code.
const std::array<int, SDLK_LAST> keytable = [] {
  // Entries start at 0, which means the key has no scan code; the readers of the table skip those.
  std::array<int, SDLK_LAST> t{};
  const int letters[26] = {scA, scB, scC, scD, scE, scF, scG, scH, scI, scJ, scK, scL, scM,
                           scN, scO, scP, scQ, scR, scS, scT, scU, scV, scW, scX, scY, scZ};
  for (int i = 0; i < 26; ++i) t[SDLK_a + i] = letters[i];
  // Relies on the scan codes of 1 to 9 being consecutive. 0 is set apart because SDL puts it
  // before 1.
  for (int i = 1; i <= 9; ++i) t[SDLK_0 + i] = sc1 + i - 1;
  t[SDLK_0] = sc0;
  t[SDLK_BACKSPACE] = scBackspace;
  t[SDLK_TAB] = scTab;
  t[SDLK_RETURN] = scEnter;
  t[SDLK_ESCAPE] = scEsc;
  t[SDLK_SPACE] = scSpace;
  // Symbols that need Shift map to the key that carries them on a US keyboard, so ! gives the code
  // of 1.
  t[SDLK_EXCLAIM] = sc1;
  t[SDLK_AT] = sc2;
  t[SDLK_HASH] = sc3;
  t[SDLK_DOLLAR] = sc4;
  t[SDLK_CARET] = sc6;
  t[SDLK_AMPERSAND] = sc7;
  t[SDLK_ASTERISK] = sc8;
  t[SDLK_LEFTPAREN] = sc9;
  t[SDLK_RIGHTPAREN] = sc0;
  t[SDLK_MINUS] = t[SDLK_UNDERSCORE] = scMinus;
  t[SDLK_EQUALS] = t[SDLK_PLUS] = scEquals;
  t[SDLK_LEFTBRACKET] = scLeftBracket;
  t[SDLK_RIGHTBRACKET] = scRightBracket;
  t[SDLK_SEMICOLON] = t[SDLK_COLON] = scSemicolon;
  t[SDLK_QUOTE] = t[SDLK_QUOTEDBL] = scQuote;
  t[SDLK_BACKQUOTE] = scBackquote;
  t[SDLK_BACKSLASH] = scBackslash;
  t[SDLK_COMMA] = t[SDLK_LESS] = scComma;
  t[SDLK_PERIOD] = t[SDLK_GREATER] = scPeriod;
  t[SDLK_SLASH] = t[SDLK_QUESTION] = scSlash;
  t[SDLK_DELETE] = scDelete;
  t[SDLK_INSERT] = scInsert;
  t[SDLK_HOME] = scHome;
  t[SDLK_END] = scEnd;
  t[SDLK_PAGEUP] = scPageUp;
  t[SDLK_PAGEDOWN] = scPageDown;
  t[SDLK_UP] = scUp;
  t[SDLK_DOWN] = scDown;
  t[SDLK_RIGHT] = scRight;
  t[SDLK_LEFT] = scLeft;
  // Indexed by keypad digit: the digits share the codes of the navigation keys, 7 being Home, and
  // 5 has a code of its own.
  const int keypad[10] = {scInsert, scEnd, scDown, scPageDown, scLeft, scNumpad5, scRight, scHome, scUp, scPageUp};
  for (int i = 0; i < 10; ++i) t[SDLK_KP0 + i] = keypad[i];
  t[SDLK_KP_PERIOD] = scDelete;
  t[SDLK_KP_DIVIDE] = scDelete;  // shares Delete's code, as the key table always had it
  t[SDLK_KP_MULTIPLY] = scNumpadAsterisk;
  t[SDLK_KP_MINUS] = scNumpadMinus;
  t[SDLK_KP_PLUS] = scNumpadPlus;
  t[SDLK_KP_ENTER] = scEnter;
  t[SDLK_KP_EQUALS] = scEquals;
  for (int i = 0; i < 10; ++i) t[SDLK_F1 + i] = scF1 + i;
  t[SDLK_F11] = scF11;
  t[SDLK_F12] = scF12;
  t[SDLK_NUMLOCK] = scNumLock;
  t[SDLK_CAPSLOCK] = scCapsLock;
  t[SDLK_SCROLLOCK] = scScrollLock;
  t[SDLK_RSHIFT] = scRightShift;
  t[SDLK_LSHIFT] = scLeftShift;
  t[SDLK_RCTRL] = t[SDLK_LCTRL] = scCtrl;
  t[SDLK_RALT] = t[SDLK_LALT] = scAlt;
  return t;
}();

bool videoup() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
bool focused() { return (SDL_GetAppState() & SDL_APPINPUTFOCUS) != 0; }

// Cuts the text to size - 1 bytes so that the terminating zero fits; a null or empty buffer is
// left alone.
void copyinfo(char* info, int size, const std::string& text) {
  if (!info || size <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(info, text.data(), n);
  info[n] = 0;
}

// Also marks the palette stale, since the surface sdl_showpage makes next starts without it.
void freepagesurface() {
  if (pagesurface) SDL_FreeSurface(pagesurface);
  pagesurface = nullptr;
  pagesurfacecoloursstale = true;
}

// Sets the mode from the current zoom, page size, depth and flags, so callers change those first.
// A 320 by 200 page at zoom 2 asks for 640 by 400. Returns 0 when SDL gives no screen. The screen
// surface belongs to SDL and must not be freed here; any older pointer to it is void after this
// call.
int setvideomode() {
  Uint32 flags = 0;
  if (windowed) {
    SDL_ShowCursor(mousevisible);
  } else {
    flags |= SDL_FULLSCREEN;
    SDL_ShowCursor(0);
  }
  if (resizable) flags |= SDL_RESIZABLE;
  destrect = SDL_Rect{0, 0, static_cast<Uint16>(zoom * pagesize[0]), static_cast<Uint16>(zoom * pagesize[1])};
  // A failed mode set leaves no usable screen: present nothing until one works.
  screen = SDL_SetVideoMode(zoom * pagesize[0], zoom * pagesize[1], depth, flags);
  // The pixel values depend on the screen's format, which may differ in the new mode.
  screencoloursstale = true;
  pagesurfacecoloursstale = true;  // an 8-bit screen needs the palette again
  if (!screen) {
    debug("Failed to allocate display");
    return 0;
  }
  return 1;
}

void centre(int& x, int& y) {
  x = screen ? screen->w / 2 : 0;
  y = screen ? screen->h / 2 : 0;
}

// Brings virtualmouse up to date and returns SDL's button bits. Without input focus the position
// stays as it was, but the buttons are still returned.
int mouseupdate() {
  int rx = 0, ry = 0;
  const int buttons = SDL_GetMouseState(&rx, &ry);
  if (focused()) {
    if (!mouseclipped) {
      virtualmouse[0] = rx;
      virtualmouse[1] = ry;
    } else {
      // While clipped, the distance moved since the last reading is added, so the position can go
      // on changing although the real pointer is held near the centre.
      virtualmouse[0] += rx - lastreal[0];
      virtualmouse[1] += ry - lastreal[1];
      const int w = screen ? screen->w : 0, h = screen ? screen->h : 0;
      // Outside the middle quarter of either axis the real pointer goes back to the centre, before
      // a window edge can stop it. In a 640-wide window the free range is 240 to 400: a reading of
      // 410 counts its movement first, then the pointer is warped to 320.
      if (rx < w * 3 / 8 || rx > w * 5 / 8 || ry < h * 3 / 8 || ry > h * 5 / 8) {
        int cx, cy;
        centre(cx, cy);
        SDL_WarpMouse(static_cast<Uint16>(cx), static_cast<Uint16>(cy));
        SDL_PumpEvents();
        // The next movement is measured from the centre; with the old position kept, the warp
        // itself would count as movement.
        lastreal[0] = cx;
        lastreal[1] = cy;
      } else {
        lastreal[0] = rx;
        lastreal[1] = ry;
      }
      // std::clamp needs its lower bound not above its upper one, so for a crossed rectangle the
      // left or top edge wins.
      virtualmouse[0] = std::clamp(virtualmouse[0], cliprectangle[0], std::max(cliprectangle[0], cliprectangle[1]));
      virtualmouse[1] = std::clamp(virtualmouse[1], cliprectangle[2], std::max(cliprectangle[2], cliprectangle[3]));
    }
  }
  return buttons;
}

void sdl_setwindowed(int iswindow);

// Empties SDL's queue without collecting new events, so update pumps first. A handler here can set
// a new video mode, which replaces screen.
void processevents() {
  SDL_Event ev;
  while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
    switch (ev.type) {
      case SDL_QUIT:
        if (closecallback) closecallback();
        break;
      case SDL_KEYDOWN: {
        const SDLKey sym = ev.key.keysym.sym;
        if (ev.key.keysym.mod & KMOD_ALT) {
          if (sym == SDLK_RETURN) sdl_setwindowed(windowed ? 0 : 1);
          if (sym == SDLK_F4 && closecallback) closecallback();
        }
        // Several presses before the next sdl_keybits leave the same value. Alt combinations
        // handled above are recorded as keys too.
        if (sym >= 0 && sym < SDLK_LAST && keytable[sym]) keyevents[keytable[sym]] = 6;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        // Button b becomes bit b - 1, the layout SDL_GetMouseState uses, so the two can be
        // combined in sdl_mousebits.
        if (ev.button.button >= 1 && ev.button.button <= 8) clickaccumulator |= 1 << (ev.button.button - 1);
        break;
      case SDL_ACTIVEEVENT:
        if (ev.active.state & SDL_APPINPUTFOCUS) {
          if (ev.active.gain) {
            SDL_ShowCursor(windowed ? mousevisible : 0);
            // Starts again from where the pointer came back, so that its travel outside the window
            // is not taken as movement. The next mouseupdate brings the position into the
            // rectangle.
            if (mouseclipped) {
              int rx, ry;
              SDL_GetMouseState(&rx, &ry);
              virtualmouse[0] = lastreal[0] = rx;
              virtualmouse[1] = lastreal[1] = ry;
            }
          } else {
            SDL_ShowCursor(1);
            // The real pointer was held near the centre; it is put where the program last had it,
            // so it leaves from the expected place.
            if (mouseclipped) {
              SDL_WarpMouse(static_cast<Uint16>(virtualmouse[0]), static_cast<Uint16>(virtualmouse[1]));
              SDL_PumpEvents();
            }
          }
        }
        break;
      case SDL_VIDEORESIZE:
        if (resizable) {
          // Later resizes overwrite earlier ones. The size is rounded to whole page pixels: a
          // width of 645 at zoom 2 gives 323.
          resizepending = -1;
          newpagesize[0] = static_cast<int>(std::lround(static_cast<double>(ev.resize.w) / zoom));
          newpagesize[1] = static_cast<int>(std::lround(static_cast<double>(ev.resize.h) / zoom));
        }
        break;
      default:
        break;
    }
  }
}

void update() {
  if (!videoup()) return;
  // SDL's mouse state and queue hold what has been pumped, so this comes before both readers.
  SDL_PumpEvents();
  mouseupdate();
  processevents();
}

// Pages reach the screen by one of two routes. The direct route, on a
// 32-bit screen: the page is enlarged straight into the screen surface,
// each pixel mapped to the screen's colour as it goes. The surface route,
// for other depths and for smoothing (which compares palette indices, not
// colours): the page is enlarged into the 8-bit page surface, which SDL
// converts while it blits it to the screen.
bool directroute() {
  // The enlarger does not clip, so the screen must hold the whole enlarged page. Smoothing rules
  // this route out at zoom 2 and 3, where it has an effect.
  return screen && screen->format->BytesPerPixel == 4 && !(smooth == 1 && (zoom == 2 || zoom == 3)) &&
         screen->w >= zoom * pagesize[0] && screen->h >= zoom * pagesize[1];
}

// Needs directroute() to hold and lastpage to be pagesize[0] by pagesize[1]. When the screen can't
// be locked, this frame is skipped.
void drawdirect() {
  if (screencoloursstale) {
    for (int i = 0; i < 256; ++i)
      screencolours[static_cast<size_t>(i)] = SDL_MapRGB(screen->format, palette[i].r, palette[i].g, palette[i].b);
    screencoloursstale = false;
  }
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
  // SDL's pitch is in bytes and the enlarger wants pixels, hence the division by 4. Smoothing is
  // passed as 0 since directroute excludes it.
  enlargepage32(lastpage.data(), static_cast<uint32_t*>(screen->pixels), pagesize[0], pagesize[1],
                screen->pitch / 4, zoom, 0, screencolours.data());
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
}

// Shows the last page again (after a new palette) and takes the events.
void present() {
  if (directroute()) {
    // A palette can arrive before the first page, when there is nothing to draw.
    if (lastpage.size() == static_cast<size_t>(pagesize[0]) * static_cast<size_t>(pagesize[1]) && !lastpage.empty()) {
      drawdirect();
      SDL_Flip(screen);
    }
  } else if (screen && pagesurface) {
    // The palette goes to the surface only when it has changed. An 8-bit
    // screen gets it too: otherwise the blit would map the page to the
    // nearest colours of the screen's own palette.
    if (pagesurfacecoloursstale) {
      SDL_SetColors(pagesurface, palette, 0, 256);
      if (screen->format->BitsPerPixel == 8) SDL_SetColors(screen, palette, 0, 256);
      pagesurfacecoloursstale = false;
    }
    // SDL writes the clipped rectangle back into its argument, so it gets a copy and destrect
    // stays whole.
    SDL_Rect d = destrect;
    SDL_UpperBlit(pagesurface, nullptr, screen, &d);
    SDL_Flip(screen);
  }
  // Runs even when nothing was drawn. Alt+Enter taken here changes the video mode, so a caller
  // must not keep using an earlier value of screen.
  update();
}

// SDL falls back to its text-mode video drivers when no window can open; they
// draw into the terminal and take over its keys. So unless the user names a
// driver through SDL_VIDEODRIVER, only the window driver is tried: with no
// display the backend fails and start-up goes on with the next one.
constexpr const char* kVideoDriverVariable = "SDL_VIDEODRIVER";
constexpr const char* kWindowDriver = "x11";

// start is SDL_Init or SDL_InitSubSystem, and its result, 0 for success, is passed on. SDL picks
// its driver during that call, so the variable has to be in place before it.
int startvideo(int (*start)(Uint32), Uint32 flags) {
  const bool named = !platform::getenvvar(kVideoDriverVariable).empty();
  if (!named) platform::setenvvar(kVideoDriverVariable, kWindowDriver);
  const int result = start(flags);
  // Child processes and later starts see the environment as the user set it.
  if (!named) platform::unsetenvvar(kVideoDriverVariable);
  return result;
}

// Handles three states: SDL not started, SDL running without video, and video already up, where
// just the mode is set. Returns 0 on failure; when starting SDL fails, info receives the reason.
int sdl_init(void (*closerequest)(), const char*, char* info, int size) {
  // Read by SDL as its video starts, so set beforehand: Caps Lock and Num Lock then report press
  // and release like other keys.
  platform::setenvvar("SDL_DISABLE_LOCK_KEYS", "1");
  platform::setenvvar("SDL_NO_LOCK_KEYS", "1");
  if (closerequest) closecallback = closerequest;
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
    const SDL_version* v = SDL_Linked_Version();
    const std::string version = ", SDL " + std::to_string(v->major) + "." + std::to_string(v->minor) + "." +
                                std::to_string(v->patch);
    // Stored before the start, so it remains in info on success; a failure puts its message in
    // front of it.
    copyinfo(info, size, version);
    // No parachute: SDL's own fatal-signal handler would end the process past
    // the player's exit path.
    if (startvideo(SDL_Init, SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_NOPARACHUTE) != 0) {
      copyinfo(info, size, "Can't start SDL (video): " + trimtrailingspace(SDL_GetError()) + "\r\n" + version);
      return 0;
    }
  } else if (!videoup()) {
    // Copied first because copyinfo overwrites the buffer it came from; info must hold a
    // terminated string here.
    const std::string previous = info ? std::string(info) : std::string();
    if (startvideo(SDL_InitSubSystem, SDL_INIT_VIDEO) != 0) {
      copyinfo(info, size, "Can't start SDL video subsys: " + trimtrailingspace(SDL_GetError()) + "\r\n" + previous);
      return 0;
    }
  }
  // The size assumed until sdl_showpage brings another; setvideomode needs it to be set.
  pagesize[0] = 320;
  pagesize[1] = 200;
  return setvideomode();
}

// The surface and the joystick are released while SDL is still running. SDL as a whole ends when
// no subsystem is left; if the joystick one remains up, the next sdl_init starts video alone.
void sdl_close() {
  if (!videoup()) return;
  freepagesurface();
  lastpage.clear();
  if (joystick) SDL_JoystickClose(joystick);
  joystick = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  screen = nullptr;
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int sdl_getversion() { return 1; }

// pixels holds w * h bytes with no gaps between rows. A page of a new size changes the video mode
// to fit. If that fails, the page is still stored and enlarged, but present draws nothing.
void sdl_showpage(const uint8_t* pixels, int w, int h) {
  if (!pixels || w <= 0 || h <= 0) return;
  if (w != pagesize[0] || h != pagesize[1]) {
    pagesize[0] = w;
    pagesize[1] = h;
    setvideomode();
    freepagesurface();
  }
  // Kept for a palette change; same-sized pages reuse the buffer.
  lastpage.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
  // The page surface is made when this route first needs it, and again after a change of size,
  // zoom or depth has freed it.
  if (!directroute()) {
    if (!pagesurface) {
      pagesurface = SDL_CreateRGBSurface(SDL_SWSURFACE, w * zoom, h * zoom, 8, 0, 0, 0, 0);
      pagesurfacecoloursstale = true;
      if (!pagesurface) {
        std::cerr << "Failed to allocate page wrapping surface" << std::endl;
        backendfailure("Failed to allocate page wrapping surface");
        return;
      }
    }
    if (SDL_MUSTLOCK(pagesurface)) SDL_LockSurface(pagesurface);
    // SDL may pad rows, so the surface's own pitch is used rather than w * zoom.
    enlargepage8(pixels, static_cast<uint8_t*>(pagesurface->pixels), w, h, pagesurface->pitch, zoom, smooth);
    if (SDL_MUSTLOCK(pagesurface)) SDL_UnlockSurface(pagesurface);
  }
  present();
}

// pal holds 256 entries of four bytes: blue, green, red and one that is ignored. The page shows
// the new colours at once: the direct route enlarges lastpage again, while the page surface holds
// palette indices and just needs a new blit.
void sdl_setpal(const void* pal) {
  const uint8_t* p = static_cast<const uint8_t*>(pal);
  for (int i = 0; i < 256; ++i) {
    palette[i].r = p[4 * i + 2];
    palette[i].g = p[4 * i + 1];
    palette[i].b = p[4 * i];
  }
  pagesurfacecoloursstale = true;
  screencoloursstale = true;
  present();
}

int sdl_screenshot(const char*) { return 0; }

// Any nonzero value means a window and is stored as -1.
void sdl_setwindowed(int iswindow) {
  windowed = iswindow ? -1 : 0;
  // Before start-up only the wish is stored: a mode set now would start SDL
  // video by itself with a desktop-sized window.
  if (videoup() && pagesize[0] > 0) setvideomode();
}

void sdl_windowtitle(const char* title) {
  if (videoup() && title) SDL_WM_SetCaption(title, title);
}

// The first value is -1 with input focus, the second -1 while minimised. The array is shared: the
// next call overwrites it.
int32_t* sdl_getwindowstate() {
  const Uint8 state = SDL_GetAppState();
  windowstate[0] = (state & SDL_APPINPUTFOCUS) ? -1 : 0;
  windowstate[1] = (state & SDL_APPACTIVE) ? 0 : -1;
  return windowstate;
}

// Reports each pending size once, in page pixels, and returns -1; otherwise returns 0 and leaves
// size untouched. The video mode follows when a page of that size is shown.
int sdl_getresize(int32_t* size) {
  if (!resizepending) return 0;
  size[0] = newpagesize[0];
  size[1] = newpagesize[1];
  resizepending = 0;
  return -1;
}

// SDL takes this flag with the video mode, so a running window has its mode set again.
void sdl_setresizable(int flag) {
  resizable = flag;
  if (videoup() && pagesize[0] > 0) setvideomode();
}

// The value as an integer, or -1 when empty or not a number.
bool readint(const char* text, int& out) {
  out = -1;
  if (!text || !*text) return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // Trailing text makes the whole value invalid: "2x" fails and leaves -1.
  if (*end != 0) return false;
  out = static_cast<int>(v);
  return true;
}

// Returns 0 for an unknown name, 1 when the name was used without a number, and 2 when the number
// after it was taken as well. An out-of-range number still counts as taken: zoom 9 returns 2 and
// changes nothing.
int sdl_setoption(const char* name, const char* value) {
  int v;
  const bool isint = readint(value, v);
  const std::string opt = name ? name : "";
  int used = 0;
  if (opt == "zoom" || opt == "z") {
    if (v >= 1 && v <= 4 && v != zoom) {
      zoom = v;
      // The page surface was sized for the old zoom.
      freepagesurface();
      if (videoup() && pagesize[0] > 0) setvideomode();
    }
    used = 1;
  } else if (opt == "smooth" || opt == "s") {
    // A bare option reads as -1 and turns smoothing on; 0 and other numbers turn it off.
    smooth = (v == 1 || v == -1) ? 1 : 0;
    used = 1;
  }
  if (used == 1 && isint) used = 2;
  return used;
}

const char* sdl_describe_options() {
  return "-z -zoom [1|2|3|4]  Scale screen to 1,2,3 or 4x normal size (2x default)\r\n"
         "-s -smooth          Enable smoothing filter for zoom modes (default off)";
}

void sdl_nothing() {}
// Keys and mouse are delivered by sdl_keybits and sdl_mousebits instead, so these two leave their
// arguments untouched.
void sdl_updatekeys(int32_t*) {}
void sdl_getmouse(int32_t*, int32_t*, int32_t*, int32_t*) {}

void sdl_pollkeyevents() {
  if (screen) SDL_Flip(screen);
  update();
}

void sdl_waitprocessing() { update(); }

// Overwrites every entry of keys and clears the stored presses. A key tapped and let go gives 6,
// one pressed and still held 7, and one held since an earlier call 1.
void sdl_keybits(int32_t* keys) {
  for (int code = 0; code < kScanCodeCount; ++code) {
    keys[code] = keyevents[code];
    keyevents[code] = 0;
  }
  // Without video there is no key state to ask for; the stored presses have been delivered
  // already.
  if (!videoup()) return;
  int count = 0;
  const Uint8* state = SDL_GetKeyState(&count);
  for (int sym = 0; sym < std::min(count, static_cast<int>(SDLK_LAST)); ++sym)
    if (state[sym] && keytable[sym]) keys[keytable[sym]] |= 1;
}

// Positions are in page pixels, so 645 at zoom 2 gives 322. A click already released is also
// reported as a held button for this one call. The wheel is left untouched.
void sdl_mousebits(int32_t* x, int32_t* y, int32_t*, int32_t* buttons, int32_t* clicks) {
  const int sdlbuttons = videoup() ? mouseupdate() : 0;
  *x = virtualmouse[0] / zoom;
  *y = virtualmouse[1] / zoom;
  *clicks = gfx_sdl_mapbuttons(clickaccumulator);
  *buttons = gfx_sdl_mapbuttons(sdlbuttons | clickaccumulator);
  clickaccumulator = 0;
}

// While clipped, just the virtual position moves and the real pointer stays near the centre; the
// next mouseupdate applies the rectangle. Otherwise the real pointer is warped, provided the
// window has focus.
void sdl_setmouse(int x, int y) {
  if (mouseclipped) {
    virtualmouse[0] = x * zoom;
    virtualmouse[1] = y * zoom;
  } else if (videoup() && focused()) {
    SDL_WarpMouse(static_cast<Uint16>(x * zoom), static_cast<Uint16>(y * zoom));
    SDL_PumpEvents();
  }
}

// Takes an inclusive rectangle in page pixels; left == -1 ends the clipping. A new rectangle while
// already clipped replaces the limits without moving the pointer.
void sdl_mouserect(int left, int right, int top, int bottom) {
  if (!mouseclipped && left >= 0) {
    mouseclipped = 1;
    int rx = 0, ry = 0;
    if (videoup()) SDL_GetMouseState(&rx, &ry);
    virtualmouse[0] = rx;
    virtualmouse[1] = ry;
    int cx, cy;
    centre(cx, cy);
    if (videoup() && focused()) {
      SDL_WarpMouse(static_cast<Uint16>(cx), static_cast<Uint16>(cy));
      SDL_PumpEvents();
    }
    // Movement counts from the centre, so the warp does not shift the position just taken from the
    // real pointer.
    lastreal[0] = cx;
    lastreal[1] = cy;
  } else if (mouseclipped && left == -1) {
    // The real pointer takes over at the virtual position, so the visible place does not jump.
    mouseclipped = 0;
    if (videoup()) SDL_WarpMouse(static_cast<Uint16>(virtualmouse[0]), static_cast<Uint16>(virtualmouse[1]));
  }
  cliprectangle[0] = left * zoom;
  // The far edges include the whole enlarged pixel: page column 319 at zoom 2 ends at window
  // column 639.
  cliprectangle[1] = right * zoom + zoom - 1;
  cliprectangle[2] = top * zoom;
  cliprectangle[3] = bottom * zoom + zoom - 1;
}

// The wish is kept for full screen too, where the cursor stays hidden, and applies again on return
// to a window.
void sdl_setmousevisibility(int visible) {
  mousevisible = visible ? 1 : 0;
  if (videoup()) SDL_ShowCursor(windowed ? mousevisible : 0);
}

// Reads the first joystick whatever number is asked for, opening it on first use and keeping it
// until sdl_close. Axes are SDL's raw values, and a return of 0 leaves the outputs untouched.
int sdl_readjoysane(int, int32_t* buttons, int32_t* x, int32_t* y) {
  if (!SDL_WasInit(SDL_INIT_JOYSTICK) || SDL_NumJoysticks() == 0) return 0;
  if (!joystick) joystick = SDL_JoystickOpen(0);
  if (!joystick) return 0;
  SDL_JoystickUpdate();
  *buttons = (SDL_JoystickGetButton(joystick, 0) ? 1 : 0) | (SDL_JoystickGetButton(joystick, 1) ? 2 : 0);
  *x = SDL_JoystickGetAxis(joystick, 0);
  *y = SDL_JoystickGetAxis(joystick, 1);
  return 1;
}

}  // namespace

// SDL orders the bits left, middle, right; the result has left, right, middle. Left and right
// together, 5, become 3, and the middle button, 2, becomes 4. Higher bits, such as the wheel's,
// are dropped.
int gfx_sdl_mapbuttons(int b) { return (b & 1) | ((b & 2) ? 4 : 0) | ((b & 4) ? 2 : 0); }

// Gives 0 for keys outside the table as well as for those without a scan code.
int gfx_sdl_scancode(int sdlkey) { return sdlkey >= 0 && sdlkey < SDLK_LAST ? keytable[sdlkey] : 0; }
int gfx_sdl_zoom() { return zoom; }
int gfx_sdl_smooth() { return smooth; }
int gfx_sdl_windowed() { return windowed; }

// A new depth can switch between the two drawing routes, so the page surface is dropped and the
// next page makes one if it needs it. Before start-up the value is stored for sdl_init.
void gfx_sdl_setdepth(int bits) {
  if (bits == depth) return;
  depth = bits;
  if (videoup() && pagesize[0] > 0) {
    setvideomode();
    freepagesurface();
  }
}

// Starts nothing in SDL: that waits for gfx_init. Returns 1.
int gfx_sdl_load() {
  GfxBackendFuncs& f = gfxfuncs;
  f.gfx_init = sdl_init;
  f.gfx_close = sdl_close;
  f.gfx_getversion = sdl_getversion;
  f.gfx_showpage = sdl_showpage;
  f.gfx_setpal = sdl_setpal;
  f.gfx_screenshot = sdl_screenshot;
  f.gfx_setwindowed = sdl_setwindowed;
  f.gfx_windowtitle = sdl_windowtitle;
  f.gfx_getwindowstate = sdl_getwindowstate;
  f.gfx_getresize = sdl_getresize;
  f.gfx_setresizable = sdl_setresizable;
  f.gfx_setoption = sdl_setoption;
  f.gfx_describe_options = sdl_describe_options;
  f.io_init = sdl_nothing;
  f.io_pollkeyevents = sdl_pollkeyevents;
  f.io_waitprocessing = sdl_waitprocessing;
  f.io_keybits = sdl_keybits;
  f.io_updatekeys = sdl_updatekeys;
  f.io_mousebits = sdl_mousebits;
  f.io_getmouse = sdl_getmouse;
  f.io_setmouse = sdl_setmouse;
  f.io_setmousevisibility = sdl_setmousevisibility;
  f.io_mouserect = sdl_mouserect;
  f.io_readjoysane = sdl_readjoysane;
  return 1;
}
