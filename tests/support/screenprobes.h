// What a screen shows and plays, seen from outside: a copy of every frame
// presented to the window, the sound effects started, and probes into a
// shown frame. The checks are probes at given places (a pixel, a text in a
// colour), not whole pictures compared.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One presented frame, as the backend would have put it in the window.
struct ShownFrame {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;  // rows top to bottom, w bytes each
};

// While it lives, every frame displaypage presents is copied here in place
// of reaching the backend. One at a time.
class PresentedFrames {
 public:
  PresentedFrames();
  ~PresentedFrames();
  PresentedFrames(const PresentedFrames&) = delete;
  PresentedFrames& operator=(const PresentedFrames&) = delete;
  int count() const;
  // Frame n in the order shown (n from 0); the last one for n = -1.
  const ShownFrame& at(int n) const;
};

// While it lives, the sound effects asked to start, in order (effect
// numbers: a general data word that holds sound + 1 plays sound word - 1).
class SoundLog {
 public:
  SoundLog();
  ~SoundLog();
  SoundLog(const SoundLog&) = delete;
  SoundLog& operator=(const SoundLog&) = delete;
  const std::vector<int>& effects() const;
  void clear();
};

// The colour at x, y of the frame; -1 outside it.
int pixel(const ShownFrame& frame, int x, int y);
// True when the text, drawn at x, y in that colour with the outlined (or the
// plain) font of the program, shows in the frame: every pixel its glyphs
// cover has that colour there. A text that draws no pixel (an empty text, no
// font installed) is not shown.
bool textshown(const ShownFrame& frame, const std::string& text, int x, int y, int colour, bool outlined = true);
