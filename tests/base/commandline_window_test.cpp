// With a display, the message screen opens a window, titled so that it says
// how it closes, and waits for one key.
// Runs the real program on a private X server and presses a key in its window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/commandline.h"
#include "platform/process.h"
#include "xserver.h"

namespace fs = std::filesystem;

TEST(MessageWindow, WaitsForAKeyInItsWindow) {
  fs::path dir = fs::path(VELD_TEST_TMP) / "commandline_window";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The key is sent only once the window is on screen; if the program did not
  // wait for it, the search would find no window and fail.
  const std::string script =
      "\"$GAME\" -version > out.txt & p=$!\n"
      "w=$(xdotool search --sync --onlyvisible --name 'V.E.L.DRA.N.E' | head -n 1)\n"
      "[ -n \"$w\" ] || exit 90\n"
      "kill -0 $p || exit 91\n"
      "xdotool getwindowname $w > title.txt\n"
      "xdotool key space\n"
      "wait $p\n";
  std::ofstream(dir / "run.sh") << script;
  ProcessResult r = runprocess(withxserver({"sh", "run.sh"}, "640x480x24"), dir.string(),
                               {std::string("GAME=") + VELD_GAME_BINARY});
  EXPECT_EQ(r.exitcode, 0);
  std::ifstream in(dir / "out.txt", std::ios::binary);
  std::string out((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(out, versiontext() + "\n");
  // The title says how the window closes.
  std::ifstream title(dir / "title.txt");
  std::string line;
  std::getline(title, line);
  EXPECT_EQ(line, "V.E.L.DRA.N.E (press a key to close)");
}
