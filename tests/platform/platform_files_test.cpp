/*
 * Checks the file, folder and environment functions against the real file system and process. Each
 * file test works in a new folder of its own, which is removed afterwards, and builds paths in it
 * with p(). Contents are prepared and read back through standard streams, so a platform function
 * is not checked by itself. The current folder and the environment belong to the whole process, so
 * the tests that change them put them back or clear them.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/env.h"

namespace fs = std::filesystem;

namespace {

class PlatformFiles : public ::testing::Test {
 protected:
  std::string dir;
  // create_directory returns false when the name is taken, so the loop draws another number until
  // the folder is really new. It makes just the last level of a path, which is why the parent is
  // created first.
  void SetUp() override {
    std::random_device rd;
    fs::create_directories(VELD_TEST_TMP);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    do dir = std::string(VELD_TEST_TMP) + "/plat_" + info->name() + "_" + std::to_string(rd());
    while (!fs::create_directory(dir));
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string p(const std::string& name) const { return dir + "/" + name; }
  // The temporary stream closes at the end of the statement, so the data is in the file on return.
  // The parent folder must exist: a failed open is not reported.
  void write(const std::string& name, const std::string& data) const {
    std::ofstream(p(name), std::ios::binary) << data;
  }
  // A missing file reads as an empty string, the same as an empty one.
  std::string read(const std::string& name) const {
    std::ifstream in(p(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Links are followed: a link to a file counts as a file. tryopenread gives 0 or an errno value.
// Linux lets a folder be opened for reading, so EISDIR needs more than a plain open.
TEST_F(PlatformFiles, KindsAndOpenTests) {
  write("f", "abc");
  fs::create_directory(p("d"));
  fs::create_symlink(p("f"), p("link"));
  EXPECT_EQ(platform::entrykind(p("f")), platform::EntryKind::file);
  EXPECT_EQ(platform::entrykind(p("d")), platform::EntryKind::folder);
  EXPECT_EQ(platform::entrykind(p("link")), platform::EntryKind::file);
  EXPECT_EQ(platform::entrykind(p("none")), platform::EntryKind::none);
  EXPECT_EQ(platform::entrykind(""), platform::EntryKind::none);
  EXPECT_EQ(platform::entrykind("/dev/null"), platform::EntryKind::other);
  EXPECT_EQ(platform::tryopenread(p("f")), 0);
  EXPECT_EQ(platform::tryopenread(p("none")), ENOENT);
  EXPECT_EQ(platform::tryopenread(p("d")), EISDIR);
  EXPECT_EQ(platform::filesize(p("f")), 3);
  EXPECT_EQ(platform::filesize(p("d")), -1);
}

// The three results keep "something is already there" apart from "could not be made", as when the
// parent folder is missing. For createfolder, existed does not promise a folder: a file of that
// name gives it too.
TEST_F(PlatformFiles, CreateNewNeverTouchesAnExistingEntry) {
  write("taken", "mine");
  EXPECT_EQ(platform::createnewfile(p("taken")), platform::CreateResult::existed);
  EXPECT_EQ(read("taken"), "mine");
  EXPECT_EQ(platform::createnewfile(p("fresh")), platform::CreateResult::created);
  EXPECT_EQ(platform::createnewfile(p("fresh")), platform::CreateResult::existed);
  EXPECT_EQ(platform::createnewfile(p("no/such")), platform::CreateResult::failed);
  EXPECT_EQ(platform::createfolder(p("dir")), platform::CreateResult::created);
  EXPECT_EQ(platform::createfolder(p("dir")), platform::CreateResult::existed);
  EXPECT_EQ(platform::createfolder(p("taken")), platform::CreateResult::existed);
  EXPECT_EQ(platform::createfolder(p("no/such")), platform::CreateResult::failed);
  // The folder is private to the user.
  auto perms = fs::status(p("dir")).permissions();
  EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

// The link inside the tree must go as an entry of its own, while the folder it points to keeps its
// file. An empty path is refused.
TEST_F(PlatformFiles, RemoveTreeDoesNotFollowLinks) {
  fs::create_directories(p("outside"));
  write("outside/keep", "x");
  fs::create_directories(p("tree/a/b"));
  write("tree/a/b/f", "x");
  fs::create_directory_symlink(p("outside"), p("tree/link"));
  EXPECT_TRUE(platform::removetree(p("tree")));
  EXPECT_FALSE(fs::exists(p("tree")));
  EXPECT_EQ(read("outside/keep"), "x");
  EXPECT_FALSE(platform::removetree(""));
  EXPECT_FALSE(platform::removefolder(p("outside")));  // not empty
  EXPECT_FALSE(platform::removefile(p("outside")));    // a folder is no file
}

TEST_F(PlatformFiles, CopyRenameList) {
  std::string big(200000, '\0');
  // The pattern runs through all 256 byte values, zero and newline included, so a copy that
  // stopped at a zero or translated line ends would differ.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  write("big", big);
  write("small", "old and longer");
  EXPECT_TRUE(platform::copyfilebytes(p("big"), p("copy")));
  EXPECT_EQ(read("copy"), big);
  // Copying onto an existing file replaces its whole content.
  EXPECT_TRUE(platform::copyfilebytes(p("big"), p("small")));
  EXPECT_EQ(read("small"), big);
  EXPECT_FALSE(platform::copyfilebytes(p("none"), p("x")));
  fs::create_directory(p("sub"));
  EXPECT_FALSE(platform::copyfilebytes(p("sub"), p("x")));
  // Neither failed copy may leave an empty target behind.
  EXPECT_FALSE(fs::exists(p("x")));
  // Renaming replaces the existing small, which leaves big, small and sub to be listed.
  EXPECT_TRUE(platform::renamepath(p("copy"), p("small")));
  EXPECT_FALSE(fs::exists(p("copy")));

  auto entries = platform::listfolder(dir);
  // A folder is listed in no fixed order, so sort before indexing. The count of 3 also shows that
  // the dot entries are left out.
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "big");
  EXPECT_FALSE(entries[0].isfolder);
  EXPECT_EQ(entries[2].name, "sub");
  EXPECT_TRUE(entries[2].isfolder);
  EXPECT_TRUE(platform::listfolder(p("none")).empty());
}

TEST_F(PlatformFiles, CurrentFolder) {
  std::string here = platform::currentfolder();
  ASSERT_FALSE(here.empty());
  EXPECT_EQ(here[0], '/');
  ASSERT_TRUE(platform::setcurrentfolder(dir));
  // Compared as the same folder, not as text, since a symbolic link in the path can give it two
  // spellings.
  EXPECT_EQ(fs::equivalent(platform::currentfolder(), dir), true);
  // Go back before TearDown deletes the folder the process would otherwise be standing in.
  EXPECT_TRUE(platform::setcurrentfolder(here));
  EXPECT_FALSE(platform::setcurrentfolder(p("none")));
}

// An empty value still counts as set, so envvarset is what tells it from an unset variable, for
// which getenvvar also gives an empty string.
TEST(PlatformEnv, VariablesAndProgramPath) {
  const std::string name = "VELD_TEST_VARIABLE";
  EXPECT_TRUE(platform::setenvvar(name, "value 1"));
  EXPECT_TRUE(platform::envvarset(name));
  EXPECT_EQ(platform::getenvvar(name), "value 1");
  EXPECT_TRUE(platform::setenvvar(name, ""));
  EXPECT_TRUE(platform::envvarset(name));  // set but empty
  EXPECT_TRUE(platform::unsetenvvar(name));
  EXPECT_FALSE(platform::envvarset(name));
  EXPECT_EQ(platform::getenvvar(name), "");
  std::string self = platform::programpath();
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(self[0], '/');
  // Tied to the name of the test binary: renaming that breaks this check.
  EXPECT_EQ(fs::path(self).filename(), "test_platform");
}

}  // namespace
