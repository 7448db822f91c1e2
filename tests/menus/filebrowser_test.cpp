// The file browser driven frame by frame: walking folders, choosing a game,
// cancelling, and what each frame shows.
#include "menus/filebrowser.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "graphics/backends/backend.h"
#include "graphics/input.h"
#include "menus/browselist.h"
#include "menus/textentry.h"
#include "screentest.h"

namespace {

namespace fs = std::filesystem;

class FileBrowserTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    open();
    initkeytochar();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root = testfolder("filebrowser_" + name);
    temp = root + "temp/";
    fs::create_directories(temp);
    tree = root + "tree/";
    fs::create_directories(tree + "mid/deeper");
    GameBuilder("fb").writerpg(tree + "mid/deeper/inner.rpg");
    GameBuilder("fb").writerpg(tree + "apple.rpg");
    GameBuilder("fb").writerpg(tree + "berry.rpg");
    GameBuilder("fb").writerpgdir(tree + "x.RpgDir");
    savedbrowsefolder = browsefolder;
  }
  void TearDown() override {
    browsefolder = savedbrowsefolder;
    ScreenTest::TearDown();
  }
  // Runs the browser in mode 7 from `start` on the frames' key presses. The
  // fade-in after the first frame reads the keys once more: nothing is
  // pressed then.
  std::string run(std::string& start, std::vector<std::vector<int>> frames) {
    if (!frames.empty()) frames.insert(frames.begin() + 1, std::vector<int>{});
    KeyScript keys(std::move(frames));
    int fade = 1;
    const std::string chosen = filebrowser(kBrowseGames, start, "*.rpg", temp, fade, "browse_rpg");
    EXPECT_FALSE(keys.overran());
    return chosen;
  }

  std::string root, temp, tree, savedbrowsefolder;
};

struct WalkCase {
  const char* name;
  std::string start;  // under the tree
  std::vector<std::vector<int>> frames;
  std::string chosen;  // under the tree; "-" for nothing chosen
  std::string left;    // the folder the browser was left in, under the tree
};

class Walk : public FileBrowserTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walk, ChoosesAndRemembersTheFolder) {
  const WalkCase& c = GetParam();
  std::string start = tree + c.start;
  const std::string chosen = run(start, c.frames);
  EXPECT_EQ(chosen, c.chosen == "-" ? "" : tree + c.chosen);
  EXPECT_EQ(start, tree + c.left);
  EXPECT_EQ(browsefolder, savedbrowsefolder) << "a browser given its folder leaves browsefolder alone";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Walk,
    ::testing::Values(
        // The first file is selected at the start.
        WalkCase{"EnterTakesTheFirstGame", "", {{scEnter}}, "apple.rpg", ""},
        WalkCase{"DownTakesTheNext", "", {{scDown}, {scEnter}}, "berry.rpg", ""},
        WalkCase{"GameFolderIsChosenLikeAFile", "", {{scX}, {scEnter}}, "x.RpgDir", ""},
        // Typing wraps from the last entry to the top of the list.
        WalkCase{"TypingWraps", "", {{scEnd}, {scA}, {scEnter}}, "apple.rpg", ""},
        WalkCase{"EscChoosesNothing", "mid/", {{scEsc}}, "-", "mid/"},
        WalkCase{"IntoSubfoldersAndChoose", "", {{scM}, {scEnter}, {scEnter}, {scEnter}}, "mid/deeper/inner.rpg",
                 "mid/deeper/"},
        WalkCase{"BackspaceGoesUpOne", "mid/deeper/", {{scBackspace}, {scEsc}}, "-", "mid/"},
        // Up from the first file reaches the folder's own entry, which opens it again.
        WalkCase{"OwnEntryReopensTheFolder", "mid/", {{scUp}, {scEnter}, {scEsc}}, "-", "mid/"}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST_F(FileBrowserTest, BackspaceKeepsTheRoot) {
  std::string start = "/";
  EXPECT_EQ(run(start, {{scBackspace}, {scBackspace}, {scEsc}}), "");
  EXPECT_EQ(start, "/");
}

TEST_F(FileBrowserTest, WithoutAStartFolderBrowseFolderIsUsedAndRemembered) {
  browsefolder = tree + "mid/";
  std::string start;
  EXPECT_EQ(run(start, {{scBackspace}, {scEsc}}), "");
  EXPECT_EQ(start, "");
  EXPECT_EQ(browsefolder, tree);
}

TEST_F(FileBrowserTest, DocumentsFolderPieceOpensIt) {
  const std::string saved = documentsfolder;
  documentsfolder = tree + "mid";
  std::string start = tree + "mid/deeper/";
  // Up twice from the game: the "deeper/" entry, then the documents entry.
  EXPECT_EQ(run(start, {{scUp}, {scUp}, {scEnter}, {scEsc}}), "");
  documentsfolder = saved;
  EXPECT_EQ(start, tree + "mid/");
}

TEST_F(FileBrowserTest, FramesShowSeventeenRowsTheInfoBoxAndTheVersion) {
  fs::remove_all(tree);
  fs::create_directories(tree);
  for (int i = 0; i < 20; ++i) GameBuilder("fb").writerpg(tree + "g" + std::to_string(10 + i) + ".rpg");
  std::string start = tree;
  run(start, {{}, {}, {scEsc}});
  // The second frame: the first is drawn over the page as it was found.
  ASSERT_EQ(shown.count(), 2);
  const ShownFrame& frame = shown.at(1);
  // The drive, the root and the folder's pieces come first; count the rows of games drawn.
  int gamesshown = 0, firstrow = -1;
  for (int row = 0; row < 20; ++row)
    for (int i = 0; i < 20; ++i) {
      std::string caption = "g" + std::to_string(10 + i) + ".rpg";
      if (textshown(frame, caption, 10, 20 + 9 * row, uicolourof(1), false)) {
        ++gamesshown;
        if (firstrow < 0) firstrow = row;
        break;
      }
    }
  EXPECT_GT(gamesshown, 0);
  EXPECT_EQ(firstrow + gamesshown, 17) << "seventeen rows are drawn";
  EXPECT_TRUE(textshown(frame, "g10.rpg", 10, 20 + 9 * firstrow, uicolourof(1), false));
  EXPECT_EQ(pixel(frame, 3, 22 + 9 * firstrow), uicolourof(13)) << "the cursor beside the first game";
  EXPECT_TRUE(textshown(frame, start, 8, 6, uicolourof(13)));
  EXPECT_EQ(pixel(frame, 2, 190), uicolourof(2)) << "the version bar";
  EXPECT_TRUE(textshown(frame, "VELDRANE wip 20100302 " + gfxbackendname + "/" + musicbackendname, 8, 190,
                        uicolourof(1)));
  // The info box lies at 175 to 188, clear of the version bar.
  EXPECT_NE(pixel(frame, 160, 188), uicolourof(0));
  EXPECT_EQ(pixel(frame, 160, 189), uicolourof(0));
}

TEST_F(FileBrowserTest, InfoLineNamesTheSelectedKind) {
  std::string start = tree + "mid/";
  // The first frame shows the subfolder "deeper" selected.
  run(start, {{}, {scUp}, {}, {scEsc}});
  ASSERT_GE(shown.count(), 3);
  const int infoy = 16 * 9 + 34;
  EXPECT_TRUE(textshown(shown.at(0), "Subdirectory", 8, infoy, uicolourof(13)));
  EXPECT_TRUE(textshown(shown.at(1), "Directory", 8, infoy, uicolourof(13)));
}

}  // namespace
