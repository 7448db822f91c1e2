/*
 * Ends the process, or runs a child program and collects its standard output and exit code. The
 * child's error output is not redirected.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

void exitprocess(int code) {
  // _Exit runs no exit handlers or static destructors and need not write out buffered output, so
  // that is done first.
  std::fflush(nullptr);
  std::_Exit(code);
}

ProcessResult runprocess(const std::vector<std::string>& argv, const std::string& workdir,
                         const std::vector<std::string>& setenv,
                         const std::vector<std::string>& unsetenv) {
  ProcessResult result;
  if (argv.empty()) return result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) {
      dup2(devnull, STDIN_FILENO);
      close(devnull);
    }
    // Comes before execvp, so a relative program path containing "/" is resolved from workdir.
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(127);
    // Removal comes first, so a name in both lists ends up set. An entry "A=b=c" sets A to "b=c".
    for (const auto& name : unsetenv) ::unsetenv(name.c_str());
    for (const auto& entry : setenv) {
      auto eq = entry.find('=');
      if (eq != std::string::npos)
        ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // While the parent holds the write end open, read would never report the end of the output.
  close(fds[1]);
  char buf[4096];
  // Reading to the end comes before waitpid, since a child blocked on a full pipe would never
  // exit.
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) {
      result.output.append(buf, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // A child ended by a signal leaves exitcode at its initial value.
  if (WIFEXITED(status)) result.exitcode = WEXITSTATUS(status);
  return result;
}
