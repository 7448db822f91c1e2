// Items: the 200-byte records (100 words) of the game's ".itm" lump.
#pragma once
#include <span>

constexpr int kItemWords = 100;
constexpr int kItemStatBonusWord = 54;  // 54..65: the bonus to stats 0..11
constexpr int kItemBattleAttackWord = 47;  // attack id + 1 the item makes in battle, 0 none

// Fills words 0..99 of the array (as far as it reaches); zeros on failure.
void loaditemdata(std::span<int> item, int id);
void saveitemdata(std::span<const int> item, int id);
