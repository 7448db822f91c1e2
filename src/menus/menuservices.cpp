#include "menus/menuservices.h"

#include "base/debuglog.h"

std::array<char, kScanCodeCount> keytochar{}, shiftkeytochar{};

int saveslotpicker(int) {
  // Stand-in: no slot is chosen (-1) until the save-slot picker is built
  return -1;
}

int showtitle() {
  // Stand-in: the title is passed at once (-1) until the title screen is built
  return -1;
}

std::string filebrowser(int, const std::string&, const std::string&, const std::string&, int,
                        const std::string&) {
  // Stand-in: no game is chosen ("") until the file browser is built
  debug("No file browser: name a game on the command line");
  return "";
}

void debugarrayedit(std::vector<int>&, const std::string&) {
  // Stand-in: the array stays as it is until the debug array editor is built
}

void heronamescreen(int) {
  // Stand-in: the hero keeps its name until the hero naming screen is built
}

void shopmenu(int, int& redraw, Party&) {
  // Stand-in: a shop closes at once, having sold and bought nothing, until the shop screens are built
  redraw = 0;
}

int innscreen(int& choice, int, int& redraw, Party&, int) {
  // Stand-in: every stay is cancelled (choice 1, nothing paid) until the inn screen is built
  choice = 1;
  redraw = 0;
  return 0;
}

void initkeytochar() {
  keytochar.fill(0);
  shiftkeytochar.fill(0);
  auto row = [](int first, const char* plain, const char* shifted) {
    for (int i = 0; plain[i]; ++i) {
      keytochar[static_cast<size_t>(first + i)] = plain[i];
      shiftkeytochar[static_cast<size_t>(first + i)] = shifted[i];
    }
  };
  row(sc1, "1234567890-=", "!@#$%^&*()_+");
  row(scQ, "qwertyuiop[]", "QWERTYUIOP{}");
  row(scA, "asdfghjkl;'`", "ASDFGHJKL:\"~");
  row(scBackslash, "\\zxcvbnm,./", "|ZXCVBNM<>?");
  keytochar[scSpace] = shiftkeytochar[scSpace] = ' ';
}
