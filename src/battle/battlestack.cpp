/*
 * Keeps one stack of 16-bit values whose storage grows in fixed steps, with a mark that separates
 * older values from those of the current program. Values are pushed above the mark, may be
 * reversed there, and are popped down to it or discarded together. The state counts in values,
 * while the size functions answer in bytes.
 */
#include "battle/battlestack.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/debuglog.h"

namespace {

constexpr int kValueBytes = kBattleStackValueBytes;
constexpr size_t kGrowthValues = kBattleStackGrowth / kValueBytes;

struct BattleStack {
  std::vector<int16_t> storage;
  size_t top = 0;        // values on the stack
  size_t mark = 0;       // values below the mark
  bool released = true;  // no storage until created
  bool overflowed = false;
};

BattleStack bstack;

bool grow() {
  try {
    bstack.storage.resize(bstack.storage.size() + kGrowthValues, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

void bstack_create() {
  bstack = BattleStack{};
  try {
    bstack.storage.assign(kGrowthValues, 0);
  } catch (const std::bad_alloc&) {
    debug("Not enough memory for stack");
    return;
  }
  bstack.released = false;
}

void bstack_release() {
  if (bstack.released) return;
  bstack = BattleStack{};
}

void bstack_push16(int value) {
  // The released test comes first: a released stack has top and size both 0 and would otherwise
  // grow itself new storage.
  if (bstack.released || (bstack.top == bstack.storage.size() && !grow())) {
    debug("stack: out of memory");
    bstack.overflowed = true;
    return;
  }
  bstack.storage[bstack.top++] = static_cast<int16_t>(static_cast<uint16_t>(value));
}

int bstack_pop16() {
  if (bstack.top == 0) {
    debug("underflow");
    return 0;
  }
  return bstack.storage[--bstack.top];
}

int bstack_size() { return static_cast<int>(bstack.top) * kValueBytes; }

int bstack_capacity() { return bstack.released ? -1 : static_cast<int>(bstack.storage.size()) * kValueBytes; }

void bstack_setmark() {
  bstack.mark = bstack.top;
  bstack.overflowed = false;
}

int bstack_mark() { return static_cast<int>(bstack.mark) * kValueBytes; }

bool bstack_overflowed() { return bstack.overflowed; }

int bstack_popabovemark() {
  if (bstack.top <= bstack.mark) {
    debug("underflow");
    return 0;
  }
  return bstack_pop16();
}

void bstack_discardabovemark() {
  // The minimum matters when bstack_pop16, which ignores the mark, has already gone below it; top
  // must not rise again.
  bstack.top = std::min(bstack.top, bstack.mark);
  bstack.overflowed = false;
}

void bstack_reverseabovemark() {
  if (bstack.top <= bstack.mark) return;
  // Values pushed as 1, 2, 3 pop as 3, 2, 1; after the reversal they pop in the order they were
  // pushed.
  std::reverse(bstack.storage.begin() + static_cast<std::ptrdiff_t>(bstack.mark),
               bstack.storage.begin() + static_cast<std::ptrdiff_t>(bstack.top));
}

std::span<const int16_t> bstack_values() { return std::span<const int16_t>(bstack.storage.data(), bstack.top); }
