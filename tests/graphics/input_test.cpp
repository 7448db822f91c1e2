#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "graphics/backends/backend.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "platform/thread.h"
#include "gfxtest.h"
#include "testsupport.h"

namespace {

int closecalls = 0;
void countclose() { closecalls++; }

struct Keys : ::testing::Test {
  void SetUp() override {
    installfakebackend();
    installfakeclock();
    closecalls = 0;
    savedclose = closeprogramhook;
    closeprogramhook = countclose;
    savedname = gfxbackendname;
  }
  void TearDown() override {
    closeprogramhook = savedclose;
    gfxbackendname = savedname;
    removefakeclock();
    removefakebackend();
    fpsvisible = false;
    windowresizable = pagesfollowwindow = false;
    windowwidth = 320;
    windowheight = 200;
  }
  void (*savedclose)() = nullptr;
  std::string savedname;
};

}  // namespace

TEST_F(Keys, SequencesOfPressHoldRepeatRelease) {
  // What the backend reports for each refresh (7 press, 1 held, 6 pressed and
  // released in between, 0 up) and what keystatus reads.
  struct Case {
    const char* name;
    int code, wait, rate;
    std::vector<int> reported, want;
  } cases[] = {
      {"default repeat", scA, 0, 0, {7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, {7, 1, 1, 1, 1, 1, 1, 3, 3, 3, 0}},
      {"tap between frames", scA, 0, 0, {6, 0, 6}, {6, 0, 6}},
      {"num lock never repeats", scNumLock, 0, 0, {7, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {7, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"caps lock never repeats", scCapsLock, 0, 0, {7, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {7, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"wait 4 rate 3", scA, 4, 3, {7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {7, 1, 1, 1, 3, 1, 1, 3, 1, 1, 3, 1}},
      {"press again while held", scA, 0, 0, {7, 1, 1, 7, 1}, {7, 1, 1, 7, 1}},
  };
  for (const auto& c : cases) {
    resetinputstate();
    std::vector<int> got;
    for (int v : c.reported) {
      fake.keys[c.code] = v;
      refreshkeys();
      got.push_back(keystatus(c.code, c.wait, c.rate));
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST_F(Keys, RepeatDefaultsComeFromSetkeyrepeat) {
  struct Restore {
    ~Restore() { setkeyrepeat(); }
  } restore;
  struct Case {
    int wait, rate;
    std::vector<int> want;  // a key held from the first refresh on
  } cases[] = {
      {4, 2, {7, 1, 1, 1, 3, 1, 3}},
      {3, 0, {7, 1, 3, 3, 3, 3, 3}},  // no rate: every refresh, never a division by 0
      {3, -5, {7, 1, 3, 3, 3, 3, 3}},
      {0, 0, {7, 3, 3, 3, 3, 3, 3}},
  };
  for (const auto& c : cases) {
    resetinputstate();
    setkeyrepeat(c.wait, c.rate);
    std::vector<int> got;
    fake.keys[scA] = 7;
    for (size_t i = 0; i < c.want.size(); ++i) {
      refreshkeys();
      got.push_back(keystatus(scA));
      fake.keys[scA] = 1;
    }
    EXPECT_EQ(got, c.want) << c.wait << "/" << c.rate;
  }
  // A wait far below any count cannot overflow it.
  EXPECT_EQ(keystatus(scA, INT_MIN, 3) & 1, 1);
}

TEST_F(Keys, TapKeepsHeldTicksAtZeroAndResetKeyRestartsTheWait) {
  fake.keys[scA] = 6;
  refreshkeys();
  EXPECT_EQ(keyheldticks[scA], 0);
  fake.keys[scA] = 7;
  for (int i = 0; i < 9; ++i) refreshkeys();
  EXPECT_EQ(keystatus(scA), 3);
  resetkey(scA);
  EXPECT_EQ(keystatus(scA), 0);
  refreshkeys();
  EXPECT_EQ(keystatus(scA), 1) << "held, but not reported again";
  EXPECT_EQ(keystatus(-2), 0);
  EXPECT_EQ(keystatus(kScanCodeCount), 0);
  resetkey(500);  // out of range: ignored
}

TEST_F(Keys, ArrowKeysRepeatInStep) {
  // Up held 8 refreshes; asked first with rate 2 it does not repeat this time,
  // and a new Left press then reads without the repeat bit.
  fake.keys[scUp] = 7;
  for (int i = 0; i < 7; ++i) refreshkeys();
  fake.keys[scLeft] = 7;
  refreshkeys();
  EXPECT_EQ(keystatus(scUp, 8, 2), 1);
  EXPECT_EQ(keystatus(scLeft), 5);
  // With the defaults Up repeats, and every held arrow gets the repeat bit.
  resetinputstate();
  fake.keys[scUp] = 7;
  for (int i = 0; i < 7; ++i) refreshkeys();
  fake.keys[scLeft] = 7;
  refreshkeys();
  EXPECT_EQ(keystatus(scUp), 3);
  EXPECT_EQ(keystatus(scLeft), 7);
}

TEST_F(Keys, CloseRequests) {
  requestclose();
  refreshkeys();
  EXPECT_EQ(keystatus(kCloseRequestKey), 1);
  EXPECT_EQ(closecalls, 1);
  resetkey(kCloseRequestKey);
  refreshkeys();
  EXPECT_EQ(closecalls, 1);
  // Page Up and Page Down held, then Esc.
  fake.keys[scPageUp] = fake.keys[scPageDown] = 7;
  refreshkeys();
  EXPECT_EQ(closecalls, 1);
  fake.keys[scEsc] = 7;
  refreshkeys();
  EXPECT_EQ(closecalls, 2);
}

TEST_F(Keys, HotKeysForFpsAndWindowSize) {
  fake.keys[scCtrl] = 7;
  fake.keys[scBackquote] = 7;
  refreshkeys();
  EXPECT_TRUE(fpsvisible);
  refreshkeys();  // grave still held, not new: no change
  EXPECT_TRUE(fpsvisible);
  fake.keys[scCtrl] = fake.keys[scBackquote] = 0;
  refreshkeys();

  fake.keys[scLeftShift] = 7;
  fake.keys[sc1] = 7;
  fake.keys[scR] = 7;
  refreshkeys();
  EXPECT_TRUE(windowresizable);
  EXPECT_TRUE(pagesfollowwindow);
  fake.keys[scRightBracket] = 7;
  refreshkeys();
  EXPECT_EQ(windowwidth, 330);
  EXPECT_EQ(windowheight, 210);
  fake.keys[scRightBracket] = 0;
  // Shrinking many times never takes the window below one pixel.
  for (int i = 0; i < 40; ++i) {
    fake.keys[scLeftBracket] = 7;
    refreshkeys();
  }
  EXPECT_GE(windowwidth, 1);
  EXPECT_GE(windowheight, 1);
}

TEST_F(Keys, PolledKeysAndClicksFromThePollingPass) {
  installfakebackend(true);
  // Pressed and released between two refreshes: reported once as a press.
  fake.down[scA] = 1;
  keypollpass();
  fake.down[scA] = 0;
  keypollpass();
  refreshkeys();
  EXPECT_EQ(keystatus(scA), 6);
  refreshkeys();
  EXPECT_EQ(keystatus(scA), 0);
  // Held across refreshes.
  fake.down[scS] = 1;
  keypollpass();
  refreshkeys();
  EXPECT_EQ(keystatus(scS), 7);
  keypollpass();
  refreshkeys();
  EXPECT_EQ(keystatus(scS), 1);
  // A click between two polls of the mouse is latched.
  fake.mousebuttons = 1;
  keypollpass();
  fake.mousebuttons = 0;
  keypollpass();
  fake.mousex = 12;
  fake.mousey = 34;
  std::array<int, 4> mouse{};
  pollmouse(mouse);
  EXPECT_EQ(mouse, (std::array<int, 4>{12, 34, 1, 1}));
  pollmouse(mouse);
  EXPECT_EQ(mouse, (std::array<int, 4>{12, 34, 0, 0}));
  fake.mousebuttons = 2;  // held right button: a click on the first read only
  pollmouse(mouse);
  EXPECT_EQ(mouse[3], 2);
  pollmouse(mouse);
  EXPECT_EQ(mouse[2], 2);
  EXPECT_EQ(mouse[3], 0);
}

TEST_F(Keys, PollingThreadStartsAndIsJoined) {
  removefakeclock();  // the thread sleeps for real
  installfakebackend(true);
  backendmutex = std::make_unique<Mutex>();
  fake.down[scA] = 1;
  startkeypolling();
  EXPECT_TRUE(keypollingrunning());
  // Wait until a pass has seen the key (read under the lock, as main does);
  // a thread that never polls fails the test instead of hanging it.
  const bool seen = waitfor([] {
    BackendLock lock;
    return polledkeys[scA] != 0;
  });
  stopkeypolling();
  EXPECT_FALSE(keypollingrunning());
  backendmutex.reset();
  installfakeclock();
  ASSERT_TRUE(seen) << "the polling thread made no pass";
  refreshkeys();
  EXPECT_EQ(keystatus(scA), 7);
}

TEST_F(Keys, MouseConfinementFollowsScrollLockAndClicks) {
  gfxbackendname = "sdl";
  windowtitle = "Game";
  confinemouse(0, 319, 0, 199);
  EXPECT_EQ(fake.title, "Game (ScrlLock to free mouse)");
  EXPECT_EQ(mouseconfined, -1);
  fake.keys[scScrollLock] = 7;
  refreshkeys();
  EXPECT_EQ(fake.title, "Game");
  EXPECT_EQ(mouseconfined, -1);
  EXPECT_EQ(mousefreed, -1);
  EXPECT_EQ(fake.mouserects.back(), (std::array<int, 4>{-1, -1, -1, -1}));
  fake.keys[scScrollLock] = 0;
  installfakebackend(true);  // clicks come through the polled mouse
  fake.title.clear();
  fake.mousebuttons = 1;
  std::array<int, 4> mouse{};
  pollmouse(mouse);
  EXPECT_EQ(fake.title, "Game (ScrlLock to free mouse)");
  EXPECT_EQ(fake.mouserects.back(), (std::array<int, 4>{0, 319, 0, 199}));
  EXPECT_EQ(mousefreed, 0);
  confinemouse(-1, -1, -1, -1);
  EXPECT_EQ(mouseconfined, 0);
  // Other backends keep no confinement state but still get the rectangle.
  gfxbackendname = "directx";
  fake.title.clear();
  confinemouse(1, 2, 3, 4);
  EXPECT_EQ(mouseconfined, 0);
  EXPECT_EQ(fake.title, "");
  EXPECT_EQ(fake.mouserects.back(), (std::array<int, 4>{1, 2, 3, 4}));
}

TEST_F(Keys, Joystick) {
  std::array<int, 4> joy{9, 9, 9, 9};
  EXPECT_EQ(polljoystick(joy, 0), 0);
  EXPECT_EQ(joy, (std::array<int, 4>{9, 9, 9, 9}));
  fake.joyok = 1;
  fake.joybuttons = 1;
  fake.joyx = -32768;
  fake.joyy = 100;
  EXPECT_EQ(polljoystick(joy, 0), -1);
  EXPECT_EQ(joy, (std::array<int, 4>{-32768, 100, 0, -1}));
  // A held joystick button counts only from the fourth pass.
  fake.joybuttons = 2;
  EXPECT_EQ(waitkeyorbutton(), kJoyButtonKeyBase + 2);
  EXPECT_EQ(fake.pollcalls, 4);
  // A key returns at once.
  installfakebackend();
  fake.scheduled = {{3, scSpace, 7}};  // pressed during the second pass
  EXPECT_EQ(waitkeyorbutton(), scSpace);
  EXPECT_EQ(fake.pollcalls, 2);
}

TEST_F(Keys, WaitKeypressSkipsModifiersUnlessAsked) {
  // Shift is pressed on the second pass, A on the fourth.
  fake.scheduled = {{3, scLeftShift, 7}, {5, scA, 7}};
  EXPECT_EQ(waitkeypress(true), scLeftShift);
  installfakebackend();
  fake.scheduled = {{3, scLeftShift, 7}, {5, scA, 7}};
  EXPECT_EQ(waitkeypress(false), scA);
  // A key already pending when the wait starts is flushed, not returned.
  installfakebackend();
  fake.keys[scA] = 6;
  fake.scheduled = {{3, scS, 7}};
  EXPECT_EQ(waitkeypress(false), scS);
}
