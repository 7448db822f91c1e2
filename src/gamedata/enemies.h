// Enemies: the 320-byte records (160 words) of ".dt1" and its working copy.
#pragma once
#include <span>

constexpr int kEnemyWords = 160;
// Word 55: the picture size, 0 small, 1 medium, 2 large.
constexpr int kEnemyPictureSizeWord = 55;

// From "dt1.tmp" in the temporary folder when copy is nonzero, else ".dt1".
void loadenemyrecord(std::span<int> enemy, int id, int copy);
void saveenemyrecord(std::span<const int> enemy, int id, int copy);

// Word `word` (0..159) of enemy `enemy` in the working copy "dt1.tmp"; 0 for
// a word the copy does not hold.
int readenemyword(int enemy, int word);
// Writes the low 16 bits of value in place as that word of "dt1.tmp".
// Refused (false, logged) for a word the copy does not hold: it never grows.
bool writeenemyword(int enemy, int word, int value);
