// With a display, the message screen opens a window and waits for one key.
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
      "xdotool search --sync --onlyvisible --name 'V.E.L.DRA.N.E' > /dev/null || exit 90\n"
      "kill -0 $p || exit 91\n"
      "xdotool key space\n"
      "wait $p\n";
  std::ofstream(dir / "run.sh") << script;
  ProcessResult r = runprocess(withxserver({"sh", "run.sh"}, "640x480x24"), dir.string(),
                               {std::string("GAME=") + VELD_GAME_BINARY});
  EXPECT_EQ(r.exitcode, 0);
  std::ifstream in(dir / "out.txt", std::ios::binary);
  std::string out((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(out, versiontext() + "\n");
}
