// The player itself on the "rtwin" backend, on a private X server: chosen by
// "-gfx rtwin" or reached because "sdl" cannot start, it opens its window at
// the size its options give, found by its title, its process id and its
// class, plays the demo game in it, and ends cleanly when Alt+F4 is typed or
// its window is destroyed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builder_demo.h"
#include "gamebuilder.h"
#include "platform/process.h"
#include "xserver.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

struct PlayerRun {
  const char* name;
  const char* args;       // options before the game
  const char* geometry;   // the window's size as the X server has it
  const char* sdldriver;  // SDL_VIDEODRIVER of the run
  const char* close;      // the xdotool command that ends the run
  int exitcode = 0;
};

class PlayerWindow : public ::testing::TestWithParam<PlayerRun> {};

TEST_P(PlayerWindow, PlaysInItsWindowAndEndsOnTheCloseRequest) {
  if (runprocess({"sh", "-c", "command -v Xvfb && command -v xdotool"}).exitcode != 0)
    GTEST_SKIP() << "Xvfb or xdotool missing";
  const PlayerRun& run = GetParam();
  const fs::path dir = fs::path(testfolder(std::string("playerwindow_") + run.name));
  fs::create_directories(dir / "tmp");
  const std::string rpg = demogame(DemoStart::straighttomap).writerpg((dir / "demo.rpg").string());
  // The window is looked for only once the game has given it its name, so the
  // game is open and playing in it when the keys are sent.
  const std::string script =
      "\"$GAME\" $ARGS demo.rpg > out.txt 2>&1 & p=$!\n"
      "w=$(xdotool search --sync --onlyvisible --name 'Veldrane Demo' | head -n 1)\n"
      "[ -n \"$w\" ] || exit 90\n"
      "xdotool getwindowgeometry $w > geometry.txt\n"
      // Desktops and tools find the window by its process and its class too.
      "echo $w > window.txt\n"
      "xdotool search --pid $p > bypid.txt\n"
      "xdotool search --class '^game$' > byclass.txt\n"
      "eval \"$CLOSE\"\n"
      "wait $p\n";
  std::ofstream(dir / "run.sh") << script;
  ProcessResult r = runprocess(withxserver({"sh", "run.sh"}, "1024x768x24"), dir.string(),
                               {std::string("GAME=") + VELD_GAME_BINARY, std::string("ARGS=") + run.args,
                                std::string("CLOSE=") + run.close, "TEMP=" + (dir / "tmp").string(),
                                std::string("SDL_VIDEODRIVER=") + run.sdldriver, "SDL_AUDIODRIVER=dummy"},
                               {"TMP"});
  EXPECT_EQ(r.exitcode, run.exitcode) << readtext(dir / "out.txt");
  EXPECT_NE(readtext(dir / "geometry.txt").find(std::string("Geometry: ") + run.geometry), std::string::npos)
      << readtext(dir / "geometry.txt");
  const std::string window = readtext(dir / "window.txt");
  EXPECT_NE(readtext(dir / "bypid.txt").find(window), std::string::npos) << "no window has the player's process id";
  EXPECT_NE(readtext(dir / "byclass.txt").find(window), std::string::npos) << "no window has the player's class";
  // The exit routine ran: the run's temporary folder is gone.
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PlayerWindow,
    ::testing::Values(
        PlayerRun{"ChosenWithBorder", "-gfx rtwin -z 1 -b 1", "320x220", "x11", "xdotool keydown alt keydown F4"},
        // No such SDL driver: "sdl" fails to start, "directx" is not there.
        PlayerRun{"AfterSdlFails", "", "640x400", "nosuchdriver", "xdotool keydown alt keydown F4"},
        PlayerRun{"WindowDestroyed", "-gfx rtwin -z 3", "960x600", "x11", "xdotool windowclose $w"},
        // The server drops the player's connections: the player ends with an
        // error through its own exit, on either backend.
        PlayerRun{"DisplayLostOnRtwin", "-gfx rtwin -z 1", "320x200", "x11", "xdotool windowkill $w", 1},
        PlayerRun{"DisplayLostOnSdl", "-gfx sdl -z 1", "320x200", "x11", "xdotool windowkill $w", 1}),
    [](const ::testing::TestParamInfo<PlayerRun>& info) { return info.param.name; });

// Started with no game named and none beside the program, the player shows the
// file browser in the folder it runs in; Enter there picks the demo (the only
// game, selected first), which opens in the window under its own name.
TEST(PlayerWindowBrowser, TheGamePickedInTheBrowserOpens) {
  if (runprocess({"sh", "-c", "command -v Xvfb && command -v xdotool"}).exitcode != 0)
    GTEST_SKIP() << "Xvfb or xdotool missing";
  const fs::path dir = fs::path(testfolder("playerwindow_browser"));
  fs::create_directories(dir / "tmp");
  demogame(DemoStart::straighttomap).writerpg((dir / "demo.rpg").string());
  // Enter is typed until the demo's window is there (the browser may not be
  // reading keys yet when the first one arrives), then the window is closed.
  const std::string script =
      "\"$GAME\" > out.txt 2>&1 & p=$!\n"
      "xdotool search --sync --onlyvisible --name 'V.E.L.DRA.N.E' > /dev/null\n"
      "while kill -0 $p 2>/dev/null && ! xdotool search --onlyvisible --name 'Veldrane Demo' > found.txt; do\n"
      "  xdotool key Return\n"
      "done\n"
      "xdotool keydown alt keydown F4\n"
      "wait $p\n";
  std::ofstream(dir / "run.sh") << script;
  ProcessResult r = runprocess(withxserver({"sh", "run.sh"}, "1024x768x24"), dir.string(),
                               {std::string("GAME=") + VELD_GAME_BINARY, "TEMP=" + (dir / "tmp").string(),
                                "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"},
                               {"TMP"});
  EXPECT_EQ(r.exitcode, 0) << readtext(dir / "out.txt");
  EXPECT_FALSE(readtext(dir / "found.txt").empty()) << "the demo's window never appeared";
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  fs::remove_all(dir);
}

}  // namespace
