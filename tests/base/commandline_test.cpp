#include "base/commandline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/debuglog.h"
#include "base/utils.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

// A scratch start folder holding a writable "logs" folder.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests run in parallel processes: each gets its own folder.
    start = fs::path(VELD_TEST_TMP) /
            (std::string("commandline_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(start);
    fs::create_directories(start / "logs");
    startfolder = start.string();
    plainargs.clear();
    errorsuppresslevel = 0;
    // The log starts in the test's own folder: "-log" moves it from there.
    logfolder = (start / "startlog").string() + "/";
    gfxarghandler = nullptr;
    backendarghandler = nullptr;
  }
  void TearDown() override {
    logfolder.clear();
    gfxarghandler = nullptr;
    backendarghandler = nullptr;
  }
  void scan(std::vector<std::string> args) {
    args.insert(args.begin(), "game");
    setcommandline(args);
    readcommandline();
  }
  fs::path start;
};

TEST_F(CommandLine, ScanTable) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> plain;
    int level;
  };
  const Case cases[] = {
      {{"game.rpg", "-errlvl", "7"}, {"game.rpg"}, 7},
      {{"-errlvl", "x", "game.rpg"}, {"x", "game.rpg"}, 0},
      {{"-foo", "bar"}, {"-foo", "bar"}, 0},
      {{"-"}, {"-"}, 0},
      {{"-HELP"}, {"-HELP"}, 0},
      {{"-V"}, {"-V"}, 0},
      {{"a", "", "b", "-errlvl", "3"}, {"a"}, 0},  // an empty argument ends the scan
      {{"", "a"}, {}, 0},
      {{"-errlvl", "+5"}, {}, 5},
      {{"-errlvl", " 6"}, {}, 6},
      {{"-errlvl", "-3"}, {"-3"}, 0},  // the value looks like an option: level stays
      {{"-errlvl"}, {}, 0},
      {{"--errlvl", "2"}, {}, 2},
      {{"/errlvl", "2"}, {}, 2},
      {{"/-errlvl", "2", "x.rpg"}, {"x.rpg"}, 2},
      {{"-errlvl", "1", "-errlvl", "9"}, {}, 9},
      {{"errlvl", "3"}, {"errlvl", "3"}, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    scan(c.args);
    std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(plainargs, c.plain) << label;
    EXPECT_EQ(errorsuppresslevel, c.level) << label;
  }
}

TEST_F(CommandLine, IsOptionArgTable) {
  struct Case {
    std::string in;
    int result;
    std::string out;
  };
  const Case cases[] = {
      {"-w", -1, "w"},   {"--help", -1, "help"}, {"/help", -1, "help"}, {"/-help", -1, "help"},
      {"-", -1, ""},     {"--", -1, ""},         {"---x", -1, "-x"},    {"//x", 0, "//x"},
      {"/tmp/x.rpg", 0, "/tmp/x.rpg"}, {"/tmp", 0, "/tmp"}, {"/", 0, "/"}, {"/nothere", -1, "nothere"},
      {"game", 0, "game"}, {"", 0, ""},          {"a-b", 0, "a-b"},
  };
  for (const auto& c : cases) {
    std::string arg = c.in;
    EXPECT_EQ(isoptionarg(arg), c.result) << c.in;
    EXPECT_EQ(arg, c.out) << c.in;
  }
}

TEST_F(CommandLine, LogFolderTable) {
  struct Case {
    std::vector<std::string> args;
    std::string folder;  // relative to the start folder
    std::vector<std::string> plain;
  };
  const Case cases[] = {
      {{"-log", "logs"}, "/logs/", {}},
      {{"-log", "logs/"}, "/logs/", {}},
      {{"-log"}, "/", {}},                 // last: the start folder itself
      {{"-log", "-w", "g.rpg"}, "/", {"-w", "g.rpg"}},  // the option after it is kept
      {{"/log", "logs", "g.rpg"}, "/logs/", {"g.rpg"}},
  };
  for (const auto& c : cases) {
    SetUp();
    scan(c.args);
    std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(logfolder, start.string() + c.folder) << label;
    EXPECT_EQ(plainargs, c.plain) << label;
  }
  SetUp();
  std::string abs = (start / "logs").string();
  scan({"-log", abs});
  EXPECT_EQ(logfolder, abs + "/");
}

std::string readlog(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Moving the log leaves what was written so far in the old folder, worth
// keeping or not, and archives a log an earlier run left in the new folder.
TEST_F(CommandLine, LogMoveLeavesTheOldLogWhereItIs) {
  const fs::path old = start / "startlog";
  struct Case {
    const char* what;
    bool worthkeeping;
    const char* oldlog;
  };
  for (const Case c : {Case{"start-up lines only", false, "start-up line\r\n"},
                       Case{"a debug line", true, "start-up line\r\nworth keeping\r\n"}}) {
    SetUp();
    fs::create_directories(old);
    std::ofstream(start / "logs" / "g_debug.txt", std::ios::binary) << "earlier run\r\n";
    closedebuglog();  // no mark left from earlier tests
    appenddebugline("start-up line");
    if (c.worthkeeping) debug("worth keeping");
    scan({"-log", "logs"});
    EXPECT_EQ(readlog(old / "g_debug.txt"), c.oldlog) << c.what;
    EXPECT_FALSE(fs::exists(old / "g_debug_archive.txt")) << c.what;
    EXPECT_FALSE(fs::exists(start / "logs" / "g_debug.txt")) << c.what;
    EXPECT_EQ(readlog(start / "logs" / "g_debug_archive.txt"), debugarchiveseparator + "earlier run\r\n")
        << c.what;
    // The mark stayed with the old log: the new one holds nothing worth keeping yet.
    appenddebugline("in the new folder");
    closedebuglog();
    EXPECT_FALSE(fs::exists(start / "logs" / "g_debug.txt")) << c.what;
    EXPECT_EQ(readlog(old / "g_debug.txt"), c.oldlog) << c.what;
  }
}

// Naming the folder the log lies in already, by another path, is no move:
// the log goes on and nothing is archived.
TEST_F(CommandLine, LogOptionNamingTheLogsOwnFolder) {
  logfolder = (start / "logs").string() + "/";
  closedebuglog();
  appenddebugline("start-up line");
  scan({"-log", "./logs/../logs"});
  appenddebugline("after the option");
  EXPECT_EQ(readlog(start / "logs" / "g_debug.txt"), "start-up line\r\nafter the option\r\n");
  EXPECT_FALSE(fs::exists(start / "logs" / "g_debug_archive.txt"));
}

// Handlers the graphics library would install: they see every option first.
std::vector<std::string> seen;
int fakegfx(const std::string& name, const std::string& value) {
  seen.push_back("gfx:" + name + "=" + value);
  if (name == "gfx") return 2;
  if (name == "f") return 1;
  return 0;
}
int fakebackend(const std::string& name, const std::string& value) {
  seen.push_back("backend:" + name + "=" + value);
  if (name == "z") return value.empty() ? 1 : 2;
  if (name == "greedy") return 2;  // takes a value even when there is none
  if (name == "errlvl") return 1;  // earlier handlers win over the general ones
  return 0;
}

TEST_F(CommandLine, HandlersAreTriedInOrder) {
  gfxarghandler = fakegfx;
  backendarghandler = fakebackend;
  seen.clear();
  scan({"-gfx", "sdl", "-z", "3", "-f", "x.rpg", "-greedy", "-z", "-errlvl", "5"});
  EXPECT_EQ(plainargs, (std::vector<std::string>{"x.rpg", "5"}));
  EXPECT_EQ(errorsuppresslevel, 0);
  const std::vector<std::string> want = {
      "gfx:gfx=sdl", "gfx:z=3",       "backend:z=3",    "gfx:f=x.rpg", "gfx:greedy=",
      "backend:greedy=", "gfx:z=",    "backend:z=",     "gfx:errlvl=5", "backend:errlvl=5"};
  EXPECT_EQ(seen, want);
}

TEST_F(CommandLine, HelpText) {
  gfxhelphandler = nullptr;
  const auto savednames = gfxbackendnameshandler;
  // The backends listed are those the graphics library says it can load.
  gfxbackendnameshandler = [] { return std::string("sdl rtwin "); };
  const std::string base =
      "-? -help            Display this help screen\r\n"
      "-v -version         Show version and build info\r\n"
      "-log foldername     Log debug messages to a specific folder\r\n"
      "-gfx backendname    Select graphics backend. This build supports:\r\n"
      "                      sdl rtwin  (tried in that order)\r\n"
      "-f -fullscreen      Start in full-screen mode if possible\r\n"
      "-w -windowed        Start in windowed mode (default)\r\n";
  EXPECT_EQ(helptext(), base);
  gfxhelphandler = [] { return backendhelptext("sdl", "-z -zoom [1|2|3|4]  Zoom"); };
  EXPECT_EQ(helptext(), base +
                            " Backend-specific options for gfx_sdl: (use -gfx to see others)\r\n"
                            "-z -zoom [1|2|3|4]  Zoom\r\n");
  gfxhelphandler = nullptr;
  gfxbackendnameshandler = savednames;
}

// The options that print a text and end the program, run as the real program
// with no display and no terminal, so that it must not wait for a key.
TEST_F(CommandLine, ExitingOptionsAsProcess) {
  gfxhelphandler = nullptr;
  const auto savednames = gfxbackendnameshandler;
  // Beside the program there is no "gfx_directx.so": only the built-in
  // backends are listed.
  gfxbackendnameshandler = [] { return std::string("sdl rtwin "); };
  const std::string help = helptext();  // without the backend part
  gfxbackendnameshandler = savednames;
  const std::string missing = (start / "nothere").string();
  struct Case {
    std::vector<std::string> args;
    std::string output;
    bool backendpart;  // the program adds its graphics backend's part of the help
    int exitcode;
  };
  const Case cases[] = {
      {{"-help"}, help, true, 0},
      {{"--help"}, help, true, 0},
      {{"/help"}, help, true, 0},
      {{"-?"}, help, true, 0},
      {{"/?"}, help, true, 0},
      {{"-v"}, versiontext(), false, 0},
      {{"--version", "game.rpg"}, versiontext(), false, 0},
      {{"-log", "nothere"},
       "log dir \"" + missing + "/\" is not valid.\r\n"
       "a valid argument to -log must be a writable folder that exists.",
       false, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {VELD_GAME_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProcessResult r = runprocess(argv, start.string(), {"SDL_VIDEODRIVER=dummy"}, {"DISPLAY"});
    std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.exitcode, c.exitcode) << label;
    if (!c.backendpart) {
      EXPECT_EQ(r.output, c.output + "\n") << label;
      continue;
    }
    ASSERT_EQ(r.output.rfind(c.output, 0), 0u) << label << r.output;
    std::string tail = r.output.substr(c.output.size());
    if (tail != "\n") {
      EXPECT_EQ(tail.rfind(" Backend-specific options for gfx_", 0), 0u) << label << tail;
      EXPECT_EQ(tail.substr(tail.size() - 3), "\r\n\n") << label;
    }
  }
}

TEST(VersionText, NamesTheProgramAndBuild) {
  EXPECT_EQ(versionline(), std::string("Veldrane game player ") + VELD_VERSION + " " + VELD_BUILD_DATE);
  std::string t = versiontext();
  ASSERT_EQ(t.rfind(versionline() + "\r\n", 0), 0u);
  EXPECT_NE(t.find("Built with "), std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 2), "\r\n");
}

}  // namespace
