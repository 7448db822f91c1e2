// The script math, shared by the interpreter and the plain-code runner:
// 32-bit wrap-around arithmetic, where a variable id is stored, and the math
// functions carried out without a report. Inline: both callers are hot loops.
#pragma once
#include <cstddef>
#include <cstdint>

#include "scripts/interpreter.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"

inline int32_t wrapadd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t wrapsub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t wrapmul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// The storage of variable `id` of instance s, null when it is out of range.
inline int* varslot(const RunningScript& s, int id) {
  if (id >= 0) return id < globalcount ? &globals[static_cast<size_t>(id)] : nullptr;
  const int64_t local = -int64_t{id} - 1;
  return local < s.vars ? &scriptheap[static_cast<size_t>(s.frame + local)] : nullptr;
}

// The math functions whose value depends on a and b alone and cannot fail:
// true with the value in r; false, r untouched, for the others (random,
// exponent, the divisions, the variable functions, unknown ids).
inline bool valuemath(int id, int32_t a, int32_t b, int32_t& r) {
  switch (id) {
    case mathMultiply: r = wrapmul(a, b); return true;
    case mathSubtract: r = wrapsub(a, b); return true;
    case mathAdd: r = wrapadd(a, b); return true;
    case mathXor: r = a ^ b; return true;
    case mathOr: r = a | b; return true;
    case mathAnd: r = a & b; return true;
    case mathEqual: r = a == b; return true;
    case mathNotEqual: r = a != b; return true;
    case mathLess: r = a < b; return true;
    case mathGreater: r = a > b; return true;
    case mathLessEqual: r = a <= b; return true;
    case mathGreaterEqual: r = a >= b; return true;
    case mathNot: r = a == 0; return true;
    // && and || reach their function only when no operand decided them.
    case mathAnd2:
    case mathOr2: r = b != 0; return true;
    case mathXor2: r = (a != 0) != (b != 0); return true;
    default: return false;
  }
}

// A math function of instance s carried out without a report: the value
// functions, and setvar, inc and dec of a variable in range (inc and dec set
// no result, so r keeps what it held). False for the rest, which scriptmath
// carries out with its reports; nothing has changed then.
inline bool quickmath(const RunningScript& s, int id, int32_t a, int32_t b, int32_t& r) {
  if (valuemath(id, a, b, r)) return true;
  if (id != mathSetVar && id != mathInc && id != mathDec) return false;
  int* v = varslot(s, a);
  if (!v) return false;
  if (id == mathSetVar)
    *v = r = b;
  else
    *v = id == mathInc ? wrapadd(*v, b) : wrapsub(*v, b);
  return true;
}
