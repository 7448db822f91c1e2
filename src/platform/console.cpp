/*
 * Writes to the standard streams, and reads a single key by switching the terminal out of line
 * mode for the length of one wait.
 */
#include "platform/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/signals.h"

void consoleprint(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void consoleerror(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool stdinisterminal() { return isatty(STDIN_FILENO) == 1; }

int waitconsolekey() {
  if (!stdinisterminal()) return -1;
  termios saved{};
  bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios t = saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  // The wait also ends when a signal asks the program to end.
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {platform::endsignalfd(), POLLIN, 0}};
  unsigned char c = 0;
  ssize_t n = -1;
  while (platform::endsignal() == 0) {
    if (poll(fds, 2, -1) < 0) {
      // An interrupted poll goes round again, where the loop condition ends the wait if the signal
      // was an end signal.
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) break;
    if (fds[0].revents) {
      // At end of input read gives 0, which leads to -1 below.
      n = read(STDIN_FILENO, &c, 1);
      break;
    }
  }
  // Each way out of the loop passes here, so echo and line mode come back.
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return n == 1 ? c : -1;
}
