/*
 * Spawns a program with the caller's environment and blocks until that child has been reaped.
 */
#include "platform/process_run.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fcntl.h>

extern char** environ;

int runprogram(const std::string& path, const std::vector<std::string>& args) {
  if (path.empty()) return -1;
  std::vector<std::string> argstore;
  argstore.reserve(args.size() + 1);
  argstore.push_back(path);
  argstore.insert(argstore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argstore's strings, so argstore must be complete before the first is
  // taken and outlive the spawn.
  for (std::string& a : argstore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal handler can interrupt the wait with EINTR; the child is still unreaped, so wait
    // again.
    if (errno != EINTR) return -1;
  }
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
