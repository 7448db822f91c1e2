// The frame loop of every modal screen. A screen says how it reacts to one
// frame's input, how it draws and when it ends; the loop owns the rest of the
// frame: the frame timer, reading the keys, the play clock and the game
// controls where the screen counts them, the pages the screen draws on,
// showing the picture, the fade-in, waiting out the frame and what is
// cleared when the screen ends.
//
// The keys are read through refreshkeys, which is where the program ends on
// a window-close request (closeprogramhook) or an end signal (endprogram with
// 128 + the signal), so every screen honours both at the start of its frame,
// before it takes its input.
//
// A frame runs: setwait, refreshkeys, afterkeys, the play clock, the
// controls, step (true ends the screen here), the view taken again when the
// visible page changed, draw, show, the background put back, aftershow, the
// fade counter, dowait. A step or a draw may run another screen inside its
// own; each keeps its own pages.
#pragma once
#include <functional>
#include <optional>

// How the frame's picture reaches the screen, and the page the screen draws on.
enum class ScreenShow {
  visiblepage,  // the screen draws on the visible page, which is shown
  visibleview,  // the screen draws on a view of the middle 320 x 200 of the visible page, which is shown
  overlay,      // as visibleview, over a background put back onto the view after every show: the
                // screen draws over what was on screen when it opened (or over a blank page)
  drawpage,     // the screen draws on the draw page, which is shown without a swap
  flip,         // the screen draws on the draw page; the draw and visible pages swap, the new
                // visible page is shown and the new draw page gets the background (or the fill)
};

// The game controls cleared as the screen ends, so that its closing key does
// not act again in the caller.
enum class ScreenExit {
  keepcontrols,
  clearusecancel,  // controls 4 and 5
  clearcontrols,   // controls 0 to 7
};

struct ModalScreen {
  int framems = 0;                      // length of a frame; 0 is the tick length (tickms)
  bool playclock = false;               // the play time counts while the screen is open
  // Fills the game controls each frame (the screens that count them pass
  // readcontrols; the loop sits below the controls, whose calibration screen runs in it).
  void (*controls)() = nullptr;
  ScreenShow show = ScreenShow::visiblepage;
  bool blankbackground = false;         // overlay: the background starts blank, not as the screen's picture
  int background = -1;                  // flip: the page copied onto the new draw page (-1 none)
  std::optional<int> fillcolour;        // flip without a background: the colour the new draw page is filled with
  // After each show: 1 fades the screen in, reads the keys again and becomes
  // 0; a count above 1 goes down by one. The screen's own count or the
  // caller's (fadeinpending); unset, nothing fades.
  int* fadecounter = nullptr;
  ScreenExit exit = ScreenExit::keepcontrols;
  bool refreshonexit = false;           // the keys are read again as the screen ends, before the controls are cleared
  std::function<void()> afterkeys;      // right after the keys are read, before the clock and controls
  std::function<bool()> step;           // the frame's input; true ends the screen before it draws
  std::function<void(int page)> draw;   // the frame's picture, onto the page the showing gives
  std::function<void()> aftershow;      // once the page is shown and the background put back
  std::function<bool()> waitframe;      // false skips this frame's wait; unset, every frame waits
};

// A screen while it is open: the view and the background page it draws with,
// taken when it opens and released when it closes. A view is taken again
// (over the kept background) when a screen run inside this one left another
// page on screen. A screen that hands its background to a screen it runs
// (the shop menu to the inn) steps itself with a ScreenRun.
class ScreenRun {
 public:
  explicit ScreenRun(const ModalScreen& screen);
  ~ScreenRun();
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;
  // One frame: true when the step ended the screen; that frame is then
  // neither drawn nor shown, and the keys and controls are left as the
  // screen's exit says.
  bool frame();
  // The page the screen draws on now.
  int page() const;
  // An overlay's background: what was on screen when it opened (or blank);
  // -1 for the other showings.
  int background() const { return background_; }

 private:
  void takeview();
  void followvisiblepage();
  void putbackground();
  void leave();

  const ModalScreen& screen_;
  int view_ = -1;        // visibleview and overlay: the view of the visible page
  int background_ = -1;  // overlay: what the view shows under the screen
};

// Runs the screen's frames until its step ends it.
void runscreen(const ModalScreen& screen);
// One frame of the screen, exactly as runscreen runs it, for a screen
// stepped from outside (tests, benchmarks, the battle harness): true when the
// step ended the screen. A screen with a view takes and releases it in this
// frame; one stepped over many frames with a kept background uses ScreenRun.
bool runscreenframe(const ModalScreen& screen);
