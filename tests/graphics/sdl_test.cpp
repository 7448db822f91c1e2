// The "sdl" backend headless, through SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/backends/backend.h"
#include "graphics/backends/blit.h"
#include "graphics/backends/gfx_sdl.h"
#include "graphics/draw.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "gfxtest.h"

namespace {

// Counts the close requests that reach closeprogramhook, which would otherwise go to the program's
// real close handler.
int closes = 0;
void countclose() { closes++; }

// Runs the whole graphics start-up on the sdl backend for each test and shuts it down afterwards.
// The close hook is saved and replaced, so that a test can provoke close requests and only see
// them counted.
struct SdlBackend : ::testing::Test {
  void SetUp() override {
    resetbackendlist();
    savedclose = closeprogramhook;
    closeprogramhook = countclose;
    closes = 0;
    // Cleared so that the calls below can only reach the function gfx_sdl_load installs.
    gfxfuncs.gfx_setoption = nullptr;
    gfx_sdl_load();
    // Options outlive a test, so both are set here, before start-up opens the window: zoom 2 makes
    // the first mode 640 x 400.
    gfxfuncs.gfx_setoption("zoom", "2");
    gfxfuncs.gfx_setoption("smooth", "0");
    graphicsstartup();
  }
  void TearDown() override {
    graphicsshutdown();
    closeprogramhook = savedclose;
    resetbackendlist();
    removefakebackend();
  }
  void (*savedclose)() = nullptr;
};

// Queues a key-down with no key-up to follow. SDL_PushEvent copies the event but leaves SDL's own
// key state alone, so the key does not count as held.
void pushkey(SDLKey sym, SDLMod mod = KMOD_NONE) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.type = SDL_KEYDOWN;
  ev.key.state = SDL_PRESSED;
  ev.key.keysym.sym = sym;
  ev.key.keysym.mod = mod;
  SDL_PushEvent(&ev);
}

// Returns the pixel in the screen's own format, not as RGB. The pixels pointer is read only after
// locking, since SDL guarantees it only then, and rows are stepped by pitch because they may be
// padded.
Uint32 screenpixel(int x, int y) {
  SDL_Surface* s = SDL_GetVideoSurface();
  SDL_LockSurface(s);
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  Uint32 v = 0;
  switch (s->format->BytesPerPixel) {
    case 1: v = *p; break;
    case 2: v = *reinterpret_cast<const Uint16*>(p); break;
    case 4: v = *reinterpret_cast<const Uint32*>(p); break;
    default: v = p[0] | p[1] << 8 | p[2] << 16; break;
  }
  SDL_UnlockSurface(s);
  return v;
}

// Converts back to 8-bit components, so the colour checks hold whatever depth the screen has.
std::array<int, 3> screenrgb(int x, int y) {
  Uint8 r, g, b;
  SDL_GetRGB(screenpixel(x, y), SDL_GetVideoSurface()->format, &r, &g, &b);
  return {r, g, b};
}

}  // namespace

// Shifted symbols map to the key that carries them (! to 1, ? to slash), keypad digits to their
// navigation keys, and left and right modifiers to one code. Keys without a code give 0, as do -1
// and SDLK_LAST, which lie just outside the range of key symbols.
TEST(SdlKeys, TableAndButtons) {
  struct Case { int sym, code; } cases[] = {
      {SDLK_a, scA}, {SDLK_z, scZ}, {SDLK_m, scM}, {SDLK_1, sc1}, {SDLK_0, sc0}, {SDLK_EXCLAIM, sc1},
      {SDLK_QUESTION, scSlash}, {SDLK_BACKQUOTE, scBackquote}, {SDLK_RETURN, scEnter}, {SDLK_KP_ENTER, scEnter},
      {SDLK_KP0, scInsert}, {SDLK_KP9, scPageUp}, {SDLK_F10, scF10}, {SDLK_F12, scF12}, {SDLK_F13, 0},
      {SDLK_LALT, scAlt}, {SDLK_RCTRL, scCtrl}, {SDLK_SCROLLOCK, scScrollLock}, {SDLK_PAUSE, 0}, {SDLK_UP, scUp},
      {-1, 0}, {SDLK_LAST, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(gfx_sdl_scancode(c.sym), c.code) << c.sym;
  // SDL's middle (2) and right (4) swap places; the wheel bits go.
  EXPECT_EQ(gfx_sdl_mapbuttons(1), 1);
  EXPECT_EQ(gfx_sdl_mapbuttons(2), 4);
  EXPECT_EQ(gfx_sdl_mapbuttons(4), 2);
  EXPECT_EQ(gfx_sdl_mapbuttons(8 | 16 | 1), 1);
}

// Nothing is reset between rows, so each expects what the rows before it left: "zoom 5" is used up
// but keeps the 3 set above it, while "smooth 2" turns smoothing off. Reordering the rows changes
// the expected values. The last row leaves zoom 2 and no smoothing.
TEST(SdlOptions, ZoomAndSmooth) {
  gfx_sdl_load();
  struct Case { const char* name; const char* value; int used, zoom, smooth; } cases[] = {
      {"z", "3", 2, 3, 0},   {"zoom", "5", 2, 3, 0}, {"zoom", "x", 1, 3, 0}, {"z", "1", 2, 1, 0},
      {"s", "", 1, 1, 1},    {"smooth", "0", 2, 1, 0}, {"s", "1", 2, 1, 1},  {"smooth", "2", 2, 1, 0},
      {"q", "1", 0, 1, 0},   {"zoom", "2", 2, 2, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gfxfuncs.gfx_setoption(c.name, c.value), c.used) << c.name << " " << c.value;
    EXPECT_EQ(gfx_sdl_zoom(), c.zoom) << c.name << " " << c.value;
    EXPECT_EQ(gfx_sdl_smooth(), c.smooth) << c.name << " " << c.value;
  }
  EXPECT_EQ(std::string(gfxfuncs.gfx_describe_options()),
            "-z -zoom [1|2|3|4]  Scale screen to 1,2,3 or 4x normal size (2x default)\r\n"
            "-s -smooth          Enable smoothing filter for zoom modes (default off)");
  EXPECT_EQ(gfxfuncs.gfx_screenshot("x"), 0);
}

TEST_F(SdlBackend, StartsAndShowsScaledPages) {
  EXPECT_EQ(currentbackend, findbackend("sdl"));
  // rfind from position 0 is a prefix test, which leaves SDL's patch number open.
  EXPECT_EQ(gfxbackendinfo.rfind("gfx_sdl, SDL 1.2.", 0), 0u) << gfxbackendinfo;
  EXPECT_EQ(needpolling, 0);
  EXPECT_FALSE(keypollingrunning());
  ASSERT_NE(SDL_GetVideoSurface(), nullptr);
  EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
  EXPECT_EQ(SDL_GetVideoSurface()->h, 400);
  Palette pal{};
  pal[1].r = 255;
  pal[2].b = 255;
  pal[3].g = 255;
  applypalette(pal);
  fillpage(0, 3);
  putpixel(0, 0, 1, 0);
  putpixel(319, 199, 2, 0);
  displaypage(0);
  // At zoom 2 page pixel (0, 0) covers screen pixels 0 and 1 both ways, so (1, 1) is still red and
  // (2, 0) is already the green fill.
  EXPECT_EQ(screenrgb(0, 0), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(screenrgb(1, 1), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(screenrgb(2, 0), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(screenrgb(639, 399), (std::array<int, 3>{0, 0, 255}));
  // A zoom change after start-up sets a new mode and a new page surface.
  EXPECT_EQ(gfxfuncs.gfx_setoption("zoom", "3"), 2);
  EXPECT_EQ(SDL_GetVideoSurface()->w, 960);
  displaypage(0);
  EXPECT_EQ(screenrgb(959, 599), (std::array<int, 3>{0, 0, 255}));
  // At zoom 3, 956 / 3 = 318 and 596 / 3 = 198, the page pixel diagonally next to the blue corner
  // at (319, 199).
  EXPECT_EQ(screenrgb(956, 596), (std::array<int, 3>{0, 255, 0}));
  changewindowtitle("V.E.L.DRA.N.E");
  char* title = nullptr;
  SDL_WM_GetCaption(&title, nullptr);
  EXPECT_STREQ(title, "V.E.L.DRA.N.E");
}

TEST_F(SdlBackend, EventsBecomeKeysClicksAndCloseRequests) {
  pushkey(SDLK_a);
  gfxfuncs.io_pollkeyevents();
  refreshkeys();
  EXPECT_EQ(keystatus(scA), 6) << "pressed and released between frames";
  refreshkeys();
  EXPECT_EQ(keystatus(scA), 0);

  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&click);
  gfxfuncs.io_waitprocessing();
  std::array<int, 4> mouse{};
  pollmouse(mouse);
  // The click is reported once: the first poll gives bit 2 for the right button and the second
  // gives 0.
  EXPECT_EQ(mouse[3], 2);
  EXPECT_EQ(mouse[2] & 2, 2);
  pollmouse(mouse);
  EXPECT_EQ(mouse[3], 0);

  pushkey(SDLK_F4, KMOD_LALT);
  gfxfuncs.io_pollkeyevents();
  refreshkeys();
  EXPECT_EQ(closes, 1) << "Alt+F4 ends the program at the next refresh";
  // Clears the first request, so that the next count comes from SDL_QUIT alone.
  resetkey(kCloseRequestKey);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  gfxfuncs.io_pollkeyevents();
  // Polling only raises the flag; the hook runs at the refresh that follows.
  EXPECT_EQ(closerequestflag.load(), 1);
  refreshkeys();
  EXPECT_EQ(closes, 2);
}

// Windowed is -1 and full screen is 0. The first press uses the left Alt and the second the right,
// so both must toggle.
TEST_F(SdlBackend, AltReturnTogglesFullScreen) {
  ASSERT_EQ(gfx_sdl_windowed(), -1);
  pushkey(SDLK_RETURN, KMOD_LALT);
  gfxfuncs.io_pollkeyevents();
  EXPECT_EQ(gfx_sdl_windowed(), 0);
  EXPECT_NE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u);
  pushkey(SDLK_RETURN, KMOD_RALT);
  gfxfuncs.io_pollkeyevents();
  EXPECT_EQ(gfx_sdl_windowed(), -1);
  EXPECT_EQ(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u);
  refreshkeys();
  EXPECT_EQ(keystatus(scEnter), 6) << "the Return presses still reach the key state";
}

TEST_F(SdlBackend, ResizableWindowReportsNewPageSize) {
  gfxfuncs.gfx_setresizable(-1);
  SDL_Event ev{};
  ev.type = SDL_VIDEORESIZE;
  ev.resize.type = SDL_VIDEORESIZE;
  ev.resize.w = 661;
  ev.resize.h = 419;
  SDL_PushEvent(&ev);
  gfxfuncs.io_waitprocessing();
  int32_t size[2] = {0, 0};
  EXPECT_EQ(gfxfuncs.gfx_getresize(size), -1);
  // The window size is divided by the zoom and rounded up: 661 / 2 gives 331 and 419 / 2 gives
  // 210. The new size is reported once, after which gfx_getresize returns 0.
  EXPECT_EQ(size[0], 331);
  EXPECT_EQ(size[1], 210);
  EXPECT_EQ(gfxfuncs.gfx_getresize(size), 0);
  // A page of the new size gets a matching mode.
  windowwidth = 331;
  windowheight = 210;
  displaypage(1);
  // 331 x 2 = 662 and 210 x 2 = 420, one more each way than the window size that was asked for.
  EXPECT_EQ(SDL_GetVideoSurface()->w, 662);
  EXPECT_EQ(SDL_GetVideoSurface()->h, 420);
  gfxfuncs.gfx_setresizable(0);
  // The window size is global, and the other tests count on 320 x 200.
  windowwidth = 320;
  windowheight = 200;
}

TEST_F(SdlBackend, NoJoystickReadsNothing) {
  std::array<int, 4> joy{5, 5, 5, 5};
  // On a machine with a joystick attached this test checks nothing.
  if (SDL_NumJoysticks() == 0) {
    EXPECT_EQ(polljoystick(joy, 0), 0);
    EXPECT_EQ(joy, (std::array<int, 4>{5, 5, 5, 5}));
  }
}

TEST_F(SdlBackend, ShutdownClosesVideo) {
  graphicsshutdown();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(backendmutex, nullptr);
  graphicsstartup();  // for TearDown
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

namespace {

// The screen's bytes as the surface route makes them: the page enlarged into
// an 8-bit surface carrying the palette, converted by SDL's blit into a
// surface of the screen's format.
std::vector<uint8_t> surfaceroute(const Frame* page, const Palette& pal, int zoom, int smooth) {
  SDL_Surface* screen = SDL_GetVideoSurface();
  SDL_Surface* eight = SDL_CreateRGBSurface(SDL_SWSURFACE, page->w * zoom, page->h * zoom, 8, 0, 0, 0, 0);
  // Taking the screen's masks puts the channels in the same byte order, so the result can be
  // compared byte by byte with a 32-bit screen.
  SDL_Surface* out = SDL_CreateRGBSurface(SDL_SWSURFACE, page->w * zoom, page->h * zoom, 32, screen->format->Rmask,
                                          screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
  enlargepage8(page->img, static_cast<uint8_t*>(eight->pixels), page->w, page->h, eight->pitch, zoom, smooth);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = SDL_Color{pal[i].r, pal[i].g, pal[i].b, 0};
  // The palette has to be in place before the blit, which looks the colours up while converting.
  SDL_SetColors(eight, colours, 0, 256);
  SDL_BlitSurface(eight, nullptr, out, nullptr);
  std::vector<uint8_t> bytes;
  for (int y = 0; y < out->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(out->pixels) + y * out->pitch;
    // Only the visible w * 4 bytes of a row are copied; padding up to the pitch would make equal
    // pictures compare unequal.
    bytes.insert(bytes.end(), row, row + out->w * 4);
  }
  SDL_FreeSurface(eight);
  SDL_FreeSurface(out);
  return bytes;
}

// Rows are packed without pitch padding, as surfaceroute packs them, so pixel (x, y) starts at (y
// * w + x) * BytesPerPixel.
std::vector<uint8_t> screenbytes() {
  SDL_Surface* s = SDL_GetVideoSurface();
  std::vector<uint8_t> bytes;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    bytes.insert(bytes.end(), row, row + s->w * s->format->BytesPerPixel);
  }
  SDL_UnlockSurface(s);
  return bytes;
}

}  // namespace

// On a 32-bit screen the page is enlarged straight into the screen with the
// palette's colours: at every zoom, with and without smoothing (entries 1 and
// 2 share a colour, which smoothing must still tell apart), and after a new
// palette, the screen holds exactly what the 8-bit surface and SDL's
// conversion give.
TEST_F(SdlBackend, ThirtyTwoBitScreenMatchesTheSurfaceRoute) {
  gfx_sdl_setdepth(32);
  Palette pal{};
  for (int i = 0; i < 256; ++i) pal[i] = PaletteColor{static_cast<uint8_t>(i * 5), static_cast<uint8_t>(255 - i),
                                                      static_cast<uint8_t>(i * 3), 0};
  pal[2] = pal[1];
  Frame* page = pageframe(0);
  // The sum modulo 3 comes to x % 3, so columns 0, 3, 6 and so on hold entries 1, 2, 1 in turn,
  // and the other columns a background that climbs from 0 to 199 down the page. The two entries
  // sharing a colour thus stand close together among others.
  for (int i = 0; i < 320 * 200; ++i)
    page->img[i] = static_cast<uint8_t>((i * 7 + i / 320) % 3 ? (i / 321) % 200 : 1 + i % 2);
  for (int zoom = 1; zoom <= 4; ++zoom)
    for (int smooth : {0, 1}) {
      gfxfuncs.gfx_setoption("zoom", std::to_string(zoom).c_str());
      gfxfuncs.gfx_setoption("smooth", std::to_string(smooth).c_str());
      applypalette(pal);
      displaypage(0);
      ASSERT_EQ(SDL_GetVideoSurface()->format->BitsPerPixel, 32);
      EXPECT_TRUE(screenbytes() == surfaceroute(page, pal, zoom, smooth)) << "zoom " << zoom << " smooth " << smooth;
      // A new palette alone shows the last page again in its colours.
      Palette next = pal;
      // The first pixel is entry 1, so the change shows on the page: its green goes from 254 to
      // 190, and entries 1 and 2 no longer share a colour.
      next[page->img[0]].g ^= 0x40;
      applypalette(next);
      gfxfuncs.gfx_setpal(livepalette.data());
      EXPECT_TRUE(screenbytes() == surfaceroute(page, next, zoom, smooth)) << "zoom " << zoom << " smooth " << smooth;
    }
  gfxfuncs.gfx_setoption("smooth", "0");
  gfxfuncs.gfx_setoption("zoom", "2");
  gfx_sdl_setdepth(0);
}

// On screens of 16 and 8 bits every screen pixel is the screen's own value
// for the palette colour of the page pixel it lies over, at every zoom and
// after a new palette; the 32-bit screen is the case above.
TEST_F(SdlBackend, SixteenAndEightBitScreensShowThePaletteColours) {
  Palette pal{};
  // The green values are all different, so no two entries share a colour and SDL_MapRGB can find
  // exactly entry i on an 8-bit screen.
  for (int i = 0; i < 256; ++i) pal[i] = PaletteColor{static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i ^ 0x5A),
                                                      static_cast<uint8_t>(255 - i), 0};
  Frame* page = pageframe(0);
  // 13 is odd, so 256 neighbouring pixels of a row use each palette entry once.
  for (int i = 0; i < 320 * 200; ++i) page->img[i] = static_cast<uint8_t>(i * 13 + i / 320);
  // A failed ASSERT leaves only this lambda, so the remaining depths and zooms still run.
  auto expectpalettecolours = [&](const Palette& p, int depth, int zoom) {
    SDL_Surface* s = SDL_GetVideoSurface();
    ASSERT_EQ(s->format->BitsPerPixel, depth);
    ASSERT_EQ(s->w, 320 * zoom);
    // An 8-bit screen shows the game's own colours, not the nearest ones of
    // a palette of its own.
    if (depth == 8)
      for (int i = 0; i < 256; ++i) {
        const SDL_Color c = s->format->palette->colors[i];
        ASSERT_TRUE(c.r == p[i].r && c.g == p[i].g && c.b == p[i].b) << "colour " << i << " zoom " << zoom;
      }
    Uint32 value[256];
    for (int i = 0; i < 256; ++i) value[i] = SDL_MapRGB(s->format, p[i].r, p[i].g, p[i].b);
    const std::vector<uint8_t> bytes = screenbytes();
    const int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        // Only bpp bytes are copied in, so the rest must be 0 already. They land in the low bytes,
        // which is right on a little-endian machine.
        Uint32 v = 0;
        std::memcpy(&v, bytes.data() + (static_cast<size_t>(y) * s->w + x) * bpp, bpp);
        // Smoothing is off since SetUp, so each page pixel is a plain zoom x zoom block: at zoom
        // 3, screen x 959 shows page x 319.
        ASSERT_EQ(v, value[page->img[(y / zoom) * 320 + x / zoom]])
            << "depth " << depth << " zoom " << zoom << " at " << x << "," << y;
      }
  };
  for (int depth : {16, 8})
    for (int zoom = 1; zoom <= 4; ++zoom) {
      gfx_sdl_setdepth(depth);
      gfxfuncs.gfx_setoption("zoom", std::to_string(zoom).c_str());
      applypalette(pal);
      displaypage(0);
      expectpalettecolours(pal, depth, zoom);
      Palette next = pal;
      // The first two pixels are entries 0 and 13. Flipping the top bit (red 0 to 128, blue 242 to
      // 114) makes a change that survives the loss of low bits in 16-bit colour.
      next[page->img[0]].r ^= 0x80;
      next[page->img[1]].b ^= 0x80;
      applypalette(next);
      gfxfuncs.gfx_setpal(livepalette.data());
      expectpalettecolours(next, depth, zoom);
    }
  gfxfuncs.gfx_setoption("zoom", "2");
  gfx_sdl_setdepth(0);
}
