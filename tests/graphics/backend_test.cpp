/*
 * Checks how a graphics backend is picked from an ordered list, loaded and started, and what is
 * said when that fails. Reading an option loads a backend without opening its window;
 * startanybackend later walks the list and starts the first one that works. The list, the current
 * backend, the function table and the polling flag are shared by the whole program, so the fixture
 * resets the list around each test. Cases that end the program run in a child process, which
 * leaves the shared state of the test itself unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/commandline.h"
#include "graphics/backends/backend.h"
#include "graphics/backends/gfx_rtwin.h"
#include "graphics/backends/gfx_sdl.h"
#include "graphics/input.h"
#include "gfxtest.h"
#include "platform/env.h"

#include <SDL.h>

namespace {

// The list holds plain pointers and some tests put the fixture's own entry in it, so TearDown
// unloads that entry and resets the list before the entry is destroyed. Unloading also runs after
// tests that never loaded it.
struct Loader : ::testing::Test {
  void SetUp() override { resetbackendlist(); }
  void TearDown() override {
    unloadbackend(&entry);
    resetbackendlist();
    removefakebackend();
  }
  GfxBackendInfo entry{"fake", "gfx_fakefull", nullptr, 0, nullptr};
};

// The statement must print the message and end the program with an error,
// as it does without a display or a terminal to wait on.
#define EXPECT_ENDS_WITH_MESSAGE(statement, message)                                              \
  EXPECT_EXIT(                                                                                    \
      {                                                                                           \
        detachfromuser();                                                                         \
        statement;                                                                                \
      },                                                                                          \
      ::testing::ExitedWithCode(1), exactregex(message))

std::vector<std::string> listnames() {
  std::vector<std::string> v;
  for (const GfxBackendInfo* e : backendlist) v.push_back(e->name);
  return v;
}

}  // namespace

// Moving a backend to the front keeps the others in their relative order: with rtwin first, moving
// directx gives directx, rtwin, sdl.
TEST_F(Loader, ListOrderAndMovingToFront) {
  EXPECT_EQ(listnames(), (std::vector<std::string>{"sdl", "directx", "rtwin"}));
  movebackendtofront(findbackend("rtwin"));
  EXPECT_EQ(listnames(), (std::vector<std::string>{"rtwin", "sdl", "directx"}));
  movebackendtofront(findbackend("directx"));
  EXPECT_EQ(listnames(), (std::vector<std::string>{"directx", "rtwin", "sdl"}));
  EXPECT_EQ(findbackend("SDL"), nullptr) << "names are compared exactly";
}

// The help's "-gfx" line lists the backends this build can load, in list
// order: the built-in ones, and a library backend only when its file is
// there to load.
TEST_F(Loader, HelpListsOnlyLoadableBackends) {
  // The next line calls through this hook, so the test stops here if nothing has set it.
  ASSERT_NE(gfxbackendnameshandler, nullptr);
  EXPECT_EQ(gfxbackendnameshandler(), "sdl rtwin ");
  // The names follow the list as it is at the time of the call. The fake library is there and is
  // named; directx has no file to load and is left out.
  backendlist = {findbackend("rtwin"), findbackend("directx"), &entry, findbackend("sdl")};
  EXPECT_EQ(gfxbackendnameshandler(), "rtwin fake sdl ");
  EXPECT_NE(helptext().find("\r\n                      rtwin fake sdl  (tried in that order)\r\n"), std::string::npos)
      << helptext();
  EXPECT_TRUE(backendloadable(&entry));
  EXPECT_FALSE(backendloadable(findbackend("directx")));
  // The file name is worked out from the entry alone, so it is given even for a library that
  // cannot be loaded.
  EXPECT_EQ(backendlibraryfile(findbackend("directx")), "gfx_directx.so");
  EXPECT_EQ(backendlibraryfile(&entry), "gfx_fakefull.so");
}

// Three refusals with different texts: backends known but not built in, names not known at all (a
// change of case or a path counts as one), and directx, which is known but has no library here.
// The last is an error because no backend is loaded yet and -gfx then loads the named one at once;
// once another is current, the same option only reorders the list.
TEST_F(Loader, GfxOptionMessages) {
  struct Case { const char* value; const char* message; } cases[] = {
      {"sdl++", "gfx_sdl++ support is not enabled in this build"},
      {"sdlpp", "gfx_sdlpp support is not enabled in this build"},
      {"alleg", "gfx_alleg support is not enabled in this build"},
      {"allegro", "gfx_allegro support is not enabled in this build"},
      {"foo", "\"foo\" is not a valid graphics backend"},
      {"Sdl", "\"Sdl\" is not a valid graphics backend"},
      {"directx", "gfx_directx could not be loaded!"},
      {"../../tmp/x", "\"../../tmp/x\" is not a valid graphics backend"},
  };
  for (const auto& c : cases) {
    resetbackendlist();
    EXPECT_ENDS_WITH_MESSAGE(parsegfxarg("gfx", c.value), c.message) << c.value;
  }
}

// The result is how many arguments were used: 1 for the option alone, 2 when its value was taken
// as well, 0 when it was not handled here. The first option loads sdl, the head of the list, and
// later ones go to that same backend. Windowed mode reads as -1 and full screen as 0.
TEST_F(Loader, OptionsLoadTheFirstBackendWithoutStartingIt) {
  EXPECT_EQ(parsegfxarg("w", ""), 1);
  EXPECT_EQ(currentbackend, findbackend("sdl"));
  EXPECT_EQ(gfx_sdl_windowed(), -1);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "no window before start-up";
  EXPECT_EQ(parsegfxarg("f", ""), 1);
  EXPECT_EQ(gfx_sdl_windowed(), 0);
  EXPECT_EQ(parsegfxarg("fullscreen", ""), 1);
  EXPECT_EQ(parsegfxarg("zoom", "3"), 0) << "left to the backend";
  // -gfx after another option: the named backend goes to the front, the
  // current one stays until start-up.
  EXPECT_EQ(parsegfxarg("gfx", "directx"), 2);
  EXPECT_EQ(currentbackend, findbackend("sdl"));
  EXPECT_EQ(listnames()[0], "directx");
  // Although directx now heads the list, the option still reaches sdl, the current backend, and
  // turns its 0 back to -1.
  parsegfxarg("windowed", "");
  EXPECT_EQ(gfx_sdl_windowed(), -1);
}

// With nothing loaded yet, -gfx makes the named backend current at once. The information text is
// only the backend's name at this point, and needpolling is -1 because rtwin has its keys polled.
TEST_F(Loader, GfxFirstMakesTheNamedBackendCurrent) {
  EXPECT_EQ(parsegfxarg("gfx", "rtwin"), 2);
  EXPECT_EQ(currentbackend, findbackend("rtwin"));
  EXPECT_EQ(gfxbackendname, "rtwin");
  EXPECT_EQ(gfxbackendinfo, "gfx_rtwin");
  EXPECT_EQ(needpolling, -1);
}

// Loads libraries that each differ in one respect. The version must be exactly 1, so both 0 and 2
// are refused. A missing gfx_showpage is an error, while a missing io_keybits is filled with the
// polled default and sets needpolling to -1. A file name with a folder in it is refused.
TEST_F(Loader, LibraryEntryPoints) {
  LogCapture log;
  // A null message means no log text is checked for that case. The log runs on through all cases,
  // so each message must differ from the others to prove anything.
  struct Case { const char* file; int ok; int32_t polling; const char* message; } cases[] = {
      {"gfx_fakefull.so", 1, 0, nullptr},
      {"gfx_fakenokeys.so", 1, -1, nullptr},
      {"gfx_fakenover.so", 0, 0, "gfx_version: does not support v1--reports v0"},
      {"gfx_fakev2.so", 0, 0, "gfx_version: does not support v1--reports v2"},
      {"gfx_fakenoshow.so", 0, 0, "missing entry point gfx_showpage"},
      {"gfx_missing.so", 0, 0, nullptr},
      {"fakebackend/../gfx_fakefull.so", 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    GfxBackendInfo e{"x", "", nullptr, 0, nullptr};
    EXPECT_EQ(loadbackendlibrary(&e, c.file), c.ok) << c.file;
    EXPECT_EQ(e.lib != nullptr, c.ok == 1) << c.file;
    if (c.ok) {
      EXPECT_EQ(e.needpolling, c.polling) << c.file;
      EXPECT_EQ(gfxfuncs.gfx_getversion(), 1);
      EXPECT_EQ(gfxfuncs.io_keybits == polled_io_keybits, c.polling == -1);
      EXPECT_NE(gfxfuncs.io_waitprocessing, nullptr) << "a missing slot with a default gets it";
      EXPECT_NE(gfxfuncs.gfx_getwindowstate, nullptr);
    }
    if (c.message) {
      EXPECT_TRUE(log.contains(c.message)) << c.message;
    }
    // Also reached after a failed load, when e.lib is null; it has to come before e goes out of
    // scope.
    unloadbackend(&e);
  }
}

// The missing directx library is passed over without a log line and the next entry is started. The
// option call returning 1 shows that the function table now leads into the loaded library.
TEST_F(Loader, LibraryBackendStartsFromTheList) {
  LogCapture log;
  backendlist = {findbackend("directx"), &entry};
  EXPECT_TRUE(startanybackend(requestclose, "icon"));
  EXPECT_EQ(currentbackend, &entry);
  EXPECT_EQ(gfxbackendinfo, "gfx_fake, fakelib");
  EXPECT_TRUE(log.contains("Initialising gfx_fake..."));
  EXPECT_FALSE(log.contains("Initialising gfx_directx")) << "a missing library is skipped silently";
  EXPECT_EQ(gfxfuncs.gfx_setoption("q", ""), 1);
  EXPECT_EQ(needpolling, 0);
}

// A backend's failure text breaks its lines with CR LF: the log has each as
// a line of its own, not the break written out inside one line.
TEST_F(Loader, AFailureTextIsLoggedLineByLine) {
  LogCapture log;
  const std::string driver = platform::getenvvar("SDL_VIDEODRIVER");
  platform::setenvvar("SDL_VIDEODRIVER", "nosuchdriver");
  // With sdl alone in the list, no other backend adds lines to the log, so exactly three are
  // expected.
  backendlist = {findbackend("sdl")};
  EXPECT_FALSE(startanybackend(requestclose, "icon"));
  // Put back before the checks, since a failing ASSERT_EQ leaves the test at once and would keep
  // the bad driver name for later tests.
  platform::setenvvar("SDL_VIDEODRIVER", driver);
  std::vector<std::string> lines;
  const std::string text = log.text();
  // Cuts the log at each CR LF and steps over both characters; text after the last break is
  // dropped.
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_EQ(lines[0], "Initialising gfx_sdl...");
  EXPECT_EQ(lines[1].rfind("Can't start SDL (video): ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[1].find('\\'), std::string::npos) << "no control character written out: " << lines[1];
  EXPECT_NE(lines[1].back(), ' ');
  // The break in the failure text falls before the comma, so the version part starts a line of its
  // own.
  EXPECT_EQ(lines[2].rfind(", SDL 1.2.", 0), 0u) << lines[2];
}

// Covers both ways of running out of backends: at start-up, where rtwin loads but cannot open its
// window, and while reading options, where nothing loads. DISPLAY is removed for the whole test
// and put back at the end.
TEST_F(Loader, NoWorkingBackend) {
  LogCapture log;
  // Without a display the last backend cannot open its window either.
  const std::string display = platform::getenvvar("DISPLAY");
  platform::unsetenvvar("DISPLAY");
  backendlist = {findbackend("directx"), findbackend("rtwin")};
  EXPECT_FALSE(startanybackend(requestclose, "icon"));
  EXPECT_EQ(currentbackend, nullptr);
  EXPECT_TRUE(log.contains("Initialising gfx_rtwin..."));
  EXPECT_TRUE(log.contains("gfx_rtwin: no X display (DISPLAY is not set)"));
  EXPECT_EQ(lastbackendfailure, "gfx_rtwin: no X display (DISPLAY is not set)");
  gfx_rtwin_reset();
  // Start-up then says so and ends with an error.
  resetbackendlist();
  // Set again because the reset list also holds sdl, which must not get a chance to start here.
  backendlist = {findbackend("directx"), findbackend("rtwin")};
  // Without a display, a second line says so.
  EXPECT_ENDS_WITH_MESSAGE(initgfxbackend(requestclose, "icon"),
                           "No working graphic backend!\r\nNo display was found (DISPLAY is not set)");
  // Nothing loads at all while reading options.
  resetbackendlist();
  // Only directx is listed, because rtwin can be loaded without a display and would let the option
  // succeed.
  backendlist = {findbackend("directx")};
  EXPECT_ENDS_WITH_MESSAGE(parsegfxarg("w", ""),
                           "Could not load any graphic backend! (Who forgot to compile without at least gfx_rtwin?)");
  if (!display.empty()) platform::setenvvar("DISPLAY", display);
}
