// The running process: its end, and child processes it runs.
#pragma once
#include <string>
#include <vector>

// Ends the process at once with the exit code. Output streams are flushed.
[[noreturn]] void exitprocess(int code);

// A child process run to its end.
struct ProcessResult {
  int exitcode = -1;   // the child's exit code; -1 when it could not run or was killed
  std::string output;  // everything it wrote to standard output
};

// Runs argv[0] (looked up on PATH) with the arguments, in the folder `workdir`
// ("" = the current one), with `unsetenv` removed from and `setenv` ("NAME=value")
// added to the environment. Standard input is /dev/null; standard error is
// inherited. Waits for the child and returns its exit code and output.
ProcessResult runprocess(const std::vector<std::string>& argv, const std::string& workdir = "",
                         const std::vector<std::string>& setenv = {},
                         const std::vector<std::string>& unsetenv = {});
