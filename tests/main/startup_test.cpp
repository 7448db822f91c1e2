// The program started as a real process with no game to play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/commandline.h"
#include "base/debuglog.h"
#include "platform/process.h"
#include "xserver.h"

namespace fs = std::filesystem;

namespace {

std::string readfile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class NoGameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    run = fs::path(VELD_TEST_TMP) /
          (std::string("startup_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(run);
    fs::create_directories(run / "tmp");
    // Somebody else's file in the shared temporary folder must survive.
    std::ofstream(run / "tmp" / "other.txt") << "x";
  }
  ProcessResult startgame(const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {VELD_GAME_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runprocess(argv, run.string(), {"TEMP=" + (run / "tmp").string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, {"DISPLAY", "TMP"});
  }
  std::vector<std::string> tempentries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(run / "tmp")) names.push_back(e.path().filename());
    return names;
  }
  fs::path run;
};

// The message of a missing game named on the command line.
std::string missingmessage(const fs::path& game) {
  return "The game " + game.string() + " was not found (no such file or folder)";
}

TEST_F(NoGameRun, LogsAndCleansUpAtExit) {
  const std::string kNoGame = missingmessage(run / "nothere.rpg");
  ProcessResult r = startgame({"nothere.rpg"});
  EXPECT_EQ(r.exitcode, 1);
  EXPECT_EQ(r.output, kNoGame + "\n");
  EXPECT_EQ(tempentries(), std::vector<std::string>{"other.txt"});

  // The message was a debug() line, so the log is kept: it opens with the
  // version, date and time and ends with the message.
  const std::string log = readfile(run / "g_debug.txt");
  const std::regex opening(versionline() + "\r\n[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\r\n");
  EXPECT_TRUE(std::regex_search(log, opening, std::regex_constants::match_continuous)) << log;
  const std::string ending = kNoGame + "\r\n";
  EXPECT_TRUE(log.size() >= ending.size() && log.compare(log.size() - ending.size(), ending.size(), ending) == 0)
      << log;
  EXPECT_FALSE(fs::exists(run / "g_debug_archive.txt"));

  // The next run folds that log into the archive first.
  r = startgame({"nothere.rpg"});
  EXPECT_EQ(r.exitcode, 1);
  EXPECT_EQ(readfile(run / "g_debug_archive.txt"), debugarchiveseparator + log);
  EXPECT_EQ(tempentries(), std::vector<std::string>{"other.txt"});
}

TEST_F(NoGameRun, LogFolderOptionMovesTheLog) {
  fs::create_directories(run / "logs");
  ProcessResult r = startgame({"-log", "logs", "nothere.rpg"});
  EXPECT_EQ(r.exitcode, 1);
  // The start-up lines written before the option was read stay in the
  // current folder: the version, then the date and time.
  const std::string first = readfile(run / "g_debug.txt");
  const std::regex startup(versionline() + "\r\n[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\r\n");
  EXPECT_TRUE(std::regex_match(first, startup)) << first;
  const std::string log = readfile(run / "logs" / "g_debug.txt");
  EXPECT_EQ(log.find(versionline()), std::string::npos);
  const std::string tail = missingmessage(run / "nothere.rpg") + "\r\n";
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

// A message screen after the temporary folder was made (here: no graphics
// backend starts) ends with an error code and still removes that folder.
TEST_F(NoGameRun, NoGraphicsBackendEndsWithErrorAndCleansUp) {
  std::vector<std::string> argv = {VELD_GAME_BINARY};
  ProcessResult r = runprocess(argv, run.string(),
                               {"TEMP=" + (run / "tmp").string(), "SDL_VIDEODRIVER=nosuchdriver"},
                               {"DISPLAY", "TMP"});
  EXPECT_NE(r.exitcode, 0);
  EXPECT_EQ(r.output, "No working graphic backend!\r\nNo display was found (DISPLAY is not set)\n");
  EXPECT_EQ(tempentries(), std::vector<std::string>{"other.txt"});
}

// With no display and no video driver named, the "sdl" backend tries no
// text-mode driver: the program says why nothing can be shown and ends with
// an error, leaving no temporary folder.
TEST_F(NoGameRun, NoDisplayEndsWithTheReason) {
  struct Case {
    const char* what;
    std::vector<std::string> set;
    const char* reason;
  };
  const Case cases[] = {
      {"DISPLAY not set", {}, "No display was found (DISPLAY is not set)"},
      {"DISPLAY set to no server", {"DISPLAY=:9999"}, "No display was found (cannot open DISPLAY :9999)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> vars = {"TEMP=" + (run / "tmp").string(), "TERM=xterm", "SDL_AUDIODRIVER=dummy"};
    vars.insert(vars.end(), c.set.begin(), c.set.end());
    std::vector<std::string> unset = {"TMP", "SDL_VIDEODRIVER"};
    if (c.set.empty()) unset.push_back("DISPLAY");
    ProcessResult r = runprocess({VELD_GAME_BINARY}, run.string(), vars, unset);
    EXPECT_EQ(r.exitcode, 1) << c.what;
    EXPECT_EQ(r.output, std::string("No working graphic backend!\r\n") + c.reason + "\n") << c.what;
    EXPECT_EQ(tempentries(), std::vector<std::string>{"other.txt"}) << c.what;
  }
}

// A game named on the command line that is not there is an error, whether
// it was given as an absolute or a relative path.
TEST_F(NoGameRun, NamedGameThatDoesNotExistIsAnError) {
  const std::string relative = (run / "nothere.rpg").string();
  const std::string missing[][2] = {{"/nonexistent.rpg", "/nonexistent.rpg"}, {"nothere.rpg", relative}};
  for (const auto& [arg, path] : missing) {
    ProcessResult r = startgame({arg});
    EXPECT_EQ(r.exitcode, 1) << arg;
    EXPECT_EQ(r.output, "The game " + path + " was not found (no such file or folder)\n") << arg;
    EXPECT_EQ(tempentries(), std::vector<std::string>{"other.txt"}) << arg;
  }
}

// Without a window nobody could walk the file browser: with no game named
// the program says what it needs and ends without an error.
TEST_F(NoGameRun, WithoutAWindowNoGameIsNamedAndTheRunEnds) {
  const ProcessResult r = startgame();
  EXPECT_EQ(r.exitcode, 0);
  EXPECT_EQ(r.output, "No game to play: name a .rpg file or a game folder on the command line\n");
  EXPECT_EQ(tempentries(), std::vector<std::string>{"other.txt"});
}

// With no game named or found, the file browser chooses one; cancelling it
// ends the program without an error and leaves no temporary folder. The
// program runs in a window on a private X server, where Esc is typed until
// it has ended (an unknown option names no game).
TEST_F(NoGameRun, CancellingTheBrowserEndsWithoutError) {
  const std::string typeesc =
      "\"$1\" -nosuchoption & game=$!; "
      "while kill -0 $game 2>/dev/null; do xdotool key Escape 2>/dev/null; done; wait $game";
  ProcessResult r = runprocess(withxserver({"sh", "-c", typeesc, "sh", VELD_GAME_BINARY}, "640x480x24"), run.string(),
                               {"TEMP=" + (run / "tmp").string(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"},
                               {"TMP"});
  EXPECT_EQ(r.exitcode, 0) << r.output;
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(tempentries(), std::vector<std::string>{"other.txt"});
}

}  // namespace
