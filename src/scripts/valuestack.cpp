/*
 * Creates, frees and grows a stack held in a vector, with raw pointers to its base and top. A null
 * base marks a stack without storage, which reserve refuses.
 */
#include "scripts/valuestack.h"

#include <cstddef>
#include <new>

ValueStack scriptstack;

void valuestack_create(ValueStack& stack) {
  valuestack_destroy(stack);
  try {
    stack.storage.assign(kValueStackStart, 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  stack.base = stack.top = stack.storage.data();
  stack.capacity = kValueStackStart - kValueStackSlack;
}

void valuestack_destroy(ValueStack& stack) {
  stack.storage.clear();
  stack.storage.shrink_to_fit();
  stack.top = stack.base = nullptr;
  stack.capacity = -1;
}

int valuestack_size(const ValueStack& stack) {
  return stack.base ? static_cast<int>(stack.top - stack.base) : 0;
}

bool valuestack_reserve(ValueStack& stack, int n) {
  if (!stack.base || stack.capacity < 0) return false;
  const int used = valuestack_size(stack);
  if (n < 0) n = 0;
  // Reaching the capacity already counts as full: with 500 of 508 in use, 7 more fit, while 8 grow
  // it to 1020.
  if (static_cast<int64_t>(used) + n < stack.capacity) return true;
  int64_t newcap = stack.capacity;
  // One step at a time, as many as a large request needs.
  while (used + static_cast<int64_t>(n) >= newcap) newcap += (newcap + 512 > 2048) ? 1024 : 512;
  if (newcap > (int64_t{1} << 28)) return false;
  try {
    stack.storage.resize(static_cast<size_t>(newcap + kValueStackSlack));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The resize may move the values, so both pointers are rebuilt from the count taken before it.
  stack.base = stack.storage.data();
  stack.top = stack.base + used;
  stack.capacity = static_cast<int>(newcap);
  return true;
}
