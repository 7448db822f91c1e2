// Shared pieces of the graphics tests: a debug log capture, small pages, a
// recording fake backend and a fake clock.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/pages.h"

// Sends the debug log to a folder of its own and reads it back.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::string text() const;
  bool contains(const std::string& s) const { return text().find(s) != std::string::npos; }
  void clear();

 private:
  std::string folder_;
};

// In a child process about to end the program: no display and no terminal to
// wait on, and standard output sent to standard error, where death tests read.
void detachfromuser();
// For its lifetime the graphics count as showing a window (a video driver
// other than "dummy"): with a backend installed, screens that wait for a key
// wait for its keys instead of finding nobody to answer.
class ScopedWindow {
 public:
  ScopedWindow();
  ~ScopedWindow();

 private:
  std::string saved_;
};

// A regular expression matching the text exactly (its special characters escaped).
std::string exactregex(const std::string& text);

// Replaces the page table with count pages of w x h and restores it after.
class ScopedPages {
 public:
  ScopedPages(int count, int w, int h);
  ~ScopedPages();
};

// Frame rows as text: '.' for 0, a digit or letter for other values.
std::string framerows(const Frame* f);
inline std::string framerows(const FrameRef& f) { return framerows(f.get()); }
// A w x h Frame filled from rows of text with the same encoding ('.' is 0).
FrameRef framefromrows(const std::vector<std::string>& rows, bool withmask = false);

// An in-process backend that records what the library hands it.
struct FakeBackend {
  int setpalcalls = 0;
  Palette lastpal{};
  std::vector<uint8_t> lastpage;
  int lastw = 0, lasth = 0, showcalls = 0;
  std::string title;
  int32_t keys[kScanCodeCount] = {};  // what io_keybits reports next (then cleared to held)
  int32_t down[kScanCodeCount] = {};  // for io_updatekeys: 1 = down now
  int32_t mousex = 0, mousey = 0, mousebuttons = 0;
  int joyok = 0, joybuttons = 0, joyx = 0, joyy = 0;
  std::vector<std::array<int, 4>> mouserects;
  int resized = 0, resizew = 0, resizeh = 0;
  int waitprocessingcalls = 0;
  int pollcalls = 0;
  // Key values set when io_keybits is called for the nth time (from 1):
  // {call, code, value}.
  std::vector<std::array<int, 3>> scheduled;
  int keybitscalls = 0;
};
extern FakeBackend fake;

// Installs the fake backend in the function table; polled uses the polled
// io_keybits and io_mousebits defaults, as for a backend without its own.
void installfakebackend(bool polled = false);
void removefakebackend();

// A clock the tests move by hand; sleeping advances it.
struct FakeClock {
  double now = 1e8;  // later than any real clock reading an earlier test left behind
  std::vector<int> sleeps;
};
extern FakeClock fakeclock;
void installfakeclock();
void removefakeclock();
