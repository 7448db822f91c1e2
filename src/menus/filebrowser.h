// The file browser: a full-screen chooser of one file on the machine,
// walking folders by keyboard. The player calls it in mode 7, to choose a
// game when none was named or found beside the program.
#pragma once
#include <string>

// The folder the browser opens in when its caller names none, and where it
// was left when such a browser closed.
extern std::string browsefolder;

// Lists the files of the mode (see browselist.h; mode 7: games, "*.rpg"
// files and ".rpgdir" folders) from `startfolder`, or from browsefolder when
// that is empty, and returns the chosen one's path; "" when Esc ends it.
// The selected file is described on the info line; songs and sound effects
// are previewed, and no preview outlives the browser. The folder last shown
// is written back into startfolder when it was given, else into
// browsefolder. Extracted game descriptions pass through `tempfolder`. A fade
// of 1 starts from a black screen that fades in after the first frame; the
// count goes down as frames pass. The help key names a help topic.
std::string filebrowser(int mode, std::string& startfolder, const std::string& mask, const std::string& tempfolder,
                        int& fade, const std::string& helpkey);
