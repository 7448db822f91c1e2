// Choosing the game to play, the save file path and the game prefix checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "builder_demo.h"
#include "gamebuilder.h"
#include "main/gameopen.h"

namespace {

struct ChoiceCase {
  const char* what;
  std::vector<std::string> args;  // "@" stands for the test folder
  const char* program;            // program file name in the test folder
  const char* want;               // "" none; "@" the test folder
  int inplace;
};

std::string expand(const std::string& s, const std::string& root) {
  return s.size() && s[0] == '@' ? root + s.substr(1) : s;
}

TEST(GameChoice, ArgumentsThenBesideTheProgram) {
  const std::string root = testfolder("gameopen_choice");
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
    int inplace = 7;
    const std::string got = choosegamefile(args, root + c.program, base, inplace);
    const std::string want = std::string(c.want) == "@" ? base : expand(c.want, root);
    EXPECT_EQ(got, want) << c.what;
    EXPECT_EQ(inplace, c.inplace) << c.what;
  }
}

TEST(GameChoice, SaveFileBesideTheGame) {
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
  const std::pair<const char*, int> cases[] = {
      {"demo", -1}, {"a_b-9", -1}, {"12345678", -1}, {"123456789", 0}, {"", 0},
      {"../x", 0},  {"a/b", 0},    {"a\\b", 0},      {"a.b", 0},       {"Demo", 0},
      {"a b", 0},   {"..", 0},
  };
  for (const auto& [prefix, want] : cases) EXPECT_EQ(validarchinym(prefix), want) << prefix;
}

}  // namespace
