// Typing text: the table from scan codes to characters, and the step that
// applies one frame's key presses to a text. The naming screen types with
// it and the file browser finds entries by the character of a key.
#pragma once
#include <array>
#include <string>

// The characters a key types, without and with Shift; 0 types nothing.
struct KeyChars {
  char plain = 0;
  char shifted = 0;
};
constexpr int kKeyCharCodes = 56;  // scan codes 0..55
extern std::array<KeyChars, kKeyCharCodes> keychartable;

// Fills the table for scan codes 2..53, the keys of the main block; every
// other code (Space too, which text entry types by itself) types nothing.
// Once for each game before it is played.
void initkeytochar();
// Applies this frame's key presses to the text, keeping it within maxlength
// characters: -1 when the text changed, else 0.
int edittext(std::string& text, int maxlength);
