// The one-time fixes of the upgrade and "fixbits.bin", the word whose bit N
// is set once fix N has been applied to the game (a missing file: none).
#pragma once

constexpr int kFixBitCount = 16;

// Fix numbers; 12 is never used, 14 and 15 are free.
enum FixBit {
  fixattackammunition = 0,
  fixherohandpoints = 1,
  fixstunattacks = 2,
  fixenemyfade = 3,
  fixenemyfadeperenemy = 4,
  fixpushablenpcbug = 5,
  fixmaxitem = 6,
  fixblankdoorlinks = 7,
  fixsoundeffects = 8,
  fixextendednpcs = 9,
  fixheroportraits = 10,
  fixtextboxportraits = 11,
  fixdamagedisplay = 13,
};

// Bit n (0..15) of the word: 0 when the file is missing; other n are logged, 0.
int getfixbit(int n);
// Sets (value nonzero) or clears bit n and writes the word, creating the file.
void setfixbit(int n, int value);
// Runs every fix whose bit is clear, in number order: its progress line, its
// bit set, then its work (so an interrupted fix is not tried again).
void runonetimefixes();
