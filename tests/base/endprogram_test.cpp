// endprogram and the end on a signal: the cleanups run, and the exit code
// says which signal ended the run.
#include "base/endprogram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/debuglog.h"
#include "platform/signals.h"

namespace fs = std::filesystem;

namespace {

std::string marker;

void writemarker() { std::ofstream(marker) << "cleaned"; }

class EndProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(VELD_TEST_TMP) /
          (std::string("endprogram_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    marker = (dir / "marker").string();
    logfolder = dir.string() + "/";
    closedebuglog();  // clears the keep-log mark left by anything earlier
  }
  void TearDown() override { logfolder.clear(); }
  bool cleaned() const { return fs::exists(marker); }
  fs::path dir;
};

[[noreturn]] void endafter(int sig, int exitcode) {
  atendprogram(writemarker);
  platform::catchendsignals();
  if (sig) raise(sig);
  endprogram(0, exitcode);
}

TEST_F(EndProgram, ASignalGivesItsOwnExitCode) {
  struct Case {
    int sig, exitcode, want;
  };
  const Case cases[] = {
      {0, exitnormal, exitnormal},
      {0, exiterror, exiterror},
      {SIGINT, exitnormal, exitsignalbase + SIGINT},
      {SIGTERM, exiterror, exitsignalbase + SIGTERM},
      {SIGHUP, exitnormal, exitsignalbase + SIGHUP},
  };
  for (const Case& c : cases) {
    fs::remove(marker);
    EXPECT_EXIT(endafter(c.sig, c.exitcode), ::testing::ExitedWithCode(c.want), "") << c.sig;
    EXPECT_TRUE(cleaned()) << c.sig;
  }
}

[[noreturn]] void endifsignalledafter(int sig) {
  atendprogram(writemarker);
  platform::catchendsignals();
  endifsignalled();  // nothing yet: goes on
  std::ofstream(marker + ".before") << "x";
  raise(sig);
  endifsignalled();
  std::_Exit(99);  // not reached
}

TEST_F(EndProgram, EndIfSignalledEndsOnlyOnceASignalCame) {
  EXPECT_EXIT(endifsignalledafter(SIGTERM), ::testing::ExitedWithCode(exitsignalbase + SIGTERM), "");
  EXPECT_TRUE(fs::exists(marker + ".before"));
  EXPECT_TRUE(cleaned());
  // The line that says so does not by itself keep the log.
  EXPECT_FALSE(fs::exists(dir / "g_debug.txt"));
}

}  // namespace
