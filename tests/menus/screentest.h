// The fixture of the built-in screens' tests: a small game opened on plain
// pages with a keyboard fed frame by frame (MenuTest), every UI colour
// entry given a colour of its own, the program's font, every interface
// sound named by its general data word, and what the screen shows and plays
// recorded. A test that leaves a page or a picture behind fails.
#pragma once
#include <string>

#include "menutest.h"
#include "screenprobes.h"

class ScreenTest : public MenuTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens the game as MenuTest does, then sets the colours, the font and the
  // sounds and notes the pages and pictures held.
  void open();
  // Party slot `slot` holds hero definition `heroid` (as hero id + 1) with
  // that name and level and 10 of 10 HP; everything else empty.
  static void puthero(int slot, int heroid, const std::string& name = "Hero", int level = 1);
  // The colour UI colour entry `entry` draws in: 100 + entry.
  static int uicolourof(int entry) { return kFirstUiColour + entry; }
  // The sound a general data word names plays as effect number = the word.
  static int soundof(int genword) { return genword; }

  SoundLog sounds;
  PresentedFrames shown;

 private:
  static constexpr int kFirstUiColour = 100;
  int pagesopen_ = 0, picturesheld_ = 0;
};
