#include "menus/textentry.h"

#include "graphics/input.h"

std::array<KeyChars, kKeyCharCodes> keychartable{};

void initkeytochar() {
  keychartable.fill(KeyChars{});
  auto row = [](int first, const char* plain, const char* shifted) {
    for (int i = 0; plain[i]; ++i) keychartable[static_cast<size_t>(first + i)] = KeyChars{plain[i], shifted[i]};
  };
  row(sc1, "1234567890-=", "!@#$%^&*()_+");
  row(scQ, "qwertyuiop[]", "QWERTYUIOP{}");
  row(scA, "asdfghjkl;'`", "ASDFGHJKL:\"~");
  row(scBackslash, "\\zxcvbnm,./", "|ZXCVBNM<>?");
}

int edittext(std::string&, int) {
  // Stand-in: no key changes the text (0) until text entry is built
  return 0;
}
