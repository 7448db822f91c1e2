// Game controls: up, down, left, right, use, cancel and run, read once per
// frame from the configured keys and the joystick, and the joystick's
// settings file "joyset.ini" beside the program.
#pragma once
#include <string>

// Control indices of `controls` (world/gamestate.h).
enum ControlIndex {
  ccUp = 0,
  ccDown = 1,
  ccLeft = 2,
  ccRight = 3,
  ccUse = 4,
  ccCancel = 5,  // also opens the main menu on the map
  ccRun = 6,
  ccExtra = 8,
  ccJoyPrevious = 10,  // 10..13: the joystick's previous values of 0..3
};

// Entries of `joyconfig`.
enum JoyConfigIndex {
  joyX = 0,
  joyY = 1,
  joyButton1 = 2,  // 0 while held, -1 while up
  joyButton2 = 3,
  joyUpThresh = 9,
  joyDownThresh = 10,
  joyLeftThresh = 11,
  joyRightThresh = 12,
  joyUseButton = 13,   // 2 (button 1) or 3 (button 2)
  joyMenuButton = 14,
};

// The button translation states, kept between frames.
extern int joyusestate, joymenustate;
// Which joystick source readcontrols polls; tests replace it. Fills x, y,
// button 1, button 2 and returns -1 when the joystick answered.
extern int (*joystickpoll)(int n, int& x, int& y, int& button1, int& button2);

// Fills `controls` from the keys and the joystick; once per frame.
void readcontrols();
// The default key of each control slot.
void defaultcontrolkeys();
// The joystick thresholds and buttons before any settings file is read.
void defaultjoyconfig();
// Polls joystick n into joyconfig 0..3; -1 when it answered, else 0.
int polljoystickconfig(int n);
// -1 when the line starts with key + "=" (any case); value gets the text
// after it, trimmed and upper-cased, at most 32 characters.
int matchinikey(const std::string& line, const std::string& key, std::string& value);
// The settings file beside the program.
std::string joysetpath();
void loadjoyset();
void savejoyset();
// The same on a given file (loading does not wait out a frame).
bool loadjoysetfile(const std::string& path);
bool savejoysetfile(const std::string& path);
// The calibration screen; runs its own frame loop until done or Esc.
void calibratejoystick();
