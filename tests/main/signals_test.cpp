// SIGINT, SIGTERM and SIGHUP end the real program through its normal exit in
// every state where it waits: a text or the fatal-error screen waiting on a
// terminal, and in a window on a private X server a text waiting for a key,
// the fatal-error screen and a game being played. Each time the exit code
// is 128 + the signal and the temporary folder is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/commandline.h"
#include "builder_demo.h"
#include "gamebuilder.h"
#include "platform/process.h"
#include "terminalprocess.h"
#include "xserver.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

class EndSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    run = fs::path(testfolder(std::string("signals_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(run / "tmp");
    std::ofstream(run / "tmp" / "other.txt") << "x";
  }
  // The demo, or the demo without its general data (it stops at the fatal-error screen).
  std::string writedemo(bool withgeneraldata) {
    GameBuilder game = demogame(DemoStart::straighttomap);
    if (!withgeneraldata) game.removelump(game.lumpname(".gen"));
    return game.writerpg((run / "demo.rpg").string());
  }
  std::vector<std::string> env() const {
    return {"TEMP=" + (run / "tmp").string(), "SDL_AUDIODRIVER=dummy"};
  }
  void expectcleanedup(const std::string& what) {
    EXPECT_EQ(entries(run / "tmp"), std::vector<std::string>{"other.txt"}) << what;
  }
  fs::path run;
};

TEST_F(EndSignal, CtrlCEndsATextWaitingOnTheTerminal) {
  TerminalProcess p({VELD_GAME_BINARY, "-version"}, run.string(), env(), {"DISPLAY", "TMP"});
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.waitfor("Built with")) << p.output();
  p.type("\x03");
  EXPECT_EQ(p.wait(), 128 + SIGINT) << p.output();
  // Only start-up lines were logged: no log is left.
  EXPECT_FALSE(fs::exists(run / "g_debug.txt"));
}

TEST_F(EndSignal, TermEndsTheFatalErrorScreenWaitingOnTheTerminal) {
  const std::string rpg = writedemo(false);
  std::vector<std::string> vars = env();
  vars.push_back("SDL_VIDEODRIVER=dummy");
  TerminalProcess p({VELD_GAME_BINARY, rpg}, run.string(), vars, {"DISPLAY", "TMP"});
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.waitfor("error and try to continue playing.")) << p.output();
  p.sendsignal(SIGTERM);
  EXPECT_EQ(p.wait(), 128 + SIGTERM) << p.output();
  expectcleanedup("fatal screen on the terminal");
  const std::string log = readtext(run / "g_debug.txt");
  EXPECT_NE(log.find("fatal error:general data missing"), std::string::npos) << log;
  EXPECT_NE(log.find("Ending on signal " + std::to_string(SIGTERM)), std::string::npos) << log;
}

struct WindowCase {
  const char* what;
  bool game;             // play the demo (else: -help)
  bool withgeneraldata;  // the demo stops at the fatal-error screen without it
  const char* window;    // the window's title once it waits
  int sig;
};

TEST_F(EndSignal, EndsEveryWaitInAWindow) {
  const WindowCase cases[] = {
      {"text waiting for a key", false, true, "V.E.L.DRA.N.E", SIGHUP},
      {"fatal-error screen", true, false, "Veldrane Demo", SIGTERM},
      {"game being played", true, true, "Veldrane Demo", SIGINT},
  };
  for (const WindowCase& c : cases) {
    const std::string arg = c.game ? writedemo(c.withgeneraldata) : "-help";
    // The signal is sent once the window shows the title; the program has
    // then installed its handlers and is waiting or about to wait.
    const std::string script =
        "\"$GAME\" \"$ARG\" > out.txt & p=$!\n"
        "xdotool search --sync --onlyvisible --name \"$WINDOW\" > /dev/null || exit 90\n"
        "kill -" + std::to_string(c.sig) + " $p\n"
        "wait $p\n"
        "echo $? > code.txt\n";
    std::ofstream(run / "run.sh") << script;
    std::vector<std::string> vars = env();
    vars.push_back(std::string("GAME=") + VELD_GAME_BINARY);
    vars.push_back("ARG=" + arg);
    vars.push_back(std::string("WINDOW=") + c.window);
    // No SDL_VIDEODRIVER: the "sdl" backend opens its window on the X server.
    const ProcessResult r =
        runprocess(withxserver({"sh", "run.sh"}, "640x480x24"), run.string(), vars, {"SDL_VIDEODRIVER", "TMP"});
    ASSERT_EQ(r.exitcode, 0) << c.what << "\n" << readtext(run / "out.txt");
    EXPECT_EQ(readtext(run / "code.txt"), std::to_string(128 + c.sig) + "\n") << c.what;
    expectcleanedup(c.what);
    if (c.game && !c.withgeneraldata) {
      const std::string log = readtext(run / "g_debug.txt");
      EXPECT_NE(log.find("fatal error:general data missing"), std::string::npos) << log;
    }
    if (!c.game) {
      EXPECT_FALSE(fs::exists(run / "g_debug.txt")) << c.what;
    }
    fs::remove(run / "g_debug.txt");
    fs::remove(run / "code.txt");
  }
}

}  // namespace
