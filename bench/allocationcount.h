// Counts every heap allocation of the benchmark program that includes it:
// the global allocation functions are replaced by ones that count and then
// call malloc. Include it from exactly one source file of a program.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

namespace allocationcount {

inline std::atomic<long> allocations{0};

// Out of line, so that the compiler sees one allocator and one release.
[[gnu::noinline]] inline void* countedalloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] inline void countedfree(void* p) { std::free(p); }

}  // namespace allocationcount

// The allocations made so far.
inline long heapallocations() { return allocationcount::allocations.load(); }

void* operator new(std::size_t size) {
  if (void* p = allocationcount::countedalloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = allocationcount::countedalloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocationcount::countedalloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocationcount::countedalloc(size); }
void operator delete(void* p) noexcept { allocationcount::countedfree(p); }
void operator delete[](void* p) noexcept { allocationcount::countedfree(p); }
void operator delete(void* p, std::size_t) noexcept { allocationcount::countedfree(p); }
void operator delete[](void* p, std::size_t) noexcept { allocationcount::countedfree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { allocationcount::countedfree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { allocationcount::countedfree(p); }
