// The mouse commands through the runner on a backend of test functions:
// setting the mouse up, the position and buttons the last read found,
// moving it and confining it, with extreme arguments.
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "builder_commandcalls.h"
#include "graphics/backends/backend.h"
#include "graphics/input.h"
#include "scripts/commandids.h"
#include "scripttest.h"
#include "world/gamestate.h"
#include "world/playstate.h"

namespace {

// What the backend's mouse reports and what it was last told.
struct FakeMouse {
  int x = 0, y = 0, buttons = 0, clicks = 0;
  int reads = 0;
  // The -7 marks are values no test expects, so a command that skips its backend call shows up as
  // a mismatch instead of passing by luck.
  std::array<int, 2> placed{-7, -7};
  std::array<int, 4> rect{-7, -7, -7, -7};
  int visible = -7;
};
FakeMouse fake;

void fakemousebits(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clicks) {
  // Counting the reads lets a test tell a fresh read from a value that was kept.
  ++fake.reads;
  *x = fake.x;
  *y = fake.y;
  *wheel = 0;
  *buttons = fake.buttons;
  *clicks = fake.clicks;
}
void fakesetmouse(int x, int y) { fake.placed = {x, y}; }
void fakevisibility(int visible) { fake.visible = visible; }
void fakemouserect(int left, int right, int top, int bottom) { fake.rect = {left, right, top, bottom}; }

class MouseCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    usescripts({commandcallscript(cmdInitMouse, 0), commandcallscript(cmdMousePixelX, 0),
                commandcallscript(cmdMousePixelY, 0), commandcallscript(cmdMouseButton, 1),
                commandcallscript(cmdPutMouse, 2), commandcallscript(cmdMouseRegion, 4)});
    // The whole function table is kept before any entry is replaced, since it is global and
    // TearDown must hand it back intact to later tests.
    saved_ = gfxfuncs;
    gfxfuncs.io_mousebits = fakemousebits;
    gfxfuncs.io_setmouse = fakesetmouse;
    gfxfuncs.io_setmousevisibility = fakevisibility;
    gfxfuncs.io_mouserect = fakemouserect;
    fake = FakeMouse{};
    gamerecord = GameRecord{};
  }
  void TearDown() override {
    gfxfuncs = saved_;
    resetinputstate();
    ScriptTest::TearDown();
  }
  GfxBackendFuncs saved_{};
};

TEST_F(MouseCommands, InitialisingHidesConfinesAndReadsTheMouse) {
  fake = FakeMouse{};
  fake.x = 120;
  fake.y = 33;
  fake.buttons = 2;
  fake.clicks = 1;
  EXPECT_EQ(gamerecord.mouseused, 0);
  EXPECT_EQ(runcommandcall(cmdInitMouse, {}), 1) << "the mouse is available";
  EXPECT_EQ(fake.visible, 0);
  // The edges are inclusive and ordered left, right, top, bottom, so 319 and 199 are the last
  // pixels of a 320 by 200 screen.
  EXPECT_EQ(fake.rect, (std::array<int, 4>{0, 319, 0, 199}));
  EXPECT_EQ(mousestate, (std::vector<int>{120, 33, 2, 1}));
  EXPECT_EQ(gamerecord.mouseused, -1);
  // The readers give what the last read found, without reading again.
  fake.x = 5;
  const int reads = fake.reads;
  EXPECT_EQ(runcommandcall(cmdMousePixelX, {}), 120);
  EXPECT_EQ(runcommandcall(cmdMousePixelY, {}), 33);
  EXPECT_EQ(fake.reads, reads);
}

TEST_F(MouseCommands, ButtonsAgainstTheHeldBits) {
  // Button n tests bit n, but just for 0 and 1: held 7 has bit 2 set and button 2 still gives 0.
  // Held -1 has all bits set, so the 0 for INT_MIN and INT_MAX must come from a range check.
  const struct {
    int held, button, want;
  } cases[] = {
      {1, 0, 1}, {1, 1, 0}, {2, 0, 0}, {2, 1, 1}, {3, 0, 1}, {3, 1, 1}, {0, 0, 0},
      {3, -1, 0}, {3, 2, 0}, {7, 2, 0}, {-1, INT_MIN, 0}, {-1, INT_MAX, 0},
  };
  for (const auto& c : cases) {
    mousestate[2] = c.held;
    EXPECT_EQ(runcommandcall(cmdMouseButton, {c.button}), c.want) << c.held << " " << c.button;
  }
}

TEST_F(MouseCommands, PuttingTheMouseClampsToTheScreenAndReadsItAgain) {
  const struct {
    int x, y, wantx, wanty;
  } cases[] = {{10, 20, 10, 20}, {320, 200, 319, 199}, {-1, -1, 0, 0}, {INT_MAX, INT_MIN, 319, 0},
               {INT_MIN, INT_MAX, 0, 199}};
  for (const auto& c : cases) {
    // Placing the fake mouse doesn't move it, so the clamped position is set up front. Finding it
    // in mousestate afterwards shows that the command read the mouse again.
    fake.x = c.wantx;
    fake.y = c.wanty;
    EXPECT_EQ(runcommandcall(cmdPutMouse, {c.x, c.y}), 0);
    EXPECT_EQ(fake.placed, (std::array<int, 2>{c.wantx, c.wanty})) << c.x << " " << c.y;
    EXPECT_EQ(mousestate[0], c.wantx);
    EXPECT_EQ(mousestate[1], c.wanty);
  }
}

TEST_F(MouseCommands, ARegionConfinesTheMouseOrALeftOfMinusOneFreesIt) {
  // Just a left of exactly -1 frees the mouse, whatever the other three are; -2 is clamped to 0
  // like any other edge. Each edge is clamped alone and never swapped, so a top of INT_MAX and a
  // bottom of INT_MIN give 199 and 0.
  const struct {
    std::array<int, 4> args, rect;
  } cases[] = {
      {{10, 20, 30, 40}, {10, 20, 30, 40}},
      {{-1, 5, 5, 5}, {-1, -1, -1, -1}},
      {{-1, INT_MAX, INT_MIN, 0}, {-1, -1, -1, -1}},
      {{-2, 400, -9, 250}, {0, 319, 0, 199}},
      {{INT_MIN, INT_MAX, INT_MAX, INT_MIN}, {0, 319, 199, 0}},
  };
  for (const auto& c : cases) {
    fake.buttons = 1;
    // With the state zeroed, the 1 expected in the button slot can come only from a new read.
    mousestate.assign(4, 0);
    EXPECT_EQ(runcommandcall(cmdMouseRegion, {c.args[0], c.args[1], c.args[2], c.args[3]}), 0);
    EXPECT_EQ(fake.rect, c.rect) << c.args[0];
    EXPECT_EQ(mousestate[2], 1) << "the mouse is read again";
  }
}

}  // namespace
