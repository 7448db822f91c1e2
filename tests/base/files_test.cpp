/*
 * Checks the file helpers on a real file system: tests for files and folders, copying, listing by
 * mask, work, state and documents folders, help texts and taking lumps out of games. Most helpers
 * answer -1 for yes or success and 0 for no. The fixture gives each test a new folder and deletes
 * it afterwards. Tests that redirect the global logfolder, tempfolder or documentsfolder save the
 * old value and put it back, and environment changes go through a guard that undoes them when the
 * test ends.
 */
#include "base/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "base/debuglog.h"
#include "base/utils.h"
#include "gamebuilder.h"
#include "platform/env.h"

namespace fs = std::filesystem;

namespace {

// A fresh scratch folder per test (tests run in parallel processes).
class FilesTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::random_device rd;
    fs::create_directories(VELD_TEST_TMP);
    for (;;) {
      dir = std::string(VELD_TEST_TMP) + "/files_" + info->name() + "_" + std::to_string(rd());
      // create_directory returns false when the folder exists, so a name that is already taken
      // leads to another random one.
      if (fs::create_directory(dir)) break;
    }
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  void write(const std::string& name, const std::string& data) const {
    // A failing ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(writewholefile(path(name), data));
  }
  std::string read(const std::string& name) const {
    std::string s;
    // The result is not looked at, so a test that needs to know whether the file exists has to ask
    // separately.
    readwholefile(path(name), s);
    return s;
  }
};

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  void set(const std::string& name, const char* value) {
    // Records the value before changing it, once per call. Whether the variable was set is kept
    // apart from its text, because an empty variable and an unset one are restored differently.
    saved_.push_back({name, platform::envvarset(name), platform::getenvvar(name)});
    if (value) platform::setenvvar(name, value);
    else platform::unsetenvvar(name);
  }
  ~EnvGuard() {
    // Goes backwards so that the oldest value wins when a name was set more than once: TEMP set to
    // / and then to an empty value goes back to / first and then to what it was before the test.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->wasset) platform::setenvvar(it->name, it->value);
      else platform::unsetenvvar(it->name);
    }
  }
 private:
  struct Saved { std::string name; bool wasset; std::string value; };
  std::vector<Saved> saved_;
};

bool istempname(const std::string& name) {
  // veldrane + 14 digits + "." + 1..3 digits + ".tmp"
  if (name.rfind("veldrane", 0) != 0 || name.size() < 8 + 14 + 2 + 4) return false;
  // Cuts off the 8-letter prefix and the 4-letter ending. The length test above ensures at least
  // 28 characters, so the middle has 16 or more and substr cannot throw.
  std::string mid = name.substr(8, name.size() - 8 - 4);
  // Fourteen digits, a dot and one to three digits make 16 to 18 characters, with the dot at index
  // 14.
  if (name.substr(name.size() - 4) != ".tmp" || mid.size() < 16 || mid.size() > 18 || mid[14] != '.')
    return false;
  for (size_t i = 0; i < mid.size(); ++i)
    if (i != 14 && !isdigit(static_cast<unsigned char>(mid[i]))) return false;
  return true;
}

// The file tests say no to a folder and the folder test says no to a file; an empty name is
// neither.
TEST_F(FilesTest, ExistenceTests) {
  write("f.txt", "x");
  fs::create_directory(path("sub"));
  EXPECT_EQ(filepresent(""), 0);
  EXPECT_EQ(filepresent(path("f.txt")), -1);
  EXPECT_EQ(filepresent(path("sub")), 0);
  EXPECT_EQ(filepresent(path("missing")), 0);
  EXPECT_EQ(isfile(path("f.txt")), -1);
  EXPECT_EQ(isfile(path("sub")), 0);
  EXPECT_EQ(folderpresent(path("f.txt")), 0);
  EXPECT_EQ(folderpresent(path("sub")), -1);
  // A slash at the end does not change the answer for a folder.
  EXPECT_EQ(folderpresent(path("sub") + "/"), -1);
  EXPECT_EQ(folderpresent(""), 0);
  EXPECT_EQ(folderpresent(path("missing")), 0);
  // A path that goes on below a regular file cannot be opened and counts as unreadable.
  EXPECT_EQ(canreadfile(path("f.txt/inside")), 0);
  EXPECT_EQ(filesize(path("f.txt")), 1);
  // -1 marks a missing file, since 0 is a real size.
  EXPECT_EQ(filesize(path("missing")), -1);
}

TEST_F(FilesTest, CanReadFileLogsOnlyRealFailures) {
  std::string savedlog = logfolder;
  logfolder = dir + "/";
  EXPECT_EQ(canreadfile(path("missing")), 0);
  EXPECT_FALSE(fs::exists(path("g_debug.txt")));  // a missing file is not logged
  // 300 characters are more than the 255 that common file systems allow in one name, so opening
  // fails for a reason other than a missing file.
  std::string toolong = path(std::string(300, 'n'));
  EXPECT_EQ(canreadfile(toolong), 0);
  // Put back before the checks, so a failing one cannot leave the log pointing into a folder that
  // is about to be deleted.
  logfolder = savedlog;
  std::string log = read("g_debug.txt");
  EXPECT_NE(log.find("Error " + std::to_string(ENAMETOOLONG) + " reading " + toolong + "\r\n"),
            std::string::npos) << log;
}

TEST_F(FilesTest, CanWriteFileCreatesAnEmptyFile) {
  // The probe is the file itself: a missing file is created empty and stays.
  EXPECT_EQ(canwritefile(path("new.dat")), -1);
  EXPECT_TRUE(fs::is_regular_file(path("new.dat")));
  EXPECT_EQ(fs::file_size(path("new.dat")), 0u);
  write("old.dat", "keep");
  // An existing file must be opened without truncating it, or asking would destroy its content.
  EXPECT_EQ(canwritefile(path("old.dat")), -1);
  EXPECT_EQ(read("old.dat"), "keep");
  EXPECT_EQ(canwritefile(path("nofolder/x.dat")), 0);
}

TEST_F(FilesTest, CanWriteFolderNeverDeletesAFileThatWasThere) {
  // Find the probe name the next call will try first, and put a user's file
  // there.
  seedrandom(1234);
  // Draws the number that the call below will draw first from the same seed, so the probe's first
  // choice is already taken and it must move on to another name.
  std::string first = "__testwrite_" + std::to_string(randomint(100000)) + ".tmp";
  write(first, "user data");
  seedrandom(1234);
  EXPECT_EQ(canwritefolder(dir), -1);
  EXPECT_EQ(read(first), "user data");
  int count = 0;
  for (auto& e : fs::directory_iterator(dir)) (void)e, ++count;
  EXPECT_EQ(count, 1);  // the probe it made itself is gone
  EXPECT_EQ(canwritefolder(path("missing")), 0);
  EXPECT_EQ(canwritefolder(dir + "/"), -1);
}

TEST_F(FilesTest, DeleteCopyRenameMakeFolder) {
  write("a", "alpha");
  EXPECT_EQ(copyfile(path("a"), path("b")), -1);
  EXPECT_EQ(read("b"), "alpha");
  // The target is longer than the source on purpose. Writing alpha over it without truncating
  // would leave the tail of the old text behind.
  write("c", "a much longer old content");
  EXPECT_EQ(copyfile(path("a"), path("c")), -1);
  EXPECT_EQ(read("c"), "alpha");
  // A copy without a source must not leave an empty target.
  EXPECT_EQ(copyfile(path("missing"), path("d")), 0);
  EXPECT_FALSE(fs::exists(path("d")));
  // The rename goes onto an existing file and replaces it.
  EXPECT_EQ(renamefile(path("b"), path("c")), -1);
  EXPECT_FALSE(fs::exists(path("b")));
  deleteifexists(path("c"));
  EXPECT_FALSE(fs::exists(path("c")));
  deleteifexists(path("c"));  // missing: nothing happens
  EXPECT_EQ(killfile(path("a")), -1);
  EXPECT_EQ(killfile(path("a")), 0);
  // Here 0 means success and -1 failure, the opposite of the other helpers. An existing folder and
  // a missing parent both fail.
  EXPECT_EQ(makefolder(path("m")), 0);
  EXPECT_EQ(makefolder(path("m")), -1);
  EXPECT_EQ(makefolder(path("x/y")), -1);
  EXPECT_EQ(killfile(path("m")), 0);  // a folder is not deleted as a file
  EXPECT_EQ(killfolder(path("m")), -1);
  touchfile(path("t"));
  EXPECT_TRUE(fs::exists(path("t")));
}

TEST_F(FilesTest, FileSizeText) {
  struct Case { size_t bytes; const char* want; };
  // Units change only above 1024, so 1024 is still in bytes and 1025 gives 1.0 KB. Values are cut,
  // not rounded: 1000000 / 1024 is 976.56 and shows as 976 KB. 10000000 / 1048576 is 9.53 and
  // shows as 9.5 MB.
  const Case cases[] = {
      {0, "0 B"}, {500, "500 B"}, {1024, "1024 B"}, {1025, "1.0 KB"}, {2048, "2.0 KB"},
      {1000000, "976 KB"}, {10000000, "9.5 MB"},
  };
  for (const auto& c : cases) {
    write("s", std::string(c.bytes, 'x'));
    EXPECT_EQ(filesizetext(path("s")), c.want) << c.bytes;
  }
  EXPECT_EQ(filesizetext(path("missing")), "N/A");
}

TEST_F(FilesTest, ListingsWithMasksAndFilters) {
  write("one.rpg", "");
  write("TWO.RPG", "");
  write("three.txt", "");
  write("plain", "");
  fs::create_directory(path("folder.rpg"));
  // A folder is read in no fixed order, so the results are sorted before comparing.
  auto sorted = [](std::vector<std::string> v) { std::sort(v.begin(), v.end()); return v; };
  using V = std::vector<std::string>;
  // Masks ignore case, so TWO.RPG matches *.rpg; the folder of a matching name is left out here
  // and comes in only with the filters below.
  EXPECT_EQ(sorted(findfiles(path("*.rpg"), kListFiles)), (V{"TWO.RPG", "one.rpg"}));
  EXPECT_EQ(sorted(findfiles(path("*.rpg"), kListFolders)), (V{"folder.rpg"}));
  EXPECT_EQ(sorted(findfiles(path("*.rpg"), 1)), (V{"TWO.RPG", "folder.rpg", "one.rpg"}));
  // The mask *.* also takes names without a dot, such as plain.
  EXPECT_EQ(sorted(findfiles(path("*.*"), kListFiles)), (V{"TWO.RPG", "one.rpg", "plain", "three.txt"}));
  EXPECT_TRUE(findfiles(path("missingfolder/*.*"), kListFiles).empty());

  listmatchingfiles(path("*.txt"), kListFiles, path("list.out"));
  EXPECT_EQ(read("list.out"), "three.txt\n");
  // No match still creates the list file, so a reader finds an empty list and not a missing file.
  listmatchingfiles(path("*.zzz"), kListFiles, path("empty.out"));
  EXPECT_TRUE(fs::exists(path("empty.out")));
  EXPECT_EQ(fs::file_size(path("empty.out")), 0u);
}

TEST(FileNames, SafeNamesForJoiningOntoFolders) {
  struct Case { const char* name; bool safe; };
  // Both kinds of slash are refused on every platform, and so are two dots in a row anywhere, even
  // in x..y.
  const Case cases[] = {
      {"game.gen", true}, {"attack.bin", true}, {"a-b_c.d", true},
      {"", false}, {".", false}, {"..", false}, {"../x", false}, {"..\\x", false},
      {"a/b", false}, {"a\\b", false}, {"/etc", false}, {"x..y", false},
  };
  for (const auto& c : cases) EXPECT_EQ(issafefilename(c.name), c.safe) << c.name;
  // The length is given so that the nul is part of the name; a C function would see only the a
  // before it.
  EXPECT_FALSE(issafefilename(std::string("a\0b", 3)));
}

TEST_F(FilesTest, TempFolderIsCreatedAtomicallyWithAUniqueName) {
  EnvGuard env;
  env.set("TEMP", dir.c_str());
  // The name holds the time in seconds and a random number, so equal seeds within one second lead
  // to the same first name. The second call must notice that the folder exists and draw again.
  seedrandom(99);
  std::string a = uniquetempfolder();
  seedrandom(99);  // same second, same first number: must still differ
  std::string b = uniquetempfolder();
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  for (const auto& t : {a, b}) {
    EXPECT_EQ(t.back(), '/');
    EXPECT_EQ(t.rfind(dir + "/", 0), 0u) << t;
    EXPECT_TRUE(fs::is_directory(t)) << t;
    EXPECT_TRUE(istempname(filepart(t))) << t;
  }
  // Testing whether the base folder is writable must leave nothing behind.
  EXPECT_FALSE(fs::exists(path("writetest.tmp")));
}

TEST_F(FilesTest, TempFolderSkipsUnusableBasesAndNeverUsesTheRoot) {
  EnvGuard env;
  // The variables are tried in turn: the root is refused, the second folder does not exist, and
  // the third is used.
  env.set("TEMP", "/");
  env.set("TMP", path("missing").c_str());
  env.set("TMPDIR", dir.c_str());
  std::string t = uniquetempfolder();
  EXPECT_EQ(t.rfind(dir + "/", 0), 0u) << t;
  fs::remove_all(t);

  // With no usable variable: the system's temporary folder, never the
  // program's own folder (nor directly under "/").
  env.set("TEMP", "");
  // Two slashes name the root as well, so a comparison with a single slash would not be enough.
  env.set("TMP", "//");
  env.set("TMPDIR", nullptr);
  t = uniquetempfolder();
  EXPECT_EQ(t.rfind("/tmp/veldrane", 0), 0u) << t;
  // The final slash is taken off first, so that folderpart gives the parent and not the folder
  // itself.
  EXPECT_NE(folderpart(t.substr(0, t.size() - 1)), programfolder());
  EXPECT_TRUE(fs::is_directory(t));
  // This folder lies outside the scratch folder, so TearDown would not remove it.
  fs::remove_all(t);
}

TEST_F(FilesTest, RemoveTempFolderTakesEverythingButOnlyItsOwnFolder) {
  EnvGuard env;
  env.set("TEMP", dir.c_str());
  std::string saved = tempfolder;
  tempfolder = uniquetempfolder();
  std::string t = tempfolder;
  writewholefile(t + "dt1.tmp", "x");
  // A file two levels down makes sure that the removal is recursive.
  fs::create_directories(t + "playing.tmp/sub");
  writewholefile(t + "playing.tmp/sub/deep", "x");
  removetempfolder();
  EXPECT_FALSE(fs::exists(t));
  EXPECT_TRUE(tempfolder.empty());
  removetempfolder();  // nothing set: nothing happens

  fs::create_directory(path("important"));
  write("important/data", "x");
  tempfolder = path("important") + "/";
  // tempfolder now names a folder that uniquetempfolder did not make. The recursive delete must
  // refuse it, or a badly set variable would wipe a user's data.
  removetempfolder();
  EXPECT_TRUE(fs::exists(path("important/data")));
  tempfolder = saved;
}

TEST_F(FilesTest, CleanWorkFolder) {
  std::string saved = tempfolder;
  tempfolder = path("tmp") + "/";
  fs::create_directories(path("tmp/playing.tmp"));
  write("tmp/dt1.tmp", "");
  write("tmp/map3_n.tmp", "");
  write("tmp/playing.tmp/game.gen", "");
  write("tmp/playing.tmp/song1.bmd", "");
  // With 0 the given folder is emptied completely, and files lying directly in tempfolder go as
  // well.
  cleanworkfolder(path("tmp/playing.tmp"), 0);
  EXPECT_TRUE(fs::is_empty(path("tmp/playing.tmp")));
  EXPECT_FALSE(fs::exists(path("tmp/dt1.tmp")));
  EXPECT_TRUE(fs::exists(path("tmp/playing.tmp")));  // folders stay

  // A game played in place keeps everything but its scratch files.
  fs::create_directories(path("game.rpgdir"));
  write("game.rpgdir/game.gen", "");
  write("game.rpgdir/x.tmp", "");
  write("game.rpgdir/y.bmd", "");
  write("game.rpgdir/z.TMP", "");
  // With -1 the folder is the user's game, so only .tmp and .bmd files are removed. The ending is
  // matched with its exact case here, unlike in findfiles, so z.TMP stays.
  cleanworkfolder(path("game.rpgdir"), -1);
  EXPECT_TRUE(fs::exists(path("game.rpgdir/game.gen")));
  EXPECT_TRUE(fs::exists(path("game.rpgdir/z.TMP")));
  EXPECT_FALSE(fs::exists(path("game.rpgdir/x.tmp")));
  EXPECT_FALSE(fs::exists(path("game.rpgdir/y.bmd")));
  tempfolder = saved;
}

TEST_F(FilesTest, DocumentsFolder) {
  EnvGuard env;
  std::string saved = documentsfolder;
  fs::create_directories(path("home"));
  fs::create_directories(path("profile/Documents"));
  fs::create_directories(path("both/My Documents"));
  fs::create_directories(path("both/Documents"));
  struct Case { const char* profile; const char* home; std::string want; };
  // USERPROFILE comes before HOME, and My Documents before Documents inside either. A folder with
  // neither is used itself, without a slash at the end, and an empty USERPROFILE counts as not
  // set.
  const Case cases[] = {
      {nullptr, "home", path("home")},
      {nullptr, "profile", path("profile/Documents")},
      {"profile", "home", path("profile/Documents")},
      {"both", nullptr, path("both/My Documents")},
      {"", "home/", path("home")},
      {"missing", "home", path("home")},  // an unusable profile falls back to HOME
  };
  for (const auto& c : cases) {
    // The string made by path() lives until the end of the whole statement, so its c_str() is
    // still valid inside set().
    env.set("USERPROFILE", c.profile ? (c.profile[0] ? path(c.profile).c_str() : "") : nullptr);
    env.set("HOME", c.home ? path(c.home).c_str() : nullptr);
    finddocumentsfolder();
    EXPECT_EQ(documentsfolder, c.want);
  }
  // Without any usable home it is never the root.
  for (const char* home : {static_cast<const char*>(nullptr), "/", ""}) {
    env.set("USERPROFILE", nullptr);
    env.set("HOME", home);
    finddocumentsfolder();
    // Which folder is chosen depends on the machine, so only the rules are checked: not empty, not
    // the root, no slash at the end.
    EXPECT_FALSE(documentsfolder.empty());
    EXPECT_NE(documentsfolder, "/");
    EXPECT_NE(documentsfolder.back(), '/');
  }
  documentsfolder = saved;
}

// The state folder: $XDG_STATE_HOME when absolute, else ~/.local/state,
// with a folder named for the program, made private to the user.
TEST_F(FilesTest, UserStateFolder) {
  EnvGuard env;
  fs::create_directories(path("home"));
  write("afile", "x");
  struct Case {
    const char* what;
    const char* xdg;   // relative to the test folder unless it starts with "!"
    const char* home;  // likewise
    const char* program;
    std::string want;  // "" none
  };
  // The leading ! passes the rest as it stands: !rel/state gives the relative path rel/state, and
  // ! alone an empty value. In the last case both places lie below a regular file, so no folder
  // can be made and the answer is empty.
  const Case cases[] = {
      {"XDG_STATE_HOME", "xdg", "home", "game", path("xdg/game/")},
      {"a relative XDG_STATE_HOME is ignored", "!rel/state", "home", "game", path("home/.local/state/game/")},
      {"no XDG_STATE_HOME", nullptr, "home", "mygame", path("home/.local/state/mygame/")},
      {"an empty one neither counts", "!", "home", "game", path("home/.local/state/game/")},
      {"no program name", nullptr, "home", "", path("home/.local/state/veldrane/")},
      {"no home", nullptr, nullptr, "game", ""},
      {"the root is no home", nullptr, "!/", "game", ""},
      {"a file in the way", "afile/state", "afile", "game", ""},
  };
  for (const Case& c : cases) {
    auto value = [&](const char* v) -> std::string { return v[0] == '!' ? std::string(v + 1) : path(v); };
    // Kept in named strings because the c_str() pointers are used in later statements.
    const std::string xdg = c.xdg ? value(c.xdg) : "", home = c.home ? value(c.home) : "";
    env.set("XDG_STATE_HOME", c.xdg ? xdg.c_str() : nullptr);
    env.set("HOME", c.home ? home.c_str() : nullptr);
    const std::string got = userstatefolder(c.program);
    EXPECT_EQ(got, c.want) << c.what;
    if (got.empty()) continue;
    EXPECT_TRUE(fs::is_directory(got)) << c.what;
    // Exactly owner read, write and search: group and others get nothing, whatever the umask is.
    EXPECT_EQ(fs::status(got).permissions() & fs::perms::all, fs::perms::owner_all) << c.what;
  }
  // A folder that is already there is used as it is.
  env.set("XDG_STATE_HOME", path("xdg").c_str());
  // The folder was made by the first case of the table; its content must survive another call.
  write("xdg/game/g_debug.txt", "old");
  EXPECT_EQ(userstatefolder("game"), path("xdg/game/"));
  EXPECT_EQ(read("xdg/game/g_debug.txt"), "old");
}

TEST_F(FilesTest, HelpTexts) {
  std::string saved = documentsfolder;
  documentsfolder = dir;
  fs::create_directories(path("vdnhelp"));
  EXPECT_EQ(helpfolder(), path("vdnhelp"));
  write("vdnhelp/two.txt", "a\nb");
  write("vdnhelp/crlf.txt", "a\r\nb\r\n");
  write("vdnhelp/empty.txt", "");
  // Each line comes back with a single LF, whether or not the file's last line had an end, and a
  // CR is dropped. An empty file has no lines and gives an empty text.
  EXPECT_EQ(loadhelptext("two"), "a\nb\n");
  EXPECT_EQ(loadhelptext("crlf"), "a\nb\n");
  EXPECT_EQ(loadhelptext("empty"), "");
  EXPECT_EQ(loadhelptext("none"), "No help found for \"none\"");
  // The blank, CR and LFs at the end are trimmed and one CR LF is added. The line break inside the
  // text stays as it was.
  savehelptext("saved", "line one\nline two \r\n\n");
  EXPECT_EQ(read("vdnhelp/saved.txt"), "line one\nline two\r\n");
  EXPECT_EQ(loadhelptext("saved"), "line one\nline two\n");
  documentsfolder = saved;
}

TEST_F(FilesTest, ExtractLumpFromArchiveOrFolder) {
  Bytes archive;
  appendlumpentry(archive, "BROWSE.TXT", textbytes("from archive"));
  appendlumpentry(archive, "BROWSE.TXT", textbytes("second copy"));
  appendlumpentry(archive, "GAME.GEN", textbytes("gen"));
  ASSERT_TRUE(writefilebytes(path("game.rpg"), archive));
  fs::create_directories(path("out"));
  // The archive stores the name in capitals and the request is in small letters, so the search
  // ignores case; the output takes the name asked for.
  extractlumpto(path("game.rpg"), "browse.txt", path("out"), 0);
  EXPECT_EQ(read("out/browse.txt"), "from archive");  // the first of that name
  EXPECT_FALSE(fs::exists(path("out/game.gen")));

  fs::create_directories(path("game.rpgdir"));
  write("game.rpgdir/browse.txt", "from folder");
  write("out/browse.txt", "old");
  // The target folder may end in a slash or not, and an older file of that name is replaced.
  extractlumpto(path("game.rpgdir"), "browse.txt", path("out") + "/", -1);
  EXPECT_EQ(read("out/browse.txt"), "from folder");
  write("out/keep.txt", "old");
  extractlumpto(path("game.rpgdir"), "keep.txt", path("out"), -1);  // missing: left alone
  EXPECT_EQ(read("out/keep.txt"), "old");
}

// Copying a file onto itself (under any spelling of its path) must not
// empty it: a game played in place may be its own target folder.
TEST_F(FilesTest, CopyOntoItselfKeepsTheData) {
  write("a", "alpha");
  EXPECT_EQ(copyfile(path("a"), path("a")), -1);
  EXPECT_EQ(read("a"), "alpha");
  // The same file under another spelling: comparing the two path texts would not notice it, and
  // opening the target for writing would empty the source.
  EXPECT_EQ(copyfile(path("a"), dir + "/./a"), -1);
  EXPECT_EQ(read("a"), "alpha");

  fs::create_directories(path("game.rpgdir"));
  write("game.rpgdir/browse.txt", "from folder");
  extractlumpto(path("game.rpgdir"), "browse.txt", path("game.rpgdir"), 0);
  EXPECT_EQ(read("game.rpgdir/browse.txt"), "from folder");
}

TEST_F(FilesTest, ExtractLumpRefusesNamesThatLeaveTheFolder) {
  fs::create_directories(path("game.rpgdir"));
  fs::create_directories(path("out"));
  write("secret", "outside");
  write("game.rpgdir/x", "x");
  // The list mixes parent steps, an absolute path, a subfolder and wildcards. The last two, * and
  // x?, must not be taken as masks that could pick up the file x.
  for (const char* name : {"../secret", "..", "..\\secret", "/etc/passwd", "sub/x", "*", "x?"}) {
    extractlumpto(path("game.rpgdir"), name, path("out"), 0);
    // From a folder one level deeper, a parent step would land in out, which the check below
    // expects to be empty; it also shows that deeper itself was never created.
    extractlumpto(path("game.rpgdir"), name, path("out/deeper"), 0);
  }
  EXPECT_TRUE(fs::is_empty(path("out")));
  EXPECT_EQ(read("secret"), "outside");
}

TEST_F(FilesTest, FindBesideProgram) {
  // A random number in the name makes it all but certain that no such file exists.
  EXPECT_EQ(findbesideprogram("surely-not-here-" + std::to_string(std::random_device{}())), "");
  write("here.txt", "");
  // A path that already leads to a file comes back unchanged.
  EXPECT_EQ(findbesideprogram(path("here.txt")), path("here.txt"));
  // The running test program lies beside itself, whatever the current folder.
  std::string self = filepart(platform::programpath());
  std::string found = findbesideprogram(self);
  EXPECT_FALSE(found.empty());
  EXPECT_EQ(isfile(found), -1);
  EXPECT_FALSE(programfolder().empty());
  // The folder is given without a slash at the end, so callers have to add one before a file name.
  EXPECT_NE(programfolder().back(), '/');
}

}  // namespace
