// The master palette commands through assembled scripts on the demo game
// with two master palettes and two UI colour sets: entries read and written
// on both scales, tints, grey, colour values, reloading, and what the screen
// is handed: the fades step by step on the injected clock, and updatepalette
// on the next frame.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/commandline.h"
#include "builder_demo.h"
#include "builder_general.h"
#include "builder_records.h"
#include "commandcalls.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/backends/backend.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "graphics/text.h"
#include "platform/clock.h"
#include "scripts/commandids.h"
#include "scripts/scriptservices.h"
#include "scripttest.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

// Runs each palette command through a small script on a started demo map and checks masterpalette,
// uicolorset or the command's result. SetUp extends the demo with a second palette and colour set,
// starts the map, waits out its fade-in and only then puts recordpalette in the backend's place,
// so screen holds what the test itself caused. Tests set masterpalette directly or through call(),
// and the screen sees a change only through a fade or through updatepalette and the next
// worldtick(). Each entry here pairs a command with its argument count, and the same list serves
// both building the scripts and calling them.
const std::vector<CommandForm> kForms = {
    {cmdFadeScreenOut, 3}, {cmdFadeScreenIn, 0}, {cmdResetPalette, 0}, {cmdTweakPalette, 5},
    {cmdReadColor, 2},     {cmdWriteColor, 3},   {cmdUpdatePalette, 0}, {cmdGreyscalePalette, 2},
    {cmdGetColor, 1},      {cmdSetColor, 2},     {cmdRgb, 3},           {cmdExtractColor, 2},
    {cmdLoadPalette, 1},
};

constexpr int kLastUiSet = 3;       // general word 79: sets 0..3 may be asked for
// One value for the whole set lets a single entry, uiText, tell which set is loaded. It must
// differ from the default set's uiText, which the reset test relies on.
constexpr int kUiSetOneColour = 77; // every colour of UI colour set 1
// Palette 1 of "palettes.bin": entry i is red i, green 255 - i, blue 7.
PaletteColor paletteonecolour(int i) {
  // PaletteColor is laid out blue, green, red, fourth byte, so red comes third here. Entry 200 is
  // red 200, green 55, blue 7.
  return PaletteColor{7, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 0};
}

// What the screen was handed: each palette and the sleeps between them.
struct Screen {
  std::vector<Palette> palettes;
  std::vector<int> sleeps;
} screen;
// Stands in for the backend's gfx_setpal. It copies a full Palette from the pointer, so later
// changes to the caller's buffer can't alter what was recorded.
void recordpalette(const void* pal) {
  Palette p;
  std::memcpy(p.data(), pal, sizeof p);
  screen.palettes.push_back(p);
}
int64_t clocknow = 0;
// Each reading moves the time on by one second, counted in microseconds. The count is not reset
// between tests, so time never runs backwards within a run.
int64_t fakeclock() { return clocknow += 1000000; }
void recordsleep(int ms) { screen.sleeps.push_back(ms); }

// Leaves out the fourth byte, which is not a colour and which setcolor changes to 255. Checks that
// must cover that byte use memcmp or read it directly.
bool samecolour(const PaletteColor& a, const PaletteColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class PaletteCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    GameBuilder game = demogame();
    // Palette 0 as the demo has it, then palette 1.
    Bytes pals = game.lump("palettes.bin");
    for (int i = 0; i < 256; ++i) {
      const PaletteColor c = paletteonecolour(i);
      // The file holds three bytes an entry in the order red, green, blue, the reverse of the
      // struct's order, so the channels are written by name.
      pals.insert(pals.end(), {c.r, c.g, c.b});
    }
    game.setlump("palettes.bin", pals);
    std::vector<int> ui(kUiColorCount, 0);
    defaultuicolors(ui);
    setuicolorset(game, 0, ui);
    // Set 1 goes with palette 1: loading that palette is expected to bring these colours into
    // uicolorset as well.
    setuicolorset(game, 1, std::vector<int>(kUiColorCount, kUiSetOneColour));
    setgeneralword(game, genMaxMasterPal, kLastUiSet);
    setgeneralword(game, genNewGameScript, 0);
    addscripts(game, commandcallscripts(kForms));
    startdemomap("cmdpalette_" + testname(), fakeclock, &game);
    // Set only once the map has started, so that TearDown stops the map only if there is one to
    // stop.
    started_ = true;
    // Past the fade-in that follows the start.
    for (int tick = 0; tick < 10 && (tick == 0 || fadeinpending != 0); ++tick) worldtick();
    ASSERT_EQ(fadeinpending, 0);
    setclocksource(fakeclock, recordsleep);
    oldsetpal_ = gfxfuncs.gfx_setpal;
    // Hooked in after the start and its fade-in, so their palettes are not recorded as the work of
    // a command.
    gfxfuncs.gfx_setpal = recordpalette;
    screen = Screen{};
    errorsuppresslevel = 99;
  }
  void TearDown() override {
    gfxfuncs.gfx_setpal = oldsetpal_;
    if (started_) stopdemomap();
    ScriptTest::TearDown();
  }
  static int call(int id, const std::vector<int>& args = {}) { return callcommand(kForms, id, args); }
  static void fill(PaletteColor c) { masterpalette.fill(c); }

 private:
  bool started_ = false;
  void (*oldsetpal_)(const void*) = nullptr;
};

TEST_F(PaletteCommands, ComponentsOnTheScriptScale) {
  fill(PaletteColor{0, 0, 0, 0});
  // A written v above 0 becomes the byte 4v + 3, and reading divides by 4 and rounds. So 20 is
  // stored as 83, and 83 / 4 = 20.75 reads as 21.
  const struct {
    const char* what;
    int component, write, reads;
  } cases[] = {
      {"63 becomes 255, which reads as 64", 0, 63, 64},
      {"0 stays 0", 0, 0, 0},
      {"v reads back as v + 1", 1, 20, 21},
      {"above 63 is 63", 2, 100, 64},
      {"below 0 is 0", 2, -4, 0},
      {"the least value", 1, INT_MIN, 0},
      {"the largest value", 1, INT_MAX, 64},
  };
  for (const auto& c : cases) {
    // All rows share entry 9, and their order matters: green still holds the byte from 20 when
    // INT_MIN is written, and blue that from 100 when -4 is, so reading 0 proves the write took
    // place.
    call(cmdWriteColor, {9, c.component, c.write});
    EXPECT_EQ(call(cmdReadColor, {9, c.component}), c.reads) << c.what;
  }
  // Red bytes 6 and 10 both read as 2: 1.5 and 2.5 round to even.
  masterpalette[4].r = 6;
  EXPECT_EQ(call(cmdReadColor, {4, 0}), 2);
  masterpalette[4].r = 10;
  EXPECT_EQ(call(cmdReadColor, {4, 0}), 2);
  masterpalette[4].r = 14;
  EXPECT_EQ(call(cmdReadColor, {4, 0}), 4) << "3.5 rounds up to the even 4";
  // Other components and entries: reads 0, writes nothing.
  const Palette before = masterpalette;
  // A write of 30 would store 123, a value no channel of entry 4 holds, so one that landed on a
  // wrong channel there would show in the memcmp below.
  for (int bad : {3, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(call(cmdReadColor, {4, bad}), 0) << bad;
    call(cmdWriteColor, {4, bad, 30});
  }
  for (int bad : {256, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(call(cmdReadColor, {bad, 0}), 0) << bad;
    call(cmdWriteColor, {bad, 0, 30});
  }
  EXPECT_EQ(std::memcmp(masterpalette.data(), before.data(), sizeof before), 0);
}

TEST_F(PaletteCommands, TweakAddsFourTimesTheArgumentsWithinTheRange) {
  const struct {
    const char* what;
    std::array<int, 5> args;
    int first, last;  // the entries changed
    PaletteColor want;
  } cases[] = {
      {"entries 2 to 4", {1, -2, 3, 2, 4}, 2, 4, {112, 92, 104, 0}},
      {"last below first changes nothing", {1, 0, 0, 10, 5}, 1, 0, {}},
      {"extremes clamp the channels and the entries", {INT_MAX, INT_MIN, -1, INT_MIN, INT_MAX}, 0, 255, {96, 0, 255, 0}},
      {"entries beyond the palette are held to it", {0, 0, 1, 250, 300}, 250, 255, {104, 100, 100, 0}},
  };
  for (const auto& c : cases) {
    fill(PaletteColor{100, 100, 100, 0});
    // The arguments are red, green, blue, first entry, last entry. In the first row 1, -2, 3 add
    // 4, -8 and 12 to 100, giving red 104, green 92, blue 112.
    call(cmdTweakPalette, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]});
    for (int i = 0; i < 256; ++i) {
      const bool changed = i >= c.first && i <= c.last;
      EXPECT_TRUE(samecolour(masterpalette[static_cast<size_t>(i)], changed ? c.want : PaletteColor{100, 100, 100, 0}))
          << c.what << ", entry " << i;
    }
  }
}

TEST_F(PaletteCommands, GreyIsTheRoundedMeanOfTheThree) {
  fill(PaletteColor{1, 2, 3, 0});
  masterpalette[10] = PaletteColor{31, 20, 10, 0};   // 61 / 3 = 20.3
  masterpalette[11] = PaletteColor{32, 20, 10, 0};   // 62 / 3 = 20.7
  masterpalette[12] = PaletteColor{255, 255, 255, 9};
  call(cmdGreyscalePalette, {10, 12});
  EXPECT_TRUE(samecolour(masterpalette[10], PaletteColor{20, 20, 20, 0}));
  EXPECT_TRUE(samecolour(masterpalette[11], PaletteColor{21, 21, 21, 0}));
  EXPECT_TRUE(samecolour(masterpalette[12], PaletteColor{255, 255, 255, 0}));
  EXPECT_EQ(masterpalette[12].a, 9) << "the fourth byte is not a colour";
  EXPECT_TRUE(samecolour(masterpalette[9], PaletteColor{1, 2, 3, 0}));
  EXPECT_TRUE(samecolour(masterpalette[13], PaletteColor{1, 2, 3, 0}));
  // The extremes are held to entries 0 and 255. Entries 0 to 8 still had 1, 2, 3, whose mean is 2.
  call(cmdGreyscalePalette, {INT_MIN, INT_MAX});
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(samecolour(masterpalette[static_cast<size_t>(i)], PaletteColor{2, 2, 2, 0})) << i;
  // The grey of 9, 0, 0 would be 3, so the entry would show it if the reversed range were swapped
  // or wrapped.
  masterpalette[0] = PaletteColor{9, 0, 0, 0};
  call(cmdGreyscalePalette, {INT_MAX, INT_MIN});
  EXPECT_TRUE(samecolour(masterpalette[0], PaletteColor{9, 0, 0, 0})) << "last below first: none";
}

TEST_F(PaletteCommands, ColourValuesCarryTheFourthByte) {
  masterpalette[5] = PaletteColor{0x01, 0x02, 0x03, 0x07};  // blue, green, red, fourth
  // From the top byte down the value is fourth, red, green, blue: 07, 03, 02, 01.
  EXPECT_EQ(call(cmdGetColor, {5}), 0x07030201);
  call(cmdSetColor, {5, 0x00112233});
  EXPECT_EQ(masterpalette[5].r, 0x11);
  EXPECT_EQ(masterpalette[5].g, 0x22);
  EXPECT_EQ(masterpalette[5].b, 0x33);
  EXPECT_EQ(call(cmdGetColor, {5}), static_cast<int32_t>(0xFF112233u)) << "setcolor makes the fourth byte 255";
  // INT_MIN is 0x80000000: its colour bytes are all 0 and its top byte is dropped for 255, which
  // leaves opaque black.
  call(cmdSetColor, {6, INT_MIN});
  EXPECT_EQ(call(cmdGetColor, {6}), static_cast<int32_t>(0xFF000000u));
  call(cmdSetColor, {6, -1});
  EXPECT_EQ(call(cmdGetColor, {6}), -1);
  const Palette before = masterpalette;
  for (int bad : {256, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(call(cmdGetColor, {bad}), 0) << bad;
    call(cmdSetColor, {bad, 0x123456});
  }
  EXPECT_EQ(std::memcmp(masterpalette.data(), before.data(), sizeof before), 0);
}

TEST_F(PaletteCommands, RgbAndExtractColor) {
  const struct {
    std::array<int, 3> rgb;
    // Unsigned because the top byte of 255 puts these values beyond INT_MAX. The cast in the check
    // turns them into the negative int a script gets.
    uint32_t want;
  } cases[] = {
      {{300, -1, 16}, 0xFFFF0010u},
      {{1, 2, 3}, 0xFF010203u},
      {{INT_MIN, INT_MAX, -1}, 0xFF00FF00u},
      {{0, 0, 0}, 0xFF000000u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(call(cmdRgb, {c.rgb[0], c.rgb[1], c.rgb[2]}), static_cast<int32_t>(c.want)) << c.want;
  const int colour = call(cmdRgb, {1, 2, 3});
  EXPECT_EQ(call(cmdExtractColor, {colour, 0}), 1);
  EXPECT_EQ(call(cmdExtractColor, {colour, 1}), 2);
  EXPECT_EQ(call(cmdExtractColor, {colour, 2}), 3);
  for (int bad : {3, -1, INT_MIN, INT_MAX}) EXPECT_EQ(call(cmdExtractColor, {colour, bad}), 0) << bad;
  // The top byte plays no part: INT_MIN has red 0, while INT_MAX, 0x7FFFFFFF, has blue 255.
  EXPECT_EQ(call(cmdExtractColor, {INT_MIN, 0}), 0);
  EXPECT_EQ(call(cmdExtractColor, {-1, 0}), 255);
  EXPECT_EQ(call(cmdExtractColor, {INT_MAX, 2}), 255);
}

TEST_F(PaletteCommands, LoadPaletteReadsPalettesTheGameHolds) {
  call(cmdLoadPalette, {1});
  // Steps of 51 reach both ends, 0 and 255. Entry 51, for example, must be red 51, green 204, blue
  // 7.
  for (int i = 0; i < 256; i += 51)
    EXPECT_TRUE(samecolour(masterpalette[static_cast<size_t>(i)], paletteonecolour(i))) << i;
  EXPECT_EQ(uicolorset[uiText], kUiSetOneColour);
  // Palette 2 lies within word 79 but the file lacks it: nothing changes.
  const Palette before = masterpalette;
  const std::vector<int> uibefore = uicolorset;
  // 2 and 3 pass the limit in word 79 but have no palette in the file, and 4 is the first number
  // above the limit. In each case the palette and the UI colours must both stay as they were.
  for (int n : {2, kLastUiSet, kLastUiSet + 1, -1, INT_MIN, INT_MAX}) {
    call(cmdLoadPalette, {n});
    EXPECT_EQ(std::memcmp(masterpalette.data(), before.data(), sizeof before), 0) << n;
    EXPECT_EQ(uicolorset, uibefore) << n;
  }
  EXPECT_TRUE(logged("loadpalette: the game has no master palette 2")) << log();
  EXPECT_TRUE(screen.palettes.empty()) << "loading does not change the screen";
}

TEST_F(PaletteCommands, ResetPaletteReadsTheDefaultPalette) {
  gen[genMasterPal] = 1;
  call(cmdResetPalette);
  EXPECT_TRUE(samecolour(masterpalette[200], paletteonecolour(200)));
  EXPECT_EQ(uicolorset[uiText], kUiSetOneColour);
  fill(PaletteColor{1, 1, 1, 0});
  // 5 lies above kLastUiSet and the others below 0. The fill with 1, 1, 1 makes a reload visible,
  // since palette 1 would put 200, 55, 7 back into entry 200.
  for (int n : {5, -1, INT_MIN}) {
    gen[genMasterPal] = n;
    call(cmdResetPalette);
    EXPECT_TRUE(samecolour(masterpalette[200], PaletteColor{1, 1, 1, 0})) << n;
    EXPECT_EQ(uicolorset[uiText], kUiSetOneColour) << n;
  }
  gen[genMasterPal] = 0;
  call(cmdResetPalette);
  EXPECT_FALSE(samecolour(masterpalette[200], PaletteColor{1, 1, 1, 0}));
  EXPECT_NE(uicolorset[uiText], kUiSetOneColour);
}

TEST_F(PaletteCommands, FadesStepThePresentedPaletteOnTheClock) {
  fill(PaletteColor{40, 80, 120, 0});
  // The arguments are red, green, blue on the script scale: 63 becomes 255, 70 is held to 63
  // first, and -5 becomes 0.
  call(cmdFadeScreenOut, {63, 70, -5});
  ASSERT_FALSE(screen.palettes.empty());
  EXPECT_FALSE(fadedin);
  for (const PaletteColor& c : screen.palettes.back())
    ASSERT_TRUE(samecolour(c, PaletteColor{0, 255, 255, 0})) << "ends on red 255, green 255, blue 0";
  for (const PaletteColor& c : livepalette) ASSERT_TRUE(samecolour(c, PaletteColor{0, 255, 255, 0})) << "the page's palette";
  EXPECT_TRUE(samecolour(masterpalette[9], PaletteColor{40, 80, 120, 0})) << "a fade leaves the master palette";
  // Each presented step moves a channel by at most 8. The steps wait to
  // deadlines 15 ms apart, and this clock passes a second at every reading:
  // every deadline has gone by before its step ends, so none sleeps.
  EXPECT_TRUE(screen.sleeps.empty());
  for (size_t k = 1; k < screen.palettes.size(); ++k) {
    const PaletteColor a = screen.palettes[k - 1][9], b = screen.palettes[k][9];
    // The bytes are promoted to int before the subtraction, so a falling channel gives a negative
    // difference and does not wrap.
    EXPECT_LE(std::abs(a.r - b.r), 8) << k;
    EXPECT_LE(std::abs(a.b - b.b), 8) << k;
  }
  // Emptied so that the palettes checked next come from the fade-in alone.
  screen = Screen{};
  call(cmdFadeScreenIn);
  EXPECT_TRUE(fadedin);
  ASSERT_FALSE(screen.palettes.empty());
  for (const PaletteColor& c : screen.palettes.back()) ASSERT_TRUE(samecolour(c, PaletteColor{40, 80, 120, 0}));
  EXPECT_EQ(std::memcmp(livepalette.data(), masterpalette.data(), sizeof masterpalette), 0) << "the page's palette";
  // Components the script scale takes out of range are held to a byte.
  screen = Screen{};
  call(cmdFadeScreenOut, {INT_MIN, INT_MAX, 0});
  ASSERT_FALSE(screen.palettes.empty());
  EXPECT_TRUE(samecolour(screen.palettes.back()[0], PaletteColor{0, 255, 0, 0}));
}

TEST_F(PaletteCommands, UpdatePaletteShowsTheMasterPaletteOnTheNextFrame) {
  call(cmdWriteColor, {7, 0, 10});  // red 43
  // A tick without updatepalette: the changed master palette must not reach the screen by itself.
  worldtick();
  for (const Palette& p : screen.palettes) EXPECT_NE(p[7].r, 43) << "not shown before updatepalette";
  call(cmdUpdatePalette);
  EXPECT_TRUE(screen.palettes.empty()) << "shown with the next frame, not at once";
  worldtick();
  // Exactly one palette is handed over for the one request, and it is the whole master palette,
  // fourth bytes included.
  ASSERT_EQ(screen.palettes.size(), 1u);
  EXPECT_EQ(screen.palettes.back()[7].r, 43);
  EXPECT_EQ(std::memcmp(screen.palettes.back().data(), masterpalette.data(), sizeof masterpalette), 0);
}

}  // namespace
