/*
 * Forks a child onto a new pseudo-terminal and gathers what it writes into output_ through the
 * master side. waitfor() and wait() both pump the terminal through readsome(), so text read while
 * one of them waits is kept for the other. Once reaped_ is set no signal goes to pid_, because the
 * system may have given that number to another process.
 */
#include "terminalprocess.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {
// Only a program that is broken waits this long.
constexpr int kGuardMs = 60000;
// The guard counts rounds, not measured time: 60000 / 100 allows 600 rounds, and a round cut short
// by early output still counts as a full 100.
constexpr int kPollMs = 100;
}  // namespace

TerminalProcess::TerminalProcess(const std::vector<std::string>& argv, const std::string& workdir,
                                 const std::vector<std::string>& setenv,
                                 const std::vector<std::string>& unsetenv) {
  // pid_ and master_ stay -1, so started() is false and wait() gives -1000.
  if (argv.empty()) return;
  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ == 0) {
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(127);
    for (const auto& name : unsetenv) ::unsetenv(name.c_str());
    for (const auto& entry : setenv) {
      const auto eq = entry.find('=');
      if (eq != std::string::npos) ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails; _exit keeps the child from running the parent's exit
    // handlers or flushing its copied stdio buffers.
    _exit(127);
  }
}

TerminalProcess::~TerminalProcess() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) close(master_);
}

bool TerminalProcess::readsome(int ms) {
  pollfd p{master_, POLLIN, 0};
  const int n = poll(&p, 1, ms);
  if (n < 0) return errno == EINTR;
  if (n == 0) return true;
  char buf[4096];
  const ssize_t got = read(master_, buf, sizeof buf);
  if (got > 0) {
    output_.append(buf, static_cast<size_t>(got));
    return true;
  }
  // EIO: the program has closed its side of the terminal.
  return got < 0 && errno == EINTR;
}

bool TerminalProcess::waitfor(const std::string& text) {
  if (master_ < 0) return false;
  for (int waited = 0; waited < kGuardMs; waited += kPollMs) {
    // Searches all output since the start, so text that arrived before this call matches without a
    // read.
    if (output_.find(text) != std::string::npos) return true;
    if (!readsome(kPollMs)) return output_.find(text) != std::string::npos;
  }
  return false;
}

void TerminalProcess::type(const std::string& keys) {
  if (master_ < 0) return;
  [[maybe_unused]] const ssize_t n = write(master_, keys.data(), keys.size());
}

void TerminalProcess::sendsignal(int sig) {
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

int TerminalProcess::wait() {
  if (pid_ <= 0) return -1000;
  for (int waited = 0; !reaped_ && waited < kGuardMs; waited += kPollMs) {
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      reaped_ = true;
      break;
    }
    // Reading keeps a program that writes from blocking on a full terminal.
    if (!readsome(kPollMs)) {
      waitpid(pid_, &status_, 0);
      reaped_ = true;
    }
  }
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    reaped_ = true;
    return -1000;
  }
  // What it wrote last is still in the terminal.
  for (;;) {
    // A zero timeout ends the drain as soon as nothing is pending.
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !readsome(0)) break;
  }
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  // A program killed by SIGINT (2) gives -2, which cannot be mistaken for an exit code of 0 to
  // 255.
  if (WIFSIGNALED(status_)) return -WTERMSIG(status_);
  return -1000;
}
