// Runs a command on a private X server of its own (Xvfb), for tests that need
// a real window. The server picks a free display number itself, so tests
// running at the same time never share one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The argv that runs `command` with DISPLAY set to a fresh Xvfb screen of the
// given size and depth ("320x240x24"), ended after the command with the
// command's exit code. serverargs are further Xvfb options, words without
// blanks ("-extension MIT-SHM", "-cc 2").
std::vector<std::string> withxserver(const std::vector<std::string>& command, const std::string& screen,
                                     const std::string& serverargs = "");

// The whole screen of the X server in DISPLAY as 8-bit RGB triples, row by
// row, through ImageMagick's import; w and h become its size. Empty when it
// could not be taken. folder holds the files it goes through.
std::vector<uint8_t> xscreenshot(const std::string& folder, int& w, int& h);
