#include "world/money.h"

#include <algorithm>
#include <climits>

#include "world/gamestate.h"

void changemoney(int64_t delta, MoneyFloor floor) {
  const int64_t low = floor == MoneyFloor::zero ? 0 : INT_MIN;
  // A delta near the 64-bit ends cannot overflow the sum: money and any
  // int32 delta are far inside the range, and larger deltas are cut first.
  const int64_t step = std::clamp<int64_t>(delta, -int64_t{UINT32_MAX}, int64_t{UINT32_MAX});
  money = static_cast<int>(std::clamp<int64_t>(int64_t{money} + step, low, kMaxMoney));
}

void setmoneyto(int64_t amount) { money = static_cast<int>(std::clamp<int64_t>(amount, 0, kMaxMoney)); }
