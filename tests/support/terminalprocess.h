// A program run on a pseudo-terminal of its own, for tests of what it does
// when a user sits at a terminal: standard input, output and error are the
// terminal, so the program waits for keys there and Ctrl-C typed into it
// raises SIGINT. Reads wait for the program's output, never for time; a
// generous guard only keeps a broken program from hanging the test run.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

class TerminalProcess {
 public:
  // Starts argv[0] (looked up on PATH) in workdir with `setenv` ("NAME=value")
  // added to and `unsetenv` removed from the environment.
  TerminalProcess(const std::vector<std::string>& argv, const std::string& workdir,
                  const std::vector<std::string>& setenv, const std::vector<std::string>& unsetenv);
  // Kills and reaps a program still running.
  ~TerminalProcess();
  TerminalProcess(const TerminalProcess&) = delete;
  TerminalProcess& operator=(const TerminalProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Reads the terminal until its output holds the text; false when the
  // program ends (or the guard runs out) first.
  bool waitfor(const std::string& text);
  // Types the bytes into the terminal ("\x03" is Ctrl-C).
  void type(const std::string& keys);
  // Sends a signal to the program.
  void sendsignal(int sig);
  // Waits for the end: the exit code, or -(signal number) when a signal
  // killed it; -1000 when it did not end within the guard (it is then killed).
  int wait();
  // Everything the program wrote so far (line ends as the terminal gives them).
  const std::string& output() const { return output_; }

 private:
  // Reads what is there within ms; false when the terminal closed.
  bool readsome(int ms);
  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string output_;
};
