// The end signals: recorded by the handler, the first one kept, and the wake
// descriptor readable from then on. Each case runs in a child process, so
// the handlers never stay installed in the test program.
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <cstdlib>

namespace {

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

// Exits 0 when every check holds, else with the number of the failed check.
[[noreturn]] void checkinchild(int sig) {
  platform::catchendsignals();
  platform::catchendsignals();  // a second call changes nothing
  if (platform::endsignal() != 0) std::_Exit(10);
  if (platform::endsignalfd() < 0 || readable(platform::endsignalfd())) std::_Exit(11);
  raise(sig);  // handled: the process goes on
  if (platform::endsignal() != sig) std::_Exit(12);
  if (!readable(platform::endsignalfd())) std::_Exit(13);
  raise(sig == SIGTERM ? SIGINT : SIGTERM);
  if (platform::endsignal() != sig) std::_Exit(14);  // the first one is kept
  if (!readable(platform::endsignalfd())) std::_Exit(15);
  std::_Exit(0);
}

TEST(EndSignals, RecordedAndWakeTheWaits) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    EXPECT_EXIT(checkinchild(sig), ::testing::ExitedWithCode(0), "") << sig;
}

TEST(EndSignals, NothingBeforeTheyAreCaught) {
  EXPECT_EQ(platform::endsignal(), 0);
  EXPECT_EQ(platform::endsignalfd(), -1);
}

}  // namespace
