#include "menus/menuservices.h"

#include "base/debuglog.h"

std::array<char, kScanCodeCount> keytochar{}, shiftkeytochar{};

int saveslotpicker(int) {
  // The load and save screens list the slots here; without them a new game starts.
  return -1;
}

int showtitle() {
  // The title screen is shown here; without it the title is passed at once.
  return -1;
}

std::string filebrowser(int, const std::string&, const std::string&, const std::string&, int,
                        const std::string&) {
  // The file browser lists games here; without it nothing is chosen.
  debug("No file browser: name a game on the command line");
  return "";
}

void debugarrayedit(std::vector<int>&, const std::string&) {
  // The array editor is shown here.
}

void heronamescreen(int) {
  // The hero naming screen is shown here.
}

void shopmenu(int, int& redraw, Party&) {
  // The shop screens run here.
  redraw = 0;
}

int innscreen(int& choice, int, int& redraw, Party&, int) {
  // The inn screen runs here; without it the stay is cancelled.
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
