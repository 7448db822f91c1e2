// Opening and playing a game as a real process under the dummy video driver:
// the log lines, the fatal paths and what is left behind in the temporary,
// working and game folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builder_demo.h"
#include "builder_general.h"
#include "builder_oldgames.h"
#include "gamedata/general.h"
#include "gamebuilder.h"
#include "platform/process.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

class PlayGame : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    run = fs::path(testfolder("playgame_" + name));
    fs::create_directories(run / "tmp");
    fs::create_directories(run / "cwd");
    std::ofstream(run / "tmp" / "other.txt") << "x";
  }
  ProcessResult play(const std::string& game, int ticks = 5) {
    return runprocess({VELD_GAME_BINARY, game}, (run / "cwd").string(),
                      {"TEMP=" + (run / "tmp").string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                       "VELDRANE_CLOSE_AFTER_TICKS=" + std::to_string(ticks)},
                      {"DISPLAY", "TMP"});
  }
  fs::path run;
};

TEST_F(PlayGame, DemoRunsUntilClosedAndCleansUp) {
  const std::string rpg = demogame(DemoStart::straighttomap).writerpg((run / "demo.rpg").string());
  const ProcessResult r = play(rpg);
  EXPECT_EQ(r.exitcode, 0) << r.output;
  // The temporary folder and the working folder in it are gone.
  EXPECT_EQ(entries(run / "tmp"), std::vector<std::string>{"other.txt"});
  // The current folder became the game's; a run without anything worth
  // logging leaves no log there, nor in the folder it started in.
  EXPECT_EQ(entries(run), (std::vector<std::string>{"cwd", "demo.rpg", "tmp"}));
  EXPECT_EQ(entries(run / "cwd"), std::vector<std::string>{});
}

TEST_F(PlayGame, FolderPlayedInPlaceKeepsTheUsersFiles) {
  GameBuilder game = demogame(DemoStart::straighttomap);
  const std::string dir = game.writerpgdir((run / "demo.rpgdir").string());
  std::ofstream(dir + "writetest.tmp") << "mine";
  std::ofstream(dir + "notes.txt") << "mine";
  const std::vector<std::string> before = entries(dir);
  const ProcessResult r = play(dir);
  EXPECT_EQ(r.exitcode, 0) << r.output;
  std::vector<std::string> after = entries(dir);
  std::erase(after, "g_debug.txt");
  EXPECT_EQ(after, before);
  EXPECT_EQ(readtext(dir + "writetest.tmp"), "mine");
  EXPECT_EQ(entries(run / "tmp"), std::vector<std::string>{"other.txt"});
}

// The game with its title and load menu skipped, so that the run reaches
// the map without a key.
GameBuilder straighttomap(GameBuilder game) {
  setgeneralword(game, genBits, generalword(game, genBits) | (1 << genbitskiptitle) | (1 << genbitskipload));
  return game;
}

TEST_F(PlayGame, OldGamesAreUpgradedWhereTheyArePlayed) {
  // A folder played in place is upgraded in that folder and loses no lump.
  const std::string dir = straighttomap(oldgame(3)).writerpgdir((run / "old.rpgdir").string());
  const std::vector<std::string> before = entries(dir);
  ProcessResult r = play(dir);
  EXPECT_EQ(r.exitcode, 0) << r.output;
  const std::vector<std::string> after = entries(dir);
  for (const std::string& name : before) EXPECT_TRUE(std::ranges::count(after, name)) << name;
  for (const std::string& name : after) EXPECT_FALSE(name.ends_with(".tmp")) << name;
  EXPECT_TRUE(std::ranges::count(after, "fixbits.bin"));
  const std::string gen = readtext(dir + "old.gen");
  ASSERT_EQ(gen.size(), 1007u);
  EXPECT_EQ(gen[7 + 2 * 95], 10);
  EXPECT_EQ(entries(run / "tmp"), std::vector<std::string>{"other.txt"});
  // A lumped game is upgraded in the working folder; its file stays as it was.
  const Bytes rpg = straighttomap(oldgame(3)).rpgbytes();
  writefilebytes((run / "old.rpg").string(), rpg);
  r = play((run / "old.rpg").string());
  EXPECT_EQ(r.exitcode, 0) << r.output;
  EXPECT_EQ(readfilebytes((run / "old.rpg").string()), rpg);
  for (const std::string& name : entries(run))
    EXPECT_TRUE(name == "cwd" || name == "tmp" || name.starts_with("old.") || name.starts_with("g_debug")) << name;
}

struct FatalCase {
  const char* what;
  void (*damage)(GameBuilder&);
  const char* message;  // after "fatal error:"; "@" stands for the game prefix
};

TEST_F(PlayGame, FatalPathsReachTheErrorScreen) {
  const FatalCase cases[] = {
      {"missing general data", [](GameBuilder& g) { g.removelump(g.lumpname(".gen")); },
       "general data missing from @"},
      {"missing font", [](GameBuilder& g) { g.removelump(g.lumpname(".fnt")); }, "font missing from @"},
      {"unsafe game prefix", [](GameBuilder& g) { g.setarchinym("../x", "VELDRANE test"); },
       "Bad game prefix \"../x\" in archinym.lmp of demo.rpg: this game cannot be played"},
  };
  for (const FatalCase& c : cases) {
    GameBuilder game = demogame(DemoStart::straighttomap);
    c.damage(game);
    const std::string rpg = game.writerpg((run / "demo.rpg").string());
    const ProcessResult r = play(rpg, 2);
    // Nobody can answer the screen here: the run ends with an error at the
    // first fatal error instead of carrying on by itself.
    EXPECT_EQ(r.exitcode, 1) << c.what << "\n" << r.output;
    EXPECT_NE(r.output.find("Nobody can answer the fatal-error screen"), std::string::npos) << c.what << "\n"
                                                                                            << r.output;
    std::string message = c.message;
    if (size_t at = message.find('@'); at != std::string::npos) {
      // The prefix lies in the run's working folder, named by the time of the run.
      const size_t start = r.output.find("fatal error:" + message.substr(0, at));
      ASSERT_NE(start, std::string::npos) << c.what << "\n" << r.output;
      const size_t end = r.output.find('\n', start);
      const std::string line = r.output.substr(start, end - start);
      EXPECT_TRUE(line.ends_with("/playing.tmp/demo")) << c.what << ": " << line;
    } else {
      EXPECT_NE(r.output.find("fatal error:" + message), std::string::npos) << c.what << "\n" << r.output;
    }
    EXPECT_EQ(entries(run / "tmp"), std::vector<std::string>{"other.txt"}) << c.what;
    // The log starts afresh for the game: version, runtime and game lines, then the error.
    const std::string log = readtext(run / "g_debug.txt");
    const size_t runtime = log.find("\r\nRuntime info: gfx_sdl");
    const size_t playing = log.find("\r\nPlaying game demo.rpg (Veldrane Demo) ");
    const size_t fatal = log.find("\r\nfatal error:");
    EXPECT_EQ(log.find("Veldrane game player"), 0u) << c.what << "\n" << log;
    EXPECT_NE(runtime, std::string::npos) << c.what << "\n" << log;
    EXPECT_LT(runtime, playing) << c.what << "\n" << log;
    EXPECT_LT(playing, fatal) << c.what << "\n" << log;
    EXPECT_EQ(log.find("\r\nfatal error:", fatal + 1), std::string::npos) << c.what << "\n" << log;
    fs::remove(run / "g_debug.txt");
    // Nothing was written outside the run's folders by the refused prefix.
    EXPECT_FALSE(fs::exists(run / "tmp" / "x.gen")) << c.what;
  }
}

// A damaged archive is refused, even when every lump before the damage was
// extracted: the fatal-error screen names the archive and the damage, and
// the run ends with an error code. So is a file cut off anywhere but at the
// end of an entry, and an empty file, which holds no game.
TEST_F(PlayGame, DamagedArchiveIsRefused) {
  struct Case {
    const char* what;
    void (*damage)(Bytes& archive);
    const char* shown;  // after "fatal error:"; "%" stands for the archive's path
  };
  const Case cases[] = {
      {"empty file", [](Bytes& b) { b.clear(); }, "This game cannot be played: % is empty"},
      // The first entry is "ARCHINYM.LMP", a zero byte, its length and its data.
      {"cut inside the first name", [](Bytes& b) { b.resize(5); },
       "This game cannot be played: corrupt lump file % : garbage"},
      {"cut after the first name", [](Bytes& b) { b.resize(13); },
       "This game cannot be played: corrupt lump file % : garbage"},
      {"cut inside a later name", [](Bytes& b) { b.insert(b.end(), {'E', 'X'}); },
       "This game cannot be played: corrupt lump file % : garbage"},
      {"lump longer than the file", [](Bytes& b) { appendlumpentry(b, "EXTRA.BIN", 100000, {1, 2, 3}); },
       "This game cannot be played: %: corrupt lump size 100000 exceeds source size "},
      {"name too long", [](Bytes& b) { appendlumpentry(b, std::string(51, 'A'), {1}); },
       "This game cannot be played: corrupt lump file % : lump name too long"},
      {"line break in a name", [](Bytes& b) { appendlumpentry(b, "A\nB", {1}); },
       "This game cannot be played: corrupt lump file % : unallowable lump name 'a\\nb'"},
  };
  for (const Case& c : cases) {
    Bytes archive = demogame(DemoStart::straighttomap).rpgbytes();
    c.damage(archive);
    const std::string rpg = (run / "demo.rpg").string();
    writefilebytes(rpg, archive);
    const ProcessResult r = play(rpg, 2);
    EXPECT_EQ(r.exitcode, 1) << c.what << "\n" << r.output;
    std::string shown = c.shown;
    shown.replace(shown.find('%'), 1, rpg);
    EXPECT_NE(r.output.find("fatal error:" + shown), std::string::npos) << c.what << "\n" << r.output;
    EXPECT_EQ(entries(run / "tmp"), std::vector<std::string>{"other.txt"}) << c.what;
    const std::string log = readtext(run / "g_debug.txt");
    EXPECT_EQ(log.find("Playing game"), std::string::npos) << c.what << "\n" << log;
    fs::remove(run / "g_debug.txt");
  }
}

// Under a file-size limit (ulimit -f) a lump too big for it cannot be
// unlumped: the write fails and the game is refused like a damaged one. The
// signal the limit raises is ignored, so it cannot end the run on the spot:
// the run ends through its normal exit and leaves no temporary folder.
TEST_F(PlayGame, AWriteOverTheFileSizeLimitFailsAndIsCleanedUp) {
  GameBuilder game = demogame(DemoStart::straighttomap);
  game.setlump("big.bin", Bytes(400000, 7));
  const std::string rpg = game.writerpg((run / "demo.rpg").string());
  // 150 blocks: 76800 bytes to a POSIX shell, 153600 to bash.
  const ProcessResult r =
      runprocess({"sh", "-c", "ulimit -f 150 && exec \"$0\" \"$1\"", VELD_GAME_BINARY, rpg}, (run / "cwd").string(),
                 {"TEMP=" + (run / "tmp").string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                  "VELDRANE_CLOSE_AFTER_TICKS=2"},
                 {"DISPLAY", "TMP"});
  EXPECT_EQ(r.exitcode, 1) << r.output;
  EXPECT_NE(r.output.find("fatal error:This game cannot be played: unlumping " + rpg + ": could not write "),
            std::string::npos)
      << r.output;
  EXPECT_EQ(entries(run / "tmp"), std::vector<std::string>{"other.txt"});
}

// A game in a read-only folder, played by a program in a read-only folder:
// the current folder is the documents folder, and the log (kept for its
// fatal error) lies in the user's state folder, named for the program.
TEST_F(PlayGame, WithNoWritableFolderTheLogGoesToTheUsersStateFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "every folder can be written by root";
  for (const char* sub : {"games", "bin", "home"}) fs::create_directories(run / sub);
  GameBuilder game = demogame(DemoStart::straighttomap);
  game.removelump(game.lumpname(".gen"));
  const std::string rpg = game.writerpg((run / "games" / "demo.rpg").string());
  const fs::path program = run / "bin" / "game";
  fs::copy_file(VELD_GAME_BINARY, program);
  const fs::perms readonly = fs::perms::owner_read | fs::perms::owner_exec;
  fs::permissions(run / "games", readonly);
  fs::permissions(run / "bin", readonly);
  const ProcessResult r = runprocess({program.string(), rpg}, (run / "cwd").string(),
                                     {"TEMP=" + (run / "tmp").string(), "SDL_VIDEODRIVER=dummy",
                                      "SDL_AUDIODRIVER=dummy", "HOME=" + (run / "home").string()},
                                     {"DISPLAY", "TMP", "XDG_STATE_HOME", "USERPROFILE"});
  fs::permissions(run / "games", fs::perms::owner_all);
  fs::permissions(run / "bin", fs::perms::owner_all);
  EXPECT_EQ(r.exitcode, 1) << r.output;
  const std::string log = readtext(run / "home" / ".local" / "state" / "game" / "g_debug.txt");
  EXPECT_NE(log.find("fatal error:general data missing from "), std::string::npos) << log;
  EXPECT_EQ(entries(run / "games"), std::vector<std::string>{"demo.rpg"});
  EXPECT_EQ(entries(run / "bin"), std::vector<std::string>{"game"});
  EXPECT_EQ(entries(run / "cwd"), std::vector<std::string>{});
}

// The compiled scripts lump is an archive of its own: the same damage
// refuses the game (no script after the damage would be there to run).
TEST_F(PlayGame, DamagedScriptsLumpIsRefused) {
  GameBuilder game = demogame(DemoStart::straighttomap);
  const std::string zqp = game.lumpname(".zqp");
  Bytes& scripts = game.lump(zqp);
  ASSERT_FALSE(scripts.empty());
  scripts.insert(scripts.end(), {'9', '9'});  // a script lump's name, cut off
  const std::string rpg = game.writerpg((run / "demo.rpg").string());
  const ProcessResult r = play(rpg, 2);
  EXPECT_EQ(r.exitcode, 1) << r.output;
  const size_t start = r.output.find("fatal error:This game cannot be played: corrupt lump file ");
  ASSERT_NE(start, std::string::npos) << r.output;
  const std::string line = r.output.substr(start, r.output.find('\n', start) - start);
  EXPECT_TRUE(line.ends_with("/playing.tmp/" + zqp + " : garbage")) << line;
  EXPECT_EQ(entries(run / "tmp"), std::vector<std::string>{"other.txt"});
}

}  // namespace
