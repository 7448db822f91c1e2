// What the upgrade of old game data shows: the scrolling region of its
// progress lines on the visible page, and the warning screen for games whose
// format version is not the current one.
#pragma once
#include <span>
#include <string>

// The progress region: where the next text goes and the band it scrolls in.
struct ConsoleRegion {
  int x = 0;        // pixel column of the next text
  int y = 0;        // pixel row of the current line
  int top = 0;      // first pixel row of the region
  int height = 200; // pixel rows of the region
  int colour = 0;   // master-palette index the region is filled with
};
extern ConsoleRegion upgradeconsole;

// Stores the region, puts the next text at its top left and fills it.
void console_setregion(int top, int height, int colour);
// The text on a new line (unless nothing is on the current one).
void console_printline(const std::string& text);
// The text after what the line holds, on a new line when it does not fit;
// the region scrolls up by two lines when the bottom is reached. Shows the page.
void console_print(const std::string& text);

// Hands the progress region and the built-in font to the upgrade's hooks.
void installupgradescreenhooks();

// The warning shown after the upgrade for a format version other than the
// current one; waits for a key (modifiers count) and fades out. Without a
// window its text goes to the console and a terminal's key answers; with
// nobody to answer the run ends with an error (graphics/keywait.h).
void warnrpgversion(int version);
// Draws the warning's box and texts on page 0 (no fades, no wait).
void drawrpgversionwarning(int version);
