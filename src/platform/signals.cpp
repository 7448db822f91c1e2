#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

// Lock-free, so the handler may touch it whichever thread it interrupts.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The pipe is never read: once written it stays readable for every later wait.
int wakepipe[2] = {-1, -1};
bool installed = false;

void onendsignal(int sig) {
  const int saved = errno;
  int none = 0;
  caught.compare_exchange_strong(none, sig);
  if (wakepipe[1] >= 0) {
    const char byte = 1;
    // A full pipe is already readable; nothing else can go wrong worth knowing.
    [[maybe_unused]] ssize_t n = write(wakepipe[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace

namespace platform {

void catchendsignals() {
  if (installed) return;
  installed = true;
  if (pipe2(wakepipe, O_CLOEXEC | O_NONBLOCK) != 0) wakepipe[0] = wakepipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = onendsignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes elsewhere carry on; waits poll the pipe.
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

int endsignal() { return caught.load(); }

int endsignalfd() { return wakepipe[0]; }

void ignorefilesizesignal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace platform
