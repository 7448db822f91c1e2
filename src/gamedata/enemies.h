// Enemies: the 320-byte records (160 words) of ".dt1" and its working copy.
#pragma once
#include <span>

constexpr int kEnemyWords = 160;

// From "dt1.tmp" in the temporary folder when copy is nonzero, else ".dt1".
void loadenemyrecord(std::span<int> enemy, int id, int copy);
void saveenemyrecord(std::span<const int> enemy, int id, int copy);
