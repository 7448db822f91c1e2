/*
 * Runs two modal screens, each set up as a ModalScreen that ends when its step lambda returns
 * true. The title screen puts its picture into the backdrop page first and then only waits for
 * input, while the quit prompt moves the leader in its step and draws from the same local offset.
 * Their lambdas capture locals by reference, so runscreen has to finish before either function
 * returns.
 */
#include "menus/titlescreen.h"

#include <algorithm>
#include <cstdlib>

#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/boxes.h"
#include "graphics/input.h"
#include "graphics/pagefiles.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "graphics/text.h"
#include "menus/screenparts.h"
#include "menus/screentexts.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/mapparts.h"
#include "world/playstate.h"
#include "world/screenloop.h"

namespace {

constexpr int kTitleFades = 2;          // the picture is first shown on the second frame, then fades in
constexpr int kFirstTitleKey = 2, kLastTitleKey = 88;
constexpr int kJoysticks = 2;
constexpr int kJoyReleased = -1;        // a joystick button entry while up

constexpr int kQuitStep = 5;            // pixels the leader walks per frame
constexpr int kQuitChoiceAt = 20;       // beyond it, use answers for that side
constexpr int kQuitWalkedOff = 50;      // beyond it, the answer is given without use
constexpr int kFaceRight = 1, kFaceDown = 2, kFaceLeft = 3;
constexpr int kWalkFrames = 4;
constexpr int kQuitBoxX = 160, kQuitBoxY = 95, kQuitBoxW = 200, kQuitBoxH = 42, kQuitBoxStyle = 15;
constexpr int kLeaderX = 150, kLeaderY = 90;
constexpr int kQuestionY = 80, kAnswerY = 96, kYesX = 70, kNoRightX = 256;
constexpr int kCharWidth = 8;

// Loads the title picture into the backdrop page; a screen number outside
// the game's backdrops clears it instead, so no old picture shows.
void loadtitlepicture() {
  const int screen = gen[genTitleScreen];
  if (screen < 0 || screen >= gen[genNumBackdrops]) {
    debug("showtitle: title screen " + std::to_string(screen) + " is not one of the game's " +
          std::to_string(gen[genNumBackdrops]) + " backdrops");
    fillpage(backdroppage, 0);
    return;
  }
  loadpageinto(gameprefix + ".mxs", screen, pageframe(backdroppage));
}

bool titlekeypressed() {
  for (int code = kFirstTitleKey; code <= kLastTitleKey; ++code) {
    // The lock keys are passed over, so switching one does not end the title.
    if (code == scCapsLock || code == scNumLock) continue;
    if (keystatus(code) > 1) return true;
  }
  return false;
}

// After the poll, an entry of 0 in joyconfig means a button is down. joystate[n] keeps the poll's
// nonzero result only when one is, and is 0 otherwise.
bool joybuttonheld(int n) {
  joystate[static_cast<size_t>(n)] = polljoystickconfig(n);
  if (joystate[static_cast<size_t>(n)] == 0) return false;
  auto button = [](int entry) -> int& { return joyconfig[static_cast<size_t>(entry)]; };
  if (button(joyButton1) != 0 && button(joyButton2) != 0) {
    joystate[static_cast<size_t>(n)] = 0;
    return false;
  }
  // Set on both sides of loadjoyset, so the buttons read as up afterwards whatever it leaves in
  // the entries.
  button(joyButton1) = button(joyButton2) = kJoyReleased;
  loadjoyset();
  button(joyButton1) = button(joyButton2) = kJoyReleased;
  return true;
}

// The party slot of the leader: the first of 0..3 that holds a hero, -1 none.
int leaderslot() {
  for (int s = 0; s < activeslots; ++s)
    if (party[static_cast<size_t>(s)].hero > 0) return s;
  return -1;
}

}  // namespace

int showtitle() {
  loadtitlepicture();
  int fades = kTitleFades;
  // The setting is one above the song number, so 0 means no song and 5 plays song 4.
  if (gen[genTitleMusic] > 0) switchsong(gen[genTitleMusic] - 1);
  refreshkeys();
  int result = -1;
  ModalScreen screen;
  screen.controls = readcontrols;
  screen.show = ScreenShow::flip;
  screen.background = backdroppage;
  screen.fadecounter = &fades;
  screen.step = [&] {
    // Cancel comes first: a cancel key within titlekeypressed's range would otherwise end the
    // screen with -1.
    if (newlypressed(ccCancel)) {
      result = 0;
      return true;
    }
    if (newlypressed(ccUse) || titlekeypressed()) return true;
    for (int n = 0; n < kJoysticks; ++n)
      if (joybuttonheld(n)) return true;
    return false;
  };
  runscreen(screen);
  return result;
}

void quitprompt() {
  const std::string question = screentext(kTextQuitPlaying);
  const std::string yes = screentext(kTextQuitYes), no = screentext(kTextQuitNo);
  const int leader = leaderslot();
  // References, so the prompt changes trail[0] and walkers[0] themselves.
  int& facing = trail[0].dir;
  int& walkframe = walkers[0].walkframe;
  facing = kFaceDown;
  int offset = 0, blink = 0;
  refreshkeys();
  ModalScreen screen = gamescreen(ScreenShow::visibleview, ScreenExit::clearcontrols);
  screen.refreshonexit = true;
  screen.step = [&] {
    blink ^= 1;
    walkframe = (walkframe + 1) % kWalkFrames;
    if (newlypressed(ccCancel)) {
      quitrequest = 0;
      return true;
    }
    // The offset is tested before this frame's step is added. Holding left gives -25 after five
    // frames, so use answers yes from the sixth; at -55 after eleven, the twelfth answers by
    // itself.
    const int reach = std::abs(offset);
    if ((reach > kQuitChoiceAt && newlypressed(ccUse)) || reach > kQuitWalkedOff) {
      if (offset < 0) {
        quitrequest = 1;
        screenfadeout(0, 0, 0);
      }
      return true;
    }
    if (controls[ccLeft] > 0) {
      offset -= kQuitStep;
      facing = kFaceLeft;
    }
    // With both directions held the steps cancel out and the leader faces right.
    if (controls[ccRight] > 0) {
      offset += kQuitStep;
      facing = kFaceRight;
    }
    return false;
  };
  screen.draw = [&](int page) {
    centerbox(kQuitBoxX, kQuitBoxY, kQuitBoxW, kQuitBoxH, kQuitBoxStyle, page);
    // walkframe 0..3 halves to 0, 0, 1, 1, so each picture lasts two frames; facing left gives 6
    // and 7.
    drawpartywalkabout(leader, facing * 2 + walkframe / 2, kLeaderX + offset, kLeaderY, page);
    printoutlined(question, centertextx(question, kQuitBoxX), kQuestionY, uicolor(uiText), page);
    // Same bounds as in the step, so the blinking answer is the one use would give.
    const int yescolour = offset < -kQuitChoiceAt ? blinkcolour(uiSelectedItem, blink) : uicolor(uiMenuItem);
    const int nocolour = offset > kQuitChoiceAt ? blinkcolour(uiSelectedItem, blink) : uicolor(uiMenuItem);
    printoutlined(yes, kYesX, kAnswerY, yescolour, page);
    // Ends at x 256 whatever its length: two characters start at 240.
    printoutlined(no, kNoRightX - kCharWidth * static_cast<int>(no.size()), kAnswerY, nocolour, page);
  };
  runscreen(screen);
}
