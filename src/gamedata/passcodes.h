// The editor passcode kept in the general data. The player never checks it;
// the upgrade only carries it from the older stored forms to the current
// one. Each form keeps the characters scrambled under keys of its own. The
// passcode is never written to the log.
#pragma once
#include <string>

constexpr int kPasscodeChars = 17;        // characters of the current form
constexpr int kOldestPasscodeChars = 21;  // general words 5..25
constexpr int kOldPasscodeWords = 160;    // general words 200..359
constexpr int kCurrentPasscodeForm = 256;  // general word 5 from this value on

// Oldest form: the characters from general word 5, their count in word 99,
// the key in word 98.
std::string readoldestpasscode();
void writeoldestpasscode(const std::string& text);
// Old form: the length in word 94 (-1 for no passcode), the characters
// spread over words 200..359 between random filler, keys in words 93 and 199.
std::string readoldpasscode();
void writeoldpasscode(const std::string& text);
// Current form: word 5 at least 256, the key in word 6, and 17 characters
// (the passcode, then random filler below code 32) two per word from word 7.
// Reading keeps only the characters of code 32 and above.
std::string readpasscode();
void writepasscode(const std::string& text);

// Format step 3: the oldest form becomes the old form under new keys, and
// the oldest form's place is refilled with a constant under a new key.
void convertoldestpasscode();
// The stage of every opening: when word 5 is below 256 the old form (an
// empty passcode when word 94 is -1) is rewritten in the current form.
void upgradepasscode();
