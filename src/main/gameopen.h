// Choosing the game to play and opening it: the working folder, the current
// folder and the save file, unlumping, and the data that lasts for the whole
// game, then the title loop.
#pragma once
#include <string>
#include <vector>

#include "world/savegame.h"  // savefilepath: gamefile without its extension, plus ".sav"

// The program's file name without folder and extension.
extern std::string programbasename;

// The game picked from the plain arguments in order (relative ones are
// completed against currentfolder) or, unless the program is named "game",
// a ".rpg" or ".rpgdir" beside the program named like it. "" when neither
// gives one. inplace becomes -1 for a game folder.
std::string choosegamefile(const std::vector<std::string>& args, const std::string& programpath,
                           const std::string& currentfolder, int& inplace);
// -1 when the folder holds "archinym.lmp" (its name compared without case).
int holdsarchinym(const std::string& folder);
// When nothing was chosen: the message for the first plain argument that
// names a game (is no option) but is neither file nor folder (relative
// ones completed against currentfolder), else "" (no game was named).
std::string missinggamemessage(const std::vector<std::string>& args, const std::string& currentfolder);
// Loads gameprefix + ".fnt" into gamefont; the built-in font instead when
// the lump is missing, is no BSAVE block or holds no glyph, so text shows.
void loadgamefont();
// Where a game's run works: the current folder, and the log's folder when
// the log does not follow the current folder ("" when it does).
struct RunFolders {
  std::string current;
  std::string log;
};
// The game's folder when it can be written, else the program's. Else the
// documents folder, and the log goes to the user's state folder
// (userstatefolder, named by programbasename), unless "-log" chose its folder
// or there is no state folder, when the log follows the current folder.
RunFolders chooserunfolders(const std::string& gamefolder, const std::string& programfolder);
// gamefile without trailing separators or extension, plus ".sav".
std::string savefilefor(const std::string& gamefile);
// -1 when a game prefix read from "archinym.lmp" may become a file name:
// 1 to 8 of a-z, 0-9, "_" and "-".
int validarchinym(const std::string& prefix);
// Sets gameprefix and the window title; false when "archinym.lmp" names a
// prefix that may not be used (the game is refused).
bool setgameprefix();
// Unlumps the compiled scripts of the game's ".zqp" (per-script lumps and
// "commands.bin") into the temporary folder. False when the lump is damaged
// or cannot be unlumped (the game is then refused), the reason in *problem
// when given; true when there is no ".zqp".
bool unlumpscripts(std::string* problem = nullptr);
// Empties the working folder (or creates it) for the next game.
void prepareworkfolder();
// One pass of the per-game loop after the working folder is ready: choose,
// open and play a game. Returns when the game is left.
void playonegame();
// The step rate of each of the 255 formation sets, from the ".efs" lump.
void loadsteprates();
