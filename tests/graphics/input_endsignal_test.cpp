// A signal to end the program is honoured where keys are read: a wait for a
// key that never comes ends through endprogram with the signal's exit code.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "base/endprogram.h"
#include "gfxtest.h"
#include "graphics/input.h"
#include "platform/signals.h"

namespace {

struct KeyWaitSignal : ::testing::Test {
  void SetUp() override {
    installfakebackend();
    installfakeclock();
  }
  void TearDown() override {
    removefakeclock();
    removefakebackend();
  }
};

// The fake backend reports no key, so only the signal can end the wait.
[[noreturn]] void waitwithsignal(int sig, int (*wait)()) {
  detachfromuser();
  platform::catchendsignals();
  raise(sig);
  wait();
  std::_Exit(99);
}

int waitplainkey() { return waitkeypress(); }

TEST_F(KeyWaitSignal, EndsAWaitForAKey) {
  EXPECT_EXIT(waitwithsignal(SIGTERM, waitkeyorbutton), ::testing::ExitedWithCode(exitsignalbase + SIGTERM), "");
  EXPECT_EXIT(waitwithsignal(SIGINT, waitplainkey), ::testing::ExitedWithCode(exitsignalbase + SIGINT), "");
}

TEST_F(KeyWaitSignal, NoSignalNoEnd) {
  fake.keys[scA] = 7;
  EXPECT_EQ(waitkeyorbutton(), scA);
}

}  // namespace
