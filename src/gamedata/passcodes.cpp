/*
 * Converts the passcode between three scrambled layouts that share the general data array. A
 * writer draws new random keys, stores them beside the characters and pads the unused places with
 * random filler; the matching reader undoes the arithmetic modulo 256. The layouts overlap: the
 * oldest one starts at the version word and runs over the place of the current one. The oldest
 * form therefore has to be converted before the upgrade writes the current form.
 */
#include "gamedata/passcodes.h"

#include <algorithm>

#include "base/binfile.h"
#include "base/utils.h"
#include "gamedata/general.h"

namespace {

constexpr int kByteMask = 0xFF;
constexpr int kKeyRange = 256;
constexpr int kOldStride = 7;           // coprime with 160: every character gets a word of its own
constexpr int kFirstPrintable = 32;     // filler of the current form lies below this code
constexpr int kCurrentFirstByte = 14;   // byte 14 of the record = low byte of word 7
// What the oldest form's place holds once its passcode has moved on.
const std::string kOldestFiller = "passcode moved";

int bytekey(int v) { return v & kByteMask; }

// Byte i of the general data, counting from byte 0 of word 0.
int genbyte(int i) {
  const int word = gen[static_cast<size_t>(i / 2)];
  return i % 2 ? (word >> 8) & kByteMask : word & kByteMask;
}

// Replaces one half of a word and keeps the other. The sum is sign-extended because general words
// are kept as signed 16-bit values, so a high byte of 128 or more makes the word negative.
void setgenbyte(int i, int value) {
  int& word = gen[static_cast<size_t>(i / 2)];
  const int lo = i % 2 ? word & kByteMask : value & kByteMask;
  const int hi = i % 2 ? value & kByteMask : (word >> 8) & kByteMask;
  word = signextend16(lo | (hi << 8));
}

// Steps through the block by the stride and wraps at its end: key 159 with i = 1 gives offset 166
// % 160 = 6.
int oldslot(int key, int i) { return genPassOldFirst + (key + kOldStride * i) % kOldPasscodeWords; }

}  // namespace

std::string readoldestpasscode() {
  const int count = std::clamp(gen[genPassOldestLength], 0, kOldestPasscodeChars);
  const int key = bytekey(gen[genPassOldestKey]);
  std::string text;
  // Subtracts key and position again, and the mask undoes the wrap. With key 250 and i = 10, 'A'
  // (65) was stored as 325 & 255 = 69, and 69 - 260 = -191 masks back to 65.
  for (int i = 0; i < count; ++i)
    text.push_back(static_cast<char>(bytekey(gen[genPassVersion + i] - key - i)));
  return text;
}

void writeoldestpasscode(const std::string& text) {
  const int count = std::min(static_cast<int>(text.size()), kOldestPasscodeChars);
  const int key = randomint(kKeyRange);
  gen[genPassOldestKey] = key;
  gen[genPassOldestLength] = count;
  for (int i = 0; i < kOldestPasscodeChars; ++i) {
    const int c = i < count ? static_cast<unsigned char>(text[static_cast<size_t>(i)]) : randomint(kKeyRange);
    // The first of these words is also the version word. Masking keeps it below 256, so
    // upgradepasscode still sees data that needs the upgrade.
    gen[genPassVersion + i] = bytekey(c + key + i);
  }
}

std::string readoldpasscode() {
  const int length = gen[genPassOldLength];
  if (length < 0) return "";
  const int count = std::min(length, kOldPasscodeWords);
  const int key1 = bytekey(gen[genPassOldKey1]);
  // The second remainder brings a negative key into 0..159, since C++ keeps the sign: -1 becomes
  // 159. A negative offset would index before the block.
  const int key2 = ((gen[genPassOldKey2] % kOldPasscodeWords) + kOldPasscodeWords) % kOldPasscodeWords;
  std::string text;
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(bytekey(gen[oldslot(key2, i)] ^ key1)));
  return text;
}

void writeoldpasscode(const std::string& text) {
  const int count = std::min(static_cast<int>(text.size()), kOldPasscodeWords);
  const int key1 = randomint(kKeyRange);
  const int key2 = randomint(kOldPasscodeWords);
  gen[genPassOldKey1] = key1;
  gen[genPassOldKey2] = key2;
  gen[genPassOldLength] = text.empty() ? -1 : count;
  // Filler goes in first over the whole block, then the characters overwrite their own slots; the
  // other order would destroy them.
  for (int w = genPassOldFirst; w <= genPassOldLast; ++w) gen[w] = randomint(kKeyRange);
  for (int i = 0; i < count; ++i)
    gen[oldslot(key2, i)] = bytekey(static_cast<unsigned char>(text[static_cast<size_t>(i)]) ^ key1);
}

std::string readpasscode() {
  const int key = bytekey(gen[genPassRotator]);
  std::string text;
  for (int i = 0; i < kPasscodeChars; ++i) {
    const int c = bytekey(genbyte(kCurrentFirstByte + i) - key);
    if (c >= kFirstPrintable) text.push_back(static_cast<char>(c));
  }
  return text;
}

void writepasscode(const std::string& text) {
  if (gen[genPassVersion] < kCurrentPasscodeForm) gen[genPassVersion] = kCurrentPasscodeForm;
  const int key = randomint(kKeyRange);
  gen[genPassRotator] = key;
  for (int i = 0; i < kPasscodeChars; ++i) {
    // Characters below code 32 could not be told from the filler: they are filler.
    int c = i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[static_cast<size_t>(i)]) : 0;
    if (c < kFirstPrintable) c = randomint(kFirstPrintable);
    setgenbyte(kCurrentFirstByte + i, c + key);
  }
  // Clears byte 31, the high byte of word 15, which shares its word with the last character.
  setgenbyte(kCurrentFirstByte + kPasscodeChars, 0);
}

void convertoldestpasscode() {
  writeoldpasscode(readoldestpasscode());
  // The old text has been read and stored by now, so its place can be overwritten.
  writeoldestpasscode(kOldestFiller);
}

void upgradepasscode() {
  if (gen[genPassVersion] >= kCurrentPasscodeForm) return;
  gen[genPassVersion] = kCurrentPasscodeForm;
  writepasscode(readoldpasscode());
}
