#include "menus/filebrowser.h"

#include "base/debuglog.h"

std::string browsefolder;

std::string filebrowser(int, std::string&, const std::string&, const std::string&, int&, const std::string&) {
  // Stand-in: no game is chosen ("") until the file browser is built
  debug("No file browser: name a game on the command line");
  return "";
}
