// The file browser's list built from prepared folder trees: what is listed,
// under which caption, in which order, and what is selected.
#include "menus/browselist.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/files.h"
#include "gamebuilder.h"

namespace {

namespace fs = std::filesystem;

// One 40-byte record of "browse.txt": a 16-bit length, then the characters
// two to a word, low byte first.
Bytes browserecord(int length, const std::string& text) {
  // The record starts zeroed, so characters past the end of a short text read as 0.
  Bytes b(40, 0);
  // The length is stored as given and not taken from the text, so a test can write a record whose
  // length is false. A length of 200 becomes the bytes C8 00, and -3 becomes FD FF.
  b[0] = static_cast<unsigned char>(length & 0xff);
  b[1] = static_cast<unsigned char>((length >> 8) & 0xff);
  // Two bytes go to the length, which leaves room for 38 characters; a longer text is cut there.
  for (size_t i = 0; i < text.size() && i + 2 < b.size(); ++i) b[i + 2] = static_cast<unsigned char>(text[i]);
  return b;
}

// Joins two records into 80 bytes: the name shown as caption comes first and the about line starts
// at byte 40.
Bytes browsetext(const std::string& name, const std::string& about) {
  Bytes b = browserecord(static_cast<int>(name.size()), name);
  const Bytes second = browserecord(static_cast<int>(about.size()), about);
  b.insert(b.end(), second.begin(), second.end());
  return b;
}

// With a null browse the game gets no "browse.txt" lump at all, which is a different case from a
// lump that is present but too short.
void writegame(const std::string& path, const Bytes* browse = nullptr) {
  GameBuilder game("bl");
  if (browse) game.setlump("browse.txt", *browse);
  game.writerpg(path);
}

// Holds the two fields that the listing tests compare. File names and about lines are left out
// here and checked by GamesCarryTheirAboutLines.
struct Row {
  int kind;
  std::string caption;
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages, so a
// mismatch shows kinds and captions instead of raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << "{" << r.kind << ", \"" << r.caption << "\"}"; }

// Everything after the drive and the pieces of the path.
std::vector<Row> contents(const BrowseList& list) {
  // Rows keep the order of the list, so comparing them with an expected vector checks the sorting
  // as well as the content.
  std::vector<Row> rows;
  for (size_t i = static_cast<size_t>(list.drives); i < list.entries.size(); ++i) {
    const BrowseEntry& e = list.entries[i];
    if (e.kind != browseRoot && e.kind != browsePathFolder) rows.push_back({e.kind, e.caption});
  }
  return rows;
}

// Gives the index of the deepest path piece, which stands for the listed folder itself, or -1 when
// the list has no path. An empty folder has its selection there.
int lastpathentry(const BrowseList& list) {
  int last = -1;
  for (size_t i = 0; i < list.entries.size(); ++i)
    if (list.entries[i].kind == browseRoot || list.entries[i].kind == browsePathFolder) last = static_cast<int>(i);
  return last;
}

class BrowseListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterised test contains a slash, as in "ListsSortsAndSelects/Games". Left
    // in, it would split the folder name into two levels.
    std::replace(name.begin(), name.end(), '/', '_');
    dir = testfolder("browselist_" + name);
    temp = dir + "temp/";
    fs::create_directories(temp);
    tree = dir + "tree/";
    fs::create_directories(tree);
    // documentsfolder is shared by the whole program and one test changes it. It is kept here and
    // put back in TearDown so that later tests see the old value.
    saveddocuments = documentsfolder;
  }
  void TearDown() override {
    documentsfolder = saveddocuments;
    // No extracted description may be left behind.
    EXPECT_FALSE(fs::exists(temp + "browse.txt"));
  }
  // buildbrowselist may rewrite the folder it is given, so it works on this function's copy. The
  // result is kept in built, where a test can check whether the folder was accepted or cleared.
  BrowseList build(std::string folder, bool showhidden = false, int mode = kBrowseGames) {
    BrowseList list;
    buildbrowselist(list, folder, mode, "*.rpg", temp, showhidden, false);
    built = folder;
    return list;
  }

  std::string dir, temp, tree, built, saveddocuments;
};

// Each entry stands for one rule of the listing: an ending in capitals, a hidden file, a caption
// from "browse.txt", a damaged "browse.txt", a game that is a folder, hidden and .tmp folders that
// are left out, and a file that does not match the mask.
void gamestree(const std::string& tree) {
  writegame(tree + "My Game.rpg");
  writegame(tree + "UP.RPG");
  writegame(tree + ".hidden.rpg");
  const Bytes zebra = browsetext("Zebra Quest", "A long tale");
  writegame(tree + "long.rpg", &zebra);
  // At 30 bytes this is shorter than a single 40-byte record, so nothing is taken from it and the
  // game is listed under its file name.
  const Bytes shortfile(30, 'a');
  writegame(tree + "broken.rpg", &shortfile);
  GameBuilder folder("fd");
  // An empty name with a filled about line shows that the two are independent: the caption falls
  // back to "x.RpgDir" while the about line is still used.
  const Bytes named = browsetext("", "Played from a folder");
  folder.setlump("browse.txt", named);
  folder.writerpgdir(tree + "x.RpgDir");
  // This folder stays out of the list even when hidden files are asked for: HiddenShown gains
  // ".hidden.rpg" but no subfolder.
  fs::create_directories(tree + ".hiddenfolder");
  fs::create_directories(tree + "playing.tmp");
  fs::create_directories(tree + "Old.TMP");
  fs::create_directories(tree + "sub folder");
  fs::create_directories(tree + "Another");
  writefilebytes(tree + "notes.txt", Bytes{1});
}

struct ListingCase {
  const char* name;
  std::function<void(const std::string&)> prepare;
  bool showhidden;
  std::vector<Row> expected;
  std::string selected;  // caption of the selected entry; "" for the folder's own entry
};

class Listing : public BrowseListTest, public ::testing::WithParamInterface<ListingCase> {};

// Runs one prepared tree through the builder. The tree has to be prepared first, because the list
// is a picture of the folder at the time of the call.
TEST_P(Listing, ListsSortsAndSelects) {
  const ListingCase& c = GetParam();
  c.prepare(tree);
  const BrowseList list = build(tree, c.showhidden);
  // The folder is kept even when it is empty or has been removed. Compare
  // FolderOffTheDriveLeavesTheDriveList, where it is cleared.
  EXPECT_EQ(built, tree);
  EXPECT_EQ(contents(list), c.expected);
  // These two stop the test on a bad index before it is used to reach into the entries.
  ASSERT_GE(list.selected, 0);
  ASSERT_LT(list.selected, static_cast<int>(list.entries.size()));
  if (c.selected.empty())
    EXPECT_EQ(list.selected, lastpathentry(list));
  else
    EXPECT_EQ(list.entries[static_cast<size_t>(list.selected)].caption, c.selected);
  // The path entries lead back to the folder listed.
  EXPECT_EQ(browsepathupto(list, lastpathentry(list)), tree);
}

const Row sub(const std::string& c) { return {browseSubfolder, c}; }
const Row file(const std::string& c) { return {browseFile, c}; }

// Subfolders come before files, and each group is sorted by caption without regard to case, so
// "broken.rpg" precedes "My Game.rpg". The file long.rpg sorts last because its caption is "Zebra
// Quest". The first file is selected if there is one, otherwise the first subfolder, otherwise the
// folder's own entry.
INSTANTIATE_TEST_SUITE_P(
    Trees, Listing,
    ::testing::Values(
        ListingCase{"Games", gamestree, false,
                    {sub("Another"), sub("sub folder"), file("broken.rpg"), file("My Game.rpg"), file("UP.RPG"),
                     file("x.RpgDir"), file("Zebra Quest")},
                    "broken.rpg"},
        ListingCase{"HiddenShown", gamestree, true,
                    {sub("Another"), sub("sub folder"), file(".hidden.rpg"), file("broken.rpg"), file("My Game.rpg"),
                     file("UP.RPG"), file("x.RpgDir"), file("Zebra Quest")},
                    ".hidden.rpg"},
        ListingCase{"OnlySubfolders",
                    [](const std::string& t) {
                      fs::create_directories(t + "beta");
                      fs::create_directories(t + "Alpha");
                    },
                    false, {sub("Alpha"), sub("beta")}, "Alpha"},
        ListingCase{"Empty", [](const std::string&) {}, false, {}, ""},
        ListingCase{"Vanished", [](const std::string& t) { fs::remove_all(t); }, false, {}, ""},
        ListingCase{"LineFeedInName",
                    [](const std::string& t) { writegame(t + "two\nlines.rpg"); }, false,
                    {file("two\nlines.rpg")}, "two\nlines.rpg"}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

TEST_F(BrowseListTest, GamesCarryTheirAboutLines) {
  gamestree(tree);
  const BrowseList list = build(tree);
  struct Game {
    std::string caption, filename, about;
  };
  // The caption may come from "browse.txt", but filename stays the name on disk, since that is
  // what opens the game. A game without the lump has an empty about line.
  const Game expected[] = {{"Zebra Quest", "long.rpg", "A long tale"},
                           {"x.RpgDir", "x.RpgDir", "Played from a folder"},
                           {"My Game.rpg", "My Game.rpg", ""}};
  for (const Game& g : expected) {
    const auto e = std::find_if(list.entries.begin(), list.entries.end(),
                                [&](const BrowseEntry& b) { return b.caption == g.caption; });
    // The search result must be checked before it is dereferenced below; a missing caption ends
    // the test here and is named in the message.
    ASSERT_NE(e, list.entries.end()) << g.caption;
    EXPECT_EQ(e->filename, g.filename);
    EXPECT_EQ(e->about, g.about);
  }
}

TEST_F(BrowseListTest, UnreadableFolderListsNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  writegame(tree + "hidden away.rpg");
  fs::permissions(tree, fs::perms::none);
  const BrowseList list = build(tree);
  // Access is given back before the checks, so the folder can be read and removed again whatever
  // they find.
  fs::permissions(tree, fs::perms::owner_all);
  EXPECT_TRUE(contents(list).empty());
  EXPECT_EQ(list.selected, lastpathentry(list));
}

TEST_F(BrowseListTest, PathPiecesUnderTheRootAndTheDrive) {
  fs::create_directories(tree + "a/b");
  const BrowseList list = build(tree + "a/b/");
  // The drive, the root and the pieces "a/" and "b/" make at least four entries. Stopping here
  // otherwise keeps last - 1 from reaching outside the list.
  ASSERT_GE(list.entries.size(), 4u);
  EXPECT_EQ(list.drives, 1);
  // The drive and the root have the same caption and differ in kind: the first is a choice of
  // drive, the second the start of the current path.
  EXPECT_EQ((Row{list.entries[0].kind, list.entries[0].caption}), (Row{browseDrive, "/"}));
  EXPECT_EQ((Row{list.entries[1].kind, list.entries[1].caption}), (Row{browseRoot, "/"}));
  const size_t last = list.entries.size() - 1;
  EXPECT_EQ((Row{list.entries[last].kind, list.entries[last].caption}), (Row{browsePathFolder, "b/"}));
  EXPECT_EQ((Row{list.entries[last - 1].kind, list.entries[last - 1].caption}), (Row{browsePathFolder, "a/"}));
  // Joining the pieces up to the one before last gives the parent of the listed folder, with its
  // closing slash.
  EXPECT_EQ(browsepathupto(list, static_cast<int>(last) - 1), tree + "a/");
}

// When the path runs through the documents folder, one piece replaces the root and all folders
// down to it. Its caption is not a real folder name, so browsepathupto must turn it back into the
// true path. The setting has no closing slash, but the result does.
TEST_F(BrowseListTest, DocumentsFolderShowsAsOnePiece) {
  fs::create_directories(tree + "docs/inner");
  documentsfolder = tree + "docs";
  const BrowseList list = build(tree + "docs/inner/");
  std::vector<Row> path;
  for (const BrowseEntry& e : list.entries) path.push_back({e.kind, e.caption});
  EXPECT_EQ(path, (std::vector<Row>{{browseDrive, "/"}, {browsePathFolder, "My Documents/"},
                                    {browsePathFolder, "inner/"}}));
  EXPECT_EQ(browsepathupto(list, 1), tree + "docs/");
  EXPECT_EQ(browsepathupto(list, 2), tree + "docs/inner/");
}

// A path that does not begin with the drive "/" cannot be placed on it. The folder is cleared, the
// info line says so, and the single drive entry remains and is selected.
TEST_F(BrowseListTest, FolderOffTheDriveLeavesTheDriveList) {
  const BrowseList list = build("not/absolute/");
  EXPECT_EQ(built, "");
  EXPECT_EQ(list.info, "Disk not readable");
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].kind, browseDrive);
  EXPECT_EQ(list.selected, 0);
}

// The mode decides which files count, again without regard to case. A folder ending in .rpgdir is
// an ordinary subfolder in both modes here, whereas kBrowseGames lists it as a game. The .mas file
// appears in neither.
TEST_F(BrowseListTest, OtherModesListTheirOwnKinds) {
  writefilebytes(tree + "song.MID", textbytes("MThd"));
  writefilebytes(tree + "tune.ogg", Bytes{1});
  writefilebytes(tree + "pal.mas", Bytes{1});
  writegame(tree + "game.rpg");
  fs::create_directories(tree + "folder.rpgdir");
  EXPECT_EQ(contents(build(tree, false, 5)),
            (std::vector<Row>{sub("folder.rpgdir"), file("song.MID"), file("tune.ogg")}));
  EXPECT_EQ(contents(build(tree, false, 0)), (std::vector<Row>{sub("folder.rpgdir"), file("game.rpg")}));
}

TEST_F(BrowseListTest, SelectionStaysInSightOfTheFirstRowShown) {
  // Numbers from 100 to 129 all have three digits, so the order by name is also the order by
  // number. All 30 folders come before z.rpg.
  for (int i = 0; i < 30; ++i) fs::create_directories(tree + "f" + std::to_string(100 + i));
  writegame(tree + "z.rpg");
  BrowseList list;
  std::string folder = tree;
  buildbrowselist(list, folder, kBrowseGames, "*.rpg", temp, false, false);
  EXPECT_EQ(list.entries[static_cast<size_t>(list.selected)].caption, "z.rpg");
  // The selected file lies below the first screenful, so top moves down until the selection is
  // browserows() rows beneath it.
  EXPECT_EQ(list.top, list.selected - browserows(kBrowseGames));
}

struct BrowseTextCase {
  const char* name;
  Bytes data;  // empty: the game has no "browse.txt"
  std::string caption, about;
};

class BrowseText : public BrowseListTest, public ::testing::WithParamInterface<BrowseTextCase> {};

TEST_P(BrowseText, ReadsTheTwoRecordsOrNothing) {
  const BrowseTextCase& c = GetParam();
  writegame(tree + "g.rpg", c.data.empty() ? nullptr : &c.data);
  // The pair holds the caption first and the about line second. Either is empty when it cannot be
  // read.
  EXPECT_EQ(readbrowsetext(tree + "g.rpg", temp), std::make_pair(c.caption, c.about));
}

// Both lengths are false. 200 is cut to the 38 characters that a record can hold, and -3 counts as
// no text, so "ignored" is not returned.
Bytes overlong() {
  Bytes b = browserecord(200, std::string(38, 'n'));
  const Bytes about = browserecord(-3, "ignored");
  b.insert(b.end(), about.begin(), about.end());
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrowseText,
    ::testing::Values(BrowseTextCase{"Missing", {}, "", ""},
                      BrowseTextCase{"Full", browsetext("Long Name", "About it"), "Long Name", "About it"},
                      BrowseTextCase{"Short", Bytes(30, 'a'), "", ""},
                      BrowseTextCase{"OverlongAndNegativeLengths", overlong(), std::string(38, 'n'), ""}),
    [](const ::testing::TestParamInfo<BrowseTextCase>& info) { return std::string(info.param.name); });

TEST_F(BrowseListTest, AStaleCopyDoesNotSpeakForAGameWithout) {
  // A copy from another game already lies where the lump is extracted to. If it were read,
  // plain.rpg would be described as "Stale". TearDown also requires the copy to be gone.
  writefilebytes(temp + "browse.txt", browsetext("Stale", "Old"));
  writegame(tree + "plain.rpg");
  EXPECT_EQ(readbrowsetext(tree + "plain.rpg", temp), std::make_pair(std::string(), std::string()));
}

TEST(BrowseFolders, ParentFolder) {
  // The last piece is dropped and the closing slash kept. The root is its own parent, so going up
  // from it stays there.
  const std::pair<std::string, std::string> cases[] = {
      {"/", "/"}, {"/a/", "/"}, {"/a/b/", "/a/"}, {"/a/b c/d/", "/a/b c/"}};
  for (const auto& [folder, parent] : cases) EXPECT_EQ(parentbrowsefolder(folder), parent) << folder;
}

TEST(BrowseFolders, FindByFirstCharacterWrapsAndSkipsDrives) {
  BrowseList list;
  list.drives = 1;
  list.entries = {{browseDrive, "/", "/", ""},       {browseRoot, "/", "/", ""},
                  {browseSubfolder, "b", "beta", ""}, {browseFile, "a.rpg", "Apple", ""},
                  {browseFile, "b.rpg", "Berry", ""}, {browseUnchoosable, "c", "bad", ""}};
  // The search starts after the given entry: from "beta" at 2 it moves on to "Berry" at 4.
  // Repeating a letter thus steps through the matches.
  EXPECT_EQ(findbrowsecaption(list, 2, 'b'), 4);
  EXPECT_EQ(findbrowsecaption(list, 4, 'B'), 2);  // wraps past the unchoosable entry
  EXPECT_EQ(findbrowsecaption(list, 0, 'a'), 3);
  EXPECT_EQ(findbrowsecaption(list, 0, '/'), -1);  // the drive and the root are not searched
  EXPECT_EQ(findbrowsecaption(list, 0, 'q'), -1);
}

}  // namespace
