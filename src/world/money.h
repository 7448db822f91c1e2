// The party's money: every change is summed in 64 bits and kept at most
// kMaxMoney; below, it stops at 0 or, for the one change that may leave the
// party in debt, at the smallest 32-bit value.
#pragma once
#include <cstdint>

constexpr int kMaxMoney = 2000000000;

// Where a change of the money stops below.
enum class MoneyFloor {
  zero,  // no lower than 0
  none,  // no lower than the 32-bit minimum: the party may owe money
};

// money + delta, kept within the floor .. kMaxMoney.
void changemoney(int64_t delta, MoneyFloor floor);
// money = amount, kept within 0 .. kMaxMoney.
void setmoneyto(int64_t amount);
