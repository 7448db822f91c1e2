// Choosing the game to play, the save file path and the game prefix checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/binfile.h"
#include "base/files.h"
#include "builder_demo.h"
#include "gamebuilder.h"
#include "gamedata/binsize.h"
#include "graphics/fonts.h"
#include "base/debuglog.h"
#include "main/gameopen.h"
#include "platform/env.h"
#include "world/gamestate.h"

namespace {

// Each test feeds a table of cases to one decision made when a game is opened: which game to play,
// what to say when a named one is missing, which font to use, where to run and log, where to save,
// and which prefixes to accept. The cases that need files build them in a folder of their own
// first. The font and folder tests work through globals and environment variables that the code
// under test reads, so they keep the old values and put them back at the end.
struct ChoiceCase {
  const char* what;
  std::vector<std::string> args;  // "@" stands for the test folder
  const char* program;            // program file name in the test folder
  const char* want;               // "" none; "@" the test folder
  int inplace;
};

// The test folder's path ends in a slash, so "@demo.rpg" becomes that path with "demo.rpg"
// straight after it. Text without a leading "@" stays as it is, which keeps relative paths
// relative.
std::string expand(const std::string& s, const std::string& root) {
  return s.size() && s[0] == '@' ? root + s.substr(1) : s;
}

TEST(GameChoice, ArgumentsThenBesideTheProgram) {
  const std::string root = testfolder("gameopen_choice");
  // The same folder without its closing slash, passed as the current folder that relative
  // arguments such as "sub/rel.rpg" are resolved against.
  const std::string base = root.substr(0, root.size() - 1);
  GameBuilder game("demo");
  game.writerpg(root + "demo.rpg");
  game.writerpg(root + "UPPER.RPG");
  game.writerpg(root + "named.rpg");
  game.writerpgdir(root + "folder.rpgdir");
  game.writerpgdir(root + "other");
  game.writerpgdir(root + "player.rpgdir");
  testfolder("gameopen_choice/ARCHI");
  writefilebytes(root + "ARCHI/ARCHINYM.LMP", textbytes("x\r\n"));  // found without regard to case
  testfolder("gameopen_choice/empty");
  testfolder("gameopen_choice/sub");
  writefilebytes(root + "sub/rel.rpg", game.rpgbytes());
  writefilebytes(root + "notagame.txt", textbytes("x"));

  // Order matters within the arguments: files that are missing or are no game are passed over, but
  // a folder without the lump stops the scan. So "@empty" before "@demo.rpg" yields nothing under
  // the program name "game", which has no game of its own here, while "@empty" under "named" still
  // finds named.rpg.
  const ChoiceCase cases[] = {
      {"absolute .rpg", {"@demo.rpg"}, "game", "@demo.rpg", 0},
      {"relative .rpg against the current folder", {"sub/rel.rpg"}, "game", "@sub/rel.rpg", 0},
      {"upper-case extension", {"@UPPER.RPG"}, "game", "@UPPER.RPG", 0},
      {"missing files are skipped", {"@gone.rpg", "@notagame.txt", "@demo.rpg"}, "game", "@demo.rpg", 0},
      {"a game folder is played in place", {"@folder.rpgdir/"}, "game", "@folder.rpgdir", -1},
      {"any folder name with archinym.lmp", {"@other"}, "game", "@other", -1},
      {"archinym.lmp in another case", {"@ARCHI"}, "game", "@ARCHI", -1},
      {"a folder without archinym.lmp ends the scan", {"@empty", "@demo.rpg"}, "game", "", 0},
      {"nothing named, program called game", {}, "game", "", 0},
      {"program called GAME in another case", {}, "GAME", "", 0},
      {"the .rpg named like the program", {}, "named", "@named.rpg", 0},
      {"the .rpgdir named like the program", {}, "player", "@player.rpgdir", -1},
      {"an argument wins over the program's name", {"@demo.rpg"}, "named", "@demo.rpg", 0},
      {"a bare folder falls through to the program's game", {"@empty"}, "named", "@named.rpg", 0},
  };
  for (const ChoiceCase& c : cases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(expand(a, root));
    // 7 is neither of the expected values, so a call that left the flag unset would fail, even
    // where no game is found.
    int inplace = 7;
    const std::string got = choosegamefile(args, root + c.program, base, inplace);
    const std::string want = std::string(c.want) == "@" ? base : expand(c.want, root);
    EXPECT_EQ(got, want) << c.what;
    EXPECT_EQ(inplace, c.inplace) << c.what;
  }
}

TEST(GameChoice, NamedGameThatIsNotThere) {
  const std::string root = testfolder("gameopen_missing");
  const std::string base = root.substr(0, root.size() - 1);
  writefilebytes(root + "notagame.txt", textbytes("x"));
  testfolder("gameopen_missing/empty");
  // The message is about the first argument that does not exist: in the last case notagame.txt is
  // there, so /no/such/game.rpg is named and "@gone" after it is not. Options are passed over, and
  // "gone" after "-x" is still taken as a game, looked up in the current folder.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, ""},
      {{"-nosuchoption"}, ""},                   // an unknown option names no game
      {{"@notagame.txt", "@empty"}, ""},        // there, though no game
      {{"@gone.rpg"}, "The game @gone.rpg was not found (no such file or folder)"},
      {{"-x", "gone"}, "The game @gone was not found (no such file or folder)"},  // relative
      {{"@notagame.txt", "/no/such/game.rpg", "@gone"},
       "The game /no/such/game.rpg was not found (no such file or folder)"},
  };
  for (const auto& [args, want] : cases) {
    std::vector<std::string> expanded;
    for (const std::string& a : args) expanded.push_back(expand(a, root));
    std::string w = want;
    // The marker stands in the middle of the sentence here, where expand, which looks only at the
    // first character, would miss it.
    if (size_t at = w.find('@'); at != std::string::npos) w.replace(at, 1, root);
    EXPECT_EQ(missinggamemessage(expanded, base), w) << ::testing::PrintToString(args);
  }
}

// The game's font is used when it loads with glyphs; otherwise the built-in
// font, so that text (and the fatal-error screen) always shows.
TEST(GameFont, BuiltInFontWhenTheGamesCannotBeUsed) {
  const std::string root = testfolder("gameopen_font");
  const std::string savedprefix = gameprefix;
  auto savedhook = fatalerrorhook;
  // Static, so that the hook's lambda can count without capturing anything.
  static int fatals = 0;
  fatalerrorhook = [](const std::string&) { ++fatals; };
  gameprefix = root + "game";
  std::vector<int> builtin(gamefontwords, 0);
  copydefaultfont(builtin);
  std::vector<int> own(kFontArrayWords, 0);
  // One word that is not zero is enough to make this a font with glyphs, unlike the block of zeros
  // in the third case.
  own[100] = 0x1818;
  struct Case {
    const char* what;
    int content;  // 0 no lump, 1 not a BSAVE block, 2 a block of zeros, 3 the game's own font
    bool fatal;
  };
  // A missing or unreadable font reports one fatal error before the built-in one is used; a
  // well-formed block of zeros falls back without any.
  const Case cases[] = {
      {"missing", 0, true}, {"not a BSAVE block", 1, true}, {"no glyphs", 2, false}, {"own font", 3, false}};
  for (const Case& c : cases) {
    // The file of the case before must go, or the case without a lump would find it.
    std::remove((gameprefix + ".fnt").c_str());
    if (c.content == 1) writefilebytes(gameprefix + ".fnt", textbytes("garbage"));
    if (c.content == 2) savebsave(gameprefix + ".fnt", std::vector<int>(kFontArrayWords, 0), 2 * kFontArrayWords);
    if (c.content == 3) savebsave(gameprefix + ".fnt", own, 2 * kFontArrayWords);
    // The 7s match neither the built-in font nor the game's own, so a load that left the array
    // untouched would be noticed.
    gamefont.assign(gamefontwords, 7);  // whatever the previous game left
    fatals = 0;
    loadgamefont();
    EXPECT_EQ(fatals, c.fatal ? 1 : 0) << c.what;
    if (c.content == 3) {
      // The file holds kFontArrayWords words, so only that much of the loaded font is compared;
      // the built-in font is compared over the whole array.
      EXPECT_EQ(std::vector<int>(gamefont.begin(), gamefont.begin() + kFontArrayWords), own) << c.what;
    } else {
      EXPECT_EQ(gamefont, builtin) << c.what;
    }
  }
  fatalerrorhook = savedhook;
  gameprefix = savedprefix;
}

// The game's folder is current when it can be written, else the program's;
// else the documents folder, with the log in the user's state folder unless
// "-log" chose one. (A folder that is not there stands for one that cannot
// be written.)
TEST(GameChoice, TheCurrentFolderAndTheLogsFolder) {
  const std::string root = testfolder("gameopen_runfolders");
  const std::string games = root + "games", program = root + "bin", docs = root + "docs";
  testfolder("gameopen_runfolders/games");
  testfolder("gameopen_runfolders/bin");
  const std::string missing = root + "readonly";
  const std::string savedlog = logfolder, saveddocs = documentsfolder, savedname = programbasename;
  const std::string savedxdg = platform::getenvvar("XDG_STATE_HOME");
  platform::setenvvar("XDG_STATE_HOME", root + "state");
  documentsfolder = docs;
  programbasename = "game";
  struct Case {
    const char* what;
    std::string gamefolder, programfolder, logoption;
    RunFolders want;
  };
  // An empty log in the result means that no other folder was picked for it. When neither folder
  // can be written, the log's path is made from XDG_STATE_HOME and the program's name, giving
  // "state/game/" under the test folder; with a -log folder already set, the result stays empty.
  const Case cases[] = {
      {"the game's folder", games, program, "", {games, ""}},
      {"a game from the current folder", "", program, "", {program, ""}},
      {"a read-only game folder", missing, program, "", {program, ""}},
      {"neither can be written", missing, missing, "", {docs, root + "state/game/"}},
      {"a -log folder stays", missing, missing, root, {docs, ""}},
  };
  for (const Case& c : cases) {
    // The option reaches chooserunfolders through this global, so it has to be set before the
    // call.
    logfolder = c.logoption;
    const RunFolders got = chooserunfolders(c.gamefolder, c.programfolder);
    EXPECT_EQ(got.current, c.want.current) << c.what;
    EXPECT_EQ(got.log, c.want.log) << c.what;
  }
  // Without a home for the state the log follows the current folder.
  logfolder.clear();
  // Both variables have to go: with XDG_STATE_HOME alone unset, HOME could still supply a state
  // folder.
  platform::unsetenvvar("XDG_STATE_HOME");
  const std::string savedhome = platform::getenvvar("HOME");
  platform::unsetenvvar("HOME");
  EXPECT_EQ(chooserunfolders(missing, missing).log, "");
  platform::setenvvar("HOME", savedhome);
  // An empty saved value is taken to mean that the variable was not set, so it is removed again
  // rather than left behind as an empty one.
  if (savedxdg.empty()) {
    platform::unsetenvvar("XDG_STATE_HOME");
  } else {
    platform::setenvvar("XDG_STATE_HOME", savedxdg);
  }
  logfolder = savedlog;
  documentsfolder = saveddocs;
  programbasename = savedname;
}

TEST(GameChoice, SaveFileBesideTheGame) {
  // Closing slashes are dropped before the extension is replaced, so "/games/hero.rpgdir//" gives
  // hero.sav beside the folder, not a file inside it. A name without an extension just gains
  // ".sav".
  const std::pair<const char*, const char*> cases[] = {
      {"/games/hero.rpg", "/games/hero.sav"},
      {"/games/hero.RPG", "/games/hero.sav"},
      {"/games/hero.rpgdir", "/games/hero.sav"},
      {"/games/hero.rpgdir/", "/games/hero.sav"},
      {"/games/hero.rpgdir//", "/games/hero.sav"},
      {"/games/plain/", "/games/plain.sav"},
  };
  for (const auto& [game, want] : cases) EXPECT_EQ(savefilefor(game), want) << game;
}

TEST(GameChoice, ArchinymPrefixes) {
  // The prefix becomes the start of file names, so separators and dots are refused. Eight
  // characters pass and nine do not; an empty prefix, a capital letter or a space is refused too.
  // -1 means accepted.
  const std::pair<const char*, int> cases[] = {
      {"demo", -1}, {"a_b-9", -1}, {"12345678", -1}, {"123456789", 0}, {"", 0},
      {"../x", 0},  {"a/b", 0},    {"a\\b", 0},      {"a.b", 0},       {"Demo", 0},
      {"a b", 0},   {"..", 0},
  };
  for (const auto& [prefix, want] : cases) EXPECT_EQ(validarchinym(prefix), want) << prefix;
}

}  // namespace
