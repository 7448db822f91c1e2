/*
 * Turns key states and one joystick's readings into the `controls` array. Keys are read first,
 * then the joystick overwrites the entries it drives, with two small state machines that persist
 * between calls turning held buttons into timed press values. Readings, thresholds and button
 * choices share `joyconfig`: polling refreshes the readings, while the defaults, the settings file
 * or calibration supply the rest. The joystick's input counts only while general word genJoy is
 * nonzero, which loading the file or finishing calibration sets. A file may hold only some
 * settings, so the defaults must be in place before it is loaded.
 */
#include "world/controls.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "graphics/boxes.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "graphics/timing.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/screenloop.h"

int joyusestate = 0, joymenustate = 0;

namespace {

int realjoystick(int n, int& x, int& y, int& b1, int& b2) {
  std::array<int, 4> joy{};
  int r = polljoystick(joy, n);
  x = joy[0];
  y = joy[1];
  b1 = joy[2];
  b2 = joy[3];
  return r;
}

int keyslot(int slot) {
  if (slot < 0 || slot >= static_cast<int>(controlkeys.size())) return 0;
  return keystatus(controlkeys[slot]);
}

int& control(int i) { return controls[static_cast<size_t>(i)]; }
int& joy(int i) { return joyconfig[static_cast<size_t>(i)]; }

// The button entry (2 or 3) of a configured button; anything else is button 1.
int buttonheld(int entry) {
  if (entry != joyButton1 && entry != joyButton2) entry = joyButton1;
  return joy(entry) == 0;
}

// A pushed direction reads 3 on its first tick, then follows the repeat
// pattern from its previous value: up 3, 2, 1, 2, 1, ... and the others 3,
// 1, 2, 1, 2, ...
int joydirection(int d, int previous) {
  if (previous <= 0) return 3;
  if (d == ccUp) return previous == 3 ? 2 : previous == 2 ? 1 : 2;
  return previous == 1 ? 2 : 1;
}

}  // namespace

int (*joystickpoll)(int n, int& x, int& y, int& button1, int& button2) = realjoystick;

int polljoystickconfig(int n) {
  // The poll works on copies, so a joystick that does not answer leaves the previous readings in
  // joyconfig.
  int x = joy(joyX), y = joy(joyY), b1 = joy(joyButton1), b2 = joy(joyButton2);
  int r = joystickpoll(n, x, y, b1, b2);
  if (r) {
    joy(joyX) = x;
    joy(joyY) = y;
    joy(joyButton1) = b1;
    joy(joyButton2) = b2;
  }
  return r ? -1 : 0;
}

// readcontrols takes slots 4 to 6 for use, 7 and 8 for cancel, 9 and 10 for run, 11 for
// calibration and 12 for the extra control. Esc sits in both 7 and 9, so it gives cancel and run
// together.
void defaultcontrolkeys() {
  static const std::array<int, controlkeycount> keys = {scUp,  scDown, scLeft, scRight, scSpace, scEnter, scCtrl,
                                                         scEsc, scAlt,  scEsc,  scTab,   scJ,     scComma};
  for (size_t i = 0; i < keys.size() && i < controlkeys.size(); ++i) controlkeys[i] = keys[i];
}

void defaultjoyconfig() {
  joy(joyUpThresh) = 150;
  joy(joyDownThresh) = 650;
  joy(joyLeftThresh) = 150;
  joy(joyRightThresh) = 650;
  // Without a settings file, button 1 uses and button 2 opens the menu.
  joy(joyUseButton) = joyButton1;
  joy(joyMenuButton) = joyButton2;
  joyusestate = joymenustate = 0;
}

void readcontrols() {
  // Entries 10 to 13 must not be cleared here: they still hold the last call's directions for
  // joydirection.
  for (int i = 0; i <= 7; ++i) control(i) = 0;
  for (int d = 0; d < 4; ++d) control(d) = keyslot(d);
  control(ccUse) = keyslot(4) | keyslot(5) | keyslot(6);
  control(ccCancel) = keyslot(7) | keyslot(8);
  control(ccRun) = keyslot(9) | keyslot(10);
  // Calibration can be opened only while genJoy is 0. It runs its own frame loop inside this call,
  // and both joysticks are polled afterwards to learn which one answers.
  if (gen[genJoy] == 0 && keystatus(scCtrl) > 0 && keyslot(11) > 1) {
    calibratejoystick();
    joystate[0] = polljoystickconfig(0);
    joystate[1] = polljoystickconfig(1);
  }
  control(ccExtra) = keyslot(12);

  // Joystick 0 has priority and only one is read here. If it stops answering, the poll sets its
  // joystate to 0 and the next call turns to joystick 1, if that is marked present.
  int n = joystate[0] ? 0 : joystate[1] ? 1 : -1;
  if (n >= 0) joystate[static_cast<size_t>(n)] = polljoystickconfig(n);
  if (n >= 0 && joystate[static_cast<size_t>(n)] && gen[genJoy] != 0) {
    const bool pushed[4] = {joy(joyY) < joy(joyUpThresh), joy(joyY) > joy(joyDownThresh),
                            joy(joyX) < joy(joyLeftThresh), joy(joyX) > joy(joyRightThresh)};
    for (int d = 0; d < 4; ++d)
      if (pushed[d]) control(d) = joydirection(d, control(ccJoyPrevious + d));

    const bool use = buttonheld(joy(joyUseButton));
    // A held button becomes a pulse: one call notices it, the next writes 2, the one after writes
    // 1 and returns to state 0. Holding it repeats this every three calls, so 2 appears on calls
    // 2, 5, 8 and so on.
    switch (joyusestate) {
      case 0: if (use) joyusestate = 2; break;
      case 2: control(ccUse) = 2; joyusestate = 3; break;
      case 3: control(ccUse) = 1; joyusestate = 0; break;
      default: joyusestate = 0;
    }
    const bool menu = buttonheld(joy(joyMenuButton));
    // The menu button does two jobs: run reads 2 from the call after the press, and cancel reads 2
    // and then 1 once the button is released. Even a short tap therefore runs for at least one
    // call before it cancels.
    switch (joymenustate) {
      case 0: if (menu) joymenustate = 1; break;
      case 1:
        control(ccRun) = 2;
        if (!menu) joymenustate = 2;
        break;
      case 2: control(ccCancel) = 2; joymenustate = 3; break;
      case 3: control(ccCancel) = 1; joymenustate = 0; break;
      default: joymenustate = 0;
    }
  }
  // The final values are kept, keys included, so a push that follows a held arrow key continues
  // the repeat pattern instead of starting again at 3.
  for (int d = 0; d < 4; ++d) control(ccJoyPrevious + d) = control(d);
}

int matchinikey(const std::string& line, const std::string& key, std::string& value) {
  const std::string head = key + "=";
  // Only the line is upper-cased, so key must be passed in upper case. On a mismatch value is left
  // as it was.
  if (line.size() < head.size() || uppercase(line.substr(0, head.size())) != head) return 0;
  std::string v = line.substr(head.size(), 32);
  // Blanks, tabs and a CR left by a file written with CR LF line ends.
  const char* blanks = " \t\r\n";
  size_t a = v.find_first_not_of(blanks);
  size_t b = v.find_last_not_of(blanks);
  value = a == std::string::npos ? "" : uppercase(v.substr(a, b - a + 1));
  return -1;
}

std::string joysetpath() { return joinpath(programfolder(), "joyset.ini"); }

bool loadjoysetfile(const std::string& path) {
  if (!openforread(path)) return false;
  // A file that opens but is no regular file has no lines.
  std::string text;
  readwholefile(path, text);
  std::vector<std::string> lines = splittext(text, '\n');
  // A final LF ends the last line rather than starting an empty one.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  static const char* thresholds[4] = {"UPTHRESH", "DOWNTHRESH", "LEFTTHRESH", "RIGHTTHRESH"};
  std::string value;
  // Buttons are 0 and 1 in the file, the entries joyButton1 and joyButton2 in memory.
  auto button = [&] { return clampint(texttoint(value, 0) + joyButton1, joyButton1, joyButton2); };
  // Lines after the first 100 are ignored. A later duplicate replaces an earlier one, and a
  // setting the file lacks keeps its present value.
  for (size_t n = 0; n < 100 && n < lines.size(); ++n) {
    const std::string& line = lines[n];
    for (int i = 0; i < 4; ++i)
      if (matchinikey(line, thresholds[i], value)) joy(joyUpThresh + i) = texttoint(value, 0);
    if (matchinikey(line, "USEBUTTON", value)) joy(joyUseButton) = button();
    if (matchinikey(line, "MENUBUTTON", value)) joy(joyMenuButton) = button();
  }
  return true;
}

void loadjoyset() {
  if (!loadjoysetfile(joysetpath())) return;
  setwait(tickms);
  dowait();
  gen[genJoy] = 1;
}

bool savejoysetfile(const std::string& path) {
  std::string text = "#Joystick/gamepad configuration\n";
  text += "UPTHRESH=" + std::to_string(joy(joyUpThresh)) + "\n";
  text += "DOWNTHRESH=" + std::to_string(joy(joyDownThresh)) + "\n";
  text += "LEFTTHRESH=" + std::to_string(joy(joyLeftThresh)) + "\n";
  text += "RIGHTTHRESH=" + std::to_string(joy(joyRightThresh)) + "\n";
  text += "USEBUTTON=" + std::to_string(joy(joyUseButton) - joyButton1) + "\n";
  text += "MENUBUTTON=" + std::to_string(joy(joyMenuButton) - joyButton1) + "\n";
  if (!writewholefile(path, text)) {
    debug("Could not write " + path);
    return false;
  }
  return true;
}

void savejoyset() { savejoysetfile(joysetpath()); }

void calibratejoystick() {
  static const char* messages[6] = {"Center Joystick and Press Button", "Push UP and Press Button",
                                    "Push DOWN and Press Button",       "Push LEFT and Press Button",
                                    "Push RIGHT and Press Button",      "Press the USE button"};
  static const int arrows[4][2] = {{160, 45}, {160, 155}, {50, 110}, {260, 110}};
  // clickstate is 0 while waiting for a press, 1 while waiting for the release and 2 for the one
  // frame that counts as a click. delay first holds off the centre reading, then times the exit.
  int step = 0, clickstate = 0, delay = 10, blink = 0, cx = 0, cy = 0, x = 0, y = 0;
  std::string message = messages[0];
  // Rounding to nearest, halves to even.
  ModalScreen screen;
  screen.show = ScreenShow::flip;
  screen.step = [&] {
    blink = !blink;
    // Esc leaves without saving or setting genJoy, but thresholds and buttons already taken stay
    // in joyconfig.
    if (keystatus(scEsc) > 1) return true;
    if (!polljoystickconfig(0)) polljoystickconfig(1);
    x = joy(joyX);
    y = joy(joyY);
    const bool b1 = joy(joyButton1) == 0, b2 = joy(joyButton2) == 0;
    // A press also records its button as the use button, so the press at the last prompt decides.
    // With both down, button 1 wins because it is tested second.
    if (clickstate == 0) {
      if (b2) {
        joy(joyUseButton) = joyButton2;
        joy(joyMenuButton) = joyButton1;
        clickstate = 1;
      }
      if (b1) {
        joy(joyUseButton) = joyButton1;
        joy(joyMenuButton) = joyButton2;
        clickstate = 1;
      }
    } else if (clickstate == 1) {
      if (!b1 && !b2) clickstate = 2;
    } else {
      clickstate = 0;
    }
    if (delay > 0) --delay;
    const bool click = clickstate == 2;
    switch (step) {
      case 0:
        if (click && delay == 0) {
          cx = x;
          cy = y;
          step = 1;
        }
        break;
      // The threshold lies about a third of the way back from the full push to the centre. With
      // centre 400, a push up to 100 gives 100 + 300 * 0.33 = 199, and a push down to 700 gives
      // 601.
      case 1: if (click) { joy(joyUpThresh) = roundhalfeven(y + (cy - y) * 0.33); step = 2; } break;
      case 2: if (click) { joy(joyDownThresh) = roundhalfeven(y - (y - cy) * 0.33); step = 3; } break;
      case 3: if (click) { joy(joyLeftThresh) = roundhalfeven(x + (cx - x) * 0.33); step = 4; } break;
      case 4: if (click) { joy(joyRightThresh) = roundhalfeven(x - (x - cx) * 0.33); step = 5; } break;
      case 5:
        if (click) {
          delay = 4;
          step = 6;
        }
        break;
      default:
        if (delay == 0) {
          savejoyset();
          gen[genJoy] = 1;
          return true;
        }
    }
    message = step < 6 ? messages[step] : "";
    return false;
  };
  screen.draw = [&](int) {
    centerbox(160, 100, 100, 80, 1, drawpage);
    centerbox(160, 100, 20, 20, 3, drawpage);
    // The marker shows a tenth of the distance from the centre reading, so it can be drawn only
    // after step 0 has stored cx and cy.
    if (step >= 1) centerbox(roundhalfeven((x - cx) * 0.1 + 160), roundhalfeven((y - cy) * 0.1 + 100), 10, 10, 15, drawpage);
    if (step >= 1 && step <= 4)
      printoutlined("This way!", arrows[step - 1][0] - 36, arrows[step - 1][1] - 5, uicolor(uiInfoText), drawpage);
    printoutlined("Calibrate Joystick", 88, 8, uicolor(uiText), drawpage);
    setprintcolors(uicolor(blink ? uiSelectedItem : uiSelectedItem2), 0);
    printtext(message, 160 - 4 * static_cast<int>(message.size()), 174, drawpage);
    const std::string reading = "X=" + std::to_string(x) + " Y=" + std::to_string(y);
    printtext(reading, 160 - 4 * static_cast<int>(reading.size()), 184, drawpage);
  };
  // The next frame is drawn on a clear page.
  screen.fillcolour = uicolor(uiBackground);
  runscreen(screen);
}
