// Who answers a screen that waits for a key, and the screens' one rule when
// nobody can: they print their text, and the run ends with an error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

#include "base/endprogram.h"
#include "base/utils.h"
#include "gamedata/uicolors.h"
#include "gamedata/upgrade.h"
#include "gfxtest.h"
#include "graphics/boxes.h"
#include "graphics/fatalerror.h"
#include "graphics/fonts.h"
#include "graphics/keywait.h"
#include "graphics/text.h"
#include "graphics/upgradescreen.h"

namespace {

// For its lifetime standard input is /dev/null or, with `terminal`, the
// far side of a fresh pseudo-terminal in raw mode (a byte written to
// `master` is a key typed at once).
class ScopedStdin {
 public:
  explicit ScopedStdin(bool terminal) : saved_(dup(STDIN_FILENO)) {
    int in = -1;
    if (terminal) {
      termios raw{};
      cfmakeraw(&raw);
      if (openpty(&master, &in, nullptr, &raw, nullptr) != 0) in = -1;
    } else {
      in = open("/dev/null", O_RDONLY);
    }
    if (in >= 0) {
      dup2(in, STDIN_FILENO);
      close(in);
    }
  }
  ~ScopedStdin() {
    closemaster();
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  // The terminal ends: its reader sees the end.
  void closemaster() {
    if (master >= 0) close(master);
    master = -1;
  }
  int master = -1;

 private:
  int saved_;
};

int neverwaited() {
  ADD_FAILURE() << "the window's wait ran";
  return 0;
}

TEST(KeyWait, WhoAnswers) {
  struct Case {
    const char* what;
    bool backend;       // a backend that shows pages is installed
    const char* driver;  // SDL's video driver
    bool terminal;      // standard input is a terminal
    Answerer want;
  };
  const Case cases[] = {
      {"a backend in a window", true, "x11", false, Answerer::window},
      {"the window wins over a terminal", true, "x11", true, Answerer::window},
      {"the dummy driver shows nothing", true, "dummy", false, Answerer::nobody},
      {"no backend started", false, "x11", false, Answerer::nobody},
      {"a terminal without a window", true, "dummy", true, Answerer::terminal},
  };
  const std::string saveddriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
  for (const Case& c : cases) {
    if (c.backend)
      installfakebackend();
    else
      removefakebackend();
    setenv("SDL_VIDEODRIVER", c.driver, 1);
    ScopedStdin in(c.terminal);
    EXPECT_EQ(screenanswerer(), c.want) << c.what;
    EXPECT_EQ(graphicswindowopen(), c.want == Answerer::window) << c.what;
  }
  removefakebackend();
  if (saveddriver.empty())
    unsetenv("SDL_VIDEODRIVER");
  else
    setenv("SDL_VIDEODRIVER", saveddriver.c_str(), 1);
}

TEST(KeyWait, TheTerminalAnswersWithOneKeyUntilItEnds) {
  ASSERT_FALSE(graphicswindowopen());
  struct Case {
    const char* what;
    const char* typed;  // null: the terminal ends instead
    KeyAnswer want;
  };
  const Case cases[] = {
      {"Esc", "\x1b", KeyAnswer::esc},
      {"any other key", "y", KeyAnswer::other},
      {"the terminal ended", nullptr, KeyAnswer::nobody},
  };
  for (const Case& c : cases) {
    ScopedStdin in(true);
    ASSERT_GE(in.master, 0) << "no pseudo-terminal";
    if (c.typed)
      ASSERT_EQ(write(in.master, c.typed, 1), 1);
    else
      in.closemaster();
    EXPECT_EQ(waitforanswer(neverwaited), c.want) << c.what;
  }
  // Without a terminal nothing is read and nobody answers.
  ScopedStdin none(false);
  EXPECT_EQ(waitforanswer(neverwaited), KeyAnswer::nobody);
}

class NobodyToAnswer : public ::testing::Test {
 protected:
  LogCapture log;
  ScopedPages pages{kStandardPageCount, kPageWidth, kPageHeight};
  void SetUp() override {
    installfakebackend();
    installfakeclock();
    uicolorset.assign(kUiColorCount, 0);
    std::array<int, 1024> font{};
    copydefaultfont(font);
    installfont(font);
  }
  void TearDown() override {
    font_unload(&normalfont);
    font_unload(&outlinefont);
    uicolorset.clear();
    removefakeclock();
    removefakebackend();
  }
};

struct ScreenCase {
  const char* what;
  void (*show)();
  const char* printed;  // what the console shows before the end
  const char* screen;   // as the last line names it
};

const std::string kNobody = " (no window, and standard input is no terminal or has ended): the program ends\n";

void showscreen(void (*show)()) {
  detachfromuser();
  show();
  std::_Exit(99);
}

// No screen waits, none carries on: each prints its text and ends the run
// with the error code, saying why in the log and on the console.
TEST_F(NobodyToAnswer, EveryScreenThatWaitsForAKeyEndsTheRun) {
  const ScreenCase cases[] = {
      {"fatal error", [] { showfatalerror("no data"); }, "fatal error:no data\n", "the fatal-error screen"},
      {"newer format", [] { warnrpgversion(12); },
       "Unsupported RPG File\nthis game has features\nthat are not supported in\nthis version of the\n"
       "VELDRANE. Download the\nlatest version at\nveldrane.example.org\nPress any key to continue,\n"
       "but be aware that some\nthings might not work right...\n",
       "the \"Unsupported RPG File\" warning (format version 12)"},
      {"obsolete format", [] { warnrpgversion(3); },
       "Obsolete RPG File\nthis game was created with\nan obsolete version of the\nVELDRANE. It may not run\n"
       "as intended.\n",
       "the \"Obsolete RPG File\" warning (format version 3)"},
      {"format with no text", [] { warnrpgversion(7); }, "", "the version warning (format version 7)"},
      {"notification", [] { notification("saved\x1b"); }, "saved\\x1b\n", "the notification \"saved\x1b\""},
      {"debug box", [] { visibledebug("look"); }, "look\n", "the debug message box"},
  };
  for (const ScreenCase& c : cases) {
    log.clear();
    const std::string last = std::string("Nobody can answer ") + c.screen;
    EXPECT_EXIT(showscreen(c.show), ::testing::ExitedWithCode(exiterror),
                exactregex(c.printed + escapecontrols(last) + kNobody))
        << c.what;
    EXPECT_TRUE(log.contains(escapecontrols(last))) << c.what << "\n" << log.text();
  }
  // The current format shows no warning and so asks nobody.
  warnrpgversion(kCurrentFormatVersion);
}

}  // namespace
