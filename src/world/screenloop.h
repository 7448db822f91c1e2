// The frame loop of every modal screen. A screen says how it reacts to one
// frame's input, how it draws and when it ends; the loop owns the rest of the
// frame: the frame timer, reading the keys, the play clock and the game
// controls where the screen counts them, showing the page and waiting out the
// frame.
//
// The keys are read through refreshkeys, which is where the program ends on
// a window-close request (closeprogramhook) or an end signal (endprogram with
// 128 + the signal), so every screen honours both at the start of its frame,
// before it takes its input.
#pragma once
#include <functional>

// How the frame's picture reaches the screen.
enum class ScreenShow {
  visiblepage,  // the screen drew on the visible page, which is shown
  drawpage,     // the screen drew on the draw page, which is shown without a swap
  flip,         // the draw and visible pages swap, then the new visible page is shown
};

struct ModalScreen {
  int framems = 0;                      // length of a frame; 0 is the tick length (tickms)
  bool playclock = false;               // the play time counts while the screen is open
  // Fills the game controls each frame (the screens that count them pass
  // readcontrols; the loop sits below the controls, whose calibration screen runs in it).
  void (*controls)() = nullptr;
  ScreenShow show = ScreenShow::visiblepage;
  std::function<void()> afterkeys;      // right after the keys are read, before the clock and controls
  std::function<bool()> step;           // the frame's input; true ends the screen before it draws
  std::function<void()> draw;           // the frame's picture
  std::function<void()> aftershow;      // once the page is shown (restoring a background, clearing a page)
  std::function<bool()> waitframe;      // false skips this frame's wait; unset, every frame waits
};

// Runs the screen's frames until its step ends it.
void runscreen(const ModalScreen& screen);
// One frame of the screen, exactly as runscreen runs it: true when the step
// ended the screen (the frame is then neither drawn nor shown). Tests and
// benchmarks step a screen with it.
bool runscreenframe(const ModalScreen& screen);
