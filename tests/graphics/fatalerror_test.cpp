// The fatal-error screen: its layout, re-entry, and the two answers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gfxtest.h"
#include "graphics/draw.h"
#include "graphics/fatalerror.h"
#include "graphics/fonts.h"
#include "graphics/input.h"
#include "graphics/keywait.h"
#include "graphics/palette.h"
#include "graphics/text.h"
#include "base/endprogram.h"
#include "platform/console.h"
#include "platform/env.h"
#include "world/gamestate.h"

namespace {

class FatalError : public ::testing::Test {
 protected:
  LogCapture log;
  ScopedPages pages{kStandardPageCount, kPageWidth, kPageHeight};
  void SetUp() override {
    uicolorset.assign(kUiColorCount, 0);
    uicolorset[uiMenuItem] = 1;
    uicolorset[uiText] = 13;
    std::array<int, 1024> font{};
    copydefaultfont(font);
    installfont(font);
  }
  void TearDown() override {
    fatalerroranswer = saved;
    font_unload(&normalfont);
    font_unload(&outlinefont);
    uicolorset.clear();
  }
  int (*saved)() = fatalerroranswer;
  // Any pixel of the colour in the rows of one text line drawn at y.
  static bool lineat(int y, int colour) {
    for (int row = y; row < y + 10; ++row)
      for (int x = 8; x < 320; ++x)
        if (readpixel(x, row, 0) == colour) return true;
    return false;
  }
};

TEST_F(FatalError, MessageLinesOf38AndThePromptBelow) {
  EXPECT_EQ(fatalerrorlines(std::string(38, 'x')).size(), 1u);
  EXPECT_EQ(fatalerrorlines(std::string(39, 'x')), (std::vector<std::string>{std::string(38, 'x'), "x"}));
  EXPECT_EQ(fatalerrorlines("").size(), 1u);
  drawfatalerror(std::string(39, 'I'));
  EXPECT_EQ(readpixel(10, 21, 0), 13);  // line 0 at y 20 (glyphs one pixel in)
  EXPECT_EQ(readpixel(10, 31, 0), 13);  // line 1 at y 30
  EXPECT_FALSE(lineat(41, 13));
  EXPECT_FALSE(lineat(35, 1));
  EXPECT_EQ(readpixel(10, 46, 0), 1);  // "Press ESC..." at y 45: 15 below the last line
  EXPECT_TRUE(lineat(55, 1));
  EXPECT_TRUE(lineat(65, 1));
  EXPECT_FALSE(lineat(75, 1));
}

int answerwithanotherfatalerror() {
  showfatalerror("second");
  return 0;
}

TEST_F(FatalError, ErrorWhileTheScreenIsUpIsLoggedAndReturns) {
  fatalerroranswer = answerwithanotherfatalerror;
  showfatalerror("first");
  EXPECT_TRUE(log.contains("fatal error:first"));
  EXPECT_TRUE(log.contains("fatal error while showing a fatal error:second"));
  EXPECT_FALSE(fatalscreenup);
}

int answerany() { return 0; }
int answeresc() { return ESC_ANSWER; }

TEST_F(FatalError, AnyOtherKeyCarriesOnWithReadableColours) {
  fatalerroranswer = answerany;
  showfatalerror("carry on");
  EXPECT_FALSE(fatalscreenup);
  EXPECT_EQ(masterpalette[240].r, 255);  // the built-in white
  EXPECT_EQ(uicolorset.size(), static_cast<size_t>(kUiColorCount));
}

TEST_F(FatalError, TheGamesDefaultPaletteIsLoadedOverTheBuiltIn) {
  const std::filesystem::path dir =
      std::filesystem::path(VELD_TEST_TMP) / "pictures_fatal_palette";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string oldwork = workfolder, oldprefix = gameprefix;
  workfolder = dir.string();
  gameprefix = (dir / "game").string();
  gen[genMasterPal] = 1;
  std::vector<char> bytes(4 + 2 * 768, 0);
  bytes[0] = 4;                 // header size
  bytes[2] = 0;                 // record size 768 = 0x0300
  bytes[3] = 3;
  bytes[4 + 768 + 15] = 10;     // palette 1, colour 5: red 10, green 20, blue 30
  bytes[4 + 768 + 16] = 20;
  bytes[4 + 768 + 17] = 30;
  std::ofstream(dir / "palettes.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  fatalerroranswer = answerany;
  showfatalerror("with a game");
  EXPECT_EQ(masterpalette[5].r, 10);
  EXPECT_EQ(masterpalette[5].g, 20);
  EXPECT_EQ(masterpalette[5].b, 30);
  EXPECT_EQ(livepalette[5].b, 30);
  gen[genMasterPal] = 0;
  workfolder = oldwork;
  gameprefix = oldprefix;
}

TEST_F(FatalError, EscEndsTheRunWithAnErrorCode) {
  fatalerroranswer = answeresc;
  EXPECT_EXIT(showfatalerror("cannot go on"), ::testing::ExitedWithCode(1), "");
  EXPECT_TRUE(log.contains("fatal error:cannot go on"));
}

// Before a game's palette is there (or when it cannot be read or is all
// black) the screen shows in the built-in palette and UI colours, with no
// second fatal error raised while it reloads them.
TEST_F(FatalError, WithoutAUsableGamePaletteTheBuiltInOneIsUsed) {
  const std::filesystem::path dir = std::filesystem::path(VELD_TEST_TMP) / "pictures_fatal_nopalette";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string oldwork = workfolder, oldprefix = gameprefix;
  workfolder = dir.string();
  gameprefix = (dir / "game").string();
  std::vector<int> builtincolours(kUiColorCount, 0);
  ReadUIColors(builtincolours, -1);
  Palette builtin{};
  builtinpalette(builtin);
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path& dir);
  };
  const Case cases[] = {
      {"no palette lump", [](const std::filesystem::path&) {}},
      {"a master palette that is no BSAVE block",
       [](const std::filesystem::path& d) { std::ofstream(d / "game.mas") << "garbage"; }},
      {"an all-black palettes.bin",
       [](const std::filesystem::path& d) {
         std::vector<char> bytes(4 + 768, 0);
         bytes[0] = 4;
         bytes[3] = 3;  // records of 768 bytes
         std::ofstream(d / "palettes.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
       }},
  };
  fatalerroranswer = answerany;
  for (const Case& c : cases) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
    c.make(dir);
    log.clear();
    uicolorset.assign(kUiColorCount, 0);  // text and box both in colour 0
    showfatalerror("unreadable before");
    EXPECT_EQ(std::memcmp(masterpalette.data(), builtin.data(), sizeof builtin), 0) << c.what;
    EXPECT_EQ(uicolorset, builtincolours) << c.what;
    EXPECT_FALSE(log.contains("while showing a fatal error")) << c.what << log.text();
    // The message is drawn in the restored text colour.
    EXPECT_TRUE(lineat(20, uicolor(uiText))) << c.what;
  }
  workfolder = oldwork;
  gameprefix = oldprefix;
}

TEST_F(FatalError, WithNoFontYetTheBuiltInFontDrawsTheText) {
  font_unload(&normalfont);
  font_unload(&outlinefont);
  fatalerroranswer = answerany;
  showfatalerror("IIII");
  EXPECT_TRUE(lineat(20, uicolor(uiText)));
}

[[noreturn]] void closewhilethescreenwaits() {
  detachfromuser();
  // A backend that shows a window: the screen waits for its keys.
  platform::setenvvar("SDL_VIDEODRIVER", "x11");
  installfakebackend();
  installfakeclock();
  requestclose();
  showfatalerror("closed");
  std::_Exit(99);
}

TEST_F(FatalError, ClosingTheWindowEndsLikeEsc) {
  fatalerroranswer = saved;
  EXPECT_EXIT(closewhilethescreenwaits(), ::testing::ExitedWithCode(exiterror), "");
  // Elsewhere closing the window is a normal end.
  EXPECT_EQ(closerequestexitcode, exitnormal);
}

TEST_F(FatalError, ConsoleTextHasNoControlCharacters) {
  if (stdinisterminal()) GTEST_SKIP() << "standard input is a terminal";
  fatalerroranswer = answerany;
  ::testing::internal::CaptureStdout();
  showfatalerror("name\x1b[2Jwith\nnewline");
  const std::string out = ::testing::internal::GetCapturedStdout();
  // Only the message: nobody at a terminal is asked for a key.
  EXPECT_EQ(out, "fatal error:name\\x1b[2Jwith\\nnewline\n");
}

[[noreturn]] void fatalwithnobodytoanswer() {
  detachfromuser();
  showfatalerror("headless");
  std::_Exit(99);
}

// With neither a window nor a terminal the screen does not carry on by
// itself: the run ends with an error once the message is logged and printed.
TEST_F(FatalError, WithNobodyToAnswerTheRunEndsWithAnError) {
  ASSERT_FALSE(graphicswindowopen());
  EXPECT_EXIT(fatalwithnobodytoanswer(), ::testing::ExitedWithCode(exiterror),
              exactregex("fatal error:headless\nNobody can answer the fatal-error screen (no window, and standard "
                         "input is no terminal or has ended): the program ends\n"));
  EXPECT_TRUE(log.contains("fatal error:headless\r\nNobody can answer the fatal-error screen"));
}

}  // namespace
