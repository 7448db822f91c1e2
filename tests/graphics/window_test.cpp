// The "sdl" backend in a real window on a private X server: the outer test
// starts this test program again there, and the inner test opens the window,
// shows a known page, reads keys typed with xdotool and ends on a close request.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "graphics/backends/backend.h"
#include "graphics/draw.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/timing.h"
#include "platform/env.h"
#include "platform/process.h"
#include "xserver.h"

namespace {

const char kInside[] = "VELD_SDLWINDOW_INSIDE";

// Runs frames until the key reads as a new press (or about 10 s pass).
bool framesuntilpressed(int code) {
  for (int i = 0; i < 500; ++i) {
    setwait(20);
    gfxfuncs.io_pollkeyevents();
    refreshkeys();
    if (keystatus(code) > 1) return true;
    displaypage(0);
    dowait();
  }
  return false;
}

// The screen as 8-bit RGB triples, through ImageMagick's import.
std::vector<uint8_t> screenshot(const std::string& folder, int& w, int& h) {
  const std::string png = folder + "/shot.png", raw = folder + "/shot.rgb";
  if (runprocess({"import", "-window", "root", png}).exitcode != 0) return {};
  ProcessResult size = runprocess({"identify", "-format", "%w %h", png});
  if (std::sscanf(size.output.c_str(), "%d %d", &w, &h) != 2) return {};
  if (runprocess({"convert", png, "-depth", "8", "rgb:" + raw}).exitcode != 0) return {};
  std::ifstream in(raw, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Asks the window to close as a window manager's close button does.
void sendclose() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWMInfo(&info), 1);
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = info.info.x11.wmwindow;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, info.info.x11.wmwindow, False, NoEventMask, &ev);
  XFlush(d);
  XCloseDisplay(d);
}

TEST(SdlWindowInside, PageKeysAndClose) {
  if (platform::getenvvar(kInside).empty()) GTEST_SKIP() << "runs only on the test X server";
  const std::string folder = platform::getenvvar(kInside);
  graphicsstartup();
  ASSERT_EQ(gfxbackendname, "sdl");
  changewindowtitle("V.E.L.DRA.N.E");
  Palette pal{};
  pal[1] = PaletteColor{0, 0, 255, 0};  // red
  pal[2] = PaletteColor{0, 255, 0, 0};  // green
  pal[3] = PaletteColor{255, 0, 0, 0};  // blue
  applypalette(pal);
  rectangle(0, 0, 160, 200, 1, 0);
  rectangle(160, 0, 160, 200, 2, 0);
  rectangle(100, 50, 20, 10, 3, 0);
  displaypage(0);

  int w = 0, h = 0;
  const std::vector<uint8_t> shot = screenshot(folder, w, h);
  ASSERT_GE(w, 640);
  ASSERT_GE(h, 400);
  ASSERT_EQ(shot.size(), static_cast<size_t>(w) * h * 3);
  auto rgb = [&](int x, int y) {
    const size_t at = (static_cast<size_t>(y) * w + x) * 3;
    return std::vector<int>{shot[at], shot[at + 1], shot[at + 2]};
  };
  // Zoom 2: page pixel (x, y) covers screen pixels (2x, 2y) to (2x + 1, 2y + 1).
  EXPECT_EQ(rgb(0, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(rgb(319, 399), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(rgb(320, 0), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(rgb(639, 399), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(rgb(200, 100), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(rgb(239, 119), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(rgb(240, 120), (std::vector<int>{255, 0, 0}));
  if (w > 640) {
    EXPECT_EQ(rgb(641, 10), (std::vector<int>{0, 0, 0})) << "nothing drawn outside the window";
  }

  // Keys typed on the X server reach the key state.
  ASSERT_EQ(runprocess({"xdotool", "key", "a"}).exitcode, 0);
  EXPECT_TRUE(framesuntilpressed(scA));
  ASSERT_EQ(runprocess({"xdotool", "keydown", "space"}).exitcode, 0);
  EXPECT_TRUE(framesuntilpressed(scSpace));
  EXPECT_EQ(keystatus(scSpace) & 1, 1) << "held";
  ASSERT_EQ(runprocess({"xdotool", "keyup", "space"}).exitcode, 0);

  // The close request ends the program through endprogram at the next refresh.
  sendclose();
  std::cout << "closing" << std::endl;
  framesuntilpressed(kCloseRequestKey);
  ADD_FAILURE() << "the close request did not end the program";
}

TEST(SdlWindow, OpensShowsReadsKeysAndCloses) {
  if (!platform::getenvvar(kInside).empty()) GTEST_SKIP();
  if (runprocess({"sh", "-c", "command -v Xvfb && command -v xdotool && command -v import"}).exitcode != 0)
    GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
  const std::string folder = std::string(VELD_TEST_TMP) + "/gfx_sdlwindow";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  ProcessResult r = runprocess(withxserver({platform::programpath(), "--gtest_filter=SdlWindowInside.*"}, "800x600x24"),
                               folder, {std::string(kInside) + "=" + folder, "SDL_VIDEODRIVER=x11"});
  EXPECT_EQ(r.exitcode, 0) << r.output;
  EXPECT_NE(r.output.find("closing"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Failure"), std::string::npos) << r.output;
  std::filesystem::remove_all(folder);
}

}  // namespace
