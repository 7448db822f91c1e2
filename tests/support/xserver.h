// Runs a command on a private X server of its own (Xvfb), for tests that need
// a real window. The server picks a free display number itself, so tests
// running at the same time never share one.
#pragma once
#include <string>
#include <vector>

// The argv that runs `command` with DISPLAY set to a fresh Xvfb screen of the
// given size and depth ("320x240x24"), ended after the command with the
// command's exit code. serverargs are further Xvfb options, words without
// blanks ("-extension MIT-SHM", "-cc 2").
std::vector<std::string> withxserver(const std::vector<std::string>& command, const std::string& screen,
                                     const std::string& serverargs = "");
