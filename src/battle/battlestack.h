// The battle's program stack: a growable stack of 16-bit values, one for
// each opened game, on which the attack animation programs are built and run.
// Sizes are in bytes, two to a value. A battle takes a mark at its start;
// the program of the current attack lies above it.
#pragma once
#include <cstdint>
#include <span>

// Bytes of one value, and bytes the storage holds at first and grows by.
constexpr int kBattleStackValueBytes = 2;
constexpr int kBattleStackGrowth = 32768;

// Allocates the storage, zeroed, and empties the stack ("Not enough memory
// for stack" logged when it cannot, and the stack stays unusable).
void bstack_create();
// Frees the storage; the capacity is then -1. A second call does nothing.
void bstack_release();
// Pushes the low 16 bits of the value, growing the storage by
// kBattleStackGrowth bytes when it is full. When it cannot grow (or has no
// storage), "stack: out of memory" is logged, the value is dropped and the
// stack counts as overflowed.
void bstack_push16(int value);
// Pops a value, sign-extended (40000 pushed pops as -25536); with fewer than
// 2 bytes on the stack "underflow" is logged and 0 returned.
int bstack_pop16();
// Bytes on the stack.
int bstack_size();
// Bytes the storage holds; -1 once released.
int bstack_capacity();

// The mark: the size remembered at the start of a battle. Taking it also
// forgets an earlier overflow.
void bstack_setmark();
int bstack_mark();
// Whether a push failed since the mark was taken or the stack above it was
// last discarded; a program built meanwhile lacks a word.
bool bstack_overflowed();
// The executor's pop: a value from above the mark; at the mark "underflow"
// is logged and 0 (the end opcode) returned, so what lies below the mark is
// never read as a program.
int bstack_popabovemark();
// Drops every value above the mark and forgets an overflow.
void bstack_discardabovemark();
// Puts the values above the mark in reverse order.
void bstack_reverseabovemark();
// The values on the stack, bottom first.
std::span<const int16_t> bstack_values();
