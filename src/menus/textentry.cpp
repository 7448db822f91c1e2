/*
 * Maps scan codes to characters through a table that must be filled before edittext can type
 * anything but spaces.
 */
#include "menus/textentry.h"

#include "graphics/input.h"

std::array<KeyChars, kKeyCharCodes> keychartable{};

void initkeytochar() {
  keychartable.fill(KeyChars{});
  auto row = [](int first, const char* plain, const char* shifted) {
    // Codes run on along a row: with first at 2, the third character goes to entry 4.
    for (int i = 0; plain[i]; ++i) keychartable[static_cast<size_t>(first + i)] = KeyChars{plain[i], shifted[i]};
  };
  row(sc1, "1234567890-=", "!@#$%^&*()_+");
  row(scQ, "qwertyuiop[]", "QWERTYUIOP{}");
  row(scA, "asdfghjkl;'`", "ASDFGHJKL:\"~");
  row(scBackslash, "\\zxcvbnm,./", "|ZXCVBNM<>?");
}

int edittext(std::string& text, int maxlength) {
  const std::string old = text;
  // Backspace counts while it repeats, so holding it clears a name.
  if (keystatus(scBackspace) > 1 && !text.empty()) text.pop_back();
  const bool shift = keystatus(scLeftShift) > 0 || keystatus(scRightShift) > 0;
  if (static_cast<int>(text.size()) < maxlength) {
    if (keystatus(scSpace) > 1) {
      text += ' ';
    } else {
      // At most one character is added a frame; of several pressed keys the lowest code wins.
      for (int code = sc1; code <= scSlash; ++code) {
        const KeyChars& k = keychartable[static_cast<size_t>(code)];
        const char c = shift ? k.shifted : k.plain;
        if (c > 0 && keystatus(code) > 1) {
          text += c;
          break;
        }
      }
    }
  }
  // Deleting and retyping the same letter in one frame counts as no change.
  return text != old ? -1 : 0;
}
