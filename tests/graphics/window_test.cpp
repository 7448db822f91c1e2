// The "sdl" and "rtwin" backends in a real window on a private X server: the
// outer test starts this test program again there, and the inner test opens
// the window, shows a known page, reads keys and the mouse moved with xdotool
// and ends on a close request.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/commandline.h"
#include "graphics/backends/backend.h"
#include "graphics/backends/gfx_rtwin.h"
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

// Asks a window to close as a window manager's close button does.
void sendclose(Window w) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XFlush(d);
  XCloseDisplay(d);
}

void sendclose() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWMInfo(&info), 1);
  sendclose(info.info.x11.wmwindow);
}

// The known page: red left half, green right half, a blue block at (100, 50).
void drawknownpage() {
  Palette pal{};
  pal[1] = PaletteColor{0, 0, 255, 0};  // red
  pal[2] = PaletteColor{0, 255, 0, 0};  // green
  pal[3] = PaletteColor{255, 0, 0, 0};  // blue
  applypalette(pal);
  rectangle(0, 0, 160, 200, 1, 0);
  rectangle(160, 0, 160, 200, 2, 0);
  rectangle(100, 50, 20, 10, 3, 0);
  displaypage(0);
}

TEST(SdlWindowInside, PageKeysAndClose) {
  if (platform::getenvvar(kInside).empty()) GTEST_SKIP() << "runs only on the test X server";
  const std::string folder = platform::getenvvar(kInside);
  graphicsstartup();
  ASSERT_EQ(gfxbackendname, "sdl");
  changewindowtitle("V.E.L.DRA.N.E");
  drawknownpage();

  int w = 0, h = 0;
  const std::vector<uint8_t> shot = xscreenshot(folder, w, h);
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


// ---- the "rtwin" backend --------------------------------------------------------

const char kRtwinInside[] = "VELD_RTWINWINDOW_INSIDE";
// The command line's options, the window wanted ("width height top"), whether
// it is full screen and how the test asks it to close ("wm" or "altf4").
const char kRtwinArgs[] = "VELD_RTWIN_ARGS", kRtwinWant[] = "VELD_RTWIN_WANT", kRtwinClose[] = "VELD_RTWIN_CLOSE";

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The id of the window titled `title`, from the X server.
Window windowtitled(const std::string& title) {
  ProcessResult r = runprocess({"xdotool", "search", "--name", title});
  return static_cast<Window>(std::strtoul(r.output.c_str(), nullptr, 10));
}

std::string servergeometry(Window w) {
  ProcessResult r = runprocess({"xdotool", "getwindowgeometry", std::to_string(w)});
  const size_t at = r.output.find("Geometry: ");
  return at == std::string::npos ? r.output : r.output.substr(at + 10, r.output.find('\n', at) - at - 10);
}

TEST(RtwinWindowInside, PageKeysMouseAndClose) {
  if (platform::getenvvar(kRtwinInside).empty()) GTEST_SKIP() << "runs only on the test X server";
  const std::string folder = platform::getenvvar(kRtwinInside);
  std::vector<std::string> args = {"game"};
  for (const std::string& w : words(platform::getenvvar(kRtwinArgs))) args.push_back(w);
  setcommandline(args);
  readcommandline();
  graphicsstartup();
  ASSERT_EQ(gfxbackendname, "rtwin");
  ASSERT_TRUE(keypollingrunning()) << "the window has no key state of its own";
  const std::vector<std::string> want = words(platform::getenvvar(kRtwinWant));
  ASSERT_EQ(want.size(), 3u);
  const int width = std::stoi(want[0]), height = std::stoi(want[1]), top = std::stoi(want[2]);
  const RtwinLayout layout = gfx_rtwin_layout();
  EXPECT_EQ(layout.width, width);
  EXPECT_EQ(layout.height, height);
  EXPECT_EQ(layout.top, top);
  const int zoom = layout.zoom;
  changewindowtitle("V.E.L.DRA.N.E rtwin");
  const Window window = windowtitled("V.E.L.DRA.N.E rtwin");
  ASSERT_NE(window, 0u);
  // Windowed, the window is the size the options give, at the screen's corner;
  // full screen it covers the screen with the picture in the middle.
  int ox = 0, oy = 0;
  if (layout.windowed) {
    EXPECT_EQ(servergeometry(window), want[0] + "x" + want[1]);
  } else {
    EXPECT_EQ(servergeometry(window), "1024x768");
    ox = (1024 - width) / 2;
    oy = (768 - height) / 2;
  }

  drawknownpage();
  int w = 0, h = 0;
  const std::vector<uint8_t> shot = xscreenshot(folder, w, h);
  ASSERT_EQ(shot.size(), static_cast<size_t>(w) * h * 3);
  auto rgb = [&](int x, int y) {
    const size_t at = (static_cast<size_t>(y) * w + x) * 3;
    return std::vector<int>{shot[at], shot[at + 1], shot[at + 2]};
  };
  // Page pixel (x, y) covers window pixels (x, y) x zoom, top rows down: its
  // first and last window pixels, or with smoothing (which rounds the corners
  // of shapes) the middle one.
  auto page = [&](int x, int y, int corner) {
    const int d = layout.smooth ? zoom / 2 : corner * (zoom - 1);
    return rgb(ox + x * zoom + d, oy + top + y * zoom + d);
  };
  const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, black{0, 0, 0};
  for (int corner : {0, 1}) {
    EXPECT_EQ(page(0, 0, corner), red);
    EXPECT_EQ(page(159, 199, corner), red);
    EXPECT_EQ(page(160, 0, corner), green);
    EXPECT_EQ(page(319, 199, corner), green);
    EXPECT_EQ(page(100, 50, corner), blue);
    EXPECT_EQ(page(119, 59, corner), blue);
    EXPECT_EQ(page(120, 60, corner), red);
  }
  if (top > 0) {
    EXPECT_EQ(rgb(ox + 10, oy + top - 1), black) << "the border above the picture";
    EXPECT_EQ(rgb(ox + 10, oy + height - 1), black) << "the border below it";
  }

  // Keys held, keys tapped faster than the polling thread looks, and an
  // extended key.
  ASSERT_EQ(runprocess({"xdotool", "keydown", "a"}).exitcode, 0);
  EXPECT_TRUE(framesuntilpressed(scA));
  EXPECT_EQ(keystatus(scA) & 1, 1) << "held";
  ASSERT_EQ(runprocess({"xdotool", "keyup", "a"}).exitcode, 0);
  ASSERT_EQ(runprocess({"xdotool", "key", "b"}).exitcode, 0);
  EXPECT_TRUE(framesuntilpressed(scB));
  ASSERT_EQ(runprocess({"xdotool", "keydown", "Up"}).exitcode, 0);
  EXPECT_TRUE(framesuntilpressed(scUp));
  ASSERT_EQ(runprocess({"xdotool", "keyup", "Up"}).exitcode, 0);

  // The mouse in page pixels, and held in a rectangle of the page.
  const int mx = ox + 30 * zoom, my = oy + top + 40 * zoom;
  ASSERT_EQ(runprocess({"xdotool", "mousemove", std::to_string(mx), std::to_string(my)}).exitcode, 0);
  std::array<int, 4> mouse{};
  pollmouse(mouse);
  EXPECT_EQ(mouse[0], 30);
  EXPECT_EQ(mouse[1], 40);
  confinemouse(0, 159, 0, 99);
  ASSERT_EQ(runprocess({"xdotool", "mousemove", "1000", "700"}).exitcode, 0);
  pollmouse(mouse);
  EXPECT_EQ(mouse[0], 159);
  EXPECT_EQ(mouse[1], 99);
  showmouse();

  const std::string close = platform::getenvvar(kRtwinClose);
  if (close == "wm") {
    sendclose(window);
  } else {
    ASSERT_EQ(runprocess({"xdotool", "keydown", "alt", "keydown", "F4"}).exitcode, 0);
  }
  std::cout << "closing" << std::endl;
  framesuntilpressed(kCloseRequestKey);
  ADD_FAILURE() << "the close request did not end the program";
}

struct RtwinRun {
  const char* name;
  const char* args;
  const char* want;
  const char* close;
  const char* sdldriver;   // SDL_VIDEODRIVER of the run
  const char* serverargs;  // further Xvfb options
};

class RtwinWindow : public ::testing::TestWithParam<RtwinRun> {};

TEST_P(RtwinWindow, OpensShowsReadsKeysAndCloses) {
  if (!platform::getenvvar(kRtwinInside).empty()) GTEST_SKIP();
  if (runprocess({"sh", "-c", "command -v Xvfb && command -v xdotool && command -v import"}).exitcode != 0)
    GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
  const RtwinRun& run = GetParam();
  const std::string folder = std::string(VELD_TEST_TMP) + "/gfx_rtwinwindow_" + run.name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  ProcessResult r = runprocess(
      withxserver({platform::programpath(), "--gtest_filter=RtwinWindowInside.*"}, "1024x768x24", run.serverargs),
      folder,
      {std::string(kRtwinInside) + "=" + folder, std::string(kRtwinArgs) + "=" + run.args,
       std::string(kRtwinWant) + "=" + run.want, std::string(kRtwinClose) + "=" + run.close,
       std::string("SDL_VIDEODRIVER=") + run.sdldriver});
  EXPECT_EQ(r.exitcode, 0) << r.output;
  EXPECT_NE(r.output.find("closing"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Failure"), std::string::npos) << r.output;
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RtwinWindow,
    ::testing::Values(RtwinRun{"Zoom1Border", "-gfx rtwin -z 1 -b 1", "320 220 10", "wm", "x11", ""},
                      RtwinRun{"Zoom2Border", "-gfx rtwin -z 2 -b 1", "640 440 20", "altf4", "x11", ""},
                      RtwinRun{"Depth32", "-gfx rtwin -d 32 -z 1", "320 240 10", "wm", "x11", ""},
                      RtwinRun{"Zoom3Smooth", "-gfx rtwin -z 3 -b 1 -s", "960 600 0", "altf4", "x11", ""},
                      // "sdl" cannot start: "directx" is not there, so "rtwin" opens.
                      RtwinRun{"AfterSdlFails", "", "640 400 0", "altf4", "nosuchdriver", ""},
                      RtwinRun{"FullScreenWithoutSharedMemory", "-gfx rtwin -f -z 1", "320 200 0", "wm", "x11",
                               "-extension MIT-SHM"}),
    [](const ::testing::TestParamInfo<RtwinRun>& info) { return info.param.name; });

}  // namespace
