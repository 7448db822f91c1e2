// The interpreter's growable stack of 32-bit values, shared by every script
// instance: evaluated argument values and the saved positions of the nodes
// being evaluated.
#pragma once
#include <cstdint>
#include <vector>

// The storage holds kValueStackSlack values more than the capacity, so a
// caller that reserved room may push a few values past it safely. capacity
// is -1 once the stack is destroyed or when it has no storage.
struct ValueStack {
  int32_t* top = nullptr;
  int32_t* base = nullptr;
  int capacity = -1;
  std::vector<int32_t> storage;
};
constexpr int kValueStackSlack = 4;
constexpr int kValueStackStart = 512;  // values of a new stack's storage

// The stack the interpreter evaluates on.
extern ValueStack scriptstack;

// Storage for 512 values, capacity 508, empty. When the allocation fails the
// stack has no storage (base null, capacity -1).
void valuestack_create(ValueStack& stack);
// Frees the storage when there is any; capacity -1.
void valuestack_destroy(ValueStack& stack);
// Room for n more values: when the values in use + n reach the capacity it
// grows by 512 values (1024 once past 2048) until they fit; the values move
// with the storage. False when the stack has no storage or cannot grow; it
// is then left as it was.
bool valuestack_reserve(ValueStack& stack, int n);
// Values in use.
int valuestack_size(const ValueStack& stack);
