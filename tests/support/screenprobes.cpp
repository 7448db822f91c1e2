/*
 * Records presented frames and started sounds by putting its own functions in the program's hooks,
 * and probes the recorded pixels. The hooks carry no context, so the recordings live in variables
 * of this file; each guard clears its recording, installs its hook and puts the old one back at
 * the end. The text probe draws the text again on a scratch page and compares that with the frame.
 */
#include "screenprobes.h"

#include <gtest/gtest.h>

#include "audio/music.h"
#include "graphics/backends/backend.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "graphics/text.h"

namespace {

// Set only while a PresentedFrames lives, so it also serves to detect a second one.
std::vector<ShownFrame>* shownframes = nullptr;
void (*savedshowpage)(const uint8_t*, int, int) = nullptr;

void keepframe(const uint8_t* pixels, int w, int h) {
  ShownFrame f;
  f.w = w;
  f.h = h;
  // The pixels are copied as w * h bytes without gaps, so a frame stays as shown when the page is
  // drawn on again.
  f.pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
  shownframes->push_back(std::move(f));
}

std::vector<ShownFrame> keptframes;

std::vector<int>* startedeffects = nullptr;
std::vector<int> kepteffects;
void (*savedlistener)(int) = nullptr;

void keepeffect(int effect) { startedeffects->push_back(effect); }

}  // namespace

PresentedFrames::PresentedFrames() {
  EXPECT_EQ(shownframes, nullptr) << "one PresentedFrames at a time";
  keptframes.clear();
  shownframes = &keptframes;
  savedshowpage = gfxfuncs.gfx_showpage;
  gfxfuncs.gfx_showpage = keepframe;
}

PresentedFrames::~PresentedFrames() {
  gfxfuncs.gfx_showpage = savedshowpage;
  shownframes = nullptr;
  keptframes.clear();
}

int PresentedFrames::count() const { return static_cast<int>(keptframes.size()); }

const ShownFrame& PresentedFrames::at(int n) const {
  // Static, so that a reference can still be returned after the failure is recorded; pixel gives
  // -1 everywhere on this empty frame.
  static const ShownFrame none;
  // With no frames kept, n becomes -1 here and the check below catches it.
  if (n < 0) n = count() - 1;
  if (n < 0 || n >= count()) {
    ADD_FAILURE() << "no frame " << n << " among " << count();
    return none;
  }
  return keptframes[static_cast<size_t>(n)];
}

SoundLog::SoundLog() {
  EXPECT_EQ(startedeffects, nullptr) << "one SoundLog at a time";
  kepteffects.clear();
  startedeffects = &kepteffects;
  savedlistener = sfxstartlistener;
  sfxstartlistener = keepeffect;
}

SoundLog::~SoundLog() {
  sfxstartlistener = savedlistener;
  startedeffects = nullptr;
  kepteffects.clear();
}

const std::vector<int>& SoundLog::effects() const { return kepteffects; }

void SoundLog::clear() { kepteffects.clear(); }

int pixel(const ShownFrame& frame, int x, int y) {
  if (x < 0 || y < 0 || x >= frame.w || y >= frame.h) return -1;
  return frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.w) + static_cast<size_t>(x)];
}

bool textshown(const ShownFrame& frame, const std::string& text, int x, int y, int colour, bool outlined) {
  const int scratch = newpage(frame.w, frame.h);
  if (scratch < 0) return false;
  // The page is filled with a value other than the text's colour, so that background is not taken
  // for glyphs: colour 0 gets 1, the others 0.
  const int blank = colour == 0 ? 1 : 0;
  fillpage(scratch, blank);
  // The print colours are shared state, so they are put back after drawing.
  const int foreground = textforeground, background = textbackground;
  if (outlined) {
    printoutlined(text, x, y, colour, scratch);
  } else {
    setprintcolors(colour, 0);
    printtext(text, x, y, scratch);
  }
  setprintcolors(foreground, background);
  const Frame* glyphs = pageframe(scratch);
  bool any = false, all = true;
  for (int py = 0; py < glyphs->h && all; ++py)
    for (int px = 0; px < glyphs->w; ++px) {
      // Outline pixels of another colour are skipped, so only the body of the glyphs has to match.
      if (glyphs->img[py * glyphs->pitch + px] != colour) continue;
      any = true;
      if (pixel(frame, px, py) != colour) {
        all = false;
        break;
      }
    }
  releasepage(scratch);
  // Without a drawn pixel nothing can mismatch and all stays true, so any is needed to refuse an
  // empty text.
  return any && all;
}
