/*
 * Computes a 32-bit hash of a byte run, the same on hosts of either byte order because words are
 * assembled byte by byte.
 */
#include "base/containers.h"

namespace {
// n must stay within 1..31, since a shift by 32 is undefined.
constexpr uint32_t rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
}  // namespace

uint32_t hashbytes(const void* bytes, size_t count) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  uint32_t a = kHashSeed;
  size_t r = count % 4;
  // The odd bytes come first, then whole little-endian words.
  if (r == 3) a ^= static_cast<uint32_t>(*p++) << 16;
  // The cases fall through: 7 bytes give three odd ones, then one word.
  if (r >= 2) a ^= static_cast<uint32_t>(*p++) << 8;
  if (r >= 1) {
    a ^= *p++;
    a *= 31;
    a ^= rotl(a, 19);
  }
  for (size_t g = count / 4; g > 0; --g, p += 4) {
    uint32_t w = p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
                 (static_cast<uint32_t>(p[3]) << 24);
    a += w;
    a *= 31;
    a ^= rotl(a, 19);
  }
  a += rotl(a, 2);
  a ^= rotl(a, 27);
  a += rotl(a, 16);
  return a;
}

uint32_t hashstring(const std::string& text) { return hashbytes(text.data(), text.size()); }
