// The screen slice of the running program: made by the program's own
// start-up (no fixture makes it here) and freed when graphics shut down.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "graphics/pages.h"
#include "main/startup.h"
#include "slices/slice.h"
#include "slices/slicelayout.h"

namespace fs = std::filesystem;

namespace {

// Runs in the death test's child: starts the program as main does, places
// a slice against the screen's bottom-right corner, shuts graphics down and
// ends through endprogram with 0 when all went as it should.
[[noreturn]] void startplaceandend(const fs::path& run) {
  fs::current_path(run);
  setenv("TEMP", (run / "tmp").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char name[] = "game";
  char* argv[] = {name, nullptr};
  programstartup(1, argv);
  int result = 0;
  if (!screenslice || screenslice->Width != 320 || screenslice->Height != 200) {
    std::fprintf(stderr, "no 320 x 200 screen slice after start-up\n");
    result = 3;
  }
  Slice* corner = NewSliceByType(slSpecial, nullptr, 0);
  corner->AttachMode = 1;
  corner->Width = 20;
  corner->Height = 10;
  corner->AlignHoriz = corner->AlignVert = 2;
  corner->AnchorHoriz = corner->AnchorVert = 2;
  corner->X = -5;
  corner->Y = -3;
  DrawSlice(corner, 0);
  if (corner->ScreenX != 295 || corner->ScreenY != 187) {
    std::fprintf(stderr, "screen-attached slice at %d,%d, not 295,187\n", corner->ScreenX, corner->ScreenY);
    result = 4;
  }
  DeleteSlice(corner);
  graphicsshutdown();
  if (screenslice) {
    std::fprintf(stderr, "the screen slice outlived graphics\n");
    result = 5;
  }
  endprogram(0, result);
}

TEST(RunningProgram, ScreenSliceLivesWithGraphics) {
  const fs::path run = fs::path(VELD_TEST_TMP) / "screenslice_running";
  fs::remove_all(run);
  fs::create_directories(run / "tmp");
  EXPECT_EXIT(startplaceandend(run), testing::ExitedWithCode(0), "");
  // The program's own end left nothing in the temporary folder.
  EXPECT_TRUE(fs::is_empty(run / "tmp"));
}

}  // namespace
