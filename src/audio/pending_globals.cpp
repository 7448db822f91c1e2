// TEMPORARY: the game's folders until the game-opening code defines them.
#include <string>
std::string workfolder;
std::string gameprefix;
