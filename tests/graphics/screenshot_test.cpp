// Screenshots: numbered names and the F12 key held over frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/files.h"
#include "gfxtest.h"
#include "graphics/bmp.h"
#include "graphics/input.h"
#include "graphics/screenshot.h"
#include "gamedata/binsize.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a folder of its own, made the current directory, because screenshots are
// saved under relative names. The input state, shot counter and pending list are globals, so SetUp
// clears them before installing the fake backend and the F12 hook.
class Screenshots : public ::testing::Test {
 protected:
  LogCapture log;
  // The saved bitmap must measure the same 32 x 20.
  ScopedPages pages{2, 32, 20};
  fs::path old, dir;
  std::string oldtemp;
  void SetUp() override {
    old = fs::current_path();
    dir = fs::path(VELD_TEST_TMP) /
          ("pictures_shots_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Files left by an earlier run would count as numbers in use and shift the expected names.
    fs::remove_all(dir);
    fs::create_directories(dir / "temp");
    fs::current_path(dir);
    oldtemp = tempfolder;
    tempfolder = (dir / "temp").string() + "/";
    gamefile.clear();
    nextshotnumber = 0;
    pendingshots.clear();
    resetinputstate();
    installfakebackend();
    installscreenshotkey();
  }
  void TearDown() override {
    screenshotkeyhook = nullptr;
    removefakebackend();
    tempfolder = oldtemp;
    fs::current_path(old);
  }
  static void touch(const std::string& name) { std::ofstream(name) << "x"; }
  static int count(const fs::path& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder)) n += e.is_regular_file() && e.path().extension() == ".bmp";
    return n;
  }
  // Frames with F12 down, then one with it up.
  void hold(int frames) {
    fake.keys[scF12] = 7;
    for (int i = 0; i < frames; ++i) {
      fake.keys[scF12] |= 1;
      refreshkeys();
    }
    // No refresh happens here, so the key-up goes unnoticed until release() runs one.
    fake.keys[scF12] = 0;
  }
  void release() {
    fake.keys[scF12] = 0;
    refreshkeys();
  }
};

// Numbers 0 and 1 are taken, so 2 is given out and the counter moves on to 3. With 9999 taken
// there is no higher number, and the name is empty.
TEST_F(Screenshots, NamesSkipNumbersInUseWithAnyExtension) {
  touch("veldrane0000.bmp");
  touch("veldrane0001.png");
  EXPECT_EQ(nextscreenshotname("veldrane"), "veldrane0002");
  EXPECT_EQ(nextshotnumber, 3);
  touch("veldrane0003.dds");
  EXPECT_EQ(nextscreenshotname("veldrane"), "veldrane0004");
  nextshotnumber = 9999;
  touch("veldrane9999.jpg");
  EXPECT_EQ(nextscreenshotname("veldrane"), "");
}

TEST_F(Screenshots, TapTakesOneShotNamedAfterTheGame) {
  gamefile = "/games/My Quest.rpg";
  hold(1);
  release();
  EXPECT_TRUE(fs::exists("My Quest0000.bmp"));
  FrameRef shot = loadbmp("My Quest0000.bmp");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 32);
  EXPECT_EQ(shot->h, 20);
  shot.reset();
  EXPECT_EQ(nextshotnumber, 0);
}

// Five frames keep only the first shot, while twenty keep all twenty, including those from before
// the repeat began. After the release nothing is left waiting in either case.
TEST_F(Screenshots, HeldKeyKeepsOneShotPerFrameOnceItRepeats) {
  struct Case {
    int frames, kept;
  } cases[] = {{5, 1}, {20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    // Shots of the previous case would be counted again. The temp folder is not a regular file and
    // stays.
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) fs::remove(e.path());
    hold(c.frames);
    release();
    EXPECT_EQ(count(dir), c.kept);
    EXPECT_EQ(count(dir / "temp"), 0);
    EXPECT_TRUE(pendingshots.empty());
  }
}

TEST_F(Screenshots, NoFreeNameTakesNoShot) {
  nextshotnumber = 9999;
  touch("veldrane9999.bmp");
  fake.keys[scF12] = 7;
  refreshkeys();
  nextshotnumber = 9999;
  // The one file is the touched one, so no shot was saved.
  EXPECT_EQ(count(dir), 1);
  EXPECT_TRUE(log.contains("screenshot: no free name for veldrane"));
}

}  // namespace
